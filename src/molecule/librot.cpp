#include "molecule/librot.h"

#include <cmath>

#include "core/korvadata.h"
#include "molecule/geom.h"

namespace korva {

namespace {

using namespace korvadata;

// Sine of the angle at atom 1 between atoms 2 and 3 below which the three count as lying
// on one line: library coordinates carry four decimals, so a frame that close to
// degenerate would turn with their rounding.
constexpr double minsin = 1.0e-3;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The axes of the standard frame of residue type t; false when it has none.
bool frame(int t, double* e1, double* e2, double* e3) {
  if (nat(t) < 3) return false;
  double v2[3], v3[3];
  for (int m = 0; m < 3; ++m) {
    v2[m] = coord(m + 1, 2, t) - coord(m + 1, 1, t);
    v3[m] = coord(m + 1, 3, t) - coord(m + 1, 1, t);
  }
  const double l2 = std::sqrt(dot(v2, v2)), l3 = std::sqrt(dot(v3, v3));
  if (!(l3 > 0.0) || !(l2 > 0.0)) return false;
  for (int m = 0; m < 3; ++m) e1[m] = v3[m] / l3;
  crossp(e1, v2, e2);
  const double s = std::sqrt(dot(e2, e2));
  if (!(s > minsin * l2)) return false;
  for (int m = 0; m < 3; ++m) e2[m] /= s;
  crossp(e1, e2, e3);
  return true;
}

}  // namespace

bool hasfrm(int t) {
  double e1[3], e2[3], e3[3];
  return frame(t, e1, e2, e3);
}

bool librot(int t) {
  double e[3][3];
  if (!frame(t, e[0], e[1], e[2])) return false;
  const double o[3] = {coord(1, 1, t), coord(2, 1, t), coord(3, 1, t)};
  for (int k = 1; k <= nat(t); ++k) {
    double c[3];
    for (int m = 0; m < 3; ++m) c[m] = coord(m + 1, k, t) - o[m];
    for (int m = 0; m < 3; ++m) coord(m + 1, k, t) = dot(e[m], c);
  }
  return true;
}

}  // namespace korva
