// Test support: a small molecule filled by hand into the molecule arrays of the data store,
// residue by residue, without library or build: names, number texts, atoms with their
// elements and rigid units, and torsion-angle names. The angles are numbered in residue order
// (idord the identity); a test that needs another numbering permutes dnam and idord itself.
#pragma once

#include <string>
#include <vector>

#include "base/array.h"
#include "core/korvadata_molecule.h"

namespace korva::testsupport {

struct handatom {
  std::string name;
  int el = 1;    // element; 0 a pseudo atom
  int unit = 0;  // rigid unit
};

struct handres {
  std::string name;
  std::string num;
  std::vector<handatom> atoms;
  std::vector<std::string> angles;
};

inline void handmol(const std::vector<handres>& res) {
  using namespace korvadata;
  nr = static_cast<int>(res.size());
  na = nd = 0;
  for (auto& r : res) {
    na += static_cast<int>(r.atoms.size());
    nd += static_cast<int>(r.angles.size());
  }
  salo(rnam, nr, 0);
  salo(rnum, nr, 0);
  ialo(ifira, nr + 1, 0);
  ialo(ifird, nr + 1, 0);
  salo(anam, na, 0);
  ialo(iar, na, 0);
  ialo(iael, na, 0);
  ialol(iaunit, 0, na, 0);
  salo(dnam, nd, 0);
  ialo(idr, nd, 0);
  ialol(idord, 0, nd, 0);
  iaunit(0) = -1;
  idord(0) = 0;
  int k = 0, a = 0, d = 0;
  for (auto& r : res) {
    ++k;
    rnam(k) = r.name;
    rnum(k) = r.num;
    ifira(k) = a + 1;
    ifird(k) = d + 1;
    for (auto& at : r.atoms) {
      ++a;
      anam(a) = at.name;
      iar(a) = k;
      iael(a) = at.el;
      iaunit(a) = at.unit;
    }
    for (auto& an : r.angles) {
      ++d;
      dnam(d) = an;
      idr(d) = k;
      idord(d) = d;
    }
  }
  ifira(nr + 1) = na + 1;
  ifird(nr + 1) = nd + 1;
}

}  // namespace korva::testsupport
