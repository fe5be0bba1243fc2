// The built-in statements of the language, each taking the words after the command word.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

using words_t = Array<std::string>;

// Macro levels and definitions.
void cmdpar(const words_t& w, int n);
void cmdvar(const words_t& w, int n);
void cmdsub(std::string_view command, const words_t& w, int n);
void cmdtyp(const words_t& w, int n);
// Control flow. cmdif leaves the statement after a true one-line condition in cmd, w, n and
// sets run; cmdels turns "else if" into "if" (toif).
void cmdif(std::string& cmd, words_t& w, int& n, bool& run);
void cmdels(std::string& cmd, words_t& w, int& n, bool& toif);
void cmdeif();
void cmddo(const words_t& w, int n);
void cmdedo();
void cmdgoto(const words_t& w, int n);
void cmdbrk(int n);
void cmdret(std::string_view command, int n);
// True (after an error) for statements that must not run inside a parallel loop.
bool inparallel(std::string_view command);
void leaveparallel();
// After an error inside an iteration of the open parallel loop: the next iteration.
void enditer();
void cmdsyn(const words_t& w, int n);
// The ask statement: the next line of standard input answers it.
void cmdask(const words_t& w, int n);
// Small built-ins.
void cmdpri(std::string_view command, const words_t& w, int n);
void cmdrln(const words_t& w, int n);
void cmdrem(const words_t& w, int n);
void cmdsys(const words_t& w, int n);
void cmdslp(const words_t& w, int n);
void cmdcd(const words_t& w, int n);
void cmdhlp(const words_t& w, int n, std::string_view helpdir);

}  // namespace korva
