// Combining distance restraints: candidates ranked by a key, paired highest with lowest, each
// pair appended as one ambiguous restraint.
#include "distances/combin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/msg.h"
#include "base/printarg.h"
#include "core/dcogroup.h"
#include "core/korvadata.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

// The exponent is rounded to single precision before it is widened, so writing -1.0 / 6.0 would
// change the last digits of the bounds.
constexpr double sixth = static_cast<double>(-1.0f / 6.0f);
constexpr double wtol = static_cast<double>(0.001f);

// The bound of the restraint that joins bounds of values da and db.
double newbnd(int distance, double da, double db) {
  // Two bounds of 4.0 give 3.56 by the sum, but 4.0 by the averaged sum and by the maximum.
  switch (distance) {
    case 1: return std::pow(std::pow(da, -6.0) + std::pow(db, -6.0), sixth);
    case 2: return std::pow(0.5 * (std::pow(da, -6.0) + std::pow(db, -6.0)), sixth);
    default: return std::max(da, db);
  }
}

// Appends the restraint of the assignments of a and then b.
void joint(int a, int b, int distance, double weightkeep) {
  const int ka = indco(a), kb = indco(b), n0 = ndco;
  alodco(ndco + ka + kb, 1000);
  for (int m = 0; m < ka; ++m) copdco(a + m, ++ndco);
  for (int m = 0; m < kb; ++m) copdco(b + m, ++ndco);
  double wmax = weidco(n0 + 1);
  for (int e = n0 + 1; e <= ndco; ++e) {
    idcpk(e) = idcpk(b);
    // A bound of 0 marks an entry that continues the restraint above, so just the first entry
    // receives the new bound.
    dco(e) = 0.0;
    wmax = std::max(wmax, weidco(e));
  }
  const double bnd = newbnd(distance, std::abs(dco(a)), std::abs(dco(b)));
  dco(n0 + 1) = dco(a) < 0.0 ? -bnd : bnd;
  // With weightkeep the sources were already multiplied by it in combin, which the division
  // undoes: weight 1 kept at 0.2 returns as 0.2 / 0.2. The tolerance then turns rounding noise
  // into exactly 1.
  double w = weightkeep > 0.0 ? wmax / weightkeep : wmax;
  if (std::abs(w - 1.0) < wtol) w = 1.0;
  for (int e = n0 + 1; e <= ndco; ++e) weidco(e) = w;
}

}  // namespace

void combin(const Array<bool>& insel, int distance, int combination, int sort, bool equal,
            double supportlo, double supporthi, double weightkeep) {
  const int nold = ndco;
  // The copy becomes the list of deletions: a restraint that stays has its mark cleared, and a
  // head still marked at the final pass is dropped.
  Array<bool> sel = insel;
  Array<double> key{"key"};
  Array<int> list{"list"}, idx{"idx"}, list2{"list2"};
  ralo(key, std::max(nold, 1), 0);
  for (auto* a : {&list, &idx, &list2}) ialo(*a, std::max(nold, 1), 0);
  Array2<double> sup{"sup"};
  ralo2(sup, std::max(nr, 1), std::max(nr, 1), 0, 0);
  int nc = 0;
  for (int i = 1; i <= nold; i += indco(i))
    if (sel(i) && qfdco(i) <= 1.0) list(++nc) = i;
  if (sort == 3) {
    sup.fill(0.0);
    for (int c = 1; c <= nc; ++c) {
      const int i = list(c);
      for (int m = 0; m < std::min(indco(i), 3); ++m) {
        const int r1 = iar(idcoa(1, i + m)), r2 = iar(idcoa(2, i + m));
        sup(r1, r2) += supdco(i + m);
        if (r1 != r2) sup(r2, r1) += supdco(i + m);
      }
    }
  }
  for (int c = 1; c <= nc; ++c) {
    const int i = list(c), k = indco(i);
    double x = 0.0;
    if (sort == 1) {
      int s = 0, rsum = 0;
      for (int m = 0; m < k; ++m) {
        const int r1 = iar(idcoa(1, i + m)), r2 = iar(idcoa(2, i + m));
        const int d = std::abs(r1 - r2);
        s = m == 0 ? d : std::min(s, d);
        rsum += r1 + r2;
      }
      // Separations above 8 are grouped in steps of four, 11 to 8 and 13 to 12. The fraction f, at
      // most 1, orders restraints of equal s by mean residue number: residues 10 and 13 of 100
      // give 100000 - 3 + 0.115.
      if (s > 8) s = s / 4 * 4;
      const float f = static_cast<float>(rsum) / static_cast<float>(2 * k * nr);
      x = 100000.0 - s + static_cast<double>(f);
    } else if (sort == 2) {
      x = supdco(i);
    } else {
      for (int m = 0; m < k; ++m) x += sup(iar(idcoa(1, i + m)), iar(idcoa(2, i + m)));
    }
    key(c) = -x;
  }
  rsort(key.data(), idx.data(), nc, false);

  // Upper limits are combined among themselves, then lower limits.
  const int d = combination == 1 ? 4 : 2;
  int nunch = 0, ncomb = 0, ndel = 0;
  for (int kind = 1; kind >= -1; kind -= 2) {
    int n2 = 0;
    for (int c = 1; c <= nc; ++c) {
      const int i = list(idx(c));
      if ((dco(i) > 0.0 ? 1 : -1) != kind) continue;
      const double x = -key(c);
      if (x < supportlo) {
        ++ndel;
      } else if (x >= supporthi) {
        sel(i) = false;
        ++nunch;
      } else {
        list2(++n2) = i;
      }
    }
    if (weightkeep > 0.0) {
      for (int c = 1; c <= n2; ++c) {
        const int i = list2(c);
        sel(i) = false;
        // This must come before joint, which copies these weights and divides by weightkeep.
        for (int m = 0; m < indco(i); ++m) weidco(i + m) *= weightkeep;
      }
    }
    // The remainder is taken from the top of the ranking: 11 candidates in groups of four leave
    // the first 3 uncombined and use the other 8.
    const int q = n2 % d, m = n2 - q;
    for (int c = 1; c <= q; ++c) sel(list2(c)) = false;
    nunch += q;
    ncomb += m;
    auto l2 = [&](int j) { return list2(q + j); };
    for (int g = 1; g <= m / d; ++g) {
      if (d == 2) {
        joint(l2(g), l2(m - g + 1), distance, weightkeep);
        continue;
      }
      const int n = m / 4;
      // One member comes from each quarter, the lower two counted backwards: m = 8 gives 1, 3, 6,
      // 8 and then 2, 4, 5, 7. With equal each joins two restraints; otherwise a joins three and e
      // one.
      const int a = l2(g), b = l2(n + g), c = l2(3 * n - g + 1), e = l2(4 * n - g + 1);
      if (equal)
        joint(b, e, distance, weightkeep);
      else
        joint(a, b, distance, weightkeep);
      joint(a, c, distance, weightkeep);
      joint(a, e, distance, weightkeep);
      joint(b, c, distance, weightkeep);
    }
  }
  // The new entries still carry the links of their sources, so the grouping is rebuilt before the
  // walk by indco, and again after the entries have moved.
  dcopoi();
  int n = 0;
  for (int i = 1, k; i <= ndco; i += k) {
    k = indco(i);
    if (i <= nold && sel(i)) continue;
    for (int j = 0; j < k; ++j) copdco(i + j, n + 1 + j);
    n += k;
  }
  ndco = n;
  alodco(n, 0);
  dcopoi();
  putlin(2, plural(nc, "restraint") + ": " + intp(nunch) + " unchanged, " + intp(ncomb) +
                " combined, " + intp(ndel) + " deleted.");
}

}  // namespace korva
