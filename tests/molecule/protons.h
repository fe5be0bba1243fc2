// A hand-filled molecule with the proton groups that pseudo atoms stand for, for the tests of
// the pseudo atoms and the pair expansion. Atom a lies at (a, 0, 0).
//
//   1 VAL: 1 CB, 2 CG1, 3-5 HG11-HG13 (QG1 6), 7 CG2, 8-10 HG21-HG23 (QG2 11), QQG 12 over
//          QG1 and QG2 (an isopropyl group)
//   2 SER: 13 CB, 14 HB2, 15 HB3 (QB 16)                     a methylene group
//   3 ASN: 17 ND2, 18 HD21, 19 HD22, 20 CG (QD2 21)          an NH2 group held fixed
//   4 ARG: 22 NH1, 23 HH11, 24 HH12, 25 CZ (QH1 26)          an NH2 group turned by unit 1
//   5 PHE: 27 CD1, 28 HD1, 29 HD2, 30 QD, 31 CD2             ring protons on two carbons
//   6 ALA: 32 CB, 33-35 HB1-HB3 (QB 36)                      a methyl group
#pragma once

#include <array>
#include <vector>

#include "../support/handmol.h"
#include "../support/handtopo.h"
#include "core/korvadata_molecule.h"

namespace korva::testsupport {

inline void protons() {
  handmol({
      {"VAL", "1",
       {{"CB", 6}, {"CG1", 6}, {"HG11"}, {"HG12"}, {"HG13"}, {"QG1", 0}, {"CG2", 6}, {"HG21"},
        {"HG22"}, {"HG23"}, {"QG2", 0}, {"QQG", 0}},
       {}},
      {"SER", "2", {{"CB", 6}, {"HB2"}, {"HB3"}, {"QB", 0}}, {}},
      {"ASN", "3", {{"ND2", 7}, {"HD21"}, {"HD22"}, {"CG", 6}, {"QD2", 0}}, {}},
      {"ARG", "4", {{"NH1", 7}, {"HH11", 1, 1}, {"HH12", 1, 1}, {"CZ", 6}, {"QH1", 0}}, {"CHI5"}},
      {"PHE", "5", {{"CD1", 6}, {"HD1"}, {"HD2"}, {"QD", 0}, {"CD2", 6}}, {}},
      {"ALA", "6", {{"CB", 6}, {"HB1"}, {"HB2"}, {"HB3"}, {"QB", 0}}, {}},
  });
  handbonds({{1, 2}, {1, 7}, {2, 3}, {2, 4}, {2, 5}, {7, 8}, {7, 9}, {7, 10}, {13, 14}, {13, 15},
             {17, 18}, {17, 19}, {17, 20}, {22, 23}, {22, 24}, {22, 25}, {27, 28}, {31, 29},
             {27, 31}, {32, 33}, {32, 34}, {32, 35}});
  handpse({{3, 6}, {4, 6}, {5, 6}, {6, 12}, {8, 11}, {9, 11}, {10, 11}, {11, 12}, {14, 16},
           {15, 16}, {18, 21}, {19, 21}, {23, 26}, {24, 26}, {28, 30}, {29, 30}, {33, 36},
           {34, 36}, {35, 36}});
  handunits({{-1, 0, 1}, {0, 25, 22}});
  std::vector<std::array<double, 3>> xyz;
  for (int a = 1; a <= korvadata::na; ++a) xyz.push_back({double(a), 0.0, 0.0});
  handcoo({xyz});
}

}  // namespace korva::testsupport
