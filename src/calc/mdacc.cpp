// Articulated-body accelerations.
#include "calc/mdacc.h"

#include "calc/mdvel.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_structures.h"
#include "molecule/geom.h"
#include "num/linalg.h"

namespace korva {

namespace {

// Work storage, six values per unit: bias force z, velocity-product acceleration c,
// spatial acceleration a, U / D of each joint; and mu per unit.
constinit Array<double> zw{"accel_z"}, cw{"accel_c"}, aw{"accel_a"}, uw{"accel_u"},
    muw{"accel_mu"};

// The packed spatial inertia as the blocks [[a, b], [b^T, m]], each row-major 3 x 3.
void unpack(const double* p, double* a, double* b, double* m) {
  a[0] = p[0], a[4] = p[1], a[8] = p[2];
  a[1] = a[3] = p[3], a[2] = a[6] = p[4], a[5] = a[7] = p[5];
  b[0] = p[6], b[4] = p[7], b[8] = p[8];
  b[1] = p[9], b[2] = p[10], b[5] = p[11];
  b[3] = p[12], b[6] = p[13], b[7] = p[14];
  m[0] = p[15], m[4] = p[16], m[8] = p[17];
  m[1] = m[3] = p[18], m[2] = m[6] = p[19], m[5] = m[7] = p[20];
}

// Adds the blocks (a and m symmetric) to the packed inertia.
void addpk(double* p, const double* a, const double* b, const double* m) {
  p[0] += a[0], p[1] += a[4], p[2] += a[8], p[3] += a[1], p[4] += a[2], p[5] += a[5];
  p[6] += b[0], p[7] += b[4], p[8] += b[8], p[9] += b[1], p[10] += b[2], p[11] += b[5];
  p[12] += b[3], p[13] += b[6], p[14] += b[7];
  p[15] += m[0], p[16] += m[4], p[17] += m[8], p[18] += m[1], p[19] += m[2], p[20] += m[5];
}

void grow(Array<double>& w, int n) {
  if (!w.allocated() || w.size() < n) ralo(w, n, 0);
}

}  // namespace

void accel(const Array<double>& g, const Array<double>& qdv, Array<double>& qddv) {
  using namespace korvadata;
  const int nf = ndfree, nu = nf + 1;
  for (auto* w : {&zw, &cw, &aw, &uw}) grow(*w, 6 * nu);
  grow(muw, nu);
  const double* qd = qdv.data() - qdv.lbound();
  double* qdd = qddv.data() - qddv.lbound();
  const double* gd = g.data() - g.lbound();
  double* z = zw.data();
  double* c = cw.data();
  double* acc = aw.data();
  double* ud = uw.data();
  double* mu = muw.data();
  double* pb = mddata::p.col(0);
  const double* vb = mddata::v.col(0);
  const double* eb = mddata::e.col(0);
  const double* db = mddata::dr.col(0);

  // Cluster masses: isotropic inertia about the reference point, no coupling, no bias.
  for (int k = 0; k <= nf; ++k) {
    double* p = pb + 21 * k;
    for (int i = 0; i < 21; ++i) p[i] = 0.0;
    const double in = tinert(2, k), m = tinert(1, k);
    p[0] = p[1] = p[2] = in;
    p[15] = p[16] = p[17] = m;
  }
  for (int i = 0; i < 6 * nu; ++i) z[i] = 0.0;
  for (int i = 0; i < 6; ++i) c[i] = 0.0;
  for (int k = 1; k <= nf; ++k) {
    const int pk = uparent(k);
    const double* wk = vb + 6 * k;
    const double* wp = vb + 6 * pk;
    double t[3], du[3];
    crossp(wk, eb + 3 * k, t);
    for (int i = 0; i < 3; ++i) {
      c[6 * k + i] = t[i] * qd[k];
      du[i] = wk[3 + i] - wp[3 + i];
    }
    crossp(wp, du, c + 6 * k + 3);
  }

  // Inward: children before parents.
  for (int gi = nf; gi >= 1; --gi) {
    const int k = idgen(gi), pk = uparent(k);
    double a[9], b[9], m[9];
    unpack(pb + 21 * k, a, b, m);
    const double* ck = c + 6 * k;
    double* zk = z + 6 * k;
    for (int i = 0; i < 3; ++i) {
      zk[i] += a[3 * i] * ck[0] + a[3 * i + 1] * ck[1] + a[3 * i + 2] * ck[2] +
               b[3 * i] * ck[3] + b[3 * i + 1] * ck[4] + b[3 * i + 2] * ck[5];
      zk[3 + i] += b[i] * ck[0] + b[3 + i] * ck[1] + b[6 + i] * ck[2] + m[3 * i] * ck[3] +
                   m[3 * i + 1] * ck[4] + m[3 * i + 2] * ck[5];
    }
    const double* ek = eb + 3 * k;
    double u[6];
    for (int i = 0; i < 3; ++i) {
      u[i] = a[3 * i] * ek[0] + a[3 * i + 1] * ek[1] + a[3 * i + 2] * ek[2];
      u[3 + i] = b[i] * ek[0] + b[3 + i] * ek[1] + b[6 + i] * ek[2];
    }
    const double dk = ek[0] * u[0] + ek[1] * u[1] + ek[2] * u[2], rd = 1.0 / dk;
    const double muk = (-gd[k] - (ek[0] * zk[0] + ek[1] * zk[1] + ek[2] * zk[2])) * rd;
    mu[k] = muk;
    // The joint's share taken off: a, b, m less u u^T / dk in their blocks (a and m are
    // symmetric: their upper triangles are enough, the rest is mirrored for the products).
    double ur[6];
    for (int i = 0; i < 6; ++i) ur[i] = u[i] * rd;
    for (int i = 0; i < 3; ++i) {
      for (int j = i; j < 3; ++j) {
        a[3 * i + j] -= ur[i] * u[j];
        m[3 * i + j] -= ur[3 + i] * u[3 + j];
      }
      for (int j = 0; j < 3; ++j) b[3 * i + j] -= ur[i] * u[3 + j];
    }
    a[3] = a[1], a[6] = a[2], a[7] = a[5];
    m[3] = m[1], m[6] = m[2], m[7] = m[5];
    for (int i = 0; i < 6; ++i) {
      zk[i] += muk * u[i];
      ud[6 * k + i] = ur[i];
    }
    // To the parent's reference point, d from it to this unit's.
    const double* d = db + 3 * k;
    double* zp = z + 6 * pk;
    double t[3];
    crossp(d, zk + 3, t);
    for (int i = 0; i < 3; ++i) {
      zp[i] += zk[i] + t[i];
      zp[3 + i] += zk[3 + i];
    }
    // With [d]x the cross-product matrix of d: bd = b [d]x (row i: row i of b cross d),
    // dm = [d]x m (column j: d cross column j of m) and dmd = dm [d]x (row i: row i of dm
    // cross d). The angular block gains a - bd - bd^T - dmd, the coupling block b + dm.
    double bd[9], dm[9], dmd[9], an[9], bn[9];
    for (int i = 0; i < 3; ++i) crossp(b + 3 * i, d, bd + 3 * i);
    for (int j = 0; j < 3; ++j) {
      const double mc[3] = {m[j], m[3 + j], m[6 + j]};
      double r[3];
      crossp(d, mc, r);
      dm[j] = r[0], dm[3 + j] = r[1], dm[6 + j] = r[2];
    }
    for (int i = 0; i < 3; ++i) crossp(dm + 3 * i, d, dmd + 3 * i);
    for (int i = 0; i < 9; ++i) bn[i] = b[i] + dm[i];
    for (int i = 0; i < 3; ++i)
      for (int j = i; j < 3; ++j)
        an[3 * i + j] = a[3 * i + j] - bd[3 * i + j] - bd[3 * j + i] - dmd[3 * i + j];
    addpk(pb + 21 * pk, an, bn, m);
  }

  // The root body: P0 a0 + z0 = 0.
  {
    double a[9], b[9], m[9], full[36], diag[6], x[6];
    unpack(pb, a, b, m);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        full[i + 6 * j] = a[3 * i + j];
        full[i + 6 * (3 + j)] = b[3 * i + j];
        full[3 + i + 6 * j] = b[3 * j + i];
        full[3 + i + 6 * (3 + j)] = m[3 * i + j];
      }
    choldc(Array2View<double>(full, 6, 6, 6, "accel"), 6, diag);
    cholsl(Array2View<const double>(full, 6, 6, 6, "accel"), 6, diag, z, x);
    for (int i = 0; i < 6; ++i) acc[i] = -x[i];
  }
  const double* al = acc;
  qdd[-4] = acc[3];
  qdd[-5] = acc[4];
  qdd[-6] = acc[5];
  {
    const double w = dval(0), qv[3] = {dval(-1), dval(-2), dval(-3)};
    const double wd = qd[0], qvd[3] = {qd[-1], qd[-2], qd[-3]};
    const double* om = vb;
    double t1[3], t2[3];
    crossp(al, qv, t1);
    crossp(om, qvd, t2);
    qdd[0] = 0.5 * (-(al[0] * qv[0] + al[1] * qv[1] + al[2] * qv[2]) -
                    (om[0] * qvd[0] + om[1] * qvd[1] + om[2] * qvd[2]));
    for (int i = 0; i < 3; ++i)
      qdd[-1 - i] = 0.5 * (w * al[i] + t1[i] + wd * om[i] + t2[i]);
  }

  // Outward: parents before children.
  for (int gi = 1; gi <= nf; ++gi) {
    const int k = idgen(gi), pk = uparent(k);
    const double* ap = acc + 6 * pk;
    const double* d = db + 3 * k;
    double ad[6], t[3];
    crossp(ap, d, t);
    for (int i = 0; i < 3; ++i) {
      ad[i] = ap[i];
      ad[3 + i] = ap[3 + i] + t[i];
    }
    const double* u = ud + 6 * k;
    double s = 0.0;
    for (int i = 0; i < 6; ++i) s += u[i] * ad[i];
    const double q = mu[k] - s;
    qdd[k] = q;
    const double* ek = eb + 3 * k;
    double* ak = acc + 6 * k;
    for (int i = 0; i < 3; ++i) {
      ak[i] = ad[i] + c[6 * k + i] + ek[i] * q;
      ak[3 + i] = ad[3 + i] + c[6 * k + 3 + i];
    }
  }
}

}  // namespace korva
