// Short distances from the covalent structure and from the selected structures.
#include "distances/shodis.h"

#include <algorithm>

#include "base/limits.h"
#include "core/korvadata.h"
#include "molecule/distab.h"
#include "molecule/drange.h"

namespace korva {

namespace {

using namespace korvadata;

// The chosen atoms in ascending order, s(1..ns).
int listed(const Array<bool>& mask, Array<int>& s) {
  int ns = 0;
  for (int a = 1; a <= na; ++a) ns += mask(a) ? 1 : 0;
  ialo(s, ns, 0);
  ns = 0;
  for (int a = 1; a <= na; ++a)
    if (mask(a)) s(++ns) = a;
  return ns;
}

}  // namespace

void shodis(const Array<bool>& mask, double cutoff, Array2<int>& pairs, Array<double>& dists,
            int& m) {
  m = 0;
  Array<int> s{"s"};
  const int ns = listed(mask, s);
  if (ns < 2) {
    ialo2(pairs, 2, 0, 0, 0);
    ralo(dists, 0, 0);
    return;
  }
  // first(r): position of the first chosen atom in residue r or later (ns + 1 for none).
  Array<int> rfirst{"rfirst"};
  ialo(rfirst, nr + 2, 0);
  for (int r = 1, k = 1; r <= nr + 2; ++r) {
    while (k <= ns && iar(s(k)) < r) ++k;
    rfirst(r) = k;
  }
  // last(k): the last chosen atom in the residue of s(k) or the next; pair (k, l), k < l <=
  // last(k), is entry off(k) + l - k of the packed table.
  Array<int> last{"last"}, off{"off"};
  ialo(last, ns, 0);
  ialo(off, ns, 0);
  int nt = 0;
  for (int k = 1; k <= ns; ++k) {
    last(k) = rfirst(std::min(iar(s(k)) + 2, nr + 2)) - 1;
    off(k) = nt - k;
    nt += last(k) - k;
  }
  Array<double> d{"d"};
  ralo(d, nt, 0);
  auto at = [&](int k, int l) -> double& { return k < l ? d(off(k) + l) : d(off(l) + k); };
  for (int k = 1; k <= ns; ++k)
    for (int l = k + 1; l <= last(k); ++l) {
      double dmin, dmax;
      prange(s(k), s(l), dmin, dmax);
      at(k, l) = dmax;
    }
  for (int pass = 1; pass <= 4; ++pass) {
    bool moved = false;
    for (int k = 1; k <= ns; ++k)
      for (int l = k + 1; l <= last(k); ++l) {
        double& dkl = at(k, l);
        const int j0 = rfirst(std::max(1, iar(s(l)) - 1));
        for (int j = j0; j <= last(k); ++j) {
          if (j == k || j == l) continue;
          const double via = at(k, j) + at(j, l);
          if (via < dkl) {
            if (dkl - via > 0.01) moved = true;
            dkl = via;
          }
        }
      }
    if (!moved) break;
  }
  for (int k = 1; k <= ns; ++k)
    for (int l = k + 1; l <= last(k); ++l) m += at(k, l) <= cutoff ? 1 : 0;
  ialo2(pairs, 2, m, 0, 0);
  ralo(dists, m, 0);
  int p = 0;
  for (int k = 1; k <= ns; ++k)
    for (int l = k + 1; l <= last(k); ++l) {
      if (at(k, l) > cutoff) continue;
      ++p;
      pairs(1, p) = s(k);
      pairs(2, p) = s(l);
      dists(p) = at(k, l);
    }
}

void strdis(const Array<bool>& mask, double cutmax, double cutmean, Array2<int>& pairs,
            Array<double>& dists, int& m) {
  m = 0;
  Array<int> s{"s"};
  const int ns = listed(mask, s);
  Array<double> w{"w"};
  ralo(w, nsstr, 0);
  // The smaller mean and the smaller largest distance of the pair (a, b) and the variant.
  auto lower = [&w](int a, int b, double& mean, double& dmax) {
    double mn, sd, lo, hi;
    distab(a, b, w, mn, sd, lo, hi);
    mean = std::min(mean, mn);
    dmax = std::min(dmax, hi);
  };
  for (int k = 1; k <= ns; ++k)
    for (int l = k + 1; l <= ns; ++l) {
      const int a = s(k), b = s(l);
      double mean = nolim, dmax = nolim;
      lower(a, b, mean, dmax);
      const int pa = iap(a), pb = iap(b);
      if (pa > 0 && pa != b) lower(pa, b, mean, dmax);
      if (pb > 0 && pb != a) lower(a, pb, mean, dmax);
      if (pa > 0 && pb > 0 && pa != pb) lower(pa, pb, mean, dmax);
      if (dmax > cutmax || mean > cutmean) continue;
      ++m;
      ialo2(pairs, 2, m, 0, 10000);
      ralo(dists, m, 10000);
      pairs(1, m) = a;
      pairs(2, m) = b;
      dists(m) = cutmean < cutmax ? mean : dmax;
    }
  ialo2(pairs, 2, m, 0, 0);
  ralo(dists, m, 0);
}

}  // namespace korva
