// Text helpers and the message line buffer of the assignment tools: pieces (texts, integers
// in their minimal width, reals in their fixed-point field, numbers by an edit descriptor)
// appended after the last non-blank character of the line buffer or of a caller's text,
// behind one blank or a given number of blanks, and cut where the line ends; small text
// helpers and the element tables of the reports. They sit here, below every subsystem,
// because the spectrum types of the peak tools build their parameter texts with
// them as the chemical-shift assignment builds its report lines.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/array.h"
#include "base/limits.h"

namespace korva::output_class {

// The line buffer: its text without trailing blanks, at most lenout characters; blank at
// start and after every print.
constexpr int lenout = 300;
inline std::string outstr;

// Prints text (or the buffer, which is then blanked) with leading blanks removed and
// trailing blanks cut at the information level; a blank text prints an empty line.
void print_outputmes(std::string_view text, int level = 1);
void print_outputint(int level = 1);
void print_err(std::string_view text);  // the error message; the error flag is set

// Appends to the line buffer. The plain forms put one blank before the piece, the space
// forms nspace blanks (a negative count counts as 0). A blank text appends nothing, not
// even its blank; a piece that would pass the end of the line is cut there.
void add_str2out1(std::string_view t);
void add_str2out1space(std::string_view t, int nspace);
void add_str2outn(const Array<std::string>& words);
void add_int2out1(int i);
void add_int2out1space(int i, int nspace);
void add_real2out1(double x, int ndec = 3);
// The value written by an edit descriptor of at most five characters (I3, I5, F4.2, F6.2;
// w asterisks when it does not fit); a text that is no descriptor appends nothing.
void add_int2outspaceformat(int i, std::string_view fmt, int nspace = 1);
void add_real2outspaceformat(double x, std::string_view fmt, int nspace = 1);

// The same on a caller's text s of len characters (the text limit by default).
void add_str2str1(std::string& s, std::string_view t, int len = maxval);
void add_str2str1space(std::string& s, std::string_view t, int nspace, int len = maxval);
void add_str2strn(std::string& s, const Array<std::string>& words, int len = maxval);
void add_int2str1(std::string& s, int i, int len = maxval);
void add_int2strn(std::string& s, const Array<int>& a, int len = maxval);
void add_int2str1space(std::string& s, int i, int nspace, int len = maxval);
void add_real2str1(std::string& s, double x, int ndec = 3, int nspace = 1, int len = maxval);

// The fixed-point field of x with d decimals (d capped at 9): the characters of the integer
// part of x truncated toward zero (a minus sign only when that part is negative), a point
// and d decimals, one wider when rounding adds an integer digit; -0.5 gives -.500.
std::string realfield(double x, int d);

}  // namespace korva::output_class

namespace korva::string_class {

constexpr std::string_view numbers = "0123456789";

// words (without storage; fatal when it has some) gets one entry per piece of text (trailing
// blanks cut) between the separator characters, each cut to len characters.
void split(std::string_view text, char sep, Array<std::string>& words, int len = maxval);
int get_digits(int i);  // characters of the decimal form, minus sign included
// The first entry equal to name (trailing blanks ignored), 0 when absent.
int find_index(const Array<std::string>& names, std::string_view name);
// The position (from 1) of the first entry equal to i, 0 when absent.
int find_indexint(std::span<const int> a, int i);
int find_indexint(const Array<int>& a, int i);
int to_digit(char c);              // 0..9, -1 when c is no digit
int toint(std::string_view text);  // its digits in order, other characters skipped

}  // namespace korva::string_class

namespace korva::parameter_class {

// By atomic number 1..15: the engine's element index (H 1, C 2, N 3, P 4, others 0) and the
// element letter.
constexpr int elementnumber[15] = {1, 0, 0, 0, 0, 2, 3, 0, 0, 0, 0, 0, 0, 0, 4};
constexpr std::string_view periodictable = "H    CN       P";
// The letter of element index e (1 H, 2 C, 3 N, 4 P), blank for any other.
char element_letter(int e);

}  // namespace korva::parameter_class
