// Distance statistics of atom and pseudo-atom pairs over selected structures of a small
// hand-made bundle, with the swap map and the settings of "expand".
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "../support/handmol.h"
#include "../support/handtopo.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "molecule/distab.h"

namespace korva {
namespace {

using namespace korvadata;

// The r^-6 sum of the distances with the exponent -1/6 in single precision.
double r6(std::initializer_list<double> r) {
  double s = 0.0;
  for (double x : r) s += std::pow(x, -6.0);
  return std::pow(s, -0.1666666716337204);
}

// 1 HA, 2-4 HB1-HB3 of the methyl QB 5, 6 Y (element -1) of the pseudo atom QY 7. In
// structure s HA lies at the origin, HB1 at x = s + 1, HB2 at y = s + 2, HB3 at z = s + 3 and
// QB at (s, s, s).
class DistabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::handmol({{"ALA", "1",
                           {{"HA"}, {"HB1"}, {"HB2"}, {"HB3"}, {"QB", 0}, {"Y", -1}, {"QY", 0}},
                           {}}});
    std::vector<std::vector<std::array<double, 3>>> xyz;
    for (double s = 0; s <= 3; ++s)
      xyz.push_back({{0, 0, 0}, {s + 1, 0, 0}, {0, s + 2, 0}, {0, 0, s + 3}, {s, s, s},
                     {5, 5, 5}, {5, 5, 5}});
    testsupport::handcoo(xyz);
    for (auto* a : {&nqa, &nqa1, &iap}) {
      ialo(*a, na, 0);
      a->fill(0);
    }
    ialo2(iqa, 3, na, 0, 0);
    nqa(5) = nqa1(5) = 3;
    for (int m = 1; m <= 3; ++m) iqa(m, 5) = m + 1;
    nqa(7) = 1;
    iqa(1, 7) = 6;
  }
  void TearDown() override { iexpnd = 1; }
  Array<double> d{"d"};
  double mean = -1, sd = -1, dmin = -1, dmax = -1;
};

TEST_F(DistabTest, PairsInEachSelectedStructure) {
  // Structures 3 and 1 selected, in this order; in structure 3 HB1 stands in for HB2.
  nsstr = 2;
  isstr(1) = 3;
  isstr(2) = 1;
  ias(3 + na * 3) = 2;
  struct c {
    int iexp, a, b;
    double d1, d2;  // structures 3 and 1
  } cases[] = {
      {1, 1, 2, r6({4.0}), r6({2.0})},                   // two real atoms
      {1, 1, 3, r6({4.0}), r6({3.0})},                   // through the swap map
      {1, 1, 5, r6({4.0, 4.0, 6.0}), r6({2.0, 3.0, 4.0})},  // a proton and a methyl
      {1, 5, 1, r6({4.0, 4.0, 6.0}), r6({2.0, 3.0, 4.0})},
      {0, 1, 5, r6({3.0 * std::sqrt(3.0)}), r6({std::sqrt(3.0)})},  // the pseudo atom itself
      {1, 1, 7, 0.0, 0.0},                               // no pair
      {1, 2, 3, 0.0, r6({std::sqrt(13.0)})},             // one atom in structure 3
  };
  for (const c& t : cases) {
    iexpnd = t.iexp;
    distab(t.a, t.b, d, mean, sd, dmin, dmax);
    SCOPED_TRACE(::testing::Message() << "expand " << t.iexp << ": " << t.a << ", " << t.b);
    ASSERT_GE(d.size(), 2);
    EXPECT_NEAR(d(1), t.d1, 1e-12);
    EXPECT_NEAR(d(2), t.d2, 1e-12);
    EXPECT_NEAR(mean, (t.d1 + t.d2) / 2, 1e-12);
    EXPECT_NEAR(sd, std::abs(t.d1 - t.d2) / 2, 1e-7);
    EXPECT_EQ(dmin, std::min(d(1), d(2)));
    EXPECT_EQ(dmax, std::max(d(1), d(2)));
  }
}

TEST_F(DistabTest, SameAtomOrNoStructureLeavesTheDistancesAlone) {
  ralo(d, 3, 0);
  d.fill(7.0);
  for (auto [a, b, n] : {std::array{2, 2, 3}, std::array{1, 2, 0}}) {
    nsstr = n;
    distab(a, b, d, mean, sd, dmin, dmax);
    EXPECT_EQ(mean, 0.0);
    EXPECT_EQ(sd, 0.0);
    EXPECT_EQ(dmin, 0.0);
    EXPECT_EQ(dmax, 0.0);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(d(k), 7.0);
  }
}

}  // namespace
}  // namespace korva
