/*
 * Computes distances, bond angles and torsions from the stored coordinates, and statistics of
 * distances over structures and of angles on the circle. Coordinates are reached through pos,
 * which finds structure s in a block of na columns starting after column na * s. Positions or
 * results that do not exist are marked by undefx, which the statistics over structures leave out.
 * For angles, angave wraps the values and avepass finds their mean and best split into two
 * clusters; angave then folds and reorders the result.
 */
#include "molecule/geom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/array.h"
#include "base/limits.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_structures.h"

namespace korva {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double twopi = 2.0 * std::numbers::pi;

// Position of atom a in structure s.
const double* pos(int a, int s) { return &korvadata::coo(1, a + korvadata::na * s); }

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The torsion over four points, as tor defines it.
double torsion(const double* p1, const double* p2, const double* p3, const double* p4) {
  const double b1[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  const double b2[3] = {p3[0] - p2[0], p3[1] - p2[1], p3[2] - p2[2]};
  const double b3[3] = {p4[0] - p3[0], p4[1] - p3[1], p4[2] - p3[2]};
  double n1[3], n2[3], m[3];
  crossp(b1, b2, n1);
  crossp(b2, b3, n2);
  double c = dot(n1, n2) / std::sqrt(dot(n1, n1) * dot(n2, n2));
  c = std::clamp(c, -1.0, 1.0);  // a NaN passes through
  const double t = std::acos(c);
  crossp(n1, n2, m);
  // acos gives 0..pi without a sign. The cross product of the two plane normals lies along the
  // middle bond, and its direction relative to b2 supplies the sign.
  return dot(m, b2) < 0.0 ? -t : t;
}

// An angle brought into (-pi, pi].
double wrap(double phi) {
  // fmod keeps the sign of phi and leaves less than a full turn, so one shift suffices: -3.5 pi
  // becomes -1.5 pi, then 0.5 pi. Exactly -pi becomes pi.
  double r = std::fmod(phi, twopi);
  if (r <= -pi)
    r += twopi;
  else if (r > pi)
    r -= twopi;
  return r;
}

// Circular distance of two angles of -pi..pi, 0..pi.
double delta(double a, double b) {
  // For 170 and -170 degrees the plain difference is 340, and the shorter way round gives 20.
  const double d = std::fabs(a - b);
  return std::min(d, twopi - d);
}

// Direction of the summed unit vectors of the angles t(k) with in(k) true.
template <class In>
double cmean(const Array<double>& t, int n, In in, double& len) {
  double s = 0.0, c = 0.0;
  for (int k = 1; k <= n; ++k)
    if (in(k)) {
      s += std::sin(t(k));
      c += std::cos(t(k));
    }
  len = std::hypot(c, s);
  return std::atan2(s, c);
}

// One pass of angave over the wrapped values t.
void avepass(const Array<double>& t, int n, double& mean, double& sd, double& mean1,
             double& mean2, double& sd2, int* cluster) {
  double len;
  mean = cmean(t, n, [](int) { return true; }, len);
  double q = 0.0;
  for (int k = 1; k <= n; ++k) q += delta(t(k), mean) * delta(t(k), mean);
  sd = std::sqrt(q / n);
  mean1 = mean2 = sd2 = noshft;
  for (int k = 0; k < n; ++k) cluster[k] = 0;
  double best = 0.0;
  for (int i = 1; i < n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      // Seeds within 45 degrees of each other start no split. If no pair is further apart, the
      // cluster marks stay 0 and mean1, mean2 and sd2 stay noshft. Trying each pair with passes
      // over all values makes the cost grow as n cubed.
      if (!(delta(t(i), t(j)) > pi / 4)) continue;
      // Seed split by the nearer of the two values, then one reassignment by the nearer mean.
      auto seeda = [&](int k) { return delta(t(k), t(i)) <= delta(t(k), t(j)); };
      double la, lb;
      const double ma = cmean(t, n, seeda, la);
      const double mb = cmean(t, n, [&](int k) { return !seeda(k); }, lb);
      auto refa = [&](int k) { return delta(t(k), ma) <= delta(t(k), mb); };
      const double ma2 = cmean(t, n, refa, la);
      const double mb2 = cmean(t, n, [&](int k) { return !refa(k); }, lb);
      // la and lb are the resultant lengths after the reassignment, so r nears 1 when both
      // clusters are tight. For 0, 0, pi, pi each length is 2 and r is (2 + 2) / 4 = 1. On a tie
      // the earlier split stays.
      const double r = (la + lb) / n;
      if (!(r > best)) continue;
      best = r;
      mean1 = ma2;
      mean2 = mb2;
      double q2 = 0.0;
      for (int k = 1; k <= n; ++k) {
        const double e = std::min(delta(t(k), ma), delta(t(k), mb));
        q2 += e * e;
        cluster[k - 1] = refa(k) ? 1 : 2;
      }
      sd2 = std::sqrt(q2 / n);
    }
}

}  // namespace

double cdist(int a, int b, int s) { return std::sqrt(cdist2(a, b, s)); }

double cdist2(int a, int b, int s) {
  const double* p = pos(a, s);
  const double* q = pos(b, s);
  const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
  return dx * dx + dy * dy + dz * dz;
}

bool haspos(int a, int s) { return std::fabs(pos(a, s)[0]) < undefmin; }

void mdist(int a, int b, double& mean, double& sd, double& dmin, double& dmax, int* nused) {
  using namespace korvadata;
  // Without a usable structure dmin stays nolimf and dmax stays 0.
  dmin = nolimf;
  dmax = 0.0;
  mean = sd = 0.0;
  if (nused) *nused = 0;
  if (nsstr < 1) return;
  double sum = 0.0, sq = 0.0;
  int m = 0;
  for (int k = 1; k <= nsstr; ++k) {
    const int s = isstr(k);
    if (!haspos(a, s) || !haspos(b, s)) continue;
    const double d = cdist(a, b, s);
    ++m;
    sum += d;
    sq += d * d;
    dmin = std::min(dmin, d);
    dmax = std::max(dmax, d);
  }
  if (nused) *nused = m;
  if (m == 0) {
    mean = undefx;
    return;
  }
  mean = sum / m;
  sd = std::sqrt(std::max(0.0, sq / m - mean * mean));
}

double dr6sum(const int* pairs, int n, int s, int map) {
  using namespace korvadata;
  // The exponent is a single-precision constant by design.
  constexpr double expo = static_cast<double>(-1.0f / 6.0f);
  if (n <= 0) return 0.0;
  double sum = 0.0;
  int m = 0;
  for (int k = 0; k < n; ++k) {
    int a = pairs[2 * k], b = pairs[2 * k + 1];
    if (map != 0) {
      a = ias(a + na * s);
      b = ias(b + na * s);
    }
    // Tested before the positions, so a self-pair gives 0 even where the atom has none, and the
    // division below does not meet its zero distance.
    if (a == b) return 0.0;
    if (!haspos(a, s) || !haspos(b, s)) continue;
    const double r2 = cdist2(a, b, s);
    // r2 cubed is r^6, so no root is needed per pair. Two pairs at distance 3 sum to 2/729, which
    // gives about 2.67: further pairs make the result shorter.
    sum += 1.0 / (r2 * r2 * r2);
    ++m;
  }
  return m > 0 ? std::pow(sum, expo) : undefx;
}

double bang(int a, int b, int c, int s) {
  const double* pa = pos(a, s);
  const double* pb = pos(b, s);
  const double* pc = pos(c, s);
  const double u[3] = {pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]};
  const double v[3] = {pc[0] - pb[0], pc[1] - pb[1], pc[2] - pb[2]};
  const double p = dot(u, u) * dot(v, v);
  // Catches an atom coinciding with b, where the angle has no meaning; the negated test catches
  // NaN too.
  if (!(p > 0.0)) return undefx;
  return std::acos(std::clamp(dot(u, v) / std::sqrt(p), -1.0, 1.0));
}

double tor(const double* p1, const double* p2, const double* p3, const double* p4) {
  return torsion(p1, p2, p3, p4);
}

double calang(int d, int s) {
  using namespace korvadata;
  int a[4];
  for (int k = 0; k < 4; ++k) a[k] = ida(k + 1, d);
  // Atom 0 or na + 1 of structure s would address a column of the neighbouring block, so ida1 and
  // ida4 stand in for them. For the first and last angle dcorr1 or dcorr4 is then subtracted, and
  // the result is not wrapped again.
  const bool sub1 = a[0] == 0, sub4 = a[3] > na;
  if (sub1) a[0] = ida1;
  if (sub4) a[3] = ida4;
  const double* p[4];
  for (int k = 0; k < 4; ++k) {
    p[k] = pos(a[k], s);
    if (p[k][0] == undefx) return undefx;
  }
  double t = torsion(p[0], p[1], p[2], p[3]);
  if (d == 1 && sub1)
    t -= dcorr1;
  else if (d == ndfree && sub4)
    t -= dcorr4;
  return t;
}

void angave(double* values, int n, double& mean, double& sd, double& mean1, double& mean2,
            double& sd2, int* cluster, bool fold) {
  // With no values the outputs and cluster are left untouched.
  if (n <= 0) return;
  // The wrapped values: values itself is written only when fold is true.
  Array<double> t("angave");
  ralo(t, n, 0);
  for (int pass = 1; pass <= (fold ? 2 : 1); ++pass) {
    for (int k = 1; k <= n; ++k) t(k) = wrap(values[k - 1]);
    avepass(t, n, mean, sd, mean1, mean2, sd2, cluster);
    if (!fold || pass == 2) break;
    // Turn by pi every value that comes closer to the reference that way.
    const double ref = cluster[0] != 0 ? mean1 : mean;
    for (int k = 1; k <= n; ++k) {
      double f = t(k) + pi;
      if (f > pi) f -= twopi;
      if (delta(f, ref) < delta(t(k), ref)) t(k) = f;
      values[k - 1] = t(k);
    }
  }
  int n2 = 0;
  for (int k = 0; k < n; ++k) n2 += cluster[k] == 2;
  // Makes cluster 1 the larger one: of 5 values, 3 in cluster 2 exceed 5 / 2 = 2 and the labels
  // and means swap, while an even split stays. Without a split n2 is 0 and nothing changes.
  if (n2 > n / 2) {
    for (int k = 0; k < n; ++k) cluster[k] = 3 - cluster[k];
    std::swap(mean1, mean2);
  }
}

}  // namespace korva
