#include "molecule/pseudo.h"

#include <algorithm>

#include "base/array.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "core/descr.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_structures.h"
#include "molecule/geom.h"

namespace korva {

namespace {

constexpr int mqa0 = 8;  // members per pseudo atom allocated before any is known

// Every pseudo atom must be pointed to by an atom of its residue.
void chkpse() {
  using namespace korvadata;
  for (int i = 1; i <= na; ++i) {
    if (iael(i) != 0) continue;
    int r = iar(i);
    bool used = false;
    for (int k = ifira(r); k < ifira(r + 1) && !used; ++k) used = iaq(k) == i;
    if (!used) fatmsg("@_Pseudo atom " + strp(adescr(i)) + " does not represent other atoms.");
  }
}

// Adds real atom i as the next member of pseudo atom q; the member table follows the largest
// member count, mqa.
void addmem(int q, int i, int& mqa) {
  using namespace korvadata;
  pacorr(q) = std::max(pacorr(q), cdist(i, q, 0));
  int m = ++nqa(q);
  if (m > mqa) {
    mqa = m;
    ialo2(iqa, mqa, na, 0, 0);
  }
  iqa(m, q) = i;
}

// Members of element above 0 first, each part in its order; nqa1 counts the first part.
void ordmem(int q) {
  using namespace korvadata;
  int* m = &iqa(1, q);
  int* e = std::stable_partition(m, m + nqa(q), [](int a) { return iael(a) > 0; });
  nqa1(q) = static_cast<int>(e - m);
}

int protons(int i) {
  using namespace korvadata;
  if (iael(i) == 1) return 1;
  if (iael(i) <= 0) return nqa(i);
  int n = 0;
  for (int k = 1; k <= nbond(i); ++k) n += iael(ibond(k, i)) == 1;
  return n;
}

int carrier(int i) {
  using namespace korvadata;
  if (iael(i) == 1) return ibond(1, i);
  if (iael(i) == 0 && nqa(i) > 0) return ibond(1, iqa(1, i));
  return 0;
}

// A heavy atom with 3 bonds that is the third atom of the angle turning the unit of atom i: its
// protons turn freely (an NH2 group about the bond to its nitrogen) and are no stereo pair.
bool freerot(int h, int i) {
  using namespace korvadata;
  return nbond(h) == 3 && ida(3, iaunit(i)) == h;
}

// The one other atom of i's residue that shares i's pseudo atom, 0 when none or several.
int sibling(int i) {
  using namespace korvadata;
  int q = iaq(i), r = iar(i), k = 0;
  for (int a = ifira(r); a < ifira(r + 1); ++a) {
    if (a == i || iaq(a) != q) continue;
    if (k > 0) return 0;
    k = a;
  }
  return k;
}

// The stereo partner of atom i (which has a pseudo atom): the protons of a methylene or fixed
// NH2 group, or the two methyl groups of an isopropyl group; 0 when none.
int partnr(int i) {
  using namespace korvadata;
  int k = sibling(i);
  if (k == 0) return 0;
  int hi = iah(i), hk = iah(k);
  if (hi <= 0 || hk <= 0) return 0;
  if (iael(i) == 1 && iael(k) == 1 && hi == hk && !freerot(hi, i)) return k;
  if (iael(hi) == 6 && iael(hk) == 6 && numpro(i) == 3 && numpro(k) == 3) return k;
  return 0;
}

}  // namespace

void pseudo() {
  using namespace korvadata;
  for (auto* a : {&nqa, &nqa1, &numpro, &iah, &iap, &iapg, &iap1}) ialo(*a, na, 0);
  ralo(pacorr, na, 0);
  ialo2(iqa, mqa0, na, 0, 0);
  for (auto* a : {&nqa, &nqa1, &iap}) a->fill(0);
  pacorr.fill(0.0);
  iqa.fill(0);
  chkpse();
  int mqa = 0;
  for (int i = 1; i <= na; ++i) {
    int q = iaq(i);
    if (q <= 0 || iael(i) == 0) continue;
    addmem(q, i, mqa);
    if (iaq(q) > 0) addmem(iaq(q), i, mqa);
  }
  for (int q = 1; q <= na; ++q)
    if (nqa(q) > 0) ordmem(q);
  for (int i = 1; i <= na; ++i) numpro(i) = protons(i);
  for (int i = 1; i <= na; ++i) iah(i) = carrier(i);
  for (int i = 1; i <= na; ++i)
    if (iaq(i) > 0) {
      int k = partnr(i);
      if (k > 0) {
        iap(i) = k;
        iap(k) = i;
      }
    }
  for (int i = 1; i <= na; ++i) {
    ias(i) = i;
    iapg(i) = iap(i);
    iap1(i) = iap(i) > 0 ? std::min(i, iap(i)) : -i;
  }
  // Partner methyl groups: their protons swap pairwise in member order.
  for (int i = 1; i <= na; ++i) {
    int p = iap(i);
    if (p <= i || numpro(i) != 3) continue;
    for (int m = 1; m <= 3; ++m) {
      int a = iqa(m, i), b = iqa(m, p);
      iapg(a) = b;
      iapg(b) = a;
      iap1(a) = iap1(b) = i;
    }
  }
}

}  // namespace korva
