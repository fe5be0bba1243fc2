// Test support: what the build, the tree and the coordinates add to a molecule filled by hand
// (handmol): bonds, pseudo-atom pointers, the rotation axes and parents of the rigid units,
// and a structure bundle with coordinates.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "base/array.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_structures.h"

namespace korva::testsupport {

// The covalent bonds (a, b), each entered for both atoms in the order given.
inline void handbonds(const std::vector<std::pair<int, int>>& bonds) {
  using namespace korvadata;
  ialo(nbond, na, 0);
  ialo2(ibond, 4, na, 0, 0);
  nbond.fill(0);
  ibond.fill(0);
  for (auto [a, b] : bonds) {
    ibond(++nbond(a), a) = b;
    ibond(++nbond(b), b) = a;
  }
}

// The pseudo atom representing each atom, (atom, pseudo atom); every other atom has none.
inline void handpse(const std::vector<std::pair<int, int>>& ptr) {
  using namespace korvadata;
  ialo(iaq, na, 0);
  iaq.fill(0);
  for (auto [a, q] : ptr) iaq(a) = q;
}

// The units 0..n as (parent, second axis atom, third axis atom); unit -1 is the root with the
// axis (0, 1). ndfree becomes n, and the angle arrays reach at least to n.
struct handunit {
  int parent, ax2, ax3;
};
inline void handunits(const std::vector<handunit>& units) {
  using namespace korvadata;
  int n = static_cast<int>(units.size()) - 1;
  ndfree = n;
  int m = std::max(n, nd);
  ialo2l(ida, 4, -1, m, 0, 0);
  ida.fill(0);
  ialol(iprev, -1, n, 0);
  iprev(-1) = -2;
  ida(2, -1) = 0;
  ida(3, -1) = 1;
  for (int u = 0; u <= n; ++u) {
    iprev(u) = units[u].parent;
    ida(2, u) = units[u].ax2;
    ida(3, u) = units[u].ax3;
  }
}

// A bundle of the current structure and the stored structures 1..xyz.size()-1, coordinates
// xyz[s][a-1] for atom a of structure s, the swap maps the identity; every stored structure is
// selected.
inline void handcoo(const std::vector<std::vector<std::array<double, 3>>>& xyz) {
  using namespace korvadata;
  int nstr = static_cast<int>(xyz.size()) - 1;
  alostr(0, 0);
  alostr(nstr, 0);
  for (int s = 0; s <= nstr; ++s)
    for (int a = 1; a <= na; ++a) {
      for (int k = 1; k <= 3; ++k) coo(k, a + na * s) = xyz[s][a - 1][k - 1];
      ias(a + na * s) = a;
    }
  nsstr = nstr;
  for (int k = 1; k <= nstr; ++k) isstr(k) = k;
}

}  // namespace korva::testsupport
