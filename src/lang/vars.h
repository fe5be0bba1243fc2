// Variables and aliases: the store's routines and the statements set, eval, show, unset,
// external, global and alias.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"
#include "lang/vardata.h"

namespace korva {

void alovar(int n, int spare);
void aloali(int n, int spare);
// Index of the last entry of names(1..n) equal to name, 0 when absent.
int ivar(std::string_view name, const Array<std::string>& names, int n);
std::string getval(std::string_view name);
// mode 0 set/eval and assignments by program, 1 external, 2 global.
void setvar(std::string_view name, std::string_view value, int mode);
// Marks variable iv by the statement now prepared: set from a process value or not run by
// the whole group; keep adds to its earlier mark (a part of the value was set).
void varset(int iv, bool keep = false);
// A read of variable iv: a marked one makes the statement's value a process value.
void varuse(int iv);
void cmdset(std::string_view command, const Array<std::string>& words, int n);
void cmdali(const Array<std::string>& words, int n);

}  // namespace korva
