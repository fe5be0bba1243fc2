// Test support: a hand-filled molecule (handmol) made ready for the coordinate writers: output
// names, bonds, chains, an atom selection of all atoms and the bundle with the current
// structure only; positions are set per atom and structure.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../support/handmol.h"
#include "base/limits.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"

namespace korva::testsupport {

// bonds: atom pairs; chains: the chain number of each residue (all 1 when empty).
inline void coormol(const std::vector<handres>& res,
                    const std::vector<std::pair<int, int>>& bonds = {},
                    const std::vector<int>& chains = {}) {
  using namespace korvadata;
  handmol(res);
  salo(anamo, na, 0);
  for (int a = 1; a <= na; ++a) anamo(a) = anam(a);
  ialo(nbond, na, 0);
  ialo2(ibond, 4, na, 0, 0);
  nbond.fill(0);
  ibond.fill(0);
  for (auto [a, b] : bonds) {
    ibond(++nbond(a), a) = b;
    ibond(++nbond(b), b) = a;
  }
  ialo(ichain, nr, 0);
  for (int r = 1; r <= nr; ++r) ichain(r) = chains.empty() ? 1 : chains[r - 1];
  lalo(asel, na, 0);
  asel.fill(true);
  ipseud = 0;
  nsstr = 0;
  tf = 0.0;
  i0styp = 2;
  alostr(0, 0);
  for (int a = 0; a <= na; ++a)
    for (int x = 1; x <= 3; ++x) coo(x, a) = undefx;
}

// Sets the position of atom a in structure s.
inline void place(int a, int s, double x, double y, double z) {
  using namespace korvadata;
  coo(1, a + na * s) = x;
  coo(2, a + na * s) = y;
  coo(3, a + na * s) = z;
}

}  // namespace korva::testsupport
