// Combining restraints: which candidates are paired into which new restraints, with the
// residue of each atom set by hand (atom a in residue a), so that the keys are known.
#include "distances/combin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../support/capture.h"
#include "../support/library.h"
#include "../support/selmol.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/dcogroup.h"
#include "core/korvadata.h"
#include "core/register.h"
#include "lang/hooks.h"

namespace korva {
namespace {

using namespace korvadata;

class CombinTest : public ::testing::Test {
 protected:
  // The hand-filled molecule lacks what a built one has: none is taken over from an
  // earlier case, and none is left behind.
  void SetUp() override {
    testsupport::nomol();
    testsupport::store();
    inivar();
    clrerr();
    msgdata::infos = msgdata::infof = 3;
    regcore();
    testsupport::selmol();
    for (int a = 1; a <= na; ++a) iar(a) = a;
    nr = na;
    ndco = 0;
  }
  void TearDown() override {
    clrerr();
    ndco = 0;
    testsupport::nomol();
  }

  // Appends a single restraint a-b of bound b and support s.
  static void restr(int a, int b, double bnd, double s = 0.0) {
    alodco(ndco + 1, 10);
    inidco(++ndco);
    idcoa(1, ndco) = a;
    idcoa(2, ndco) = b;
    dco(ndco) = bnd;
    supdco(ndco) = s;
    dcopoi();
  }

  static std::string comb(int distance, int combination, int sort, bool equal, double lo,
                          double hi, double weightkeep) {
    Array<bool> sel{"sel"};
    lalo(sel, ndco, 0);
    sel.fill(true);
    testsupport::capture c;
    combin(sel, distance, combination, sort, equal, lo, hi, weightkeep);
    return c.stop();
  }

  // The restraints from entry first on, each as the first atoms of its entries.
  static std::vector<std::vector<int>> groups(int first) {
    std::vector<std::vector<int>> g;
    for (int i = first; i <= ndco; i += indco(i)) {
      g.emplace_back();
      for (int m = 0; m < indco(i); ++m) g.back().push_back(idcoa(1, i + m));
    }
    return g;
  }
};

using grp = std::vector<std::vector<int>>;

TEST_F(CombinTest, FourFourPairsQuartersOfTheRanking) {
  // Candidate r (atoms r, r + 10) has the support 9 - r: the ranking is 1..8.
  for (bool equal : {false, true}) {
    ndco = 0;
    for (int r = 1; r <= 8; ++r) restr(r, r + 10, 4.0, 9 - r);
    EXPECT_EQ(comb(1, 1, 2, equal, 0.0, 1e10, -1.0),
              "    8 restraints: 0 unchanged, 8 combined, 0 deleted.\n");
    // Groups g = 1, 2 of n = 2: A = g, B = 2 + g, C = 7 - g, D = 9 - g.
    const grp want = equal ? grp{{3, 8}, {1, 6}, {1, 8}, {3, 6}, {4, 7}, {2, 5}, {2, 7}, {4, 5}}
                           : grp{{1, 3}, {1, 6}, {1, 8}, {3, 6}, {2, 4}, {2, 5}, {2, 7}, {4, 5}};
    EXPECT_EQ(groups(1), want) << equal;
  }
}

TEST_F(CombinTest, TwoOneByLocalityAndTheSupportRange) {
  // Separations 12, 8, 11 and 11 (rank with 8), 1, and a quality factor of 1.5.
  restr(1, 13, 4.0);
  restr(2, 10, 4.0);
  restr(3, 14, 4.0);
  restr(4, 15, 4.0);
  restr(5, 6, 4.0);
  restr(6, 20, 4.0);
  qfdco(6) = 1.5;
  // Keys 100000 - s + (a + b) / (2 nr): 5-6 first; then 4-15, 3-14, 2-10 by their residue
  // sums; 1-13 last. The first of five is left over; 4-15 with 1-13, 3-14 with 2-10.
  EXPECT_EQ(comb(1, 2, 1, false, 0.0, 1e10, -1.0),
            "    5 restraints: 1 unchanged, 4 combined, 0 deleted.\n");
  EXPECT_EQ(groups(1), (grp{{5}, {4, 1}, {3, 2}}));
  const double b = std::pow(2.0 * std::pow(4.0, -6.0), static_cast<double>(-1.0f / 6.0f));
  EXPECT_DOUBLE_EQ(dco(2), b);
  EXPECT_NEAR(b, 3.5636, 5e-5);

  // Keys below the support range are deleted, at or above it kept.
  ndco = 0;
  for (int r = 1; r <= 4; ++r) restr(r, r + 10, 4.0, r);
  EXPECT_EQ(comb(3, 2, 2, false, 2.0, 4.0, -1.0),
            "    4 restraints: 1 unchanged, 2 combined, 1 deleted.\n");
  EXPECT_EQ(groups(1), (grp{{4}, {3, 2}}));
  EXPECT_EQ(dco(2), 4.0);  // dmax
}

TEST_F(CombinTest, WeightKeepAndKinds) {
  // Two lower and three upper limits: each kind pairs within itself and keeps its sign.
  restr(1, 11, 4.0, 5);
  restr(2, 12, -3.0, 4);
  restr(3, 13, 5.0, 3);
  restr(4, 14, -2.0, 2);
  restr(5, 15, 6.0, 1);
  EXPECT_EQ(comb(2, 2, 2, false, 0.0, 1e10, 0.5),
            "    5 restraints: 1 unchanged, 4 combined, 0 deleted.\n");
  // All five stay with half their weight; the new ones get the weight 1 of their parts.
  ASSERT_EQ(ndco, 9);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(weidco(i), 0.5) << i;
  EXPECT_EQ(groups(6), (grp{{3, 5}, {2, 4}}));
  const float e = -1.0f / 6.0f;
  EXPECT_DOUBLE_EQ(dco(6), std::pow(0.5 * (std::pow(5.0, -6.0) + std::pow(6.0, -6.0)),
                                    static_cast<double>(e)));
  EXPECT_DOUBLE_EQ(dco(8), -std::pow(0.5 * (std::pow(3.0, -6.0) + std::pow(2.0, -6.0)),
                                     static_cast<double>(e)));
  for (int i = 6; i <= 9; ++i) EXPECT_EQ(weidco(i), 1.0) << i;
  EXPECT_EQ(dco(7), 0.0);
  EXPECT_EQ(dco(9), 0.0);
}

}  // namespace
}  // namespace korva
