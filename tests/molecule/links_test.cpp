// Covalent links over small hand-filled molecules: disulfides read with the sequence, ring
// bonds cut by the tree, the layers of links that share atoms or neighbours, free thiols, a
// fifth partner refused, and a repeated set-up.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../support/capture.h"
#include "../support/handmol.h"
#include "base/msg.h"
#include "core/korvadata_molecule.h"
#include "molecule/drange.h"
#include "molecule/links.h"

namespace korva {
namespace {

using testsupport::handres;
using namespace korvadata;

// The bonds, the axes of the rigid units 1..n (second and third defining atom) and the
// links read with the sequence, over a molecule laid down by handmol. Columns -1 and 0 of
// ida are the base of the tree.
void topology(const std::vector<std::pair<int, int>>& bonds,
              const std::vector<std::pair<int, int>>& axes,
              const std::vector<std::pair<int, int>>& read) {
  ialo(nbond, na, 0);
  ialo2(ibond, 4, na, 0, 0);
  ialo(nalik, na, 0);
  nbond.fill(0);
  ibond.fill(0);
  nalik.fill(0);
  for (auto [a, b] : bonds) {
    ibond(++nbond(a), a) = b;
    ibond(++nbond(b), b) = a;
  }
  const int nu = static_cast<int>(axes.size());
  ialo2l(ida, 4, -1, nu, 0, 0);
  ida.fill(0);
  ida(2, -1) = -1;
  ida(3, -1) = 0;
  ida(2, 0) = 0;
  ida(3, 0) = 1;
  for (int u = 1; u <= nu; ++u) {
    ida(2, u) = axes[u - 1].first;
    ida(3, u) = axes[u - 1].second;
  }
  nlink = nlink0 = static_cast<int>(read.size());
  ialo2(ialink, 2, nlink, 0, 0);
  for (int l = 1; l <= nlink; ++l) {
    ialink(1, l) = read[l - 1].first;
    ialink(2, l) = read[l - 1].second;
  }
  malik = 0;
  isbond.release();
  icntct.release();
}

// n cysteines N CA CB SG, joined CA(k) - N(k+1); the side chain of cysteine k turns about
// CA-CB (unit k), which moves SG. Atom 1 lies in unit -1, the others of the main chain in 0.
void cysteines(int n, const std::vector<std::pair<int, int>>& read) {
  std::vector<handres> res;
  std::vector<std::pair<int, int>> bonds, axes;
  for (int k = 1; k <= n; ++k) {
    res.push_back({"CYS", std::to_string(k),
                   {{"N", 7, k == 1 ? -1 : 0}, {"CA", 6, 0}, {"CB", 6, 0}, {"SG", 16, k}},
                   {"chi1"}});
    int a = 4 * (k - 1);
    bonds.insert(bonds.end(), {{a + 1, a + 2}, {a + 2, a + 3}, {a + 3, a + 4}});
    if (k > 1) bonds.push_back({a - 2, a + 1});
    axes.push_back({a + 2, a + 3});
  }
  testsupport::handmol(res);
  topology(bonds, axes, read);
}

std::vector<int> partners(int a) {
  std::vector<int> v;
  for (int k = 1; k <= 4; ++k) v.push_back(ibond(k, a));
  return v;
}

class Links : public ::testing::Test {
 protected:
  void SetUp() override { clrerr(); }
  void TearDown() override { clrerr(); }
};

TEST_F(Links, DisulfideJoinsTheSulfursInLayerOne) {
  cysteines(2, {{8, 4}});  // either order in the record
  links();
  EXPECT_FALSE(haverr());
  EXPECT_EQ(nlink, 1);
  EXPECT_EQ(malik, 1);
  EXPECT_EQ(partners(4), (std::vector<int>{3, 8, 0, 0}));
  EXPECT_EQ(partners(8), (std::vector<int>{4, 7, 0, 0}));
  EXPECT_EQ(nbond(4), 2);
  EXPECT_EQ(nbond(8), 2);
  ASSERT_EQ(isbond.extent(1), 1);
  ASSERT_EQ(isbond.extent(2), na);
  for (int a = 1; a <= na; ++a) {
    SCOPED_TRACE("atom " + std::to_string(a));
    const bool link = a == 4 || a == 8, near = a == 3 || a == 7;
    EXPECT_EQ(isbond(1, a), link ? 1 : ownlab + a);
    EXPECT_EQ(icntct(1, a), link ? 1 : near ? -1 : ownlab + a);
    EXPECT_EQ(nalik(a), link || near ? 1 : 0);
  }
}

TEST_F(Links, FreeThiolsShareOneLabel) {
  cysteines(4, {{4, 8}});
  links();
  EXPECT_EQ(nlink, 1);
  EXPECT_EQ(malik, 1);
  // SG 12 and 16 are free: label nlink + 1 = 2, their CB -2; nlink does not grow.
  for (int s : {12, 16}) {
    EXPECT_EQ(isbond(1, s), 2);
    EXPECT_EQ(icntct(1, s), 2);
    EXPECT_EQ(icntct(1, s - 1), -2);
    EXPECT_EQ(nalik(s), 1);
    EXPECT_EQ(nalik(s - 1), 1);
    EXPECT_EQ(nbond(s), 1);
  }
  EXPECT_EQ(isbond(1, 4), 1);

  // Without any link, free thiols alone create layer 1.
  cysteines(2, {});
  links();
  EXPECT_EQ(nlink, 0);
  EXPECT_EQ(malik, 1);
  EXPECT_EQ(isbond(1, 4), 1);
  EXPECT_EQ(isbond(1, 8), 1);
  EXPECT_EQ(icntct(1, 3), -1);
}

TEST_F(Links, NothingToLinkLeavesNoLayer) {
  testsupport::handmol({{"ALA", "1", {{"N", 7, -1}, {"CA", 6}, {"CB", 6, 1}}, {"x"}}});
  topology({{1, 2}, {2, 3}}, {{1, 2}}, {});
  links();
  EXPECT_EQ(nlink, 0);
  EXPECT_EQ(malik, 0);
  for (int a = 1; a <= na; ++a) EXPECT_EQ(nalik(a), 0);
}

TEST_F(Links, LayersOfSharedAndIndependentLinks) {
  struct c {
    const char* what;
    std::vector<std::pair<int, int>> read;
    std::vector<int> layer;  // nalik of each link's lower atom after the links
    int malik;
  } cases[] = {
      {"independent", {{4, 8}, {12, 16}}, {1, 1}, 1},
      {"sharing an atom", {{4, 8}, {8, 12}}, {1, 2}, 2},
      // CB 3 is a neighbour of SG 4: the second link lands above the first.
      {"at a neighbour", {{4, 8}, {3, 12}}, {1, 2}, 2},
      {"three in a row", {{4, 8}, {8, 12}, {12, 16}}, {1, 2, 3}, 3},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    cysteines(4, k.read);
    links();
    EXPECT_FALSE(haverr());
    EXPECT_EQ(malik, k.malik);
    for (int l = 1; l <= nlink; ++l) {
      int i = std::min(ialink(1, l), ialink(2, l)), j = std::max(ialink(1, l), ialink(2, l));
      int lay = k.layer[l - 1];
      EXPECT_EQ(isbond(lay, i), l);
      EXPECT_EQ(isbond(lay, j), l);
      // Within one layer no atom carries the labels of two links.
      for (int m = 1; m <= malik; ++m)
        if (m != lay) EXPECT_NE(isbond(m, i), l);
    }
  }
}

// A five-membered ring N-CA-CB-CG-CD-N whose closing bond joins the base to the unit of
// the side-chain angle: the tree cut it, so it becomes a link; the atoms are bonded already,
// with the partners in library order (CD lists CG before N), and no list changes.
TEST_F(Links, RingBondCutByTheTree) {
  testsupport::handmol({{"PRO", "1",
                         {{"N", 7, -1}, {"CA", 6}, {"CB", 6, 1}, {"CG", 6, 1}, {"CD", 6, 1}},
                         {"chi1"}}});
  topology({{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}}, {{2, 3}}, {});
  EXPECT_TRUE(vardis(1, 5));
  EXPECT_FALSE(vardis(2, 3));  // the rotation bond
  EXPECT_FALSE(vardis(4, 5));  // one unit
  links();
  ASSERT_EQ(nlink, 1);
  EXPECT_EQ(ialink(1, 1), 1);
  EXPECT_EQ(ialink(2, 1), 5);
  EXPECT_EQ(partners(1), (std::vector<int>{2, 5, 0, 0}));
  EXPECT_EQ(partners(5), (std::vector<int>{4, 1, 0, 0}));
  EXPECT_EQ(nbond(5), 2);
  EXPECT_EQ(icntct(1, 2), -1);
  EXPECT_EQ(icntct(1, 4), -1);
  EXPECT_EQ(isbond(1, 3), ownlab + 3);
}

TEST_F(Links, FifthPartnerIsRefusedAndTheRestGoesOn) {
  // SG 4 carries three extra hand-made partners, so the link to SG 8 would be its fifth.
  cysteines(4, {{4, 8}, {12, 16}});
  nbond(4) = 4;
  ibond(1, 4) = 1;
  ibond(2, 4) = 3;
  ibond(3, 4) = 5;
  ibond(4, 4) = 9;
  testsupport::capture out;
  links();
  std::string text = out.stop();
  EXPECT_TRUE(haverr());
  EXPECT_EQ(text, "*** ERROR: Too many connectivities for SG\n");
  EXPECT_EQ(partners(4), (std::vector<int>{1, 3, 5, 9}));
  EXPECT_EQ(partners(8), (std::vector<int>{4, 7, 0, 0}));  // the other side is entered
  EXPECT_EQ(partners(12), (std::vector<int>{11, 16, 0, 0}));
  EXPECT_EQ(partners(16), (std::vector<int>{12, 15, 0, 0}));
}

TEST_F(Links, RepeatedAfterResettingTheCountGivesTheSameList) {
  auto ring = [] {
    testsupport::handmol({{"PRO", "1",
                           {{"N", 7, -1}, {"CA", 6}, {"CB", 6, 1}, {"CG", 6, 1}, {"CD", 6, 1},
                            {"SG", 16, 1}, {"SX", 16, 2}},
                           {"chi1", "x"}}});
    topology({{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}, {2, 7}, {3, 6}}, {{2, 3}, {2, 7}},
             {{6, 7}});
  };
  ring();
  links();
  std::vector<int> first;
  for (int l = 1; l <= nlink; ++l) first.insert(first.end(), {ialink(1, l), ialink(2, l)});
  EXPECT_EQ(first, (std::vector<int>{6, 7, 1, 5}));
  ring();  // the build again: bonds as before, nlink back to nlink0
  links();
  std::vector<int> second;
  for (int l = 1; l <= nlink; ++l) second.insert(second.end(), {ialink(1, l), ialink(2, l)});
  EXPECT_EQ(second, first);
}

}  // namespace
}  // namespace korva
