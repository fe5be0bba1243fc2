// Stereospecific swapping of diastereotopic pairs through the swap map.
#include "calc/setswa.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "calc/fcn.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"

namespace korva {

namespace {

using namespace korvadata;

// A restraint counts for the tables when its own weight exceeds this.
constexpr double minwei = 1.0e-8;

// The swap tables: the pairs named by weighted restraints of a weighted class, and for each
// the first entries of the interaction-list groups that contain one of its atoms.
void tables() {
  // Per atom: the pair number of the group it identifies, 0 none (first a mark).
  Array<int> kof{"setswa"};
  ialo(kof, na, 0);
  kof.fill(0);
  auto note = [&](int a) {
    if (a < 1 || a > na) return;
    const int p = iap1(a);
    if (p > 0 && p <= na && iapg(a) > 0) kof(p) = 1;
  };
  if (std::max(wupl, wlol) > 0.0)
    for (int i = 1; i <= ndco; ++i)
      if (weidco(i) > minwei) note(idcoa(1, i)), note(idcoa(2, i));
  if (wcco > 0.0)
    for (int i = 1; i <= ncco; ++i)
      if (weicco(i) > minwei) note(iccoa(1, i)), note(iccoa(2, i));
  if (wrdc > 0.0)
    for (int i = 1; i <= nrdc; ++i)
      if (weirdc(i) > minwei) note(irdca(1, i)), note(irdca(2, i));
  if (wpcs > 0.0)
    for (int i = 1; i <= npcs; ++i)
      if (weipcs(i) > minwei) note(ipcsa(i));
  naswap = 0;
  for (int p = 1; p <= na; ++p) naswap += kof(p);
  ialo(iaswap, naswap, 0);
  ialo(niacsw, naswap + 1, 0);
  ralo(tfdiff, naswap, 0);
  tfdiff.fill(nolim);
  for (int p = 1, k = 0; p <= na; ++p)
    if (kof(p) > 0) iaswap(++k) = p, kof(p) = k;

  // The groups of each pair in list order, each once: counted first, then filled.
  const int e0 = wupl <= 0.0 ? nupl + 1 : 1, e1 = wlol <= 0.0 ? nupl : nlol;
  Array<int> last{"setswa"};
  ialo(last, naswap, 0);
  auto pair = [&](int a) {
    if (a < 1 || a > na) return 0;
    const int p = iap1(a);
    return p > 0 && p <= na ? kof(p) : 0;
  };
  auto walk = [&](auto&& add) {
    last.fill(0);
    for (int e = e0; e <= e1; ++e) {
      const int g = e + std::min(inbd(e), 0);
      const int k1 = pair(ia1(e)), k2 = pair(ia2(e));
      for (int k : {k1, k2 != k1 ? k2 : 0})
        if (k > 0 && last(k) != g) {
          last(k) = g;
          add(k, g);
        }
    }
  };
  Array<int> pos{"setswa"};
  ialo(pos, naswap, 0);
  pos.fill(0);
  walk([&](int k, int) { ++pos(k); });
  int next = 1;
  for (int k = 1; k <= naswap; ++k) {
    niacsw(k) = next;
    next += pos(k);
    pos(k) = niacsw(k);
  }
  niacsw(naswap + 1) = next;
  ialo(iacsw, next - 1, 0);
  walk([&](int k, int g) { iacsw(pos(k)++) = g; });
}

// Exchanges the assignment of pair p in the current map, or takes the exchange back.
void toggle(int p) {
  const int r = iar(p);
  for (int a = ifira(r); a < ifira(r + 1); ++a)
    if (iap1(a) == p) ias(a) = ias(a) == a ? std::abs(iapg(a)) : a;
}

}  // namespace

void iniswa() {
  if (iswap != 0) tables();
}

void setswa(int n) {
  if (iswap == 0) return;
  ++nswa;
  const int nf = nfcn;
  const double tfk = tf;
  if (n > 1) tables();
  const int passes = std::abs(n);
  Array<int> keep{"setswa"};
  ialo(keep, na, 0);
  for (int a = 1; a <= na; ++a) keep(a) = ias(a);
  if (passes > 1) idmap();
  // Trials see only the distance restraints of the pair and the other restraint classes.
  const int nv = nvdw, nac = naco;
  nvdw = nlol;
  naco = 0;
  Array<double> gap{"setswa"};
  ralo(gap, naswap, 0);
  gap.fill(nolim);
  for (int pass = 1; pass <= passes; ++pass) {
    bool any = false;
    for (int k = 1; k <= naswap; ++k) {
      const int p = iaswap(k);
      jaswap = k;
      double f0 = 0.0, f1 = 0.0;
      fcn(f0);
      if (haverr()) break;  // an evaluation that fails fails for every trial
      toggle(p);
      fcn(f1);
      // The gap is f(exchanged) - f(as assigned), signed, squared and scaled.
      const double d = ias(p) != p ? f1 - f0 : f0 - f1;
      gap(k) = d * std::fabs(d) / std::max({f0, f1, 1.0e-10});
      if (f1 < 0.9999 * f0)
        any = true;
      else
        toggle(p);
    }
    if (!any) break;
  }
  jaswap = 0;
  // The map that the passes leave is the structure's stereospecific assignment.
  if (!haverr() && iasdef.allocated()) iasdef(0) = true;
  for (int k = 1; k <= naswap; ++k)
    if (std::fabs(gap(k)) < std::fabs(tfdiff(k))) tfdiff(k) = gap(k);
  nvdw = nv;
  naco = nac;
  nfcn = nf;
  // A trial value covers one pair's restraints only: tf keeps the last full evaluation's.
  tf = tfk;
  if (inflev() < 5) return;
  for (int a = 1; a <= na; ++a)
    if (iap1(a) == a && ias(a) != keep(a))
      putlin(5, strp(rnam(iar(a))) + " " + strp(rnum(iar(a))) + " " + strp(anam(a)) + "/" +
                    strp(anam(std::abs(iapg(a)))) + " swapped.");
}

}  // namespace korva
