// Steric atoms, their pair table and the static steric pairs.
#include "calc/vdwatm.h"

#include <algorithm>
#include <climits>

#include "base/msg.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_terms.h"
#include "core/names.h"
#include "molecule/drange.h"
#include "num/sort.h"

namespace korva {

namespace {

bool steric(int a) { return korvadata::arad(a) > 0.0 && korvadata::iavgrp(a) >= 1; }

bool bonded(int a, int b) {
  using namespace korvadata;
  for (int k = 1; k <= nbond(a); ++k)
    if (ibond(k, a) == b) return true;
  return false;
}

// The lower limit of the steric atoms a and b of one group whose distance can change.
double limit(int a, int b) {
  using namespace korvadata;
  const int m = std::min(nalik(a), nalik(b));
  for (int l = 1; l <= m; ++l)
    if (-icntct(l, b) == icntct(l, a) || isbond(l, a) == isbond(l, b)) return 0.0;
  // Atoms without a hydrogen-bond class carry labels of their own, so only a donor hydrogen
  // against an acceptor matches.
  double d = ihbond(a) == -ihbond(b) ? 1.8 : arad(a) + arad(b);
  if (corr14 > 0.0 && iar(b) <= iar(a) + 1) {
    const int u = iaunit(b);
    if (bonded(a, ida(2, u)) && bonded(b, ida(3, u))) d -= 2.0 * corr14;
  }
  return d;
}

// Appends the pair (a, b) with limit l to the static list.
void addsvw(int a, int b, double l) {
  using namespace korvadata;
  ++nsvw;
  ialo2(isvwa, 2, nsvw, 0, 4000);
  ralo(svw, nsvw, 4000);
  sorta(a, b);
  isvwa(1, nsvw) = a;
  isvwa(2, nsvw) = b;
  svw(nsvw) = l;
}

void trysvw(int a, int b) {
  const double l = vdwlim(a, b);
  if (l <= 0.0) return;
  double dmin = 0.0, dmax = 0.0;
  drange(a, b, dmin, dmax);
  if (l > dmin) addsvw(a, b, l);
}

}  // namespace

void vdwatm() {
  using namespace korvadata;
  navdw = 0;
  vdwcut = -1.0;
  for (int a = 1; a <= na; ++a)
    if (steric(a)) ++navdw;
  ialo(iavdw, navdw, 0);
  Array<int> key("vdwatm");
  ialo(key, 2 * navdw, 0);
  double rmax = 0.0;
  int p = 0;
  for (int a = 1; a <= na; ++a) {
    if (!steric(a)) continue;
    ++p;
    iavdw(p) = a;
    key(2 * p - 1) = iar(a);
    key(2 * p) = iaunit(a);
    rmax = std::max(rmax, arad(a));
  }
  if (navdw > 0) vdwcut = 1.0 + 2.0 * rmax;
  isort2(key.data(), iavdw.data(), navdw, true);

  ialo(ifirav, nr + 1, 0);
  p = 1;
  for (int r = 1; r <= nr; ++r) {
    while (p <= navdw && iar(iavdw(p)) < r) ++p;
    ifirav(r) = p;
  }
  ifirav(nr + 1) = navdw + 1;

  ialo(javdw, na, 0);
  javdw.fill(0);
  for (int q = 1; q <= navdw; ++q) javdw(iavdw(q)) = q;

  // The table is one array of int extent: its pair count is computed in 64 bits.
  const long long npair = static_cast<long long>(navdw) * (navdw - 1) / 2;
  if (npair > INT_MAX) fatmsg("Too many atoms with steric repulsion.");
  vdwlol.release();
  ralo(vdwlol, static_cast<int>(npair), 0);
  long long k = 0;
  for (int i = 1; i < navdw; ++i) {
    const int a = iavdw(i);
    for (int j = i + 1; j <= navdw; ++j) {
      const int b = iavdw(j);
      ++k;
      if (iavgrp(a) == iavgrp(b) && vardis(a, b)) vdwlol(static_cast<int>(k)) = limit(a, b);
    }
  }
  setsvw();
}

double vdwlim(int a, int b) {
  using namespace korvadata;
  if (a < 1 || b < 1 || a > na || b > na || !javdw.allocated()) return 0.0;
  int i = javdw(a), j = javdw(b);
  if (i == 0 || j == 0 || i == j || iavgrp(a) != iavgrp(b)) return 0.0;
  if (i > j) std::swap(i, j);
  return vdwlol(static_cast<int>(vdwidx(i, j, navdw)));
}

void setsvw() {
  using namespace korvadata;
  nsvw = nsvw0 = 0;
  if (navdw >= 2) {
    for (int p = 1; p < navdw; ++p) {
      const int a = iavdw(p);
      for (int q = p + 1; q < ifirav(iar(a) + 1); ++q) trysvw(a, iavdw(q));
    }
    nsvw0 = nsvw;
    // Main-chain atoms (block number the residue) against those of the next residue.
    if (ifirav(nr) >= 2) {
      for (int p = 1; p < ifirav(nr); ++p) {
        const int a = iavdw(p);
        if (iarb(a) > nr - 1) continue;
        for (int q = ifirav(iarb(a) + 1); q < ifirav(iarb(a) + 2); ++q) {
          const int b = iavdw(q);
          if (iarb(b) <= nr) trysvw(a, b);
        }
      }
    }
  }
  ialo2(isvwa, 2, nsvw, 0, 0);
  ralo(svw, nsvw, 0);
}

}  // namespace korva
