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
void cmdset(std::string_view command, const Array<std::string>& words, int n);
void cmdali(const Array<std::string>& words, int n);

}  // namespace korva
