/*
 * Turns text lines of torsion-angle limits into the shared restraint arrays and writes those
 * arrays back, as the same kind of list or as X-PLOR statements. While lines are read, the OR
 * marks in inaco are provisional; a final pass turns them into group sizes and back offsets, and
 * naco moves on only then. On writing, aconor first orders each pair of limits, so that midpoint
 * and width can be taken from it directly.
 */
#include "io/acofile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "base/array.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/descr.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/names.h"
#include "io/datfil.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr int maxwrd = 8;
constexpr double twopi = 2.0 * std::numbers::pi;
constexpr double degrad = 57.29577951308232;
constexpr double tol = static_cast<double>(0.001f);

// A limit in degrees as stored: radians in [0, 2 pi).
double tolim(double deg) {
  // fmod keeps the sign of its argument: -60 degrees gives -pi/3, which is lifted to 5 pi/3.
  double x = std::fmod(deg / degrad, twopi);
  if (x < 0.0) x += twopi;
  if (x >= twopi) x = 0.0;  // a tiny negative remainder
  return x;
}

bool istype(const std::string& w) { return w.compare(0, 5, "type=") == 0; }

// Call it only after istype: substr(5) throws on a word shorter than five characters.
bool rdtype(const std::string& w, int& v) {
  long long x;
  if (!readint(std::string_view(w).substr(5, 10), x) || x < -2147483647LL || x > 2147483647LL)
    return false;
  v = static_cast<int>(x);
  return true;
}

// Whether a line's last word after the limits, type words left out, is "OR".
bool hasor(const Array<std::string>& w, int n) {
  // The scan runs from the end, so "0.5 OR type=2" still counts as ending in OR.
  for (int k = n; k >= 6; --k)
    if (!istype(w(k))) return upper_case(w(k)) == "OR";
  return false;
}

}  // namespace

void aconor(double& lo, double& hi) {
  // The range wraps through 0: 300 to 60 degrees becomes -60 to 60. Only two limits of 0 take the
  // other branch and become a full turn.
  if (lo >= hi) {
    if (hi > -lo)
      lo -= twopi;
    else
      hi += twopi;
  } else if (hi - twopi + tol > -lo) {
    // The midpoint has reached pi within the tolerance, so both limits move: 200 and 240 degrees
    // become -160 and -120.
    lo -= twopi;
    hi -= twopi;
  }
}

void getaco(int iu, int mode, int type) {
  const int n0 = naco;
  int c = n0;
  int nline = 0;
  // inaco(c + 1) holds the mark of the next restraint until the end: 1 joins the group
  // before it, 0 starts one.
  aloaco(n0 + 1, 1000);
  // Keeps the first new restraint from joining a group read earlier.
  inaco(n0 + 1) = 0;
  Array<std::string> w("w");
  salo(w, maxwrd, 0);
  std::string line;
  while (rdlin(iu, line, nline)) {
    if (line.empty()) continue;
    int n = 0;
    split(line, w, n, maxwrd, lenwrd);
    if (n < 5) return cantrd(nline, line);
    const int ir = iresid(w(1), w(2), mode);
    if (haverr()) return cantrd(nline, line);
    int id = 0;
    if (ir > 0) {
      id = iangle(w(3), ir, mode);
      if (haverr()) return cantrd(nline, line);
    }
    if (id == 0) {
      // A dropped alternative that was the last of its group closes the group, so that the
      // next restraint does not join it.
      if (!hasor(w, n)) inaco(c + 1) = 0;
      continue;
    }
    ++c;
    aloaco(c + 1, 1000);
    iacod(c) = id;
    double lo = 0.0, hi = 0.0;
    if (!readnum(w(4), lo) || !readnum(w(5), hi)) return cantrd(nline, line);
    lo = tolim(lo);
    hi = tolim(hi);
    // Equal limits would also make the divisor of acowid zero.
    if (lo == hi) {
      errmsg("Upper and lower limit are equal for " + strq(ddescr(id)) + ".");
      return cantrd(nline, line);
    }
    aco(1, c) = lo;
    aco(2, c) = hi;
    // The reciprocal of half the forbidden range. For 300 to 60 degrees that range is 240 degrees,
    // 4.19 radians, which gives 0.48.
    acowid(c) = hi > lo ? 2.0 / (twopi - hi + lo) : 2.0 / (lo - hi);
    iactyp(c) = type;
    // The words that are not types close up from position 6 in place; m never passes k, so no
    // unread word is overwritten. The weight, if given, then stands in w(6) and OR in w(m). With
    // OR alone, m falls back to 5 and the weight stays 1.
    int m = 5;
    for (int k = 6; k <= n; ++k) {
      if (istype(w(k))) {
        if (!rdtype(w(k), iactyp(c))) return cantrd(nline, line);
      } else {
        w(++m) = w(k);
      }
    }
    inaco(c + 1) = 0;
    if (m >= 6 && upper_case(w(m)) == "OR") {
      --m;
      inaco(c + 1) = 1;
    }
    weiaco(c) = 1.0;
    if (m >= 6 && !readnum(w(6), weiaco(c))) return cantrd(nline, line);
  }

  int first = 0;
  // The first of a group gets the group's size, the others their distance back to it: marks 0, 1,
  // 1 become 3, -1, -2. An OR on the last line has no effect, as its mark lies behind c.
  for (int i = n0 + 1; i <= c; ++i) {
    if (inaco(i) == 0 || first == 0) {
      inaco(i) = 1;
      first = i;
    } else {
      ++inaco(first);
      inaco(i) = first - i;
    }
  }
  naco = c;
  aloaco(naco, 0);
}

bool acoskp(int d) {
  int amin = ida(1, d), amax = ida(1, d);
  for (int k = 2; k <= 4; ++k) {
    amin = std::min(amin, ida(k, d));
    amax = std::max(amax, ida(k, d));
  }
  if (amin >= 1 && amax <= na) return false;
  const int r = idr(d);
  wrnmsg("Restraint on " + strn(dnam(d), -lennam) + " of " + strp(rnam(r)) + " " +
         strp(rnum(r)) + "skipped.");
  return true;
}

void putaco(int iu, bool xplor, int structures, double maxwidth, int& count) {
  count = 0;
  if (xplor) {
    bool alone = structures < 0;
    // A size of 1 means a restraint without alternatives.
    for (int i = 1; i <= naco && alone; ++i) alone = inaco(i) == 1;
    if (!alone) {
      errmsg("Only standard angle restraints supported in X-PLOR format.");
      return;
    }
  }
  if (structures >= 0) return redac(iu, structures, maxwidth, count);

  int wn = 4;
  for (int i = 1; i <= naco; ++i) wn = rnumw(wn, idr(iacod(i)));
  for (int i = 1; i <= naco; ++i) {
    const int d = iacod(i);
    const int r = idr(d);
    double lo = aco(1, i), hi = aco(2, i);
    aconor(lo, hi);
    std::string out;
    if (xplor) {
      if (acoskp(d)) continue;
      out = "assign";
      for (int k = 1; k <= 4; ++k) out += " " + xplsel(ida(k, d));
      if (out.size() > lenlin) out.resize(lenlin);
      out.resize(rtrim(out).size());
      double mid = 0.5 * (lo + hi);
      // Brings the midpoint into the written range, with -180 turned into 180. Limits -160 and
      // -120 give the midpoint -140 and the half width 20.
      if (mid > std::numbers::pi) mid -= twopi;
      if (mid < -std::numbers::pi + tol) mid += twopi;
      out += fixed(1.0, 7, 1) + fixed(mid * degrad, 7, 1) +
             fixed(std::fabs(hi - lo) * (degrad / 2.0), 7, 1) + intfld(2, 2);
    } else {
      // A range narrower than the last decimal gets as many more as keep its limits apart,
      // for the reader refuses equal limits.
      int nd = 1;
      // Sends a limit through text and tolim as a later read would: 10.01 and 10.04 are both 10.0
      // with one decimal and differ with two.
      auto back = [&](double v) {
        double x = 0.0;
        readnum(fixed(v * degrad, 8, nd), x);
        return tolim(x);
      };
      while (nd < 12 && back(lo) == back(hi)) ++nd;
      out = fldr(rnum(r), wn) + " " + fldl(rnam(r), lennam) + " " + fldl(dnam(d), lennam) +
            fixed(lo * degrad, 8, nd) + fixed(hi * degrad, 8, nd);
      // f is the first restraint of the group, whose size tells where the group ends. In a group
      // at 4 to 6, restraint 6 holds -2, so f is 4 and no OR follows.
      const int f = inaco(i) >= 0 ? i : i + inaco(i);
      if (weiaco(i) != 1.0) {
        std::string s = fmtes(weiaco(i), 9, 2);
        out += s[0] == ' ' ? s : " " + s;
      }
      if (iactyp(i) != 1) out += " type=" + intstr(iactyp(i));
      if (i != f + inaco(f) - 1) out += " OR";
    }
    units::putline(iu, out, false);
  }
  count = naco;
}

}  // namespace korva
