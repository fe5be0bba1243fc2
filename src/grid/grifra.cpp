// The fragment action of the grid command.
#include "grid/grifra.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/counts.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "calc/vdwatm.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_terms.h"
#include "core/names.h"
#include "grid/griddata.h"
#include "molecule/drange.h"

namespace korva {

namespace {

// Appends an entry to the interaction list: fragment atoms k1, k2, bound b, weight w.
void append(int k1, int k2, double b, double w) {
  using namespace korvadata;
  const int e = ++nvdw;
  ialo(ia1, e, 500);
  ialo(ia2, e, 500);
  ralo(bound, e, 500);
  ralo(weight, e, 500);
  ialo(inbd, e, 500);
  ia1(e) = k1;
  ia2(e) = k2;
  bound(e) = b;
  weight(e) = w;
  inbd(e) = 1;
}

// The unambiguous restraints with variable distance between fragment atoms: upper limits
// (lower false) or lower limits.
void limits(const Array<int>& ifam, bool lower) {
  using namespace korvadata;
  for (int r = 1; r <= ndco; ++r) {
    if ((dco(r) < 0.0) != lower || indco(r) != 1) continue;
    int a = idcoa(1, r), b = idcoa(2, r);
    if (a < 1 || a > na || b < 1 || b > na || ifam(a) == 0 || ifam(b) == 0) continue;
    if (!vardis(a, b)) continue;
    sorta(a, b);
    double d = std::fabs(dco(r));
    if (iexpnd == 1) {
      if (lower) {
        const float p = std::pow(static_cast<float>(numpro(a) * numpro(b)), 1.0f / 6.0f);
        d = static_cast<double>(p) * d;
      }
      d += pacorr(a) + pacorr(b);
    }
    append(ifam(a), ifam(b), d, weidco(r));
  }
}

}  // namespace

void frefra() {
  Array2<bool> allow = std::move(griddata::grd.allow);
  griddata::grd = griddata::gridrec{};
  griddata::grd.allow = std::move(allow);
}

void frgmap(Array<int>& ifam) {
  using namespace griddata;
  ialo(ifam, korvadata::na, 0);
  ifam.fill(0);
  for (int k = 1; k <= grd.nfa; ++k) ifam(grd.ifa(k)) = k;
}

void grifra(const Array<bool>& mask) {
  using namespace korvadata;
  auto& ifa = griddata::grd.ifa;
  auto& ifd = griddata::grd.ifd;
  frefra();
  lalo2(griddata::srch.swcco, 2, std::max(ncco, 0), 0, 0);
  griddata::srch.swcco.fill(false);
  int n = 0;
  for (int i = 1; i <= ndfree; ++i) n += mask(i) ? 1 : 0;
  if (n == 0) return errmsg("No angles in fragment.");
  ialo(ifd, n, 0);
  ialo2l(griddata::grd.ifda, 4, -1, n, 0, 0);
  griddata::grd.ifda.fill(0);
  ialol(griddata::grd.lfda, -1, n, 0);
  griddata::grd.lfda.fill(0);
  ialo(griddata::grd.ifdord, n, 0);
  ialo(griddata::grd.idd, n, 0);
  salo(griddata::grd.cdf, n, 0);

  // The selected angles, each joined to the base unit through selected angles.
  int m = 0, f = 0;
  for (int i = 1; i <= ndfree; ++i) {
    if (!mask(i)) continue;
    ifd(++m) = i;
    if (f == 0) {
      f = i;
      continue;
    }
    int j = i;
    while (j >= f && mask(j)) j = iprev(j);
    if (j != iprev(f)) return errmsg("Fragment is not connected.");
  }

  // The atoms: the base unit, the axis of the base angle and the units of the fragment.
  const int base = iprev(ifd(1));
  Array<bool> unit{"grifra"};
  alol(unit, -1, ndfree, 0);
  unit.fill(false);
  if (base >= -1) unit(base) = true;
  for (int k = 1; k <= n; ++k) unit(ifd(k)) = true;
  const int ax2 = base >= -1 ? ida(2, base) : 0, ax3 = base >= -1 ? ida(3, base) : 0;
  Array<int> ifam{"grifra"};
  ialo(ifam, na, 0);
  int nfa = 0;
  for (int a = 1; a <= na; ++a) {
    const int u = iaunit(a);
    ifam(a) = (u >= -1 && u <= ndfree && unit(u)) || a == ax2 || a == ax3 ? ++nfa : 0;
  }
  ialo(ifa, nfa, 0);
  for (int a = 1; a <= na; ++a)
    if (ifam(a) > 0) ifa(ifam(a)) = a;
  griddata::grd.nfa = nfa;
  auto fnum = [&](int a) { return a >= 1 && a <= na ? ifam(a) : 0; };
  for (int k = 1; k <= n; ++k) {
    const int d = ifd(k);
    griddata::grd.idd(k) = 0;
    griddata::grd.cdf(k).clear();
    int l = 0;
    for (int a = std::min(lda(d), na); a >= 1 && l == 0; --a) l = ifam(a);
    griddata::grd.lfda(k) = l;
    for (int j = 1; j <= 4; ++j) griddata::grd.ifda(j, k) = fnum(ida(j, d));
  }

  // The interaction list holds up to one entry per restraint and per pair of fragment atoms,
  // each with its row of the torsions that change it (idcod): refused before the list is
  // replaced when that would not fit.
  const double npair = 0.5 * nfa * (nfa - 1.0);
  if (!sizeok("atom pairs in the fragment", std::max(ndco, 0) + npair, 4.0 * n + 40.0, n))
    return;

  // The interaction list: upper limits, lower limits, steric pairs.
  ++ilstamp;
  griddata::srch.lststp = ilstamp;
  nvdw = 0;
  limits(ifam, false);
  nupl = nvdw;
  limits(ifam, true);
  nlol = nvdw;
  for (int k1 = 1; k1 < nfa; ++k1) {
    const int a = ifa(k1);
    for (int k2 = k1 + 1; k2 <= nfa; ++k2) {
      const int b = ifa(k2);
      const double v = vdwlim(a, b);
      if (v <= 0.0) continue;
      double dmin = 0.0, dmax = 0.0;
      drange(a, b, dmin, dmax);
      if (dmin >= v) continue;
      if (iaunit(b) < iaunit(a))
        append(k2, k1, v, 0.0);
      else
        append(k1, k2, v, 0.0);
    }
  }
  ialo(ia1, nvdw, 0);
  ialo(ia2, nvdw, 0);
  ralo(bound, nvdw, 0);
  ralo(bound2, nvdw, 0);
  ralo(weight, nvdw, 0);
  ialo(inbd, nvdw, 0);

  // The fragment torsions that change each entry's distance: one atom moved by the angle,
  // the other neither moved nor on its axis.
  ialo(griddata::grd.ndcod, nvdw, 0);
  ialo2(griddata::grd.idcod, n, nvdw, 0, 0);
  for (int i = 1; i <= nvdw; ++i) {
    const int a = ia1(i), b = ia2(i);
    int c = 0;
    for (int k = 1; k <= n; ++k) {
      const int f2 = griddata::grd.ifda(2, k), f3 = griddata::grd.ifda(3, k),
                l = griddata::grd.lfda(k);
      const bool ma = f3 < a && a <= l, mb = f3 < b && b <= l;
      const bool fa = (a < f3 && a != f2) || a > l, fb = (b < f3 && b != f2) || b > l;
      if ((ma && fb) || (mb && fa)) griddata::grd.idcod(++c, i) = k;
    }
    griddata::grd.ndcod(i) = c;
  }
  griddata::grd.nfd = n;
  putlin(2, "Fragment with " + intp(n) + " angles defined.");
}

}  // namespace korva
