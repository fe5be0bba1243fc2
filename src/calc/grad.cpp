// Gradient of the target function over the torsion-angle tree.
#include "calc/grad.h"

#include <algorithm>
#include <cmath>

#include "base/msg.h"
#include "base/printarg.h"
#include "calc/gradoth.h"
#include "calc/violat.h"
#include "calc/violoth.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"

namespace korva {

namespace {

// Work storage kept from call to call: the factor and atoms of each pair of the extended
// violation list, per unit u = -1..ndfree six sums at 6 (u + 1): moment, then force, and the
// Cartesian gradient of the distance-type terms on every atom a = 0..na at 3 a.
Array<double> cf("gradcf");
Array<int> pa("gradpa"), pb("gradpb");
Array<double> us("gradus");
Array<double> ag("gradag");

double* sums = nullptr;
const double* xyz = nullptr;

inline const double* at(int a) { return xyz + 3 * static_cast<long long>(a); }

inline double* unit(int a) { return sums + 6 * (static_cast<long long>(korvadata::iaunit(a)) + 1); }

// The gradient (gx, gy, gz) on atom a added to the sums of its unit.
inline void onunit(int a, double gx, double gy, double gz) {
  double* u = unit(a);
  const double* r = at(a);
  u[0] += gy * r[2] - gz * r[1];
  u[1] += gz * r[0] - gx * r[2];
  u[2] += gx * r[1] - gy * r[0];
  u[3] += gx;
  u[4] += gy;
  u[5] += gz;
}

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

// The pair rule on the atoms' own gradients at gx (3 a for atom a): a pair within one rigid
// unit adds the same to its force and moment sums as it takes off, nothing in sum.
inline void apair(double* gx, double c, int a, int b) {
  const double* ra = at(a);
  const double* rb = at(b);
  double* qa = gx + 3 * static_cast<long long>(a);
  double* qb = gx + 3 * static_cast<long long>(b);
  for (int k = 0; k < 3; ++k) {
    const double f = c * (ra[k] - rb[k]);
    qa[k] += f;
    qb[k] -= f;
  }
}

inline double ipow(double v, int p) {
  double t = 1.0;
  for (int k = 0; k < p; ++k) t *= v;
  return t;
}

// Factor of violation-list entry i in form M: the derivative of its weighted term with
// respect to the distance, divided by that distance.
template <int M>
double factor(int i) {
  using namespace korvadata;
  const int k = iviol(i);
  const bool ster = i > jlol;
  const double w = i <= jupl ? wupl : ster ? wvdw : wlol;
  const double ww = ster ? w : w * weight(k);
  const double v = viol(i), s = sviol(i), b = bound(k), b2 = bound2(k), a = tfasym;
  if constexpr (M == 1) return ster ? nvpowr * w * ipow(v, nvpowr - 1) / b : 2.0 * ww * v / b;
  if constexpr (M == 2) return ster ? nvpowr * w * ipow(v, nvpowr - 1) / s : 2.0 * ww * v / s;
  if constexpr (M == 3) return ww * v / (s * b2);
  if constexpr (M == 4) return 2.0 * ww / ((1.0 / v + 1.0) * s);
  if constexpr (M == 5) {
    if (ster) return nvpowr * w * ipow(v, nvpowr - 1) / b;
    const double q = qviol(i), q2 = q * q, t = tviol(i), a2 = a * a;
    return ww * (s / q2) * ((q2 - a2) * t * (t + a2 / q2) + (q2 + a2) * a / q);
  }
}

// The factors of entries 1..n in form M (the form chosen once for the list, not per entry).
template <int M>
void factors(int n) {
  for (int i = 1; i <= n; ++i) cf(i) = factor<M>(i);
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

// The distance-type terms: their pair gradients on the sums of the atoms' units.
void distance() {
  using namespace korvadata;
  const int room = nlol + jvdw;
  if (!cf.allocated() || cf.ubound() < room) {
    ralo(cf, room, room / 2);
    ialo(pa, room, room / 2);
    ialo(pb, room, room / 2);
  }
  if (modetf < 1 || modetf > 5) fatmsg("Illegal target function mode " + intp(modetf) + ".");
  byform([](auto m) { factors<decltype(m)::value>(korvadata::jvdw); });
  // Further pairs of ambiguous groups go after the steric entries.
  int n = jvdw;
  spread(jupl1, jupl, n);
  spread(jlol1, jlol, n);
  const int* s = ias.data() - 1;
  const int* p1 = ia1.data() - 1;
  const int* p2 = ia2.data() - 1;
  const int* iv = iviol.data() - 1;
  const double* c = cf.data() - 1;
  // Every pair once, to the rule r (factor, atom, atom).
  auto each = [&](auto r) {
    for (int i = jlol + 1; i <= jvdw; ++i) {
      const int k = iv[i];
      r(c[i], p1[k], p2[k]);
    }
    for (int i = 1; i <= jlol; ++i) {
      const int k = iv[i];
      r(c[i], s[p1[k]], s[p2[k]]);
    }
    for (int i = jvdw + 1; i <= n; ++i) r(c[i], pa(i), pb(i));
  };
  // Few pairs against the atoms go to their units directly; many are gathered on the atoms
  // first, each atom then added to its unit once.
  if (2 * n < na) {
    each([](double f, int a, int b) { pair(f, a, b); });
    return;
  }
  const int nat = 3 * (na + 1);
  if (!ag.allocated() || ag.size() < nat) ralo(ag, nat, 0);
  double* gx = ag.data();
  std::fill(gx, gx + nat, 0.0);
  each([gx](double f, int a, int b) { apair(gx, f, a, b); });
  for (int a = 0; a <= na; ++a) {
    const double* q = gx + 3 * a;
    if (q[0] != 0.0 || q[1] != 0.0 || q[2] != 0.0) onunit(a, q[0], q[1], q[2]);
  }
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

void unitg(int a, double gx, double gy, double gz) { onunit(a, gx, gy, gz); }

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
