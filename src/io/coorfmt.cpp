#include "io/coorfmt.h"

#include <cmath>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "core/descr.h"
#include "io/elnam.h"

namespace korva {

namespace {

// Text in a field of w columns as the A edit descriptor of a w-character text writes it:
// padded on the right, cut to its first w characters.
std::string lft(std::string_view s, std::size_t w) {
  std::string f(s.substr(0, w));
  f.resize(w, ' ');
  return f;
}

// Text right-aligned in w columns, cut to its first w characters.
std::string rgt(std::string_view s, std::size_t w) {
  if (s.size() >= w) return std::string(s.substr(0, w));
  return std::string(w - s.size(), ' ') + std::string(s);
}

// Columns a..b (1-based) of a line; the part beyond its end reads as blanks.
std::string_view cols(std::string_view line, std::size_t a, std::size_t b) {
  if (a > line.size()) return {};
  return line.substr(a - 1, b - a + 1);
}

bool isdig(char c) { return c >= '0' && c <= '9'; }

// An Iw input field: blank is 0.
bool rdifld(std::string_view f, int& v) {
  if (rtrim(f).empty()) {
    v = 0;
    return true;
  }
  long long x;
  if (!readint(f, x) || x < -2147483647LL || x > 2147483647LL) return false;
  v = static_cast<int>(x);
  return true;
}

// An Fw.d input field of a coordinate. A blank field would read as 0 and place the atom at
// the origin unnoticed: it counts as not fitting. So does a value that the field cannot
// carry when written (1e300 in an F8.3 field, for one: at most 9999.999, at least -999.999),
// which no writer could give back and which would spoil the superposition of a bundle.
bool rdcoor(std::string_view f, int w, int d, double& v) {
  if (!readnum(f, v, d)) return false;
  const double big = std::pow(10.0, w - d - 1);
  return v < big && v > -big / 10.0;
}

}  // namespace

bool corfit(const double* c, int w, int d) {
  for (int k = 0; k < 3; ++k) {
    double v = 0.0;
    if (!std::isfinite(c[k]) || !rdcoor(fmtf(c[k], w, d), w, d, v)) return false;
  }
  return true;
}

std::string pdbrid(std::string_view rnum, int len) {
  if (len < 5) fatmsg("Residue id string too short.");
  std::string prefix, suffix;
  int number = 0;
  rsplit(rtrim(rnum.substr(0, lenrnm)), prefix, number, suffix, 1);
  std::string f = fmti(number, 5);
  f.resize(static_cast<std::size_t>(len), ' ');
  std::size_t first = 0;
  while (first < 4 && f[first] == ' ') ++first;
  if (first > 0) f.replace(0, first, lft(prefix, first));
  if (len > 5) f.replace(5, static_cast<std::size_t>(len) - 5, lft(suffix, len - 5));
  return f;
}

std::string elfld(int el) {
  std::string s = upper_case(elnam(el));
  if (s.empty()) return " ?";
  return rgt(s, 2);
}

std::string pdbnam(std::string_view name, bool old, int el, std::string_view bonded) {
  std::string_view n = rtrim(name.substr(0, lennam));
  if (old) {
    std::string_view b = rtrim(bonded.substr(0, lennam));
    if (el == 1 && !bonded.empty() && n.size() > b.size() && isdig(n.back()))
      return lft(std::string(1, n.back()) + std::string(n.substr(0, n.size() - 1)), 5);
    return lft(" " + std::string(n.substr(0, 4)), 5);
  }
  if (n.size() >= 4) return lft(n.substr(0, 4), 5);
  return lft(" " + std::string(n), 5);
}

std::string rdname(std::string_view field) {
  std::string f = lft(field, 5);
  if (isdig(f[0])) return std::string(rtrim(f.substr(1))) + f[0];
  return std::string(rtrim(ltrim(f)));
}

std::string xdigit(const double* c) {
  int flags = 0;
  std::string dig(3, '0');
  for (int k = 0; k < 3; ++k) {
    std::string p = fmtf(c[k], 8, 3);
    double pv = 0.0, r = 0.0;
    if (p.find('*') == std::string::npos && readnum(p, pv)) r = c[k] - pv;
    long long d = std::llround(10000.0 * std::fabs(r));
    dig[k] = static_cast<char>('0' + (d > 9 ? 9 : d));
    if (r < 0.0) flags += 1 << k;
  }
  std::string f = flags == 0 ? std::string(2, ' ') : fmti(flags, 2);
  return f + dig[0] + '.' + dig[1] + dig[2];
}

bool rdxdig(std::string_view field, double* c) {
  std::string f = lft(field, 6);
  int flags, d[3];
  if (!rdifld(std::string_view(f).substr(0, 2), flags)) return false;
  const std::size_t at[3] = {2, 4, 5};
  for (int k = 0; k < 3; ++k) {
    char ch = f[at[k]];
    if (ch == ' ') {
      d[k] = 0;
    } else if (isdig(ch)) {
      d[k] = ch - '0';
    } else {
      return false;
    }
  }
  for (int k = 0; k < 3; ++k) {
    bool neg = (flags >> k) % 2 != 0;
    // The increment is a single-precision value by design.
    float inc = static_cast<float>(d[k]) * 0.0001f * (neg ? -1.0f : 1.0f);
    c[k] += static_cast<double>(inc);
  }
  return true;
}

std::string pdbatm(int form, int serial, std::string_view namfld, std::string_view rnam,
                   std::string_view resfld, const double* c, double bfac, int el) {
  std::string s = "ATOM" + fmti(serial, 7) + " " + lft(namfld, 5);
  std::string rn = lft(rnam, lennam);
  if (form == 4) {
    s += rn.substr(0, 4);
  } else {
    s += rn.substr(0, 3) + " ";
  }
  s += std::string(resfld) + "   ";
  for (int k = 0; k < 3; ++k) s += fmtf(c[k], 8, 3);
  s += fmtf(1.0, 6, 2);
  if (form == 4) return s + xdigit(c);
  return s + fmtf(bfac, 6, 2) + std::string(10, ' ') + elfld(el);
}

std::string pdbter(int serial, std::string_view rnam, std::string_view resfld) {
  return "TER " + fmti(serial, 7) + std::string(6, ' ') + lft(rnam, lennam).substr(0, 4) +
         std::string(rtrim(resfld));
}

std::string dgatm(int serial, std::string_view name, std::string_view rnum,
                  std::string_view rnam, const double* c, const int* partners) {
  std::string s = fmti(serial, 5) + " " + lft(name, lennam) + rgt(rtrim(rnum), lenrnm) + " " +
                  lft(rnam, lennam);
  for (int k = 0; k < 3; ++k) s += c ? fmtf(c[k], 11, 4) : std::string(11, '*');
  if (partners)
    for (int k = 0; k < 4; ++k) s += fmti(partners[k], 6);
  return s;
}

bool rdpdba(std::string_view line, pdbrec& rec) {
  rec.namfld = lft(cols(line, 13, 17), 5);
  rec.rnam = std::string(rtrim(cols(line, 18, 21)));
  std::string_view ch = cols(line, 22, 22);
  rec.chain = ch.empty() ? ' ' : ch[0];
  if (!rdifld(cols(line, 23, 26), rec.resno)) return false;
  for (int k = 0; k < 3; ++k)
    if (!rdcoor(cols(line, 31 + 8 * k, 38 + 8 * k), 8, 3, rec.c[k])) return false;
  return true;
}

bool rddga(std::string_view line, dgrec& rec) {
  rec.name = std::string(rtrim(cols(line, 7, 11)));
  rec.rnum = std::string(rtrim(ltrim(cols(line, 13, 17))));
  rec.rnam = std::string(rtrim(cols(line, 19, 23)));
  if (cols(line, 24, 56) == std::string(33, '*')) {
    for (double& v : rec.c) v = undefx;
    return true;
  }
  for (int k = 0; k < 3; ++k)
    if (!rdcoor(cols(line, 24 + 11 * k, 34 + 11 * k), 11, 4, rec.c[k])) return false;
  return true;
}

}  // namespace korva
