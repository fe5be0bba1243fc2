// The CSA term of the target function: predicted values, violations and the gradient.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/array.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"
#include "molecule/geom.h"
#include "orient/csa_module.h"
#include "orient/rdcval.h"

namespace korva::csa_module {

namespace {

using namespace korvadata;

// Principal values d1, d2 of the traceless CSA tensor (ppm; d3 = -(d1 + d2)) and the angle
// between the first bond and the first principal axis.
constexpr double delta1 = -74.7, delta2 = -11.8;
constexpr double omega = 0.6981317007977318;
constexpr double cof1 = (2.0 * delta1 + delta2) / 3.0;
constexpr double cof2 = (delta1 + 2.0 * delta2) / 3.0;

// Work storage kept between calls.
struct csawork {
  Array<double> calc{"violcsa calc"};  // fitted couplings of the RDC fit
  Array<bool> tfit{"violcsa tfit"};    // RDC tensors fitted
  Array2<double> acc{"gradcsa acc"};   // (1:3, -1:ndfree) torques per rigid unit
};
csawork cw;

bool placed(int a) { return a >= 1 && a <= na && coo(1, a) != undefx; }

// Scaled CSA-tensor axes of nucleus p1 with neighbours p2, p3 into e (column j = axis j).
void csaxes(const double* p1, const double* p2, const double* p3, double e[3][3]) {
  double u[3], v[3], su = 0.0, sv = 0.0;
  for (int k = 0; k < 3; ++k) {
    u[k] = p2[k] - p1[k];
    v[k] = p3[k] - p1[k];
    su += u[k] * u[k];
    sv += v[k] * v[k];
  }
  su = su > 0.0 ? 1.0 / std::sqrt(su) : 0.0;
  sv = sv > 0.0 ? 1.0 / std::sqrt(sv) : 0.0;
  double cs = 0.0;
  for (int k = 0; k < 3; ++k) {
    u[k] *= su;
    v[k] *= sv;
    cs += u[k] * v[k];
  }
  const double th = std::acos(std::clamp(cs, -1.0, 1.0));
  const double st = std::sin(th);
  // Collinear or coincident atoms fix no plane: no axes.
  const double f = st > 0.0 ? 1.0 / st : 0.0;
  const double a1 = std::sin(th - omega) * f, b1 = std::sin(omega) * f;
  const double a2 = -std::cos(th - omega) * f, b2 = std::cos(omega) * f;
  for (int k = 0; k < 3; ++k) {
    e[0][k] = a1 * u[k] + b1 * v[k];
    e[1][k] = a2 * u[k] + b2 * v[k];
  }
  crossp(e[0], e[1], e[2]);
  double s = 0.0;
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k) s += e[j][k] * e[j][k];
  s = s > 0.0 ? 1.0 / std::sqrt(s) : 0.0;
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k) e[j][k] *= s;
}

// Position of atom a of the current structure.
void pos(int a, double* p) {
  for (int k = 0; k < 3; ++k) p[k] = coo(k + 1, a);
}

// The work arrays of an evaluation for the current counts (kept when large enough).
void csawrk(int nten) {
  if (!iaviol.allocated() || iaviol.size() < ncsa) {
    ialo(iaviol, ncsa, 0);
    ralo(aviol, ncsa, 0);
  }
  if (!csae.allocated() || csae.extent(3) < ncsa) {
    ralo3(csae, 3, 3, ncsa, 0, 0, 0);
    ralo3(csaf, 3, 3, ncsa, 0, 0, 0);
  }
  if (!tennormals.allocated() || tennormals.extent(3) < nten)
    ralo3(tennormals, 3, 3, nten, 0, 0, 0);
}

// Whether every tensor that has orientation atoms has them placed, and every restraint names
// such a tensor: the coordinate mode. A tensor that was never defined counts as frameless.
bool frames() {
  for (int t = 1; t <= ntensor; ++t) {
    if (tenatoms(4, t) <= 0) continue;
    for (int k = 1; k <= 4; ++k)
      if (!placed(tenatoms(k, t))) return false;
  }
  for (int i = 1; i <= ncsa; ++i) {
    const int t = icsat(i);
    if (t >= 1 && (t > ntensor || tenatoms(4, t) <= 0)) return false;
  }
  return true;
}

// The fitted mode: tensor 1 from the RDC fit. False after an error.
bool fitted() {
  wrnmsg("Missing tensor coordinates for CSA calculation. Using RDCs to calculate tensor with "
         "SVDFIT");
  if (nrten < 1) {
    errmsg("No tensor for SVDFIT specified.");
    if (nrdc < 1) errmsg("No RDCs defined to calculate tensor with SVDFIT.");
    return false;
  }
  if (nrten > 1) {
    errmsg("Missing tensor coordinates for CSA calculation.");
    return false;
  }
  if (nrdc < 1) {
    errmsg("No RDCs defined to calculate tensor with SVDFIT.");
    return false;
  }
  // The fit writes the magnitude and rhombicity of every RDC tensor.
  tensize(std::max(nrten, ntensor));
  if (cw.calc.size() < nrdc) ralo(cw.calc, nrdc, 0);
  if (cw.tfit.size() < nrten) lalo(cw.tfit, nrten, 0);
  rdcsvd(csamag, csarho, cw.calc, &cw.tfit);
  if (!cw.tfit(1)) {
    errmsg("No RDCs defined to calculate tensor with SVDFIT.");
    return false;
  }
  csamag(1) /= dnh;
  ntensor = 1;
  csawrk(1);
  for (int k = 1; k <= 3; ++k)
    for (int j = 1; j <= 3; ++j) tennormals(j, k, 1) = rtene(j, k, 1);
  return true;
}

}  // namespace

void tensize(int n) {
  const int old = tenatoms.allocated() ? tenatoms.extent(2) : 0;
  if (old >= n && csamag.allocated() && csamag.size() >= n) return;
  ralo(csamag, n, 0);
  ralo(csarho, n, 0);
  ialo2(tenatoms, 4, std::max(n, old), 0, 0);
  for (int t = old + 1; t <= n; ++t) {
    csamag(t) = csarho(t) = 0.0;
    for (int k = 1; k <= 4; ++k) tenatoms(k, t) = 0;
  }
}

void calculatedelta(int a1, int a2, int a3, Array2<double>& frame) {
  double p1[3], p2[3], p3[3], e[3][3];
  pos(a1, p1);
  pos(a2, p2);
  pos(a3, p3);
  csaxes(p1, p2, p3, e);
  ralo2(frame, 3, 3, 0, 0);
  for (int j = 1; j <= 3; ++j)
    for (int k = 1; k <= 3; ++k) frame(k, j) = e[j - 1][k - 1];
}

void violcsa(Array<double>* calc) {
  if (ncsa <= 0) return;
  for (int i = 1; i <= ncsa; ++i)
    if (icsat(i) < 1) {
      errmsg("Illegal tensor number " + intp(icsat(i)) + ".");
      return;
    }
  const bool fit = !frames();
  if (fit) {
    if (!fitted()) return;
    for (int i = 1; i <= ncsa; ++i)
      if (icsat(i) != 1) {
        errmsg("Illegal tensor number " + intp(icsat(i)) + ".");
        return;
      }
  } else {
    csawrk(ntensor);
    double o[3], p[3];
    for (int t = 1; t <= ntensor; ++t) {
      if (tenatoms(4, t) <= 0) continue;
      pos(tenatoms(4, t), o);
      for (int k = 1; k <= 3; ++k) {
        pos(tenatoms(k, t), p);
        double s = 0.0;
        for (int j = 0; j < 3; ++j) {
          p[j] -= o[j];
          s += p[j] * p[j];
        }
        s = s > 0.0 ? 1.0 / std::sqrt(s) : 0.0;
        for (int j = 1; j <= 3; ++j) tennormals(j, k, t) = p[j - 1] * s;
      }
    }
  }

  for (int i = ncsa; i >= 1; --i) {
    double p1[3], p2[3], p3[3], e[3][3];
    pos(ias(icsaa(1, i)), p1);
    pos(ias(icsaa(2, i)), p2);
    pos(ias(icsaa(3, i)), p3);
    csaxes(p1, p2, p3, e);
    const int t = icsat(i);
    for (int j = 1; j <= 3; ++j)
      for (int k = 1; k <= 3; ++k) {
        csae(k, j, i) = e[j - 1][k - 1];
        csaf(k, j, i) = tennormals(1, k, t) * e[j - 1][0] + tennormals(2, k, t) * e[j - 1][1] +
                        tennormals(3, k, t) * e[j - 1][2];
      }
    const double rho = csarho(t);
    double pj[2];
    for (int j = 1; j <= 2; ++j) {
      const double c1 = csaf(1, j, i), c2 = csaf(2, j, i), c3 = csaf(3, j, i);
      pj[j - 1] = (3.0 * c3 * c3 - 1.0) + 1.5 * rho * (c1 * c1 - c2 * c2);
    }
    const double pred = csamag(t) * (cof1 * pj[0] + cof2 * pj[1]);
    if (calc) (*calc)(i) = pred;
    const double d = pred - csa(i);
    const double ex = std::fabs(d) - tolcsa(i);
    if (ex > 0.0) {
      ++jcsa;
      iaviol(jcsa) = i;
      aviol(jcsa) = d >= 0.0 ? ex : -ex;
    }
  }
}

void gradcsa(Array<double>& g) {
  if (jcsa <= 0) return;
  const double ca = 2.0 * wcsa * cof1, cb = 2.0 * wcsa * cof2;
  if (!cw.acc.allocated() || cw.acc.extent(2) < ndfree + 2) ralo2l(cw.acc, 3, -1, ndfree, 0, 0);
  for (int u = -1; u <= ndfree; ++u)
    for (int k = 1; k <= 3; ++k) cw.acc(k, u) = 0.0;
  for (int l = 1; l <= jcsa; ++l) {
    const int i = iaviol(l), t = icsat(i);
    const double s = 3.0 * aviol(l) * weicsa(i) * csamag(t), rho = csarho(t);
    const int u0 = iaunit(ias(icsaa(1, i)));
    // A fitted frame whose tensor has no orientation atoms stays with the base of the tree.
    const int ut = tenatoms(1, t) > 0 ? iaunit(ias(tenatoms(1, t))) : -1;
    for (int j = 1; j <= 2; ++j) {
      double gj[3], e[3], tq[3];
      for (int k = 1; k <= 3; ++k) {
        gj[k - 1] = rho * csaf(1, j, i) * tennormals(k, 1, t) -
                    rho * csaf(2, j, i) * tennormals(k, 2, t) +
                    2.0 * csaf(3, j, i) * tennormals(k, 3, t);
        e[k - 1] = csae(k, j, i);
      }
      crossp(gj, e, tq);
      const double f = (j == 1 ? ca : cb) * s;
      const int uj = std::max(u0, iaunit(ias(icsaa(j + 1, i))));
      for (int k = 1; k <= 3; ++k) {
        cw.acc(k, uj) += f * tq[k - 1];
        cw.acc(k, ut) -= f * tq[k - 1];
      }
    }
  }
  unitgrad(cw.acc, g);
}

}  // namespace korva::csa_module
