#include "orient/rdcval.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "calc/fcn.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_terms.h"
#include "core/korvadata_structures.h"
#include "num/linalg.h"
#include "num/sort.h"
#include "num/svd.h"

namespace korva {

namespace {

using namespace korvadata;

// Work storage of the fit, kept between calls so that a fit allocates only when the restraint
// count grows.
struct fitwork {
  Array2<double> a{"rdcsvd a"};    // design matrix, decomposed in place
  Array2<double> a0{"rdcsvd a0"};  // the same rows, kept
  Array<double> b{"rdcsvd b"};
  Array<int> mem{"rdcsvd mem"};
  Array<bool> fit{"rdcsvd fit"};   // the restraint took part in a fit
  Array<double> wk{"rdcsvd wk"};
  Array2<double> v{"rdcsvd v"};    // 5 x 5
};
fitwork fw;

// Work arrays of the violation routine and the gradient, kept between calls.
struct viowork {
  Array<double> mag{"rdcvio mag"}, rho{"rdcvio rho"}, calc{"rdcvio calc"};
  Array2<double> acc{"gradrdc acc"};  // (1:3, -1:ndfree)
};
viowork vw;

bool placed(int a) { return a >= 1 && a <= na && coo(1, a) != undefx; }

// Whether tensor t has a placed orientation atom.
bool frame(int t) {
  for (int k = 1; k <= 4; ++k)
    if (placed(irtena(k, t))) return true;
  return false;
}

// Unit vector from atom a to atom b of the current structure; 0 for coincident atoms.
void unitv(int a, int b, double* e) {
  double s = 0.0;
  for (int k = 0; k < 3; ++k) {
    e[k] = coo(k + 1, b) - coo(k + 1, a);
    s += e[k] * e[k];
  }
  s = s > 0.0 ? 1.0 / std::sqrt(s) : 0.0;
  for (int k = 0; k < 3; ++k) e[k] *= s;
}

// Axes of tensor t from its orientation atoms into rtene(:, :, t), not orthogonalised.
void axes(int t) {
  double e[3];
  for (int k = 1; k <= 3; ++k) {
    unitv(irtena(4, t), irtena(k, t), e);
    for (int j = 1; j <= 3; ++j) rtene(j, k, t) = e[j - 1];
  }
}

// Frame coupling of restraint i, storing its unit vector and direction cosines; a restraint
// whose tensor index names no tensor counts its observed value and has no direction.
double frmcpl(int i) {
  const int t = irdct(i);
  if (!rdctok(t)) {
    for (int k = 1; k <= 3; ++k) rdce(k, i) = rdcf(k, i) = 0.0;
    return rdc(i);
  }
  double e[3];
  unitv(ias(irdca(1, i)), ias(irdca(2, i)), e);
  double c[3];
  for (int k = 1; k <= 3; ++k) {
    rdce(k, i) = e[k - 1];
    c[k - 1] = e[0] * rtene(1, k, t) + e[1] * rtene(2, k, t) + e[2] * rtene(3, k, t);
    rdcf(k, i) = c[k - 1];
  }
  return rdcsca(i) * rdcmag(t) *
         ((3.0 * c[2] * c[2] - 1.0) + 1.5 * rdcrho(t) * (c[0] * c[0] - c[1] * c[1]));
}

// The fit of tensor t to its selected restraints (see rdcsvd); marks the members in fw.fit.
// False when the tensor has none.
bool svdone(int t, Array<double>& mag, Array<double>& rho, Array<double>& calc) {
  int m = 0;
  for (int i = 1; i <= nrdc; ++i)
    if (rdcsel(i) && irdct(i) == t) fw.mem(++m) = i;
  if (m == 0) return false;
  for (int j = 1; j <= m; ++j) {
    const int i = fw.mem(j);
    double e[3];
    unitv(ias(irdca(1, i)), ias(irdca(2, i)), e);
    const double x = e[0], y = e[1], z = e[2];
    const double row[5] = {y * y - x * x, z * z - x * x, 2 * x * y, 2 * x * z, 2 * y * z};
    for (int k = 1; k <= 5; ++k) fw.a(j, k) = fw.a0(j, k) = row[k - 1];
    fw.b(j) = rdcsca(i) != 0.0 ? rdc(i) / rdcsca(i) : 0.0;
  }
  double w[5], s[5];
  svd(fw.a, m, 5, w, fw.v, fw.wk);
  double wmax = 0.0;
  for (double x : w) wmax = std::fmax(wmax, x);
  const double cut = static_cast<double>(1.0e-6f) * wmax;
  for (double& x : w)
    if (x < cut) x = 0.0;
  svdbs(fw.a, w, fw.v, m, 5, fw.b.data(), s);

  double sm[9] = {-(s[0] + s[1]), s[2], s[3], s[2], s[0], s[4], s[3], s[4], s[1]};
  double ev[9], d[3];
  int nrot = 0;
  jacobi(Array2View<double>(sm, 3, 3, 3, "S"), 3, d, Array2View<double>(ev, 3, 3, 3, "V"), nrot);
  double ad[3] = {std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2])};
  int idx[3] = {1, 2, 3};
  rsort(ad, idx, 3, true);
  for (int k = 1; k <= 3; ++k)
    for (int j = 1; j <= 3; ++j) rtene(j, k, t) = ev[(j - 1) + 3 * (idx[k - 1] - 1)];
  const double dx = d[idx[0] - 1], dy = d[idx[1] - 1], dz = d[idx[2] - 1];
  mag(t) = dz / 2.0;
  rho(t) = mag(t) != 0.0 ? (dx - dy) / (3.0 * mag(t)) : 0.0;
  for (int j = 1; j <= m; ++j) {
    const int i = fw.mem(j);
    double c = 0.0;
    for (int k = 1; k <= 5; ++k) c += fw.a0(j, k) * s[k - 1];
    calc(i) = rdcsca(i) * c;
    fw.fit(i) = true;
  }
  return true;
}

// Fits every tensor; fw.fit marks the restraints that took part.
void svdall(Array<double>& mag, Array<double>& rho, Array<double>& calc, Array<bool>* tfit) {
  const int rows = std::max(nrdc, 5);
  if (fw.a.extent(1) < rows) {
    ralo2(fw.a, rows, 5, 0, 0);
    ralo2(fw.a0, rows, 5, 0, 0);
  }
  if (fw.b.size() < rows) {
    ralo(fw.b, rows, 0);
    ialo(fw.mem, rows, 0);
    lalo(fw.fit, rows, 0);
  }
  if (!fw.v.allocated()) ralo2(fw.v, 5, 5, 0, 0);
  for (int i = 1; i <= nrdc; ++i) fw.fit(i) = false;
  if (!rtene.allocated() || rtene.extent(3) < nrten) ralo3(rtene, 3, 3, nrten, 0, 0, 0);
  for (int t = 1; t <= nrten; ++t) {
    const bool ok = svdone(t, mag, rho, calc);
    if (tfit) (*tfit)(t) = ok;
  }
}

}  // namespace

void rdcwrk() {
  ialo(irviol, nrdc, 0);
  ralo(rviol, nrdc, 0);
  ralo2(rdce, 3, nrdc, 0, 0);
  ralo2(rdcf, 3, nrdc, 0, 0);
  ralo3(rtene, 3, 3, nrten, 0, 0, 0);
}

void rdcval(Array<double>& mag, Array<double>& rho, Array<double>& calc) {
  // Made by the preparation of the target function; a caller without it gets them here.
  if (!rtene.allocated() || rtene.extent(3) < nrten || !rdce.allocated() ||
      rdce.extent(2) < nrdc)
    rdcwrk();
  if (useten) {
    for (int t = 1; t <= nrten; ++t)
      if (!frame(t)) {
        useten = false;
        wrnmsg("Missing tensor coordinates. Using SVD for RDC calculation.");
        break;
      }
  }
  if (useten) {
    for (int t = 1; t <= nrten; ++t) {
      mag(t) = rdcmag(t);
      rho(t) = rdcrho(t);
      axes(t);
    }
  } else {
    svdall(mag, rho, calc, nullptr);
  }
  double sum = 0.0;
  for (int i = nrdc; i >= 1; --i) {
    if (useten)
      sum += frmcpl(i);
    else
      sum += fw.fit(i) ? calc(i) : rdc(i);
    if (inrdc(i) >= 0) {
      calc(i) = inrdc(i) > 0 ? sum / inrdc(i) : sum;
      sum = 0.0;
    }
  }
}

void rdcsvd(Array<double>& mag, Array<double>& rho, Array<double>& calc, Array<bool>* tfit) {
  svdall(mag, rho, calc, tfit);
}

void rdcvio(Array<double>* calc) {
  jrdc = 0;
  if (nrdc <= 0 || wrdc <= 0.0) return;
  useten = irsvd == 0;
  if (vw.mag.size() < nrten) {
    ralo(vw.mag, nrten, 0);
    ralo(vw.rho, nrten, 0);
  }
  Array<double>& c = calc ? *calc : vw.calc;
  if (c.size() < nrdc) ralo(c, nrdc, 0);
  if (irviol.size() < nrdc) {
    ialo(irviol, nrdc, 0);
    ralo(rviol, nrdc, 0);
  }
  rdcval(vw.mag, vw.rho, c);
  for (int i = 1; i <= nrdc; ++i) {
    if (inrdc(i) < 0) continue;
    const double d = c(i) - rdc(i);
    const double v = std::fabs(d) - tolrdc(i);
    if (v > 0.0) {
      ++jrdc;
      irviol(jrdc) = i;
      rviol(jrdc) = d < 0.0 ? -v : v;
    }
  }
}

double rdcone(int i) {
  inifcn(1);
  if (haverr()) return 0.0;
  useten = irsvd == 0;
  if (vw.mag.size() < nrten) {
    ralo(vw.mag, nrten, 0);
    ralo(vw.rho, nrten, 0);
  }
  if (vw.calc.size() < nrdc) ralo(vw.calc, nrdc, 0);
  rdcval(vw.mag, vw.rho, vw.calc);
  return vw.calc(i);
}

void unitgrad(Array2<double>& acc, Array<double>& g) {
  for (int k = ndfree; k >= 1; --k)
    for (int c = 1; c <= 3; ++c) acc(c, iprev(k)) += acc(c, k);
  // Each bond at its length in the current coordinates, as the gradient of the other terms
  // takes it (dinvbl keeps the library's, which can lie 1e-5 apart).
  for (int k = 1; k <= ndfree; ++k) {
    double s = 0.0, l2 = 0.0;
    for (int c = 1; c <= 3; ++c) {
      const double e = coo(c, ida(2, k)) - coo(c, ida(3, k));
      s += acc(c, k) * e;
      l2 += e * e;
    }
    g(k) += s / std::sqrt(l2);
  }
}

void gradrdc(Array<double>& g) {
  if (jrdc <= 0) return;
  if (!useten) fatmsg("No gradient calculation for SVD-fitted RDCs.");
  if (!vw.acc.allocated() || vw.acc.extent(2) < ndfree + 2) ralo2l(vw.acc, 3, -1, ndfree, 0, 0);
  for (int u = -1; u <= ndfree; ++u)
    for (int k = 1; k <= 3; ++k) vw.acc(k, u) = 0.0;
  for (int j = 1; j <= jrdc; ++j) {
    const int r = irviol(j), n = std::max(inrdc(r), 1);
    const double v = rviol(j);
    for (int m = r; m < r + n; ++m) {
      const int t = irdct(m);
      if (!rdctok(t)) continue;
      const double rho = rdcrho(t);
      const double s = 3.0 * rdcmag(t) * v * (2.0 * wrdc / n) * weirdc(m) * rdcsca(m);
      double gv[3], e[3], tq[3];
      for (int k = 1; k <= 3; ++k) {
        gv[k - 1] = s * (rho * rdcf(1, m) * rtene(k, 1, t) - rho * rdcf(2, m) * rtene(k, 2, t) +
                         2.0 * rdcf(3, m) * rtene(k, 3, t));
        e[k - 1] = rdce(k, m);
      }
      tq[0] = gv[1] * e[2] - gv[2] * e[1];
      tq[1] = gv[2] * e[0] - gv[0] * e[2];
      tq[2] = gv[0] * e[1] - gv[1] * e[0];
      const int u = std::max(iaunit(ias(irdca(1, m))), iaunit(ias(irdca(2, m))));
      const int ut = iaunit(irtena(1, t));
      for (int k = 1; k <= 3; ++k) {
        vw.acc(k, u) += tq[k - 1];
        vw.acc(k, ut) -= tq[k - 1];
      }
    }
  }
  unitgrad(vw.acc, g);
}

void rdcten(std::string_view /*method*/) {
  wrnmsg("Histogram method for tensor parameter determination not implemented yet!");
  for (int t = 1; t <= nrten; ++t)
    if (irtena(1, t) > 0)
      putlin(2, "Tensor " + intp(t) + ": magnitude " + realf(rdcmag(t), 0, 4) +
                    " Hz, rhombicity " + realf(rdcrho(t), 0, 4) + ".");
}

void rdcsim(const Array<bool>& mask) {
  for (int t = 1; t <= nrten; ++t)
    if (!frame(t)) {
      errmsg("Missing tensor coordinates.");
      return;
    }
  rdcwrk();
  for (int t = 1; t <= nrten; ++t) axes(t);
  double sum = 0.0;
  for (int i = nrdc; i >= 1; --i) {
    if (mask(i)) sum += frmcpl(i);
    if (inrdc(i) >= 0) {
      if (mask(i) && inrdc(i) > 0) rdc(i) = sum / inrdc(i);
      sum = 0.0;
    }
  }
}

}  // namespace korva
