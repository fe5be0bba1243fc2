/*
 * Measures how far structures of a bundle differ after superposition, as a mean RMSD and a mean
 * displacement per atom. A computing call picks the atoms usable in all structures involved,
 * copies their coordinates into one work array, builds or loads a reference if the mode needs one,
 * then fits and compares. Negative modes compute nothing and read back statistics the last
 * computing call left in file-level variables, so they must follow it. Displacements go to the
 * shared adisp, which the overlay search reads right after its fit.
 */
#include "analysis/rmsd.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "core/korvadata.h"
#include "num/superpos.h"

namespace korva {

namespace {

// Statistics of the last computing call; they live as long as the program.
constinit double kstd = -1.0, kmin = -1.0, kmax = -1.0;
constinit int knat = 0;

double dist(Array2View<const double> p, Array2View<const double> q, int j) {
  double s = 0.0;
  for (int x = 1; x <= 3; ++x) s += (p(x, j) - q(x, j)) * (p(x, j) - q(x, j));
  return std::sqrt(s);
}

}  // namespace

// Structure s occupies columns na * s + 1 to na * s + na of coo, structure 0 coming first: with na
// = 100, atom 5 of structure 2 is column 205.
bool hascoo(int a, int s) {
  using namespace korvadata;
  const int c = a + na * s;
  return std::fabs(coo(1, c)) < undefmin && std::fabs(coo(2, c)) < undefmin &&
         std::fabs(coo(3, c)) < undefmin;
}

double armsd(const Array<bool>& sel, int mode) {
  // Degenerate fits are collected into one warning for the call, with the first structure
  // whose fit was degenerate.
  int ndeg = 0, first = 0;
  const double r = armsd(sel, mode, &ndeg, &first);
  if (ndeg > 0)
    wrnmsg("Degenerate atom configuration for RMSD calculation in " + plural(ndeg, "fit") +
           ", first with structure " + intp(first) + ".");
  return r;
}

// ndeg may be null; otherwise it is added to, not reset, so a caller can total degenerate fits
// over many calls.
double armsd(const Array<bool>& sel, int mode, int* ndeg, int* first) {
  using namespace korvadata;
  switch (mode) {
    case -1: return kstd;
    case -2: return kmin;
    case -3: return kmax;
    case -4: return knat;
    case 0: case 1: case 2: case 3: break;
    default: return 0.0;
  }
  // Reset ahead of the early returns, so that after a failed call the queries give -1.0 and not
  // older statistics.
  kstd = kmin = kmax = -1.0;
  ralo(adisp, na, 0);
  adisp.fill(0.0);
  const int n = nsstr;
  if (n == 0 || (n == 1 && mode != 1)) return -1.0;
  // A selection list that names no stored structure measures nothing.
  const int nstr = target.allocated() ? target.ubound() : 0;
  if (!isstr.allocated() || isstr.ubound() < n) return -1.0;
  for (int k = 1; k <= n; ++k)
    if (isstr(k) < 1 || isstr(k) > nstr) return -1.0;

  Array<int> ifit("armsd_atoms");
  ialo(ifit, na, 0);
  int cnt = 0;
  for (int a = 1; a <= na; ++a) {
    if (!sel.allocated() || a < sel.lbound() || a > sel.ubound() || !sel(a)) continue;
    // Mode 1 compares with the stored structure 0, so an atom needs coordinates there too.
    bool ok = mode != 1 || hascoo(a, 0);
    for (int k = 1; k <= n && ok; ++k) ok = hascoo(a, isstr(k));
    if (ok) ifit(++cnt) = a;
  }
  knat = cnt;
  if (cnt < 4) return -1.0;

  // Slot k = 1..n holds the fit atoms of structure isstr(k), slot 0 the reference.
  if (static_cast<long long>(cnt) * (n + 1) >= INT_MAX) aloerr("rmsd", 70);
  Array2<double> w("armsd_slots");
  ralo2(w, 3, cnt * (n + 1), 0, 0);
  // With cnt = 10, slot 2 is columns 21 to 30.
  auto slot = [&](int k) { return Array2View<double>(w.col(k * cnt + 1), 3, 3, cnt, "armsd"); };
  auto fill = [&](int k, int s) {
    Array2View<double> v = slot(k);
    for (int j = 1; j <= cnt; ++j)
      for (int x = 1; x <= 3; ++x) v(x, j) = coo(x, ifit(j) + na * s);
  };
  for (int k = 1; k <= n; ++k) fill(k, isstr(k));
  Array<double> wk("armsd_work");
  // A fit of the structure isstr(k); the first one found degenerate is noted in first.
  auto fit = [&](int k, int l, int how, Array2View<double> z, int m) {
    const int before = ndeg ? *ndeg : 0;
    const double r = rmsd(slot(k), slot(l), cnt, how, z, m, wk, ndeg);
    if (first && *first == 0 && ndeg && *ndeg > before) *first = isstr(k);
    return r;
  };

  // The reference is the mean of the fit atoms after superposition on the first selected
  // structure; coo stays unchanged.
  if (mode == 0) {
    for (int k = 2; k <= n; ++k) fit(k, 1, -1, slot(k), 0);
    Array2View<double> m = slot(0);
    for (int j = 1; j <= cnt; ++j)
      for (int x = 1; x <= 3; ++x) {
        double s = 0.0;
        for (int k = 1; k <= n; ++k) s += slot(k)(x, j);
        m(x, j) = s / n;
      }
  } else if (mode == 1) {
    fill(0, 0);
  } else if (mode == 3) {
    // An atom lacking coordinates in even one structure gets no mean, since placeholder values
    // would enter the sum.
    Array<bool> bad("armsd_undefined");
    lalo(bad, na, 0);
    for (int a = 1; a <= na; ++a) {
      bad(a) = false;
      for (int k = 1; k <= n && !bad(a); ++k) bad(a) = !hascoo(a, isstr(k));
    }
    const int c1 = na * isstr(1);
    for (int a = 1; a <= na; ++a)
      for (int x = 1; x <= 3; ++x) coo(x, a) = coo(x, a + c1);
    // Whole structures are moved in this copy, which leaves the stored ones as they are while
    // structure 0 accumulates the sum.
    Array2<double> z("armsd_moved");
    ralo2(z, 3, na, 0, 0);
    for (int k = 2; k <= n; ++k) {
      const int ck = na * isstr(k);
      for (int a = 1; a <= na; ++a)
        for (int x = 1; x <= 3; ++x) z(x, a) = coo(x, a + ck);
      fit(k, 1, 1, z, na);
      for (int a = 1; a <= na; ++a)
        for (int x = 1; x <= 3; ++x) coo(x, a) += z(x, a);
    }
    for (int a = 1; a <= na; ++a)
      for (int x = 1; x <= 3; ++x) coo(x, a) = bad(a) ? undefx : coo(x, a) / n;
    i0styp = 2;
    // Must follow the division by n, as slot 0 takes the finished mean.
    fill(0, 0);
  }

  Array<double> acc("armsd_displacement");
  ralo(acc, cnt, 0);
  acc.fill(0.0);
  double sum = 0.0, sum2 = 0.0, rmin = 1.0e10, rmax = 0.0;
  int nc = 0;
  auto compare = [&](int k, int l) {
    const double r = fit(k, l, -1, slot(k), 0);
    for (int j = 1; j <= cnt; ++j) acc(j) += dist(slot(k), slot(l), j);
    sum += r;
    sum2 += r * r;
    kmin = rmin = std::min(rmin, r);
    kmax = rmax = std::max(rmax, r);
    ++nc;
  };
  if (mode == 2) {
    // Each pair is compared once: 4 structures give 6 comparisons.
    for (int k = 1; k < n; ++k)
      for (int l = k + 1; l <= n; ++l) compare(k, l);
  } else {
    for (int k = 1; k <= n; ++k) compare(k, 0);
  }
  const double mean = sum / nc;
  // RMSDs of 1 and 3 give mean 2, mean square 5 and deviation 1. Rounding can push the difference
  // just below zero when the values are equal, hence the max.
  kstd = std::sqrt(std::max(0.0, sum2 / nc - mean * mean));
  for (int j = 1; j <= cnt; ++j) adisp(ifit(j)) = acc(j) / nc;
  return mean;
}

}  // namespace korva
