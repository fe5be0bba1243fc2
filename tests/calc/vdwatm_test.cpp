// The steric atoms: which atoms repel, their order by residue and rigid unit, the first
// position per residue, the position per atom, the cut-off and the pair limits.
#include <gtest/gtest.h>

#include <vector>

#include "../support/handmol.h"
#include "calcmol.h"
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
  testsupport::calctopo();
  alostr(0, 0);
  for (int a = 0; a <= na; ++a) testsupport::place(a, 0, 10.0 * a, 0.0, 0.0);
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

// The limit of a pair of steric atoms 1 and 4 (radii 1.6) in neighbouring residues, joined
// over the non-steric atoms 2 and 3 by bonds 1-2, 2-3, 3-4 when the case asks for them, with
// atom 4's unit turned about the bond 2-3.
TEST(Vdwatm, PairLimits) {
  struct {
    const char* what;
    double corr14;
    bool bonds;
    int hb1, hb4, grp4, link, unit4;
    double lim;
  } cases[] = {
      {"radii", 0.0, true, 0, 0, 1, 0, 4, 3.2},
      {"1-4 pair", 0.1, true, 0, 0, 1, 0, 4, 3.0},
      {"not bonded", 0.1, false, 0, 0, 1, 0, 4, 3.2},
      {"donor and acceptor", 0.0, false, 1, -1, 1, 0, 4, 1.8},
      {"two donors", 0.0, false, 1, 1, 1, 0, 4, 3.2},
      {"other group", 0.0, false, 0, 0, 2, 0, 4, 0.0},
      {"one link", 0.0, false, 0, 0, 1, 1, 4, 0.0},
      {"link contact", 0.0, false, 0, 0, 1, 2, 4, 0.0},
      {"one unit", 0.0, false, 0, 0, 1, 0, 1, 0.0},
  };
  for (auto& c : cases) {
    testsupport::calcmol(2, {{1, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}, {2, 3, 0, 0}});
    arad.fill(1.6);
    arad(2) = arad(3) = 0.0;
    ialo2(ibond, 4, na, 0, 0);
    ibond.fill(0);
    nbond.fill(0);
    if (c.bonds)
      for (int a = 1; a < 4; ++a) {
        ibond(++nbond(a), a) = a + 1;
        ibond(++nbond(a + 1), a + 1) = a;
      }
    ida(2, 4) = 2;
    ida(3, 4) = 3;
    korvadata::corr14 = c.corr14;
    if (c.hb1 != 0) ihbond(1) = c.hb1, ihbond(4) = c.hb4;
    iavgrp(4) = c.grp4;
    iaunit(4) = c.unit4;
    if (c.link != 0) {
      nalik(1) = nalik(4) = 1;
      if (c.link == 1) isbond(1, 1) = isbond(1, 4) = 7;
      if (c.link == 2) icntct(1, 1) = 5, icntct(1, 4) = -5;
    }
    vdwatm();
    EXPECT_EQ(navdw, 2) << c.what;
    EXPECT_NEAR(vdwlim(1, 4), c.lim, 1e-12) << c.what;
    EXPECT_EQ(vdwlim(4, 1), vdwlim(1, 4)) << c.what;
    EXPECT_EQ(vdwlim(1, 1), 0.0) << c.what;
    EXPECT_EQ(vdwlim(1, 2), 0.0) << c.what;  // atom 2 has no radius
  }
  korvadata::corr14 = 0.1;
}

// Packed entries at the limits of the table: the last pair of 65536 and of 100000 positions
// (products beyond 32 bits on the way).
TEST(Vdwatm, PackedIndexInSixtyFourBits) {
  EXPECT_EQ(vdwidx(1, 2, 5), 1);
  EXPECT_EQ(vdwidx(1, 5, 5), 4);
  EXPECT_EQ(vdwidx(2, 3, 5), 5);
  EXPECT_EQ(vdwidx(4, 5, 5), 10);
  EXPECT_EQ(vdwidx(65535, 65536, 65536), 65536LL * 65535 / 2);
  EXPECT_EQ(vdwidx(99999, 100000, 100000), 100000LL * 99999 / 2);
  EXPECT_EQ(vdwidx(65535, 65536, 65536), 2147450880LL);
}

// 65537 steric atoms would need more table entries than one array holds.
TEST(VdwatmDeathTest, TooManyStericAtoms) {
  std::vector<testsupport::handatom> atoms(65537, {"C", 6, 0});
  testsupport::handmol({{"BIG", "1", atoms, {}}});
  ralo(arad, na, 0);
  ialo(iavgrp, na, 0);
  arad.fill(1.0);
  iavgrp.fill(1);
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        vdwatm();
      },
      testing::ExitedWithCode(1), "FATAL ERROR: Too many atoms with steric repulsion\\.");
}

}  // namespace
}  // namespace korva
