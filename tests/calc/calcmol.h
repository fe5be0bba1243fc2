// Test support of the target-function tests: a rigid molecule of one-atom residues placed by
// hand, with no steric atom unless a test gives radii, every residue at its own level and
// every atom in its own rigid unit (off all rotation axes), side-branch block numbers (so no
// static pair between neighbours) and no links; and distance restraints added one by one.
#pragma once

#include <string>
#include <vector>

#include "../support/coormol.h"
#include "../support/stdlib.h"
#include "base/limits.h"
#include "calc/vdwatm.h"
#include "core/korvadata.h"

namespace korva::testsupport {

struct calcatom {
  int res;  // residue 1..
  double x, y, z;
};

// The topology a steric table needs over a molecule made by handmol or coormol: no torsion
// angle axes, parents 0, own hydrogen-bond and link labels, side-branch block numbers, no
// links; atoms without steric repulsion until radii are given.
inline void calctopo() {
  using namespace korvadata;
  ialo2l(ida, 4, -1, na, 0, 0);
  ida.fill(0);
  ialol(iprev, -1, na, 0);
  iprev.fill(0);
  iprev(-1) = -2;
  ialo(irlev, nr, 0);
  for (int r = 1; r <= nr; ++r) irlev(r) = r;
  ialo(iarb, na, 0);
  ialo(ihbond, na, 0);
  ialo(nalik, na, 0);
  nalik.fill(0);
  malik = 1;
  ialo2(isbond, 1, na, 0, 0);
  ialo2(icntct, 1, na, 0, 0);
  for (int k = 1; k <= na; ++k) {
    iarb(k) = nr + 2 * iar(k);
    ihbond(k) = ownlab + k;
    isbond(1, k) = icntct(1, k) = ownlab + k;
  }
  if (!nbond.allocated() || nbond.ubound() != na) {
    ialo(nbond, na, 0);
    nbond.fill(0);
    ialo2(ibond, 4, na, 0, 0);
    ibond.fill(0);
  }
  if (!arad.allocated() || arad.ubound() != na) {
    ralo(arad, na, 0);
    arad.fill(0.0);
  }
  if (!iavgrp.allocated() || iavgrp.ubound() != na) {
    ialo(iavgrp, na, 0);
    iavgrp.fill(1);
  }
}

// Atoms listed in residue order.
inline void calcmol(int nres, const std::vector<calcatom>& atoms) {
  using namespace korvadata;
  quiet();
  std::vector<handres> res;
  for (int r = 1; r <= nres; ++r) res.push_back({"GLY", std::to_string(r), {}, {}});
  int u = 0;
  for (auto& a : atoms) res[a.res - 1].atoms.push_back({"H" + std::to_string(++u), 1, 0});
  coormol(res);
  calctopo();
  int k = 0;
  for (auto& a : atoms) {
    ++k;
    iaunit(k) = k;
    place(k, 0, a.x, a.y, a.z);
  }
  arad.fill(0.0);
  iavgrp.fill(1);
  ndfree = 0;
  i0styp = 2;
  level = 100;
  iswap = 0;
  ndco = naco = ncco = nrdc = npcs = ncsa = nide = nsyd = ngyr = nacs = 0;
  indcap = 0;
  viocap = nolim;
  modetf = 2;
  nvpowr = 2;
  wupl = wlol = 1.0;
  wvdw = 2.0;
  vdwatm();
}

// Gives every atom the radius r (steric atoms of group 1) and rebuilds the steric tables.
inline void radii(double r) {
  korvadata::arad.fill(r);
  vdwatm();
}

// Appends a distance restraint row: bound b (negative a lower limit, 0 a further row of the
// restraint before it, which the row joins) on atoms a1, a2.
inline int addupl(int a1, int a2, double b) {
  using namespace korvadata;
  alodco(ndco + 1, 10);
  ++ndco;
  inidco(ndco);
  idcoa(1, ndco) = a1;
  idcoa(2, ndco) = a2;
  dco(ndco) = b;
  if (b == 0.0)
    for (int j = ndco - 1; j >= 1; --j)
      if (indco(j) > 0) {
        ++indco(j);
        indco(ndco) = j - ndco;
        break;
      }
  return ndco;
}

}  // namespace korva::testsupport
