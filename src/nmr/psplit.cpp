// Splitting of ambiguous peaks by the shares of their alternatives in the bundle.
#include "nmr/psplit.h"

#include <algorithm>
#include <cmath>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "calc/swapup.h"
#include "core/korvadata.h"
#include "core/pikgroup.h"
#include "lang/params.h"
#include "molecule/expand.h"
#include "molecule/geom.h"
#include "nmr/pikcal.h"

namespace korva {

namespace {

using namespace korvadata;

// The r^-6 terms r6(1..nsstr) of the alternative in row q, through the swap map of each
// structure; false when the alternative has no finite term in some structure (also where
// its atoms have no positions).
bool rterms(int q, Array2<int>& pairs, Array2<double>& r6, int a) {
  const int a1 = ipa(1, q), a2 = ipa(2, q);
  if (a1 < 1 || a1 > na || a2 < 1 || a2 > na) return false;
  int n = 0;
  expand(a1, a2, pairs, n);
  if (n < 1) return false;
  for (int s = 1; s <= nsstr; ++s) {
    const double r = dr6sum(pairs.data(), n, isstr(s), 1);
    const double t = std::pow(r, -6.0);
    if (!(r > 0.0) || r >= undefmin || !std::isfinite(t)) return false;
    r6(a, s) = t;
  }
  return true;
}

}  // namespace

void psplit(const Array<bool>& mask, double keep, double exponent, double extension) {
  if (nsstr < 1) return errmsg("No structures selected.");
  if (!uplok()) return;
  swapup();
  if (haverr()) return;
  const double power = -1.0 / exponent, lo = uplval(1), hi = uplval(nuv);
  Array<bool> drop{"drop"};
  lalo(drop, std::max(npeaks, 1), 0);
  drop.fill(false);
  Array2<int> pairs{"pairs"};
  Array2<double> r6{"r6"};
  Array<double> c{"c"};
  int nsplit = 0, nnew = 0;
  for (int p = 1; p <= npeaks; ++p) {
    const int n = inpk(p);
    if (n < 2 || !mask(p) || !(vol(p) > 0.0)) continue;
    ralo2(r6, n, nsstr, 0, 0);
    bool finite = true;
    for (int a = 1; a <= n && finite; ++a) finite = rterms(p + a - 1, pairs, r6, a);
    if (!finite) continue;
    ralo(c, n, 0);
    c.fill(0.0);
    for (int s = 1; s <= nsstr; ++s) {
      double sum = 0.0;
      for (int a = 1; a <= n; ++a) sum += r6(a, s);
      for (int a = 1; a <= n; ++a) c(a) += r6(a, s) / sum;
    }
    ++nsplit;
    const double u = pupl(p);
    for (int a = 1; a <= n; ++a) {
      const double ca = c(a) / nsstr;
      const int q = p + a - 1;
      if (ca <= keep) {
        drop(q) = true;
        continue;
      }
      ++nnew;
      vol(q) = ((ca - 1.0) * extension + 1.0) * vol(q);
      pupl(q) = std::clamp(((std::pow(ca, power) - 1.0) * extension + 1.0) * u, lo, hi);
    }
  }
  // Every kept row becomes a peak of its own, with the whole of its volume (its volume was
  // scaled by its share above): the first kept row of each old peak keeps its number, the
  // further ones are numbered after the largest number of all rows, in row order. Rows
  // move only upwards, so each is read before anything overwrites it.
  pikchg("peaks split");
  int big = 0;
  for (int i = 1; i <= npeaks; ++i) big = std::max(big, npk(i));
  int kept = 0;
  bool first = true;
  for (int i = 1; i <= npeaks; ++i) {
    if (inpk(i) > 0) first = true;
    if (drop(i)) continue;
    coppik(i, ++kept);
    if (!first) npk(kept) = ++big;
    first = false;
    inpk(kept) = 1;
    volcon(kept) = 1.0;
  }
  pikcut(kept);
  // A peak removed whole can leave two peaks of one number side by side.
  pikpoi();
  pikvol();
  putlin(2, plural(nsplit, "ambiguously assigned peak") + " replaced by " +
                plural(nnew, "unambiguous one") + ".");
}

void pksplt(const Array<bool>& mask) {
  psplit(mask, rparam("keep"), rparam("exponent"), rparam("extension"));
}

}  // namespace korva
