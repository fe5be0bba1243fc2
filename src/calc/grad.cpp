// Gradient of the target function over the torsion-angle tree.
#include "calc/grad.h"

#include <cmath>

#include "base/msg.h"
#include "base/printarg.h"
#include "calc/gradoth.h"
#include "calc/violoth.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"

namespace korva {

namespace {

// Work storage kept from call to call: the factor and atoms of each pair of the extended
// violation list, and per unit u = -1..ndfree six sums at 6 (u + 1): moment, then force.
Array<double> cf("gradcf");
Array<int> pa("gradpa"), pb("gradpb");
Array<double> us("gradus");

double* sums = nullptr;
const double* xyz = nullptr;

inline const double* at(int a) { return xyz + 3 * static_cast<long long>(a); }

inline double* unit(int a) { return sums + 6 * (static_cast<long long>(korvadata::iaunit(a)) + 1); }

// The pair rule: gradient c (ra - rb) on a and its negative on b.
inline void pair(double c, int a, int b) {
  double* ua = unit(a);
  double* ub = unit(b);
  if (ua == ub) return;
  const double* ra = at(a);
  const double* rb = at(b);
  const double mx = c * (ra[1] * rb[2] - ra[2] * rb[1]);
  const double my = c * (ra[2] * rb[0] - ra[0] * rb[2]);
  const double mz = c * (ra[0] * rb[1] - ra[1] * rb[0]);
  const double fx = c * (ra[0] - rb[0]), fy = c * (ra[1] - rb[1]), fz = c * (ra[2] - rb[2]);
  ua[0] += mx;
  ua[1] += my;
  ua[2] += mz;
  ua[3] += fx;
  ua[4] += fy;
  ua[5] += fz;
  ub[0] -= mx;
  ub[1] -= my;
  ub[2] -= mz;
  ub[3] -= fx;
  ub[4] -= fy;
  ub[5] -= fz;
}

inline double ipow(double v, int p) {
  double t = 1.0;
  for (int k = 0; k < p; ++k) t *= v;
  return t;
}

// Factor of violation-list entry i: the derivative of its weighted term with respect to the
// distance, divided by that distance.
double factor(int i) {
  using namespace korvadata;
  const int k = iviol(i);
  const bool ster = i > jlol;
  const double w = i <= jupl ? wupl : ster ? wvdw : wlol;
  const double ww = ster ? w : w * weight(k);
  const double v = viol(i), s = sviol(i), b = bound(k), b2 = bound2(k), a = tfasym;
  switch (modetf) {
    case 1: return ster ? nvpowr * w * ipow(v, nvpowr - 1) / b : 2.0 * ww * v / b;
    case 2: return ster ? nvpowr * w * ipow(v, nvpowr - 1) / s : 2.0 * ww * v / s;
    case 3: return ww * v / (s * b2);
    case 4: return 2.0 * ww / ((1.0 / v + 1.0) * s);
    default: {
      if (ster) return nvpowr * w * ipow(v, nvpowr - 1) / b;
      const double q = qviol(i), q2 = q * q, t = tviol(i), a2 = a * a;
      return ww * (s / q2) * ((q2 - a2) * t * (t + a2 / q2) + (q2 + a2) * a / q);
    }
  }
}

// Spreads the factors of the ambiguous groups in entries i0+1..i1 over their further pairs,
// appended after entry n, and onto their first pair.
void spread(int i0, int i1, int& n) {
  using namespace korvadata;
  for (int i = i0 + 1; i <= i1; ++i) {
    const int k = iviol(i);
    const double c = cf(i), dk = dsq(k);
    for (int m = k + 1; m < k + inbd(k); ++m) {
      const double r = dk / dsq(m), r2 = r * r;
      ++n;
      cf(n) = c * r2 * r2;
      pa(n) = ias(ia1(m));
      pb(n) = ias(ia2(m));
    }
    const double r = dk / dsq0(k), r2 = r * r;
    cf(i) = c * r2 * r2;
  }
}

void distance() {
  using namespace korvadata;
  if (modetf < 1 || modetf > 5) fatmsg("Illegal target function mode " + intp(modetf) + ".");
  const int room = nlol + jvdw;
  if (!cf.allocated() || cf.ubound() < room) {
    ralo(cf, room, room / 2);
    ialo(pa, room, room / 2);
    ialo(pb, room, room / 2);
  }
  for (int i = 1; i <= jvdw; ++i) cf(i) = factor(i);
  for (int i = jlol + 1; i <= jvdw; ++i) {
    const int k = iviol(i);
    pair(cf(i), ia1(k), ia2(k));
  }
  for (int i = 1; i <= jlol; ++i) {
    const int k = iviol(i);
    pa(i) = ias(ia1(k));
    pb(i) = ias(ia2(k));
  }
  // Further pairs of ambiguous groups go after the steric entries.
  int n = jvdw;
  spread(jupl1, jupl, n);
  spread(jlol1, jlol, n);
  for (int i = 1; i <= jlol; ++i) pair(cf(i), pa(i), pb(i));
  for (int i = jvdw + 1; i <= n; ++i) pair(cf(i), pa(i), pb(i));
}

void angles(Array<double>& g) {
  using namespace korvadata;
  for (int j = 1; j <= jaco; ++j) {
    const int r = idviol(j), n = acoact(r);
    const double f = faco(j);
    for (int m = r; m < r + inaco(r); ++m) {
      const int a = iacod(m);
      // A weight of 0 (as a file may give) makes no term and no gradient, not 0/0.
      if (a < 1 || a > ndfree || weiaco(m) == 0.0 || !acoon(m)) continue;
      g(a) += 2.0 * waco * f / (n * gaco(m)) * weiaco(m) * (1.0 - dviopr(m)) * dviol(m);
    }
  }
}

void couplings(Array<double>& g) {
  using namespace korvadata;
  for (int j = 1; j <= jcco; ++j) {
    const int r = icviol(j), n = incco(r);
    const double v = cviol(j);
    for (int m = r; m < r + n; ++m) {
      const int u = iaunit(ias(iccoa(2, m)));
      if (u < 1 || u > ndfree) continue;
      g(u) -= v * (2.0 * wcco / n) * weicco(m) * sincco(m) *
              (2.0 * ckar(3, m) * coscco(m) + ckar(2, m));
    }
  }
}

void identity(Array<double>& g) {
  using namespace korvadata;
  for (int j = 1; j <= jide; ++j) {
    const double d = 2.0 * wide * diviol(j);
    const int a = ided(1, j), b = ided(2, j);
    if (a >= 1 && a <= ndfree) g(a) += d;
    if (b >= 1 && b <= ndfree) g(b) -= d;
  }
}

// The sums of each unit's subtree, projected on its rotation axis.
void project(Array<double>& g) {
  using namespace korvadata;
  for (int k = ndfree; k >= 1; --k) {
    const double* s = sums + 6 * (k + 1);
    double* p = sums + 6 * (static_cast<long long>(iprev(k)) + 1);
    for (int c = 0; c < 6; ++c) p[c] += s[c];
  }
  for (int k = 1; k <= ndfree; ++k) {
    const double* s = sums + 6 * (k + 1);
    const double* p = at(ida(3, k));
    const double* q = at(ida(2, k));
    const double ex = q[0] - p[0], ey = q[1] - p[1], ez = q[2] - p[2];
    const double mx = s[0] + p[1] * s[5] - p[2] * s[4];
    const double my = s[1] + p[2] * s[3] - p[0] * s[5];
    const double mz = s[2] + p[0] * s[4] - p[1] * s[3];
    // The bond's own length in these coordinates: the reference geometry can hold it a
    // little apart (1e-5) from the library's, which dinvbl keeps.
    g(k) += (ex * mx + ey * my + ez * mz) / std::sqrt(ex * ex + ey * ey + ez * ez);
  }
}

}  // namespace

void unitg(int a, double gx, double gy, double gz) {
  double* u = unit(a);
  const double* r = at(a);
  u[0] += gy * r[2] - gz * r[1];
  u[1] += gz * r[0] - gx * r[2];
  u[2] += gx * r[1] - gy * r[0];
  u[3] += gx;
  u[4] += gy;
  u[5] += gz;
}

void pairg(double c, int a, int b) { pair(c, a, b); }

void frameg(int a, int f, double gx, double gy, double gz) {
  double* u = unit(a);
  double* v = unit(f);
  if (u == v) return;
  const double* r = at(a);
  const double m[6] = {gy * r[2] - gz * r[1], gz * r[0] - gx * r[2], gx * r[1] - gy * r[0],
                       gx, gy, gz};
  for (int c = 0; c < 6; ++c) {
    u[c] += m[c];
    v[c] -= m[c];
  }
}

void grad(Array<double>& g) {
  using namespace korvadata;
  for (int k = 1; k <= ndfree; ++k) g(k) = 0.0;
  const bool others = jrdc > 0 || jpcs > 0 || jcsa > 0 || jacs > 0 || jgyr > 0 || jsyd > 0;
  const bool units = jvdw > 0 || others;
  if (units) {
    const int room = 6 * (ndfree + 2);
    if (!us.allocated() || us.ubound() < room) ralo(us, room, 0);
    sums = us.data();
    for (int c = 0; c < room; ++c) sums[c] = 0.0;
    xyz = &coo(1, 0);
  }
  if (jvdw > 0) distance();
  angles(g);
  couplings(g);
  if (jrdc > 0 || jcsa > 0) {
    if (clgrad)
      clgrad(g);
    else
      notavl("Gradient of the dipolar couplings and the shift anisotropy");
  }
  if (jpcs > 0) gradpcs();
  identity(g);
  if (jsyd > 0) gradsyd();
  if (jgyr > 0) gradgyr();
  if (jacs > 0) gradacs();
  if (units) project(g);
}

}  // namespace korva
