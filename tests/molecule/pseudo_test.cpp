// Pseudo atoms over a hand-filled molecule: members of both levels, corrections, proton
// counts, carrying atoms, stereo and swap partners and pair identifiers, the member table's
// extent, and the fatal error of a pseudo atom that stands for nothing.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "../support/capture.h"
#include "../support/handmol.h"
#include "../support/handtopo.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_structures.h"
#include "molecule/pseudo.h"
#include "protons.h"

namespace korva {
namespace {

using namespace korvadata;

std::vector<int> members(int q) {
  std::vector<int> m;
  for (int k = 1; k <= nqa(q); ++k) m.push_back(iqa(k, q));
  return m;
}

TEST(Pseudo, TablesOfTheProtonGroups) {
  testsupport::protons();
  ias.fill(0);
  for (int pass = 1; pass <= 2; ++pass) {  // a second set-up gives the same tables
    pseudo();
    struct row {
      int atom, numpro, iah, iap, iapg, iap1;
    } rows[] = {
        // isopropyl: the methyl groups are partners, their protons pair in member order
        {1, 0, 0, 0, 0, -1},       {2, 3, 0, 0, 0, -2},       {3, 1, 2, 0, 8, 6},
        {4, 1, 2, 0, 9, 6},        {5, 1, 2, 0, 10, 6},       {6, 3, 2, 11, 11, 6},
        {7, 3, 0, 0, 0, -7},       {8, 1, 7, 0, 3, 6},        {9, 1, 7, 0, 4, 6},
        {10, 1, 7, 0, 5, 6},       {11, 3, 7, 6, 6, 6},       {12, 6, 2, 0, 0, -12},
        // methylene: a heavy atom with two protons carries nothing itself
        {13, 2, 0, 0, 0, -13},     {14, 1, 13, 15, 15, 14},   {15, 1, 13, 14, 14, 14},
        {16, 2, 13, 0, 0, -16},
        // NH2 held fixed: partners; turned by its own unit: none
        {17, 2, 0, 0, 0, -17},     {18, 1, 17, 19, 19, 18},   {19, 1, 17, 18, 18, 18},
        {21, 2, 17, 0, 0, -21},    {23, 1, 22, 0, 0, -23},    {24, 1, 22, 0, 0, -24},
        {26, 2, 22, 0, 0, -26},
        // ring protons on two carbons share a pseudo atom but are no partners
        {27, 1, 0, 0, 0, -27},     {28, 1, 27, 0, 0, -28},    {29, 1, 31, 0, 0, -29},
        {30, 2, 27, 0, 0, -30},
        // three methyl protons are no pair
        {32, 3, 0, 0, 0, -32},     {33, 1, 32, 0, 0, -33},    {36, 3, 32, 0, 0, -36},
    };
    for (const row& r : rows) {
      int a = r.atom;
      EXPECT_EQ(numpro(a), r.numpro) << "atom " << a;
      EXPECT_EQ(iah(a), r.iah) << "atom " << a;
      EXPECT_EQ(iap(a), r.iap) << "atom " << a;
      EXPECT_EQ(iapg(a), r.iapg) << "atom " << a;
      EXPECT_EQ(iap1(a), r.iap1) << "atom " << a;
    }
    // Members in atom order, the higher pseudo atom with the real atoms of both methyls; the
    // correction is the farthest member (atom a at x = a).
    struct grp {
      int q;
      std::vector<int> m;
      double pac;
    } grps[] = {{6, {3, 4, 5}, 3.0},   {11, {8, 9, 10}, 3.0}, {12, {3, 4, 5, 8, 9, 10}, 9.0},
                {16, {14, 15}, 2.0},   {21, {18, 19}, 3.0},   {26, {23, 24}, 3.0},
                {30, {28, 29}, 2.0},   {36, {33, 34, 35}, 3.0}};
    std::set<int> pse;
    for (const grp& g : grps) {
      EXPECT_EQ(members(g.q), g.m) << "pseudo atom " << g.q;
      EXPECT_EQ(nqa1(g.q), static_cast<int>(g.m.size())) << "pseudo atom " << g.q;
      EXPECT_DOUBLE_EQ(pacorr(g.q), g.pac) << "pseudo atom " << g.q;
      pse.insert(g.q);
    }
    for (int a = 1; a <= na; ++a) {
      if (pse.count(a) == 0) {
        EXPECT_EQ(nqa(a), 0) << "atom " << a;
        EXPECT_EQ(pacorr(a), 0.0) << "atom " << a;
      }
      EXPECT_EQ(ias(a), a);
      // The partner tables are symmetric.
      if (iap(a) > 0) EXPECT_EQ(iap(iap(a)), a);
      if (iapg(a) > 0) EXPECT_EQ(iapg(iapg(a)), a);
    }
    EXPECT_EQ(iqa.extent(1), 6);
  }
}

// Members of element 0 or below follow the others (nqa1 counts the first part); a pseudo
// atom whose members are all such has no carrying atom. Without pseudo atoms the member
// table keeps its 8 rows.
TEST(Pseudo, MembersOfPositiveElementFirst) {
  testsupport::handmol(
      {{"UNK", "1", {{"X", -1}, {"H1"}, {"Q1", 0}, {"C", 6}, {"Y", -2}, {"Q2", 0}}, {}}});
  testsupport::handbonds({{2, 4}});
  testsupport::handpse({{1, 3}, {2, 3}, {5, 6}});
  testsupport::handunits({{-1, 0, 1}});
  testsupport::handcoo({std::vector<std::array<double, 3>>(6, {0.0, 0.0, 0.0})});
  pseudo();
  EXPECT_EQ(members(3), (std::vector<int>{2, 1}));
  EXPECT_EQ(nqa1(3), 1);
  EXPECT_EQ(numpro(3), 2);
  EXPECT_EQ(iah(3), 4);
  EXPECT_EQ(members(6), (std::vector<int>{5}));
  EXPECT_EQ(nqa1(6), 0);
  EXPECT_EQ(iah(6), 0);
  EXPECT_EQ(numpro(1), 0);  // element below 0: its own (empty) member count
  EXPECT_EQ(iqa.extent(1), 2);

  testsupport::handmol({{"GLY", "1", {{"N", 7}, {"H"}, {"CA", 6}}, {}}});
  testsupport::handbonds({{1, 2}, {1, 3}});
  testsupport::handpse({});
  testsupport::handunits({{-1, 0, 1}});
  testsupport::handcoo({std::vector<std::array<double, 3>>(3, {0.0, 0.0, 0.0})});
  pseudo();
  EXPECT_EQ(iqa.extent(1), 8);
  EXPECT_EQ(numpro(1), 1);
  EXPECT_EQ(iah(2), 1);
}

TEST(PseudoDeathTest, PseudoAtomStandingForNothing) {
  testsupport::handmol({{"LYS", "12", {{"NZ", 7}, {"HZ1"}, {"QZ", 0}}, {}}});
  testsupport::handbonds({{1, 2}});
  testsupport::handpse({});
  testsupport::handunits({{-1, 0, 1}});
  testsupport::handcoo({std::vector<std::array<double, 3>>(3, {0.0, 0.0, 0.0})});
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        pseudo();
      },
      testing::ExitedWithCode(1),
      "\\*\\*\\* FATAL ERROR: Pseudo atom QZ LYS 12 does not represent other atoms\\.");
}

}  // namespace
}  // namespace korva
