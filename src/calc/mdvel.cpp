// Rigid-unit velocities, kinetic energy and momentum.
#include "calc/mdvel.h"

#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "lang/values.h"
#include "molecule/gener.h"
#include "molecule/geom.h"
#include "num/linalg.h"
#include "num/sort.h"

namespace korva {

namespace {

// The momentum of the motion in mddata::v: angular about the origin, then linear.
void momentum(double* b) {
  using namespace korvadata;
  for (int i = 0; i < 6; ++i) b[i] = 0.0;
  const double* vb = mddata::v.col(0);
  const double* rb = mddata::r.col(0);
  for (int k = 0; k <= ndfree; ++k) {
    const double m = tinert(1, k), in = tinert(2, k);
    const double* w = vb + 6 * k;
    const double* u = w + 3;
    double c[3];
    // Each cluster's linear motion adds r x m u to the angular momentum about the origin, its spin
    // adds in w.
    crossp(rb + 3 * k, u, c);
    for (int i = 0; i < 3; ++i) {
      b[i] += m * c[i] + in * w[i];
      b[3 + i] += m * u[i];
    }
  }
}

constinit Array<double> luwk{"nomom"};

}  // namespace

void veloc(const Array<double>& q) {
  using namespace korvadata;
  using namespace mddata;
  const int nf = ndfree;
  // The upper bound of dr stands for all five arrays, so they are released and sized together.
  if (!dr.allocated() || dr.ubound(2) != nf) {
    for (auto* a : {&v, &e, &dr, &r, &p}) a->release();
    ralo2l(v, 6, 0, nf, 0, 0);
    ralo2l(e, 3, 0, nf, 0, 0);
    ralo2l(dr, 3, 0, nf, 0, 0);
    ralo2l(r, 3, 0, nf, 0, 0);
    ralo2l(p, 21, 0, nf, 0, 0);
    // The loops below start at unit 1, so column 0 of e and dr keeps this zero: the root has
    // neither axis nor parent.
    e.fill(0.0);
    dr.fill(0.0);
  }
  const double* qd = q.data() - q.lbound();  // qd[i] = q(i)
  const double* x = coo.col(0);
  double* eb = e.col(0);
  double* db = dr.col(0);
  double* rb = r.col(0);
  double* vb = v.col(0);
  rb[0] = dval(-4);
  rb[1] = dval(-5);
  rb[2] = dval(-6);
  for (int k = 1; k <= nf; ++k) {
    const double* x2 = x + 3 * ida(2, k);
    const double* x3 = x + 3 * ida(3, k);
    // No square root is taken: the axis has unit length only if dinvbl(k) is the inverse distance
    // of the two atoms.
    const double s = dinvbl(k);
    for (int c = 0; c < 3; ++c) {
      eb[3 * k + c] = (x3[c] - x2[c]) * s;
      rb[3 * k + c] = x2[c];
    }
  }
  // A separate loop, because a parent's reference point must be set before the difference is
  // taken, whatever the numbering of the units.
  for (int k = 1; k <= nf; ++k) {
    const int pk = uparent(k);
    for (int c = 0; c < 3; ++c) db[3 * k + c] = rb[3 * k + c] - rb[3 * pk + c];
  }
  // Root: the angular velocity of the quaternion rates, for q' = 1/2 (0, w) x q.
  const double w = dval(0), qv[3] = {dval(-1), dval(-2), dval(-3)};
  const double wd = qd[0], qvd[3] = {qd[-1], qd[-2], qd[-3]};
  double c[3];
  crossp(qv, qvd, c);
  for (int i = 0; i < 3; ++i) {
    // For a root at w = 1, qv = 0 with the rate 0.1 in q(-1), this gives the angular velocity
    // (0.2, 0, 0).
    vb[i] = 2.0 * (w * qvd[i] - wd * qv[i] + c[i]);
    vb[3 + i] = qd[-4 - i];
  }
  // Parents before children.
  for (int g = 1; g <= nf; ++g) {
    const int k = idgen(g), pk = uparent(k);
    const double* wp = vb + 6 * pk;
    double* wk = vb + 6 * k;
    double t[3];
    // The lever arm turns with the parent. The unit's own torsion rate adds nothing to the linear
    // part, since its reference point lies on its rotation axis.
    crossp(wp, db + 3 * k, t);
    for (int i = 0; i < 3; ++i) {
      wk[i] = wp[i] + eb[3 * k + i] * qd[k];
      wk[3 + i] = wp[3 + i] + t[i];
    }
  }
}

double ekin() {
  using namespace korvadata;
  const double* vb = mddata::v.col(0);
  double s = 0.0;
  // Mass and isotropic inertia sit at the reference point, so there is no term coupling linear and
  // angular velocity.
  for (int k = 0; k <= ndfree; ++k) {
    const double* w = vb + 6 * k;
    s += tinert(2, k) * (w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) +
         tinert(1, k) * (w[3] * w[3] + w[4] * w[4] + w[5] * w[5]);
  }
  return 0.5 * s;
}

void inivel(Array<double>& q) {
  using namespace korvadata;
  // Seeds 5 and -5 both enter gasdev as -5, so the sign of the stored seed does not change the
  // rates.
  iseed = iseed < 0 ? iseed : -iseed;
  for (int k = 1; k <= ndfree; ++k) q(k) = static_cast<double>(0.01f) * gasdev(iseed);
  impi("seed", iseed);
  for (int k = -6; k <= 0; ++k) q(k) = 0.0;
}

void scavel(double lambda) {
  // The unit motion is linear in the rates, so scaling it spares a call of veloc. The caller's own
  // vector of rates is not touched and has to be scaled separately to stay in step.
  double* vb = mddata::v.data();
  const int n = mddata::v.size();
  for (int i = 0; i < n; ++i) vb[i] *= lambda;
}

void moment(double* pm) { momentum(pm); }

void nomom(Array<double>& q) {
  using namespace korvadata;
  gener();
  veloc(q);
  double b[6];
  momentum(b);
  const double* rb = mddata::r.col(0);
  double s[3] = {0.0, 0.0, 0.0}, j[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int k = 0; k <= ndfree; ++k) {
    const double m = tinert(1, k), in = tinert(2, k);
    const double* rk = rb + 3 * k;
    const double r2 = rk[0] * rk[0] + rk[1] * rk[1] + rk[2] * rk[2];
    for (int a = 0; a < 3; ++a) {
      s[a] += m * rk[a];
      for (int c = 0; c < 3; ++c) j[a + 3 * c] += -m * rk[a] * rk[c] + (a == c ? m * r2 + in : 0.0);
    }
  }
  const double* r0 = rb;
  const double mt = totmas;
  // With the torsion rates fixed, a root change (om, u) moves unit k by u + om x (rk - r0). Summed
  // over the units this adds mt u + om x t to the linear momentum and j om + s x u - s x (om x r0)
  // to the angular one. The last product expands to om (s . r0) - r0 (s . om), hence sr and r0 s^T
  // in the first block.
  const double sr = s[0] * r0[0] + s[1] * r0[1] + s[2] * r0[2];
  const double t[3] = {s[0] - mt * r0[0], s[1] - mt * r0[1], s[2] - mt * r0[2]};
  // A(i, j) at a[i + 6 j], zero-based; [x]y = x cross y.
  double a[36];
  auto put = [&](int i, int c, double val) { a[i + 6 * c] = val; };
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) {
      put(i, c, j[i + 3 * c] - (i == c ? sr : 0.0) + r0[i] * s[c]);
      put(3 + i, 3 + c, i == c ? mt : 0.0);
    }
  const double sx[9] = {0, s[2], -s[1], -s[2], 0, s[0], s[1], -s[0], 0};  // [s] column-major
  const double tx[9] = {0, t[2], -t[1], -t[2], 0, t[0], t[1], -t[0], 0};
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) {
      put(i, 3 + c, sx[i + 3 * c]);
      put(3 + i, c, -tx[i + 3 * c]);
    }
  int indx[6];
  double d = 1.0;
  // The matrix is in general not symmetric when r0 is away from the origin, so it takes an LU
  // solve. On return b holds the root motion that carries the whole momentum, om first, then u,
  // and is subtracted from the rates.
  ludcmp(Array2View<double>(a, 6, 6, 6, "nomom"), 6, indx, d, luwk);
  lubksb(Array2View<const double>(a, 6, 6, 6, "nomom"), 6, indx, b);
  const double om[3] = {b[0], b[1], b[2]};
  for (int i = 0; i < 3; ++i) q(-4 - i) -= b[3 + i];
  const double w = dval(0), qv[3] = {dval(-1), dval(-2), dval(-3)};
  double c[3];
  crossp(om, qv, c);
  // The inverse of the conversion in veloc: at w = 1, qv = 0 an om of (0.2, 0, 0) takes 0.1 off
  // q(-1) and nothing off q(0).
  q(0) -= 0.5 * -(om[0] * qv[0] + om[1] * qv[1] + om[2] * qv[2]);
  for (int i = 0; i < 3; ++i) q(-1 - i) -= 0.5 * (w * om[i] + c[i]);
  veloc(q);
}

void comass(double* c) {
  using namespace korvadata;
  const double* rb = mddata::r.col(0);
  c[0] = c[1] = c[2] = 0.0;
  for (int k = 0; k <= ndfree; ++k)
    for (int i = 0; i < 3; ++i) c[i] += tinert(1, k) * rb[3 * k + i];
  // Dividing by totmas gives the centre only while totmas equals the sum of tinert(1, k); the
  // points are those of the last veloc.
  for (int i = 0; i < 3; ++i) c[i] /= totmas;
}

}  // namespace korva
