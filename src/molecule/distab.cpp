/*
 * Expands the atom pair once, then takes one r^-6 sum per selected structure and gathers the
 * statistics in the same pass.
 */
#include "molecule/distab.h"

#include <algorithm>
#include <cmath>

#include "base/limits.h"
#include "core/korvadata_structures.h"
#include "molecule/expand.h"
#include "molecule/geom.h"

namespace korva {

void distab(int a, int b, Array<double>& d, double& mean, double& sd, double& dmin,
            double& dmax) {
  using korvadata::isstr;
  using korvadata::nsstr;
  mean = sd = dmin = dmax = 0.0;
  if (a == b || nsstr <= 0) return;
  Array2<int> pairs{"pairs"};
  int n = 0;
  expand(a, b, pairs, n);
  ralo(d, nsstr, -1);
  double s = 0.0, s2 = 0.0;
  int m = 0;
  for (int k = 1; k <= nsstr; ++k) {
    double x = n > 0 ? dr6sum(pairs.data(), n, isstr(k), 1) : 0.0;
    d(k) = x;
    if (x >= undefmin) continue;
    ++m;
    s += x;
    s2 += x * x;
    // The first defined distance sets both extremes; otherwise the initial 0 would hold dmin at 0.
    dmin = m == 1 ? x : std::min(dmin, x);
    dmax = m == 1 ? x : std::max(dmax, x);
  }
  if (m == 0) {
    mean = undefx;
    return;
  }
  mean = s / m;
  // Rounding can push the variance slightly below 0 when all distances agree, and sqrt would then
  // give NaN.
  sd = std::sqrt(std::max(0.0, s2 / m - mean * mean));
}

}  // namespace korva
