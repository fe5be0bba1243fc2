// Stereo groups of an atom selection and the exchange of swappable pairs.
#include "molecule/swacon.h"

#include <cstdlib>
#include <utility>

#include "base/msg.h"
#include "base/printarg.h"
#include "core/korvadata.h"

namespace korva {

namespace {

using namespace korvadata;

// Exchanges the entries of atoms a and b in every column of a per-atom shift table.
template <class T>
void swapcols(Array2<T>& t, int a, int b) {
  if (!t.allocated() || t.ubound(1) < std::max(a, b)) return;
  for (int l = t.lbound(2); l <= t.ubound(2); ++l) std::swap(t(a, l), t(b, l));
}

void swapshifts(int a, int b) {
  swapcols(shift, a, b);
  swapcols(dshift, a, b);
  swapcols(iprot, a, b);
}

// Replaces an atom reference of the extended selection by its swap partner.
void swapref(int& a, const Array<bool>& ext) {
  if (a >= 1 && a <= na && ext(a) && iapg(a) != 0) a = std::abs(iapg(a));
}

}  // namespace

void seliap(Array<bool>& mask) {
  Array<bool> touched{"touched"};
  lalo(touched, na, 0);
  touched.fill(false);
  for (int i = 1; i <= na; ++i)
    if (iap1(i) > 0 && iap1(i) <= na && mask(i)) touched(iap1(i)) = true;
  for (int i = 1; i <= na; ++i) mask(i) = iap1(i) > 0 && iap1(i) <= na && touched(iap1(i));
}

int swacon(const Array<bool>& mask) {
  Array<bool> ext{"ext"};
  lalo(ext, na, 0);
  for (int i = 1; i <= na; ++i) ext(i) = mask(i);
  seliap(ext);
  // Every pair of the group once, from its lower atom: the two methyl groups of a pair trade
  // their pseudo atoms and each of their protons. The carrying heavy atoms once per group.
  int ngroup = 0;
  for (int a = 1; a <= na; ++a) {
    if (!ext(a)) continue;
    const int b = std::abs(iapg(a));
    if (b > a && b <= na) swapshifts(a, b);
    if (iap1(a) != a || b < 1 || b > na) continue;
    ++ngroup;
    const int ha = iah(a), hb = iah(b);
    if (ha >= 1 && hb >= 1 && ha != hb) swapshifts(ha, hb);
    if (inflev() >= 5)
      putlin(5, strp(rnam(iar(a))) + " " + strp(rnum(iar(a))) + " " + strp(anam(a)) + "/" +
                    strp(anam(b)) + " swapped.");
  }
  for (int i = 1; i <= ndco; ++i)
    for (int k = 1; k <= 2; ++k) swapref(idcoa(k, i), ext);
  for (int i = 1; i <= ncco; ++i)
    for (int k = 1; k <= 2; ++k) swapref(iccoa(k, i), ext);
  for (int i = 1; i <= nrdc; ++i)
    for (int k = 1; k <= 2; ++k) swapref(irdca(k, i), ext);
  for (int i = 1; i <= npcs; ++i) swapref(ipcsa(i), ext);
  if (inflev() >= 5) putlin(5, plural(ngroup, "stereospecific assignment") + " swapped.");
  return ngroup;
}

}  // namespace korva
