// Pair expansion under the settings of "expand", and the geminal partners, over the molecule
// of protons.h after its pseudo atoms are set up.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "../support/handmol.h"
#include "../support/handtopo.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "molecule/expand.h"
#include "molecule/pseudo.h"
#include "protons.h"

namespace korva {
namespace {

using namespace korvadata;
using pairlist = std::vector<std::pair<int, int>>;

class ExpandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::protons();
    pseudo();
  }
  void TearDown() override { iexpnd = 1; }
};

pairlist listed(const Array2<int>& pairs, int n) {
  EXPECT_EQ(pairs.extent(1), 2);
  EXPECT_EQ(pairs.extent(2), n);
  pairlist l;
  for (int k = 1; k <= n; ++k) l.push_back({pairs(1, k), pairs(2, k)});
  return l;
}

TEST_F(ExpandTest, PairsInTheirOrder) {
  // Atoms: 3-5 HG11-13 (QG1 6), 8-10 HG21-23 (QG2 11), QQG 12, 14 HB2 and 15 HB3 (QB 16), 18
  // HD21 and 19 HD22.
  struct c {
    int iexp, a, b;
    pairlist want;
  } cases[] = {
      {0, 1, 13, {{1, 13}}},
      {2, 13, 1, {{13, 1}}},
      {0, 14, 6, {{14, 6}}},   // no expansion: the pseudo atom's own position
      {1, 14, 6, {{14, 3}, {14, 4}, {14, 5}}},
      {1, 6, 14, {{3, 14}, {4, 14}, {5, 14}}},
      {1, 6, 11, {{3, 8}, {3, 9}, {3, 10}, {4, 8}, {4, 9}, {4, 10}, {5, 8}, {5, 9}, {5, 10}}},
      {1, 12, 14, {{3, 14}, {4, 14}, {5, 14}, {8, 14}, {9, 14}, {10, 14}}},
      {1, 14, 18, {{14, 18}}},
      {1, 0, 6, {{0, 6}}},
      // the partners' pairs follow: (a, b), (a, pb), (pa, b), (pa, pb)
      {2, 14, 18, {{14, 18}, {14, 19}, {15, 18}, {15, 19}}},
      {2, 3, 18, {{3, 18}, {3, 19}}},
      {2, 14, 15, {{14, 15}}},  // two partners stay the one pair
      {2, 6, 14, {{3, 14}, {4, 14}, {5, 14}, {3, 15}, {4, 15}, {5, 15},
                  {8, 14}, {9, 14}, {10, 14}, {8, 15}, {9, 15}, {10, 15}}},
      {2, 6, 11, {{3, 8}, {3, 9}, {3, 10}, {4, 8}, {4, 9}, {4, 10}, {5, 8}, {5, 9}, {5, 10}}},
  };
  Array2<int> pairs{"pairs"};
  for (const c& t : cases) {
    iexpnd = t.iexp;
    int n = -1;
    expand(t.a, t.b, pairs, n);
    EXPECT_EQ(listed(pairs, n), t.want) << "expand " << t.iexp << ": " << t.a << ", " << t.b;
    if (t.iexp < 2) {
      expseu(t.a, t.b, pairs, n);
      EXPECT_EQ(listed(pairs, n), t.want) << "expseu " << t.iexp << ": " << t.a << ", " << t.b;
    }
  }
  // expseu never adds the partners.
  iexpnd = 2;
  int n = 0;
  expseu(14, 18, pairs, n);
  EXPECT_EQ(listed(pairs, n), (pairlist{{14, 18}}));
  // A pair assigned stereospecifically (negative partners) has no partner.
  iap(14) = -15;
  iap(15) = -14;
  expand(14, 18, pairs, n);
  EXPECT_EQ(listed(pairs, n), (pairlist{{14, 18}, {14, 19}}));
}

TEST(Expand, PseudoAtomWithoutRealMembersGivesNoPair) {
  testsupport::handmol({{"UNK", "1", {{"H1"}, {"Y", -2}, {"Q2", 0}}, {}}});
  testsupport::handbonds({});
  testsupport::handpse({{2, 3}});
  testsupport::handunits({{-1, 0, 1}});
  testsupport::handcoo({std::vector<std::array<double, 3>>(3, {0.0, 0.0, 0.0})});
  pseudo();
  Array2<int> pairs{"pairs"};
  int n = -1;
  expand(1, 3, pairs, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(pairs.extent(2), 0);
  expand(3, 3, pairs, n);
  EXPECT_EQ(n, 0);
}

TEST_F(ExpandTest, GeminalPartners) {
  Array<int> p{"partners"};
  stereo(p);
  ASSERT_EQ(p.size(), na);
  struct c {
    int atom, partner;
  } cases[] = {
      {2, 7},   {7, 2},   {6, 11}, {11, 6}, {3, 0},  {12, 0},  // isopropyl: carbons and methyls
      {14, 15}, {15, 14}, {13, 0},                             // methylene: its carbon has none
      {18, 19}, {19, 18}, {17, 0},                             // NH2 held fixed
      {23, 0},  {24, 0},  {22, 0},                             // NH2 turning freely
      {28, 29}, {29, 28}, {27, 31}, {31, 27},                  // symmetric ring positions
      {33, 0},  {32, 0},
  };
  for (const c& t : cases) EXPECT_EQ(p(t.atom), t.partner) << "atom " << t.atom;
  // A pair assigned stereospecifically has no geminal partner either.
  iap(14) = -15;
  iap(15) = -14;
  stereo(p);
  EXPECT_EQ(p(14), 0);
  EXPECT_EQ(p(15), 0);
  EXPECT_EQ(p(18), 19);
}

}  // namespace
}  // namespace korva
