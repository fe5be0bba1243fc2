// The grid tables of one pair combination of the grid search.
#include "grid/dihgrd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"
#include "eval/func.h"
#include "grid/angint.h"
#include "grid/chkord.h"
#include "grid/frgrot.h"
#include "grid/griddata.h"
#include "molecule/geom.h"

namespace korva {

namespace {

using grconst::dpi2;
constexpr double degrad = 57.29577951308232;

// a reduced to [0, 2 pi), a negative remainder raised by 2 pi.
double red(double a) {
  const double r = std::fmod(a, dpi2);
  return r < 0.0 ? r + dpi2 : r;
}

// Angular distance of a and b, at most pi.
double adist(double a, double b) {
  const double d = std::fabs(a - b);
  return d > std::numbers::pi ? dpi2 - d : d;
}

// The step values of torsion t, through its expression when it has one that counts.
bool steps(int t, double step, Array<double>& work, Array2<double>& dgrid) {
  using namespace griddata;
  const int ns = srch.ngstep;
  for (int k = 1; k <= ns; ++k) dgrid(k, t) = (k - 1) * step;
  const bool fn = grd.idd(t) > 0 || (grd.idd(t) < 0 && !grd.cdf(t).empty());
  if (!fn || ns < 1) return true;
  for (int k = 1; k <= ns; ++k) work(k) = dgrid(k, t);
  int err = 0;
  funcr(grd.cdf(t), "p", work, ns, err);
  if (err != 0) {
    clrerr();
    errmsg("Illegal angle dependence.");
    return false;
  }
  for (int k = 1; k <= ns; ++k) {
    double v = work(k);
    if (v > dpi2) v -= std::trunc(v / dpi2) * dpi2;
    if (v < 0.0) v += std::trunc(v / -dpi2 + 1.0) * dpi2;
    dgrid(k, t) = v;
  }
  return true;
}

// Torsion-angle restraints of fragment torsion t on the steps of loop l.
void acotab(int t, int l, double tfcut, const Array2<double>& dgrid, Array2<double>& tfgrid) {
  using namespace korvadata;
  const bool soft = tfcut <= 0.0;
  const double sw = soft ? griddata::srch.soft(4) / degrad : 0.0;
  const int d = griddata::grd.ifd(t);
  for (int j = 1; j <= naco; ++j) {
    if (iactyp(j) != 1 || iactyp(j) > nactyp || iacod(j) != d) continue;
    double lo = aco(1, j), hi = aco(2, j);
    // Widened by the soft limit, a range may come to cover the whole circle: it then
    // excludes nothing (reduced modulo 2 pi its ends would cross and invert it).
    const double width = hi >= lo ? hi - lo : hi + dpi2 - lo;
    if (soft && width + 2.0 * sw >= dpi2) continue;
    lo = red(lo - sw);
    hi = red(hi + sw);
    // The forbidden arc runs from hi to lo; equal ends allow one value only.
    const double w = hi >= lo ? lo + dpi2 - hi : lo - hi;
    for (int k = 1; k <= griddata::srch.ngstep; ++k) {
      if (tfgrid(k, l) > tfcut) continue;
      const double v = dgrid(k, t);
      const bool out = lo <= hi ? v < lo || v > hi : hi < v && v < lo;
      if (!out) continue;
      if (soft) {
        tfgrid(k, l) += nolim;
        continue;
      }
      const double a = std::min(adist(v, lo), adist(v, hi));
      tfgrid(k, l) += waco * weiaco(j) * a * a * (1.0 - 2.0 * a * a / (w * w));
    }
  }
}

// Scalar couplings across fragment torsion t on the steps of loop l.
void ccotab(int t, int l, double tfcut, const Array2<double>& xref, const Array2<double>& dgrid,
            Array2<double>& tfgrid) {
  using namespace korvadata;
  const bool soft = tfcut <= 0.0;
  const int u = griddata::grd.ifd(t);
  auto okatom = [](int a) { return a >= 1 && a <= na; };
  for (int m = 1; m <= ncco; ++m) {
    if (!okatom(iccoa(1, m)) || !okatom(iccoa(2, m))) continue;
    int c1 = ias(iccoa(1, m)), c2 = ias(iccoa(2, m));
    const bool sw = m <= griddata::srch.swcco.extent(2);
    if (sw && griddata::srch.swcco(1, m) && iap(c1) != 0) c1 = std::abs(iap(c1));
    if (sw && griddata::srch.swcco(2, m) && iap(c2) != 0) c2 = std::abs(iap(c2));
    if (iaunit(c2) != u) continue;
    const double th0 = tor(&xref(1, c1), &xref(1, ida(2, u)), &xref(1, ida(3, u)), &xref(1, c2));
    const double tol = tolcco(m) + (soft ? griddata::srch.soft(5) : 0.0);
    for (int k = 1; k <= griddata::srch.ngstep; ++k) {
      if (tfgrid(k, l) > tfcut) continue;
      const double c = std::cos(dgrid(k, t) + th0);
      const double dj = std::fabs(ckar(1, m) + c * (ckar(2, m) + ckar(3, m) * c) - cco(m));
      if (dj <= tol) continue;
      tfgrid(k, l) += soft ? nolim : wcco * weicco(m) * (dj - tol) * (dj - tol);
    }
  }
}

}  // namespace

void dihgrd(double step, double tfcut, const Array2<double>& xref, Array3<double>& xfrag,
            const Array2<int>& ifl, Array<int>& lupl, Array<int>& llol, Array<int>& lvdw,
            Array<int>& nval, Array2<double>& dgrid, Array2<double>& dgrid0,
            Array2<double>& tfgrid, Array<int>& ichk) {
  using namespace griddata;
  const int ns = srch.ngstep;
  Array<double> work{"dihgrd"};
  ralo(work, std::max(ns, 1), 0);
  for (int t = 1; t <= grd.nfd; ++t) {
    nval(t) = ns;
    if (!steps(t, step, work, dgrid)) return;
    for (int k = 1; k <= ns; ++k) dgrid0(k, t) = dgrid(k, t);
  }

  // Memory A: a step is rejected when its cell of the step grid meets no allowed cell.
  Array<bool> flag{"dihgrd"};
  lalo(flag, std::max(ns, 1), 0);
  for (int l = 1; l <= grd.nfl; ++l) {
    for (int k = 1; k <= ns; ++k) tfgrid(k, l) = 0.0;
    for (int p = ifl(1, l); p <= ifl(2, l) && ns > 0; ++p) {
      const int t = grd.ifdord(p);
      grtogr(grid2(), grd.allow.col(grd.ifd(t)), ngrid, 0.0, 0.0, 2, &dgrid(1, t), flag.data(), ns);
      for (int k = 1; k <= ns; ++k)
        if (!flag(k)) tfgrid(k, l) = nolim;
    }
  }

  // Restraints of single torsions.
  for (int l = 1; l <= grd.nfl; ++l)
    for (int p = ifl(1, l); p <= ifl(2, l); ++p) {
      const int t = grd.ifdord(p);
      acotab(t, l, tfcut, dgrid, tfgrid);
      ccotab(t, l, tfcut, xref, dgrid, tfgrid);
    }

  // Distance checks of one loop, with all other loops at their reference angles.
  chkpak pk;
  auto ref = [&](int b) {
    for (int j = 1; j <= grd.nfa; ++j)
      for (int i = 1; i <= 3; ++i) xfrag(i, j, b) = xref(i, grd.ifa(j));
  };
  for (int l = 1; l <= grd.nfl; ++l) {
    sortid(l, lupl.ptr(0), llol.ptr(0), lvdw.ptr(0), ichk, ifl);
    pakchk(ichk, pk);
    for (int k = 1; k <= ns; ++k) {
      if (tfgrid(k, l) > tfcut) continue;
      ref(ifl(2, l));
      for (int p = ifl(2, l); p >= ifl(1, l); --p) rotat(p, xfrag, dgrid(k, grd.ifdord(p)));
      tfadd(1, xfrag, ifl(1, l), lupl, llol, lvdw, ichk, pk, tfcut, tfgrid(k, l));
    }
  }
  ref(grd.nfd);

  // Compaction: the remaining steps first.
  for (int l = 1; l <= grd.nfl; ++l) {
    int n = 0;
    for (int k = 1; k <= ns; ++k) {
      if (tfgrid(k, l) > tfcut) continue;
      ++n;
      tfgrid(n, l) = tfgrid(k, l);
      for (int p = ifl(1, l); p <= ifl(2, l); ++p)
        dgrid(n, grd.ifdord(p)) = dgrid(k, grd.ifdord(p));
    }
    for (int k = n + 1; k <= ns; ++k) tfgrid(k, l) = -1.0;
    for (int p = ifl(1, l); p <= ifl(2, l); ++p) nval(grd.ifdord(p)) = n;
  }
}

}  // namespace korva
