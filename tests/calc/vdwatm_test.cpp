// The steric atoms: which atoms repel, their order by residue and rigid unit, the first
// position per residue, the position per atom and the cut-off.
#include <gtest/gtest.h>

#include <vector>

#include "../support/handmol.h"
#include "calc/vdwatm.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_terms.h"

namespace korva {
namespace {

using namespace korvadata;

TEST(Vdwatm, StericAtomsByResidueAndUnit) {
  // Residue 1: units 2, 0, 1, 0; residue 2 has no steric atom (radius 0, group 0); residue
  // 3 one atom.
  testsupport::handmol({
      {"A", "1", {{"C1", 6, 2}, {"C2", 6, 0}, {"C3", 6, 1}, {"C4", 6, 0}}, {}},
      {"B", "2", {{"Q", 0, 3}, {"C5", 6, 3}}, {}},
      {"C", "3", {{"C6", 6, 4}}, {}},
  });
  ralo(arad, na, 0);
  ialo(iavgrp, na, 0);
  const double rad[] = {1.5, 1.0, 1.2, 1.7, 0.0, 1.4, 1.1};
  const int grp[] = {1, 1, 1, 1, 1, 0, 2};
  for (int a = 1; a <= na; ++a) {
    arad(a) = rad[a - 1];
    iavgrp(a) = grp[a - 1];
  }
  vdwatm();
  ASSERT_EQ(navdw, 5);
  std::vector<int> order, units;
  for (int p = 1; p <= navdw; ++p) {
    order.push_back(iavdw(p));
    units.push_back(iaunit(iavdw(p)));
  }
  EXPECT_EQ(units, (std::vector<int>{0, 0, 1, 2, 4}));
  EXPECT_EQ(order[2], 3);
  EXPECT_EQ(order[3], 1);
  EXPECT_EQ(order[4], 7);
  EXPECT_EQ(ifirav(1), 1);
  EXPECT_EQ(ifirav(2), 5);
  EXPECT_EQ(ifirav(3), 5);
  EXPECT_EQ(ifirav(4), 6);
  for (int p = 1; p <= navdw; ++p) EXPECT_EQ(javdw(iavdw(p)), p);
  EXPECT_EQ(javdw(5), 0);
  EXPECT_EQ(javdw(6), 0);
  EXPECT_DOUBLE_EQ(vdwcut, 1.0 + 2.0 * 1.7);

  for (int a = 1; a <= na; ++a) arad(a) = 0.0;
  vdwatm();
  EXPECT_EQ(navdw, 0);
  EXPECT_EQ(vdwcut, -1.0);
  for (int r = 1; r <= nr + 1; ++r) EXPECT_EQ(ifirav(r), 1);
}

}  // namespace
}  // namespace korva
