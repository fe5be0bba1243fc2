// Variable values for commands: program values to variable texts and back.
//
// Normal forms of values in variable texts: an integer as intstr writes it, a real as numstr
// writes it with 6 significant digits, a text without trailing blanks and without added
// quotes, a list as the normal forms of its elements joined by "," without blanks.
// Items of a text are separated by commas outside single quotes.
//
// The imp routines assign the text of a value through setvar (mode 0, so a new variable is
// global); n below 1 gives a blank text. The list routines give the same text without
// assigning it. The exp routines read a text back, rewrite it in place in the normal form of
// the value and return true; a text they cannot use sets the error flag (no message) and
// leaves value and text unchanged, and they return false.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

// Largest number of items a list reader takes when the count is free (n = 0 on entry).
constexpr int maxitm = 200;

void impi(std::string_view name, int value);
void impr(std::string_view name, double value);
void imps(std::string_view name, std::string_view text);
void impim(std::string_view name, const Array<int>& values, int n);
void imprm(std::string_view name, const Array<double>& values, int n);
void impsm(std::string_view name, const Array<std::string>& texts, int n);

// List texts of values(1..n). A list stops before the first element that would take it
// beyond the 1000 characters of a value, so that it never ends in a cut element.
void listi(const Array<int>& values, int n, std::string& text);
void listr(const Array<double>& values, int n, std::string& text);
void lists(const Array<std::string>& texts, int n, std::string& text);

// Exactly one item; an empty text keeps the value and becomes its normal form. exps gives
// the item unchanged, quotes included.
bool expi(std::string& text, int& value);
bool expr(std::string& text, double& value);
bool exps(std::string& text, std::string& value);

// Lists: n on entry is the allowed count (more items fail); the k items read replace
// values(1..k), and the text is rewritten with values(1..n). For expim and exprm, n = 0
// means any count up to maxitm and becomes k. expsm keeps n; with n = 0 it rewrites the
// text with the k items read. values grows (never shrinks) to hold what is written.
bool expim(std::string& text, Array<int>& values, int& n);
bool exprm(std::string& text, Array<double>& values, int& n);
bool expsm(std::string& text, Array<std::string>& values, int n);

// A text in single quotes with every inner quote doubled: it's gives 'it''s'.
std::string enquot(std::string_view text);
// The inverse of enquot: a text whose first and last characters are single quotes (at least
// two characters) loses them and its doubled quotes become single; any other text is
// returned unchanged.
std::string unquot(std::string_view text);

}  // namespace korva
