// The geometry routines against known values: distances, bond and torsion angles, r^-6
// sums, distance statistics over the selected structures, torsion angles of the molecule's
// angles, the circular statistics of angle values and the cross product.
#include "molecule/geom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "base/limits.h"
#include "base/msg.h"
#include "core/korvadata.h"

namespace korva {
namespace {

using namespace korvadata;

constexpr double pi = std::numbers::pi;
constexpr double deg = pi / 180.0;

// A store of na atoms and nd angles with nstr stored structures besides the current one,
// every position at the origin.
void fresh(int natoms, int nangles, int nstr) {
  dshook = {};
  na = natoms;
  nd = nangles;
  dstroy();
  alostr(nstr, 0);
  coo.fill(0.0);
  ialo2l(ida, 4, -1, nd, 0, 0);
  ialo(ias, na * (nstr + 1), 0);
  for (int k = 1; k <= ias.ubound(); ++k) ias(k) = (k - 1) % na + 1;
  ndfree = nd;
  ida1 = ida4 = 0;
  dcorr1 = dcorr4 = 0.0;
}

void put(int a, int s, double x, double y, double z) {
  coo(1, a + na * s) = x;
  coo(2, a + na * s) = y;
  coo(3, a + na * s) = z;
}

TEST(Geom, TorsionOfFourPoints) {
  struct tcase {
    const char* what;
    double p[4][3];
    double want;
  } cases[] = {
      {"fourth bond up", {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}}, -pi / 2},
      {"fourth bond down", {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, -1}}, pi / 2},
      {"cis", {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 0.0},
      {"trans", {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {-1, 1, 0}}, pi},
      {"60 degrees, bond lengths other than 1",
       {{2, 0, 0}, {0, 0, 0}, {0, 3, 0}, {0.5 * 0.7, 3.5, -std::sqrt(0.75) * 0.7}},
       60.0 * deg},
  };
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(tor(c.p[0], c.p[1], c.p[2], c.p[3]), c.want, 1e-12);
  }
  const double l[4][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}};
  EXPECT_TRUE(std::isnan(tor(l[0], l[1], l[2], l[3])));
  EXPECT_TRUE(std::isnan(tor(l[3], l[2], l[1], l[0])));
}

TEST(Geom, DistancesAndBondAngles) {
  fresh(4, 1, 1);
  put(1, 0, 0, 0, 0);
  put(2, 0, 3, 4, 0);
  put(3, 0, 6, 8, 0);
  put(4, 0, 0, 0, 2);
  put(1, 1, 1, 1, 1);  // structure 1: atom 1 elsewhere
  EXPECT_DOUBLE_EQ(cdist(1, 2, 0), 5.0);
  EXPECT_DOUBLE_EQ(cdist2(1, 2, 0), 25.0);
  EXPECT_DOUBLE_EQ(cdist(2, 1, 0), 5.0);
  EXPECT_DOUBLE_EQ(cdist2(1, 4, 1), 3.0);
  struct bcase {
    const char* what;
    int a, b, c;
    double want;
  } cases[] = {
      {"straight line", 1, 2, 3, pi},
      {"folded back onto itself", 1, 3, 2, 0.0},
      {"right angle", 2, 1, 4, pi / 2},
      {"first atom on the middle one", 1, 1, 2, undefx},
      {"third atom on the middle one", 2, 1, 1, undefx},
  };
  for (const bcase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(bang(c.a, c.b, c.c, 0), c.want, 1e-7);
  }
  EXPECT_EQ(bang(1, 1, 2, 0), undefx);
}

TEST(Geom, InverseSixthPowerSums) {
  fresh(4, 1, 1);
  put(1, 0, 0, 0, 0);
  put(2, 0, 3, 0, 0);
  put(3, 0, 0, 3, 0);
  put(4, 0, 0, 0, 0);  // on atom 1
  put(2, 1, 2, 0, 0);  // structure 1
  const std::vector<int> one = {1, 2}, two = {1, 2, 1, 3}, self = {1, 2, 3, 3},
                         same = {1, 2, 1, 4};
  EXPECT_EQ(dr6sum(one.data(), 0, 0, 0), 0.0);
  // The exponent -1/6 is single precision: 3 within its rounding.
  EXPECT_NEAR(dr6sum(one.data(), 1, 0, 0), 3.0, 3e-7);
  EXPECT_NEAR(dr6sum(one.data(), 1, 1, 0), 2.0, 2e-7);
  EXPECT_NEAR(dr6sum(two.data(), 2, 0, 0), 3.0 * std::pow(2.0, -1.0 / 6.0), 3e-7);
  EXPECT_EQ(dr6sum(self.data(), 2, 0, 0), 0.0);
  // Two atoms at one position: an infinite term, the result 0.
  EXPECT_EQ(dr6sum(same.data(), 2, 0, 0), 0.0);
  // The swap map: atom 2 stands for atom 3 and atom 3 for atom 2 in structure 0.
  ias(2) = 3;
  ias(3) = 2;
  const std::vector<int> sw = {2, 3};
  EXPECT_NEAR(dr6sum(sw.data(), 1, 0, 0), std::sqrt(18.0), 1e-6);
  ias(3) = 3;  // now both stand for atom 3
  EXPECT_EQ(dr6sum(sw.data(), 1, 0, 1), 0.0);
  EXPECT_NEAR(dr6sum(sw.data(), 1, 0, 0), std::sqrt(18.0), 1e-6);
}

TEST(Geom, DistanceStatisticsOverSelectedStructures) {
  fresh(2, 1, 3);
  put(2, 1, 2, 0, 0);
  put(2, 2, 0, 4, 0);
  put(2, 3, 0, 0, 9);
  double mean, sd, dmin, dmax;
  nsstr = 0;
  mdist(1, 2, mean, sd, dmin, dmax);
  EXPECT_EQ(mean, 0.0);
  EXPECT_EQ(sd, 0.0);
  EXPECT_EQ(dmin, 100000002004087734272.0);
  EXPECT_EQ(dmax, 0.0);
  nsstr = 1;
  isstr(1) = 2;
  mdist(1, 2, mean, sd, dmin, dmax);
  EXPECT_DOUBLE_EQ(mean, 4.0);
  EXPECT_EQ(sd, 0.0);
  EXPECT_DOUBLE_EQ(dmin, 4.0);
  EXPECT_DOUBLE_EQ(dmax, 4.0);
  nsstr = 2;
  isstr(1) = 1;
  isstr(2) = 2;
  mdist(1, 2, mean, sd, dmin, dmax);
  EXPECT_DOUBLE_EQ(mean, 3.0);
  EXPECT_NEAR(sd, 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(dmin, 2.0);
  EXPECT_DOUBLE_EQ(dmax, 4.0);
  // Structure 3 without a position of atom 1 is left out; with it alone there is no
  // distance, never the 0 of two markers at one place.
  put(1, 3, undefx, undefx, undefx);
  put(2, 3, undefx, undefx, undefx);
  nsstr = 3;
  isstr(3) = 3;
  int m = 0;
  mdist(1, 2, mean, sd, dmin, dmax, &m);
  EXPECT_EQ(m, 2);
  EXPECT_DOUBLE_EQ(mean, 3.0);
  EXPECT_DOUBLE_EQ(dmax, 4.0);
  nsstr = 1;
  isstr(1) = 3;
  mdist(1, 2, mean, sd, dmin, dmax, &m);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(mean, undefx);
  EXPECT_EQ(dmax, 0.0);
}

// Pairs with an atom without position add no term; with none left there is no distance.
TEST(Geom, InverseSixthPowerSumsWithoutPositions) {
  fresh(3, 1, 0);
  put(2, 0, 3, 0, 0);
  put(3, 0, 1.0e8, 0, 0);
  const std::vector<int> mixed = {1, 2, 1, 3}, none = {1, 3};
  EXPECT_NEAR(dr6sum(mixed.data(), 2, 0, 0), 3.0, 3e-7);
  EXPECT_EQ(dr6sum(none.data(), 1, 0, 0), undefx);
  put(1, 0, undefx, undefx, undefx);
  put(3, 0, undefx, undefx, undefx);
  EXPECT_EQ(dr6sum(none.data(), 1, 0, 0), undefx);
}

TEST(Geom, TorsionAnglesOfTheMolecule) {
  fresh(6, 2, 1);
  // Angle 1 over atoms 0 (before the chain), 1, 2, 3; angle 2 over 2, 3, 4 and one past
  // the chain.
  ida(1, 1) = 0;
  ida(2, 1) = 1;
  ida(3, 1) = 2;
  ida(4, 1) = 3;
  ida(1, 2) = 2;
  ida(2, 2) = 3;
  ida(3, 2) = 4;
  ida(4, 2) = na + 1;
  put(1, 0, 0, 0, 0);
  put(2, 0, 0, 1, 0);
  put(3, 0, 0, 1, 1);
  put(4, 0, 0, 2, 1);
  put(5, 0, 1, 0, 0);
  put(6, 0, 1, 2, 1);
  ida1 = 5;  // torsion 5-1-2-3: -pi/2
  ida4 = 6;  // torsion 2-3-4-6: -pi/2
  dcorr1 = 0.25;
  dcorr4 = 0.5;
  ndfree = 2;
  EXPECT_NEAR(calang(1, 0), -pi / 2 - 0.25, 1e-12);
  EXPECT_NEAR(calang(2, 0), -pi / 2 - 0.5, 1e-12);
  // The fourth atom's correction belongs to the last rotatable angle only.
  ndfree = 3;
  EXPECT_NEAR(calang(2, 0), -pi / 2, 1e-12);
  // Exactly 1.0E10 marks an undefined atom, a larger x does not.
  coo(1, 4) = 1.0e10;
  EXPECT_EQ(calang(2, 0), undefx);
  coo(1, 4) = 2.0e10;
  EXPECT_NE(calang(2, 0), undefx);
  coo(1, 5) = 1.0e10;
  EXPECT_EQ(calang(1, 0), undefx);
}

TEST(Geom, CircularStatistics) {
  struct acase {
    const char* what;
    std::vector<double> v;  // degrees
    bool fold;
    double mean, sd, mean1, mean2, sd2;  // degrees; 999 no split
    std::vector<int> cluster;
    std::vector<double> out;  // values after the call, degrees (empty: unchanged)
  } cases[] = {
      {"one value, wrapped", {370.0}, false, 10.0, 0.0, 999, 999, 999, {0}, {}},
      {"all within 45 degrees", {10.0, 30.0, 50.0}, false, 30.0, std::sqrt(800.0 / 3), 999,
       999, 999, {0, 0, 0}, {}},
      {"either side of 180", {170.0, -170.0}, false, 180.0, 10.0, 999, 999, 999, {0, 0}, {}},
      {"0 and 90", {0.0, 90.0}, false, 45.0, 45.0, 0.0, 90.0, 0.0, {1, 2}, {}},
      {"three at 0, two at 180", {0.0, 180.0, 0.0, 180.0, 0.0}, false, 0.0,
       std::sqrt(2 * 180.0 * 180.0 / 5), 0.0, 180.0, 0.0, {1, 2, 1, 2, 1}, {}},
      {"the larger cluster first", {180.0, 0.0, 180.0, 0.0, 180.0}, false, 180.0,
       std::sqrt(2 * 180.0 * 180.0 / 5), 180.0, 0.0, 0.0, {1, 2, 1, 2, 1}, {}},
      {"folded by pi", {10.0, 190.0}, true, 10.0, 0.0, 999, 999, 999, {0, 0}, {10.0, 10.0}},
  };
  for (const acase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> v;
    for (double x : c.v) v.push_back(x * deg);
    const std::vector<double> before = v;
    const int n = static_cast<int>(v.size());
    std::vector<int> cl(n, -5);
    double mean, sd, m1, m2, sd2;
    angave(v.data(), n, mean, sd, m1, m2, sd2, cl.data(), c.fold);
    // 180 and -180 degrees are one direction.
    EXPECT_NEAR(std::cos(mean - c.mean * deg), 1.0, 1e-12);
    EXPECT_NEAR(sd, c.sd * deg, 1e-7);
    if (c.mean1 == 999) {
      EXPECT_EQ(m1, 999.0);
      EXPECT_EQ(m2, 999.0);
      EXPECT_EQ(sd2, 999.0);
    } else {
      EXPECT_NEAR(std::cos(m1 - c.mean1 * deg), 1.0, 1e-12);
      EXPECT_NEAR(std::cos(m2 - c.mean2 * deg), 1.0, 1e-12);
      EXPECT_NEAR(sd2, c.sd2 * deg, 1e-7);
    }
    EXPECT_EQ(cl, c.cluster);
    for (int k = 0; k < n; ++k)
      EXPECT_NEAR(v[k], c.out.empty() ? before[k] : c.out[k] * deg, 1e-12);
  }
  // No value: nothing is written.
  double mean = 7, sd = 7, m1 = 7, m2 = 7, sd2 = 7;
  int cl = 7;
  angave(nullptr, 0, mean, sd, m1, m2, sd2, &cl, true);
  EXPECT_EQ(mean + sd + m1 + m2 + sd2, 35.0);
  EXPECT_EQ(cl, 7);
}

TEST(Geom, CrossProductIntoItsOwnInput) {
  double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
  const double want[3] = {-3, 6, -3};
  double c[3];
  crossp(a, b, c);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(c[k], want[k]);
  crossp(a, b, a);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k], want[k]);
  double a2[3] = {1, 2, 3};
  crossp(a2, b, b);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(b[k], want[k]);
  const double e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0};
  const auto e3 = crossp(e1, e2);
  EXPECT_EQ(e3[0], 0.0);
  EXPECT_EQ(e3[1], 0.0);
  EXPECT_EQ(e3[2], 1.0);
}

}  // namespace
}  // namespace korva
