#include "molecule/drange.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/array.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_structures.h"
#include "core/names.h"
#include "molecule/expand.h"
#include "molecule/geom.h"

namespace korva {

namespace {

constexpr double nobound = 1000.0;  // upper bound of a distance that is not bounded above

struct vec {
  double x, y, z;
};
vec operator-(const vec& a, const vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const vec& a, const vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
vec cross(const vec& a, const vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
vec unit(const vec& a) {
  double l = std::sqrt(dot(a, a));
  return {a.x / l, a.y / l, a.z / l};
}

// Position of atom a in the current structure.
vec at(int a) { return {korvadata::coo(1, a), korvadata::coo(2, a), korvadata::coo(3, a)}; }

// Atom a is one of the two atoms of the rotation axis of unit u.
bool onaxis(int a, int u) { return a == korvadata::ida(2, u) || a == korvadata::ida(3, u); }

// q turned about the axis c2-c3, p fixed: the distances at the two extreme rotations.
void onetor(int p, int q, int c2, int c3, double& dmin, double& dmax) {
  vec a = at(p) - at(c2), b = at(q) - at(c2), w = at(c3) - at(c2);
  double ww = dot(w, w);
  double m = dot(a, w) * dot(b, w) / ww;
  double c = dot(a, a) + dot(b, b) - 2.0 * m;
  double s = dot(w, cross(a, b));
  double ab = m - dot(a, b);
  double r = std::sqrt(ab * ab + s * s / ww);  // product of the distances from the axis
  dmin = std::max(dmin, std::sqrt(std::max(0.0, c - 2.0 * r)));
  dmax = std::min(dmax, std::sqrt(c + 2.0 * r));
}

// p and q separated by the rotations of units uf and uq, whose axes share an atom. The
// distance squared is c0 + a1 cos t2 + b1 sin t2 + a2 cos t1 + b2 sin t1 + the products of
// the two; the bounds below are exact where their conditions hold and stay open elsewhere.
void twotor(int p, int q, int uf, int uq, double& dmin, double& dmax) {
  using korvadata::ida;
  int o, tip;
  if (ida(3, uf) == ida(2, uq)) {
    o = ida(3, uf);
    tip = ida(2, uf);
  } else if (ida(2, uf) == ida(2, uq)) {
    o = ida(2, uf);
    tip = ida(3, uf);
  } else {
    return;
  }
  vec u = unit(at(tip) - at(o)), v = unit(at(ida(3, uq)) - at(o));
  vec pp = at(p) - at(o), qq = at(q) - at(o);
  vec x = cross(pp, qq), y = cross(u, v);
  double upp = dot(u, pp), uqq = dot(u, qq), vq = dot(v, qq), pv = dot(pp, v), uv = dot(u, v);
  double pq = dot(pp, qq), yq = dot(y, qq), py = dot(pp, y);
  double t = upp * vq * uv;
  double c0 = dot(pp, pp) + dot(qq, qq) - 2.0 * t;
  double a1 = 2.0 * (t - upp * uqq), b1 = -2.0 * upp * yq;
  double a2 = 2.0 * (t - vq * pv), b2 = 2.0 * vq * py;
  double r1 = std::hypot(a1, b1), r2 = std::hypot(a2, b2);
  if (r1 == 0.0 || r2 == 0.0) return;
  double m11 = 2.0 * (upp * uqq - pq + vq * pv - t);
  double m12 = 2.0 * (upp * yq + dot(v, x));
  double m21 = 2.0 * (pv * uqq - pq * uv);
  double m22 = -2.0 * (vq * py + dot(u, x));
  double e = ((m11 * b1 - m12 * a1) * b2 + (a1 * m21 - b1 * m22) * a2) / (r1 * r2);
  double f = ((a1 * m11 + b1 * m12) * a2 + (b1 * m21 + a1 * m22) * b2) / (r1 * r2);
  double g = std::sqrt((r2 - r1) * (r2 - r1) + 4.0 * e * e);
  double h = r1 + r2 - 2.0 * f;
  if (g + h > 0.0 && h - g > 0.0)
    dmin = std::max(dmin, std::sqrt(std::max(0.0, c0 - r1 - r2 + f)));
  double k = -(r1 + r2 + 2.0 * f);
  if (g + k < 0.0 && k - g < 0.0)
    dmax = std::min(dmax, std::sqrt(std::max(0.0, c0 + r1 + r2 + f)));
}

// The envelope of drange over the pairs, each atom through its swap partner when asked.
void envlop(const Array2<int>& pairs, int n, bool swpa, bool swpb, double& dmin,
            double& dmax) {
  using korvadata::iapg;
  auto swp = [](int x) { return iapg(x) > 0 ? iapg(x) : x; };
  for (int k = 1; k <= n; ++k) {
    int x = pairs(1, k), y = pairs(2, k);
    double lo, hi;
    drange(swpa ? swp(x) : x, swpb ? swp(y) : y, lo, hi);
    dmin = std::min(dmin, lo);
    dmax = std::max(dmax, hi);
  }
}

}  // namespace

bool vardis(int a, int b) {
  using korvadata::iaunit;
  return iaunit(a) != iaunit(b) && !onaxis(b, iaunit(a)) && !onaxis(a, iaunit(b));
}

void drange(int a, int b, double& dmin, double& dmax) {
  using korvadata::iaunit;
  using korvadata::iprev;
  dmin = 0.0;
  dmax = nobound;
  int p = a, q = b;
  sorta(p, q);
  int up = iaunit(p), uq = iaunit(q);
  if (up == uq || onaxis(p, uq) || onaxis(q, up)) {
    dmin = dmax = cdist(p, q, 0);
    return;
  }
  int par = iprev(uq);
  if (up == par || onaxis(p, par)) {
    onetor(p, q, korvadata::ida(2, uq), korvadata::ida(3, uq), dmin, dmax);
  } else if (iprev(up) == par) {
    twotor(p, q, up, uq, dmin, dmax);
  } else if (par > 0 && (iprev(par) == up || onaxis(p, iprev(par)))) {
    twotor(p, q, par, uq, dmin, dmax);
  }
}

void prange(int a, int b, double& dmin, double& dmax) {
  using korvadata::iapg;
  using korvadata::iar;
  if (a == b) {
    dmin = dmax = 0.0;
    return;
  }
  if (std::abs(iar(a) - iar(b)) >= 2) {
    dmin = 0.0;
    dmax = nobound;
    return;
  }
  dmin = nobound;
  dmax = 0.0;
  Array2<int> pairs{"pairs"};
  int n = 0;
  expand(a, b, pairs, n);
  envlop(pairs, n, false, false, dmin, dmax);
  if (n == 0) return;
  bool sa = iapg(pairs(1, 1)) > 0, sb = iapg(pairs(2, 1)) > 0;
  if (sa) envlop(pairs, n, true, false, dmin, dmax);
  if (sb) envlop(pairs, n, false, true, dmin, dmax);
  if (sa && sb) envlop(pairs, n, true, true, dmin, dmax);
}

}  // namespace korva
