/*
 * Turns numbers into Fortran-style field text and back. The writers get correctly rounded digits
 * from snprintf, build sign, digits and exponent themselves, and hand the text to one helper that
 * pads it or replaces it with asterisks. The G form picks between the F and E writers by the
 * rounded magnitude, and a descriptor parsed once selects the writer for each later number. The
 * readers normalise a field and check its characters before the C library converts it, and they
 * store a result only on success.
 */
#include "base/numfmt.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cerrno>

namespace korva {

namespace {

// A width of 0 or less still yields one asterisk, so a number that cannot be written never becomes
// an empty text.
std::string stars(int w) { return std::string(w > 0 ? w : 1, '*'); }

// Right-justifies s in a field of w (w 0: no field); asterisks when it does not fit.
std::string field(const std::string& s, int w) {
  if (w <= 0) return s;
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(w - s.size(), ' ') + s;
}

std::string nonfinite(double v, int w) {
  std::string s = std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity");
  // The long name gives way to the short one only when it overflows: minus infinity is "-Infinity"
  // in 9 columns, "-Inf" in 8, and "***" in 3.
  if (w > 0 && static_cast<int>(s.size()) > w) s = std::isnan(v) ? "NaN" : (v < 0 ? "-Inf" : "Inf");
  return field(s, w);
}

// The text of one snprintf conversion of a: in the small buffer when it fits (the usual
// case, without allocation), otherwise in big, for fields of hundreds of digits.
const char* printed(char* small, std::size_t n, std::string& big, const char* f, int prec,
                    double a) {
  // The format must take an int precision followed by a double. The returned length counts the
  // whole text even when the buffer cut it, which is what sizes big for the second pass.
  int len = std::snprintf(small, n, f, prec, a);
  if (len >= 0 && static_cast<std::size_t>(len) < n) return small;
  big.assign(len > 0 ? static_cast<std::size_t>(len) : 0, '\0');
  std::snprintf(big.data(), big.size() + 1, f, prec, a);
  return big.c_str();
}

// The nd (>= 1) leading significant digits of a >= 0, correctly rounded, with the exponent
// ex such that a = 0.d1d2... * 10^ex. Zero gives nd zeros and ex = 0.
void sigdig(double a, int nd, std::string& dig, int& ex) {
  if (a == 0) {
    dig.assign(nd, '0');
    ex = 0;
    return;
  }
  char small[64];
  std::string big;
  // One digit stands before the point, so nd digits need precision nd - 1. For 1234.5 and nd 3 the
  // text is "1.23e+03", giving "123" and ex 4. A rounding carry is already in the exponent: 9.996
  // gives "1.00e+01", so "100" and ex 2.
  const char* buf = printed(small, sizeof small, big, "%.*e", nd - 1, a);
  dig.clear();
  dig += buf[0];
  const char* p = buf + 1;
  // With nd 1 there is no point and p already stands at the exponent letter.
  if (*p == '.') {
    ++p;
    while (std::isdigit(static_cast<unsigned char>(*p))) dig += *p++;
  }
  ex = std::atoi(p + 1) + 1;  // p points at 'e'
}

// Exponent part: default width gives E+dd, or +ddd without the letter; e > 0 gives E and
// e digits. Empty when it does not fit.
std::string expo(int x, int e, char letter) {
  int ax = std::abs(x);
  char sign = x < 0 ? '-' : '+';
  char buf[32];
  // Examples with letter E: -5 gives "E-05" and 100 gives "+100" by default; with e = 3, 5 gives
  // "E+005".
  if (e <= 0) {
    if (ax <= 99) {
      std::snprintf(buf, sizeof buf, "%c%c%02d", letter, sign, ax);
    } else if (ax <= 999) {
      std::snprintf(buf, sizeof buf, "%c%03d", sign, ax);
    } else {
      return "";
    }
  } else {
    std::string digits = std::to_string(ax);
    if (static_cast<int>(digits.size()) > e) return "";
    return std::string{letter, sign} + std::string(e - digits.size(), '0') + digits;
  }
  return buf;
}

}  // namespace

std::string fmti(long long v, int w, int m) {
  // Negating in unsigned arithmetic also gives the magnitude of the smallest long long, whose
  // signed negation would overflow.
  std::string s = std::to_string(v < 0 ? -static_cast<unsigned long long>(v)
                                       : static_cast<unsigned long long>(v));
  if (m >= 0) {
    // A minimum of 0 digits leaves the value 0 without any digit, so its field is all blanks.
    // Otherwise zeros go in before the sign: -7 with m 3 becomes "-007".
    if (m == 0 && v == 0) s.clear();
    if (static_cast<int>(s.size()) < m) s = std::string(m - s.size(), '0') + s;
  }
  if (v < 0) s = "-" + s;
  return field(s, w);
}

std::string fmtf(double v, int w, int d, int k) {
  if (!std::isfinite(v)) return nonfinite(v, w);
  if (d < 0) d = 0;
  double a = std::fabs(v);
  // Under F the scale factor changes the printed value: 0.1234 with k 2 and d 2 prints 12.34.
  if (k != 0) a *= std::pow(10.0, k);
  char small[64];
  std::string big;
  std::string s(printed(small, sizeof small, big, "%.*f", d, a));
  // snprintf leaves out the point at precision 0, while an F field keeps it: 3 prints as "3.".
  if (d == 0) s += '.';
  // The sign comes from v, not from the rounded digits, so -0.001 with two decimals prints
  // "-0.00".
  bool neg = v < 0;
  if (neg) s = "-" + s;
  if (w > 0 && static_cast<int>(s.size()) > w) {
    // The optional leading zero of a magnitude below 1 goes first.
    std::size_t z = neg ? 1 : 0;
    // For example, -0.25 in F4.2 becomes "-.25" instead of four asterisks.
    if (s.size() > z + 1 && s[z] == '0' && s[z + 1] == '.') s.erase(z, 1);
  }
  return field(s, w);
}

std::string fmte(double v, int w, int d, int e, int k, char letter) {
  if (!std::isfinite(v)) return nonfinite(v, w);
  if (d < 0) d = 0;
  double a = std::fabs(v);
  std::string dig, s;
  int ex;
  // With k <= 0, -k zeros follow the point and d + k digits remain: 1234.5 with d 4 and k -1 gives
  // "0.0123E+05". The exponent is raised by -k to make up for the zeros.
  if (k <= 0) {
    int nd = d + k;
    if (nd < 1) return stars(w);
    sigdig(a, nd, dig, ex);
    if (a == 0) ex = 0;
    s = "0." + std::string(-k, '0') + dig;
    std::string xs = expo(ex - k, e, letter);
    if (xs.empty()) return stars(w);
    s += xs;
  } else {
    // With k > 0, k of the d + 1 digits stand before the point: 1234 with d 3 and k 1 gives
    // "1.234E+03". A k of d + 1 leaves nothing after the point; a larger one would make substr
    // throw.
    if (k > d + 1) return stars(w);
    sigdig(a, d + 1, dig, ex);
    // Cancels the k subtracted below, so that zero prints with exponent 0.
    if (a == 0) ex = k;
    s = dig.substr(0, k) + "." + dig.substr(k);
    std::string xs = expo(ex - k, e, letter);
    if (xs.empty()) return stars(w);
    s += xs;
  }
  bool neg = v < 0;
  if (neg) s = "-" + s;
  if (w > 0 && static_cast<int>(s.size()) > w) {
    std::size_t z = neg ? 1 : 0;
    // Only the zero put in front for k <= 0 may go; for k > 0 that column holds one of the
    // number's own digits.
    if (k <= 0 && s[z] == '0' && s[z + 1] == '.') s.erase(z, 1);
  }
  return field(s, w);
}

std::string fmtes(double v, int w, int d, int e) { return fmte(v, w, d, e, 1); }

std::string fmtg(double v, int w, int d, int e, int k) {
  if (!std::isfinite(v)) return nonfinite(v, w);
  if (d <= 0) return fmte(v, w, d, e, k);
  // Columns the exponent would take: letter, sign and e digits, or four by default. F output
  // leaves them blank, so both forms line up.
  int n = e > 0 ? e + 2 : 4;
  double a = std::fabs(v);
  int ex;
  std::string dig;
  if (a == 0) {
    ex = 1;
  } else {
    // The choice rests on the value rounded to d digits: 9.996 with d 3 has ex 2 and prints as
    // 10.0.
    sigdig(a, d, dig, ex);
  }
  if (ex >= 0 && ex <= d) {
    // F editing in a narrower field followed by blanks; the scale factor has no effect.
    // A field too narrow to hold the blanks and one column is all asterisks.
    if (w > 0 && w - n < 1) return stars(w);
    // d - ex decimals keep d significant digits: 12.5 in G10.3 has ex 2, so it is written as F6.1
    // and followed by four blanks.
    std::string f = fmtf(v, w > 0 ? w - n : 0, d - ex, 0);
    // Asterisks from the narrower field are widened to the full w.
    if (w > 0 && f[0] == '*') return stars(w);
    return w > 0 ? f + std::string(n, ' ') : f;
  }
  return fmte(v, w, d, e, k);
}

std::string fmtiapart(long long v, int w) {
  // A blank first column proves there is room. A full field and one of asterisks both lack it, so
  // one test covers both.
  std::string f = fmti(v, w);
  return f.empty() || f[0] != ' ' ? " " + fmti(v, 0) : f;
}

std::string fmtfapart(double v, int w, int d) {
  std::string f = fmtf(v, w, d);
  return f.empty() || f[0] != ' ' ? " " + fmtf(v, 0, d) : f;
}

editdesc parsedesc(std::string_view t) {
  editdesc ed;
  std::size_t i = 0, n = t.size();
  // Reads an optionally signed integer at i and moves i only on success. Stopping above 1000 also
  // keeps x from overflowing.
  auto num = [&](int& out) -> bool {
    std::size_t j = i;
    bool neg = false;
    if (j < n && (t[j] == '-' || t[j] == '+')) neg = t[j++] == '-';
    if (j >= n || !std::isdigit(static_cast<unsigned char>(t[j]))) return false;
    long long x = 0;
    while (j < n && std::isdigit(static_cast<unsigned char>(t[j]))) {
      x = x * 10 + (t[j++] - '0');
      if (x > 1000) return false;
    }
    out = static_cast<int>(neg ? -x : x);
    i = j;
    return true;
  };
  int k = 0;
  std::size_t save = i;
  // A leading number counts only when P follows; otherwise the position and k are put back. A
  // comma after the P is optional, as in "1P,E12.4".
  if (num(k) && i < n && (t[i] == 'P' || t[i] == 'p')) {
    ++i;
    if (i < n && t[i] == ',') ++i;
  } else {
    i = save;
    k = 0;
  }
  if (i >= n) return ed;
  char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i++])));
  if (c == 'E' && i < n && (t[i] == 'S' || t[i] == 's')) {
    c = 'S';
    ++i;
  }
  if (c != 'I' && c != 'F' && c != 'E' && c != 'D' && c != 'S' && c != 'G') return ed;
  int w = 0, d = -1, e = 0;
  if (!num(w) || w < 0) return ed;
  if (i < n && t[i] == '.') {
    ++i;
    if (!num(d) || d < 0) return ed;
    if (i < n && (t[i] == 'E' || t[i] == 'e') && c != 'I' && c != 'F') {
      ++i;
      if (!num(e) || e <= 0) return ed;
    }
  }
  if (i != n) return ed;
  if (c != 'I' && d < 0) return ed;
  // The fields are set only here, so each earlier return leaves kind 0.
  ed.kind = c;
  ed.w = w;
  ed.d = d;
  ed.e = e;
  ed.k = k;
  return ed;
}

std::string fmtnum(const editdesc& ed, double v) {
  switch (ed.kind) {
    case 'I':
      // Keeps llround inside the range of long long, which ends near 9.22e18.
      if (!std::isfinite(v) || std::fabs(v) > 9.2e18) return stars(ed.w);
      return fmti(std::llround(v), ed.w, ed.d);
    case 'F':
      return fmtf(v, ed.w, ed.d, ed.k);
    case 'E':
      return fmte(v, ed.w, ed.d, ed.e, ed.k);
    case 'D':
      return fmte(v, ed.w, ed.d, ed.e, ed.k, 'D');
    case 'S':
      // The scale factor is not passed on, so ES output ignores it.
      return fmtes(v, ed.w, ed.d, ed.e);
    case 'G':
      return fmtg(v, ed.w, ed.d, ed.e, ed.k);
    default:
      return "";
  }
}

namespace {
// The field with blanks removed and a Fortran exponent made readable by strtod.
bool cleanfield(std::string_view f, std::string& s, bool& hasexp) {
  s.clear();
  hasexp = false;
  for (char c : f)
    if (c != ' ' && c != '\t') s += c;
  if (s.empty()) return false;
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  bool digits = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, digits = true;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, digits = true;
  }
  if (!digits) return false;
  if (i == s.size()) return true;
  char c = s[i];
  if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
    s[i] = 'e';
    ++i;
  } else if (c == '+' || c == '-') {
    s.insert(i, 1, 'e');
    ++i;
  } else {
    return false;
  }
  hasexp = true;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i == s.size()) return false;
  while (i < s.size())
    if (!std::isdigit(static_cast<unsigned char>(s[i++]))) return false;
  return true;
}
}  // namespace

bool readnum(std::string_view f, double& v, int d) {
  std::string s;
  bool hasexp;
  if (!cleanfield(f, s, hasexp)) return false;
  errno = 0;
  char* end = nullptr;
  double x = std::strtod(s.c_str(), &end);
  // Overflow is refused, but a value too small for a double is accepted as what strtod returns.
  // errno is cleared first because strtod does not reset it on success.
  if (end == s.c_str() || *end != 0 || (errno == ERANGE && std::isinf(x))) return false;
  // Implied decimals apply to a mantissa without a decimal point; dividing keeps 6 with
  // three decimals exactly 0.006.
  if (d > 0 && s.find('.') == std::string::npos) x /= std::pow(10.0, d);
  v = x;
  return true;
}

bool readint(std::string_view f, long long& v) {
  std::string s;
  for (char c : f)
    if (c != ' ' && c != '\t') s += c;
  if (s.empty()) return false;
  std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  if (i == s.size()) return false;
  for (std::size_t j = i; j < s.size(); ++j)
    if (!std::isdigit(static_cast<unsigned char>(s[j]))) return false;
  // The characters are already checked, so being out of range is the only failure left to detect.
  errno = 0;
  long long x = std::strtoll(s.c_str(), nullptr, 10);
  if (errno == ERANGE) return false;
  v = x;
  return true;
}

bool readiw(std::string_view f, long long& v) {
  // readint refuses a blank field, so it is caught first; an empty view counts as blank too.
  if (f.find_first_not_of(" \t") == std::string_view::npos) {
    v = 0;
    return true;
  }
  return readint(f, v);
}

}  // namespace korva
