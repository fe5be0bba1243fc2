/*
 * Builds report lines by appending texts, integers and reals to a string, with small lookup and
 * parsing helpers beside them. The append routines turn their value into text and hand it to one
 * routine that does the spacing and cutting, on either a caller's string or the shared line
 * buffer. That buffer collects pieces across calls until the integer-level print sends it out and
 * empties it, so unprinted text runs into the next line.
 */
#include "base/asntools.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/text.h"

namespace korva::output_class {

namespace {

// Places piece after the last non-blank character of s and nspace blanks, cut at len
// characters; a blank piece changes nothing.
void place(std::string& s, std::string_view piece, int nspace, int len) {
  piece = rtrim(piece);
  if (piece.empty()) return;
  const std::size_t lim = static_cast<std::size_t>(std::max(len, 0));
  s.resize(std::min(rtrim(s).size(), lim));
  // The resize above keeps s within lim, so this unsigned difference cannot wrap. With len 10, 8
  // characters in s and nspace 5, two blanks go in, no room is left for the piece, and the last
  // trim brings s back to 8.
  const std::size_t nb = std::min<std::size_t>(std::max(nspace, 0), lim - s.size());
  s.append(nb, ' ');
  s.append(piece.substr(0, lim - s.size()));
  s.resize(rtrim(s).size());
}

std::string desc(std::string_view fmt, double v, bool& ok) {
  // Kind 0 marks a text that is no descriptor; ok then tells the callers to append nothing.
  const editdesc ed = parsedesc(fmt.substr(0, 5));
  ok = ed.kind != 0;
  return ok ? fmtnum(ed, v) : std::string();
}

}  // namespace

std::string realfield(double x, int d) {
  d = std::clamp(d, 0, 9);
  if (!std::isfinite(x)) return fmtf(x, 0, d);
  const std::string ip = fmtf(std::trunc(x), 0, 0);  // "12." or "-3."
  // The size of ip counts its point: for 12.5 and d = 2, "12." gives 3 - 1 + 1 + 2 = 5, the width
  // of "12.50".
  const int w = static_cast<int>(ip.size()) - 1 + 1 + d;
  std::string f = fmtf(x, w, d);
  // Rounding can add a digit: 9.99 with d = 1 has width 3, but 10.0 needs 4.
  if (f[0] == '*') f = fmtf(x, w + 1, d);
  return f;
}

void print_outputmes(std::string_view text, int level) { putlin(level, ltrim(rtrim(text))); }

void print_outputint(int level) {
  print_outputmes(outstr, level);
  // Cleared only after printing, because the print works on a view of this buffer.
  outstr.clear();
}

void print_err(std::string_view text) { errmsg(text); }

void add_str2str1space(std::string& s, std::string_view t, int nspace, int len) {
  place(s, t, nspace, len);
}
void add_str2str1(std::string& s, std::string_view t, int len) { place(s, t, 1, len); }
void add_str2strn(std::string& s, const Array<std::string>& words, int len) {
  for (int i = words.lbound(); i <= words.ubound(); ++i) place(s, words(i), 1, len);
}
void add_int2str1(std::string& s, int i, int len) { place(s, std::to_string(i), 1, len); }
void add_int2strn(std::string& s, const Array<int>& a, int len) {
  for (int i = a.lbound(); i <= a.ubound(); ++i) place(s, std::to_string(a(i)), 1, len);
}
void add_int2str1space(std::string& s, int i, int nspace, int len) {
  place(s, std::to_string(i), nspace, len);
}
void add_real2str1(std::string& s, double x, int ndec, int nspace, int len) {
  place(s, realfield(x, ndec), nspace, len);
}

void add_str2out1(std::string_view t) { place(outstr, t, 1, lenout); }
void add_str2out1space(std::string_view t, int nspace) { place(outstr, t, nspace, lenout); }
void add_str2outn(const Array<std::string>& words) { add_str2strn(outstr, words, lenout); }
void add_int2out1(int i) { add_int2str1(outstr, i, lenout); }
void add_int2out1space(int i, int nspace) { add_int2str1space(outstr, i, nspace, lenout); }
void add_real2out1(double x, int ndec) { add_real2str1(outstr, x, ndec, 1, lenout); }

void add_int2outspaceformat(int i, std::string_view fmt, int nspace) {
  bool ok;
  const std::string f = desc(fmt, i, ok);
  if (ok) place(outstr, f, nspace, lenout);
}
void add_real2outspaceformat(double x, std::string_view fmt, int nspace) {
  bool ok;
  const std::string f = desc(fmt, x, ok);
  if (ok) place(outstr, f, nspace, lenout);
}

}  // namespace korva::output_class

namespace korva::string_class {

void split(std::string_view text, char sep, Array<std::string>& words, int len) {
  if (words.allocated()) aloerr("asntools", __LINE__);
  text = rtrim(text);
  // Adjacent separators give blank entries, so "a,,b" makes three words, and an empty text makes
  // one.
  const int n = 1 + static_cast<int>(std::count(text.begin(), text.end(), sep));
  alo(words, n, 0);
  const std::size_t lim = static_cast<std::size_t>(std::max(len, 0));
  std::size_t b = 0;
  for (int i = 1; i <= n; ++i) {
    std::size_t e = text.find(sep, b);
    if (e == std::string_view::npos) e = text.size();
    // The cut comes before the trim, so leading blanks count towards len and are kept.
    words(i) = std::string(rtrim(text.substr(b, e - b).substr(0, lim)));
    b = e + 1;
  }
}

int get_digits(int i) { return static_cast<int>(std::to_string(i).size()); }

int find_index(const Array<std::string>& names, std::string_view name) {
  const std::string_view t = rtrim(name);
  // The result counts from 1 whatever the lower bound of names is, which leaves 0 free for
  // "absent".
  for (int i = names.lbound(); i <= names.ubound(); ++i)
    if (rtrim(names(i)) == t) return i - names.lbound() + 1;
  return 0;
}

int find_indexint(std::span<const int> a, int i) {
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k] == i) return static_cast<int>(k) + 1;
  return 0;
}

int find_indexint(const Array<int>& a, int i) {
  return a.size() > 0 ? find_indexint(std::span<const int>(a.data(), a.size()), i) : 0;
}

int to_digit(char c) {
  constexpr std::string_view order = "1234567890";
  const std::size_t p = order.find(c);
  if (c == '\0' || p == std::string_view::npos) return -1;
  // '1' is at p = 0 and gives 1; '0' is at p = 9 and gives 10 % 10 = 0.
  return static_cast<int>((p + 1) % 10);
}

int toint(std::string_view text) {
  long long v = 0;
  for (char c : text) {
    const std::size_t p = numbers.find(c);
    if (c == '\0' || p == std::string_view::npos) continue;
    // Capping at every digit keeps v * 10 within long long for a text of any length.
    v = std::min<long long>(v * 10 + static_cast<long long>(p), INT_MAX);  // no overflow
  }
  return static_cast<int>(v);
}

}  // namespace korva::string_class

namespace korva::parameter_class {

char element_letter(int e) {
  const int z = string_class::find_indexint(std::span<const int>(elementnumber), e);
  // Index 3 is found at position 7, and periodictable[6] is 'N'; an absent index gives z = 0,
  // which must not reach the subscript.
  return z >= 1 && e != 0 ? periodictable[z - 1] : ' ';
}

}  // namespace korva::parameter_class
