#include "molecule/gener.h"

#include <algorithm>
#include <cmath>

#include "base/array.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "core/korvadata_library.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_structures.h"

namespace korva {

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

void unit(double* a) {
  const double l = std::sqrt(dot(a, a));
  for (int k = 0; k < 3; ++k) a[k] /= l;
}

// Right-handed rotation by alpha about the unit axis w, row by row.
void rotmat(const double* w, double alpha, double* r) {
  const double c = std::cos(alpha), s = std::sin(alpha), t = 1.0 - c;
  r[0] = c + t * w[0] * w[0];
  r[1] = t * w[0] * w[1] - s * w[2];
  r[2] = t * w[0] * w[2] + s * w[1];
  r[3] = t * w[1] * w[0] + s * w[2];
  r[4] = c + t * w[1] * w[1];
  r[5] = t * w[1] * w[2] - s * w[0];
  r[6] = t * w[2] * w[0] - s * w[1];
  r[7] = t * w[2] * w[1] + s * w[0];
  r[8] = c + t * w[2] * w[2];
}

// Places the atoms of residue r from the library (mode 1). x holds the reference positions
// 0..na+1; placements beyond na+1 are dropped.
void place(int r, Array2<double>& x) {
  using namespace korvadata;
  const int t = irlib(r), o = ifira(r) - ifirat(t), top = na + 1;
  if (r == 1) {
    for (int c = 1; c <= 3; ++c) {
      x(c, 0) = coord(c, mdihat, t);
      coo(c, 0) = x(c, 0);
    }
    for (int k = ifirat(t); k <= nat(t); ++k) {
      if (o + k > top) break;
      for (int c = 1; c <= 3; ++c) x(c, o + k) = coord(c, k, t);
    }
    return;
  }
  // The frame of the entry's first three positions, atoms of the preceding residue.
  double org[3], e[3], n[3], m[3], b[3];
  const int a1 = joffst(1, r), a2 = joffst(2, r), a3 = joffst(3, r);
  for (int c = 0; c < 3; ++c) {
    org[c] = x(c + 1, a1);
    e[c] = x(c + 1, a3) - org[c];
    b[c] = x(c + 1, a2) - org[c];
  }
  unit(e);
  cross(e, b, n);
  unit(n);
  cross(e, n, m);
  for (int k = 1; k <= nat(t); ++k) {
    const int j = joffst(k, r);
    if (j < 0 || j > top) continue;
    const double c1 = coord(1, k, t), c2 = coord(2, k, t), c3 = coord(3, k, t);
    for (int c = 0; c < 3; ++c) x(c + 1, j) = org[c] + c1 * e[c] + c2 * n[c] + c3 * m[c];
  }
}

// Turns the torsion angles of residue r in x by dval - dval0: all rotations are computed
// first and applied from the last angle back, so that no axis has moved when it is used.
void turn(int r, Array2<double>& x, Array<double>& rot) {
  using namespace korvadata;
  const int t = irlib(r), last = std::min(ifira(r) - ifirat(t) + nat(t), na + 1);
  const int p0 = ifird(r), np = ifird(r + 1) - p0;
  if (np <= 0) return;
  ralo(rot, 9 * np, 0);
  for (int p = p0; p < p0 + np; ++p) {
    const int d = idord(p);
    double w[3];
    for (int c = 0; c < 3; ++c) w[c] = x(c + 1, ida(3, d)) - x(c + 1, ida(2, d));
    unit(w);
    rotmat(w, dval(d) - dval0(d), rot.ptr(9 * (p - p0) + 1));
  }
  for (int p = p0 + np - 1; p >= p0; --p) {
    const int d = idord(p);
    if (dval(d) == dval0(d)) continue;  // no turn: the positions stay exact
    const double* m = rot.ptr(9 * (p - p0) + 1);
    const int a3 = ida(3, d);
    const double o[3] = {x(1, a3), x(2, a3), x(3, a3)};
    for (int a = a3 + 1; a <= std::min(lda(d), last); ++a) {
      const double v[3] = {x(1, a) - o[0], x(2, a) - o[1], x(3, a) - o[2]};
      for (int c = 0; c < 3; ++c) x(c + 1, a) = dot(m + 3 * c, v) + o[c];
    }
  }
}

}  // namespace

void gencor(int mode) {
  using namespace korvadata;
  r0.release();
  ralo2l(r0, 12, 0, ndfree, 0, 0);
  ralo2l(coo0, 3, 0, na, 0, 0);
  im = 0;
  // The rotatable angles are 0 in the reference geometry.
  Array<double> saved("gencor");
  ralo(saved, ndfree, 0);
  for (int d = 1; d <= ndfree; ++d) {
    saved(d) = dval(d);
    dval(d) = 0.0;
  }
  Array2<double> x("gencor");
  ralo2l(x, 3, 0, na + 1, 0, 0);
  if (mode == 0) {
    for (int a = 0; a <= na; ++a)
      for (int c = 1; c <= 3; ++c) x(c, a) = coo(c, a);
  } else {
    Array<double> rot("gencor");
    for (int r = 1; r <= nr; ++r) {
      place(r, x);
      turn(r, x, rot);
    }
  }
  for (int a = 0; a <= na; ++a)
    if (iaunit(a) <= 0)
      for (int c = 1; c <= 3; ++c) coo0(c, a) = x(c, a);
  // Frames of the units in reference coordinates: e along the bond, u normal to the plane
  // of the first three defining atoms, v = e x u, the origin at the second atom.
  for (int d = 1; d <= ndfree; ++d) {
    const int i1 = ida(1, d), i2 = ida(2, d), i3 = ida(3, d);
    double e[3], b[3], u[3], v[3];
    for (int c = 0; c < 3; ++c) {
      e[c] = x(c + 1, i3) - x(c + 1, i2);
      b[c] = x(c + 1, i1) - x(c + 1, i2);
    }
    unit(e);
    cross(e, b, u);
    unit(u);
    cross(e, u, v);
    for (int c = 0; c < 3; ++c) {
      r0(1 + c, d) = e[c];
      r0(4 + c, d) = u[c];
      r0(7 + c, d) = v[c];
      r0(10 + c, d) = x(c + 1, i2);
    }
    dval(d) = saved(d);
  }
  for (int a = 1; a <= na; ++a) {
    const int d = iaunit(a);
    if (d < 1) continue;
    const double w[3] = {x(1, a) - r0(10, d), x(2, a) - r0(11, d), x(3, a) - r0(12, d)};
    coo0(1, a) = dot(w, &r0(1, d));
    coo0(2, a) = dot(w, &r0(4, d));
    coo0(3, a) = dot(w, &r0(7, d));
  }
  for (int k = 1; k <= 12; ++k) r0(k, 0) = k == 1 || k == 5 || k == 9 ? 1.0 : 0.0;
  // Each frame into its parent's; downwards, so that a parent is still in reference
  // coordinates while its children use it.
  for (int d = ndfree; d >= 1; --d) {
    const int p = iprev(d);
    if (p < 1) continue;
    const double* ep = &r0(1, p);
    const double* up = &r0(4, p);
    const double* vp = &r0(7, p);
    double f[12];
    for (int k = 0; k < 3; ++k) {
      const double* a = &r0(1 + 3 * k, d);
      f[3 * k] = dot(ep, a);
      f[3 * k + 1] = dot(up, a);
      f[3 * k + 2] = dot(vp, a);
    }
    const double w[3] = {r0(10, d) - r0(10, p), r0(11, d) - r0(11, p), r0(12, d) - r0(12, p)};
    f[9] = dot(ep, w);
    f[10] = dot(up, w);
    f[11] = dot(vp, w);
    for (int k = 0; k < 12; ++k) r0(k + 1, d) = f[k];
  }
  inerta();
}

void gener() {
  using namespace korvadata;
  // A rigid structure's coordinates are data; without a tree (its set-up failed) there are
  // no units to place.
  if (i0styp > 1 || !iaunit.allocated()) return;
  renorm(-9999);
  const double w = dval(0), qx = dval(-1), qy = dval(-2), qz = dval(-3);
  const double base[3][4] = {
      {2 * (w * w + qx * qx) - 1, 2 * (qx * qy - w * qz), 2 * (qx * qz + w * qy), dval(-4)},
      {2 * (qx * qy + w * qz), 2 * (w * w + qy * qy) - 1, 2 * (qy * qz - w * qx), dval(-5)},
      {2 * (qx * qz - w * qy), 2 * (qy * qz + w * qx), 2 * (w * w + qz * qz) - 1, dval(-6)}};
  // Column u of g1, g2, g3 holds rows 1, 2, 3 of unit u's 3 x 4 transform.
  double* g[3] = {g1.col(0), g2.col(0), g3.col(0)};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) g[i][j] = g[i][j - 4] = base[i][j];
  // Each unit relative to its parent: the frame turned by its angle about e.
  for (int d = 1; d <= ndfree; ++d) {
    const double s = std::sin(dval(d)), c = std::cos(dval(d));
    const double* f = r0.col(d);
    for (int i = 0; i < 3; ++i) {
      double* gi = g[i] + 4 * d;
      gi[0] = f[i];
      gi[1] = f[3 + i] * c + f[6 + i] * s;
      gi[2] = f[6 + i] * c - f[3 + i] * s;
      gi[3] = f[9 + i];
    }
  }
  // Composition in generation order: every parent is final before its children.
  for (int k = 1; k <= ndfree; ++k) {
    const int d = idgen(k), p = iprev(d);
    double l[3][4], q[3][4];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) {
        l[i][j] = g[i][4 * d + j];
        q[i][j] = g[i][4 * p + j];
      }
    for (int i = 0; i < 3; ++i) {
      double* gi = g[i] + 4 * d;
      for (int j = 0; j < 4; ++j)
        gi[j] = q[i][0] * l[0][j] + q[i][1] * l[1][j] + q[i][2] * l[2][j];
      gi[3] += q[i][3];
    }
  }
  // Every atom from its unit's transform.
  const int* au = iaunit.ptr(0);
  const double* c0 = coo0.col(0);
  double* xyz = coo.col(0);
  for (int a = 0; a <= na; ++a) {
    const int u = au[a];
    const double* r1 = g[0] + 4 * u;
    const double* r2 = g[1] + 4 * u;
    const double* r3 = g[2] + 4 * u;
    const double* l = c0 + 3 * a;
    double* out = xyz + 3 * a;
    out[0] = r1[0] * l[0] + r1[1] * l[1] + r1[2] * l[2] + r1[3];
    out[1] = r2[0] * l[0] + r2[1] * l[1] + r2[2] * l[2] + r2[3];
    out[2] = r3[0] * l[0] + r3[1] * l[1] + r3[2] * l[2] + r3[3];
  }
}

void inerta() {
  using namespace korvadata;
  if (masmod == 1) {
    tinert.fill(0.0);
    com.fill(0.0);
    for (int a = 1; a <= na; ++a) {
      const int u = iaunit(a);
      if (u < 0) continue;
      const double m = amass(a), x = coo0(1, a), y = coo0(2, a), z = coo0(3, a);
      tinert(1, u) += m;
      tinert(2, u) += m * (y * y + z * z);
      tinert(3, u) += m * (z * z + x * x);
      tinert(4, u) += m * (x * x + y * y);
      tinert(5, u) -= m * x * y;
      tinert(6, u) -= m * x * z;
      tinert(7, u) -= m * y * z;
      com(1, u) += m * x;
      com(2, u) += m * y;
      com(3, u) += m * z;
    }
  } else {
    for (int u = 0; u <= ndfree; ++u) tinert(1, u) = 0.0;
    for (int a = 1; a <= na; ++a) tinert(1, std::max(iaunit(a), 0)) += amass(a);
    for (int u = 0; u <= ndfree; ++u) {
      tinert(1, u) = std::max(tinert(1, u), 1.0);
      tinert(2, u) = 10.0 * tinert(1, u);
    }
  }
  totmas = 0.0;
  for (int u = 0; u <= ndfree; ++u) totmas += tinert(1, u);
}

void renorm(int step) {
  using korvadata::dval;
  const double f =
      1.0 / std::sqrt(dval(0) * dval(0) + dval(-1) * dval(-1) + dval(-2) * dval(-2) +
                      dval(-3) * dval(-3));
  // The limit is a single-precision constant by design.
  if (std::fabs(f - 1.0) > static_cast<double>(0.1f))
    wrnmsg("Large quaternion renormalization " + realf(f, 0, 4) + " in step " + intp(step) +
           ".");
  for (int k = -3; k <= 0; ++k) dval(k) *= f;
}

}  // namespace korva
