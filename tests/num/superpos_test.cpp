// Optimal superposition: the RMSD against an independent quaternion fit, rigid copies laid
// on top of each other, mirror images fitted by a proper rotation, the small and degenerate
// sets, and the modes that move the points or further points.
#include "num/superpos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "../support/capture.h"
#include "../support/kabsch.h"
#include "base/msgdata.h"

namespace korva {
namespace {

using testsupport::point;

Array2<double> pts(const std::vector<point>& p, int extra = 0) {
  Array2<double> a("pts");
  ralo2(a, 3, static_cast<int>(p.size()) + extra, 0, 0);
  for (int i = 0; i < static_cast<int>(p.size()); ++i)
    for (int k = 0; k < 3; ++k) a(k + 1, i + 1) = p[i][k];
  return a;
}

std::vector<point> cloud(int n, unsigned seed, double scale = 5.0) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-scale, scale);
  std::vector<point> p(n);
  for (auto& q : p) q = {u(g) + 40.0, u(g) - 70.0, u(g) + 10.0};
  return p;
}

// Rotation about a unit axis by an angle, then a shift.
std::vector<point> moved(const std::vector<point>& p, point ax, double ang, point t) {
  double c = std::cos(ang), s = std::sin(ang), v = 1.0 - c;
  const double x = ax[0], y = ax[1], z = ax[2];
  double r[3][3] = {{c + x * x * v, x * y * v - z * s, x * z * v + y * s},
                    {y * x * v + z * s, c + y * y * v, y * z * v - x * s},
                    {z * x * v - y * s, z * y * v + x * s, c + z * z * v}};
  std::vector<point> q(p.size());
  for (std::size_t i = 0; i < p.size(); ++i)
    for (int k = 0; k < 3; ++k)
      q[i][k] = r[k][0] * p[i][0] + r[k][1] * p[i][1] + r[k][2] * p[i][2] + t[k];
  return q;
}

double maxdiff(const Array2<double>& a, const Array2<double>& b, int n) {
  double d = 0.0;
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= 3; ++k) d = std::fmax(d, std::fabs(a(k, i) - b(k, i)));
  return d;
}

class Superpos : public testing::Test {
 protected:
  void SetUp() override {
    msgdata::infos = 3;
    msgdata::erflag = false;
  }
};

TEST_F(Superpos, RmsdAgreesWithAnIndependentFit) {
  struct {
    int n;
    unsigned seed;
    double noise;
  } cases[] = {{4, 1, 0.3}, {7, 2, 1.0}, {50, 3, 0.5}, {1231, 4, 2.0}};
  for (auto& c : cases) {
    auto x = cloud(c.n, c.seed);
    auto y = moved(x, {0.6, 0.0, 0.8}, 1.1, {3.0, -2.0, 7.0});
    std::mt19937 g(c.seed + 100);
    std::normal_distribution<double> e(0.0, c.noise);
    for (auto& q : y)
      for (double& v : q) v += e(g);
    Array2<double> ax = pts(x), ay = pts(y);
    double r = rmsd(ax, ay, c.n, 0);
    EXPECT_NEAR(r, testsupport::kabsch(x, y), 1e-6) << c.n;
    EXPECT_GT(r, 0.0);
    EXPECT_EQ(maxdiff(ax, pts(x), c.n), 0.0) << "mode 0 writes nothing";
    // Mode -1: the fitted copy lies at the returned RMSD from y.
    rmsd(ax, ay, c.n, -1);
    double s = 0.0;
    for (int i = 1; i <= c.n; ++i)
      for (int k = 1; k <= 3; ++k) s += (ax(k, i) - ay(k, i)) * (ax(k, i) - ay(k, i));
    EXPECT_NEAR(std::sqrt(s / c.n), r, 1e-6);
  }
}

TEST_F(Superpos, RigidCopyFallsOntoTheReference) {
  auto x = cloud(20, 7);
  auto y = moved(x, {0.0, 1.0, 0.0}, -2.5, {-10.0, 4.0, 1.5});
  Array2<double> ax = pts(x), ay = pts(y);
  EXPECT_NEAR(rmsd(ax, ay, 20, -1), 0.0, 1e-6);
  EXPECT_LT(maxdiff(ax, ay, 20), 1e-6);
  Array2<double> same = pts(x);
  EXPECT_NEAR(rmsd(same, pts(x), 20, -1), 0.0, 1e-9);
  EXPECT_LT(maxdiff(same, pts(x), 20), 1e-9);
}

TEST_F(Superpos, MirrorImageIsFittedByAProperRotation) {
  auto x = cloud(12, 9);
  std::vector<point> y = x;
  for (auto& q : y) q[2] = -q[2];
  Array2<double> ax = pts(x), ay = pts(y);
  double r = rmsd(ax, ay, 12, 0);
  EXPECT_GT(r, 0.5);
  EXPECT_NEAR(r, testsupport::kabsch(x, y), 1e-6);
}

TEST_F(Superpos, ThreePointsGiveZeroAndMoveNothing) {
  auto x = cloud(3, 11);
  auto y = moved(x, {1.0, 0.0, 0.0}, 0.7, {1.0, 1.0, 1.0});
  for (int mode : {-1, 0, 1}) {
    Array2<double> ax = pts(x, 1), ay = pts(y);
    ax(1, 4) = 5.0;
    Array2<double> before = ax;
    EXPECT_EQ(rmsd(ax, ay, 3, mode, ax, 4), 0.0);
    EXPECT_EQ(maxdiff(ax, before, 4), 0.0);
  }
}

TEST_F(Superpos, CoplanarPointsWarnAndStillGiveTheRmsd) {
  std::vector<point> x = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1.2, 0}, {0.3, 0.4, 0}};
  auto y = moved(x, {0.0, 0.0, 1.0}, 0.4, {2.0, 0.0, 0.0});
  y[4][2] += 0.2;
  Array2<double> ax = pts(x), ay = pts(y);
  testsupport::capture out;
  double r = rmsd(ax, ay, 5, 0);
  EXPECT_EQ(out.stop(), "*** WARNING: Degenerate atom configuration for RMSD calculation.\n");
  EXPECT_NEAR(r, testsupport::kabsch(x, y), 1e-6);
  EXPECT_FALSE(msgdata::erflag);
}

// Degeneracy is judged against the size of the correlation matrix, not in absolute units:
// a well-spread set is no degenerate one however small, a flat or straight one is at any
// size; with a count given, the count is raised in place of the warning.
TEST_F(Superpos, DegenerateSetsAtAnyScale) {
  struct {
    const char* what;
    double scale;
    bool flat;
    bool warns;
  } cases[] = {
      {"spread, 0.01 of an Angstrom", 0.01, false, false},
      {"spread, 1000 times", 1000.0, false, false},
      {"flat, 0.01 of an Angstrom", 0.01, true, true},
      {"flat", 1.0, true, true},
      {"flat, 1000 times", 1000.0, true, true},
  };
  for (const auto& c : cases) {
    std::vector<point> x = cloud(8, 21, 1.0);
    for (auto& q : x) {
      for (double& v : q) v *= c.scale;
      if (c.flat) q[2] = 3.0 * q[0] - q[1];  // every point on one plane
    }
    auto y = moved(x, {0.0, 0.6, 0.8}, 0.5, {1.0, 2.0, 3.0});
    Array2<double> ax = pts(x), ay = pts(y);
    testsupport::capture out;
    const double r = rmsd(ax, ay, 8, 0);
    const std::string text = out.stop();
    EXPECT_EQ(!text.empty(), c.warns) << c.what << ": " << text;
    EXPECT_NEAR(r, 0.0, 1e-6 * c.scale) << c.what;
    Array<double> wk("wk");
    int ndeg = 0;
    testsupport::capture quiet;
    rmsd(ax, ay, 8, 0, ax, 0, wk, &ndeg);
    rmsd(ax, ay, 8, 0, ax, 0, wk, &ndeg);
    EXPECT_EQ(quiet.stop(), "") << c.what;
    EXPECT_EQ(ndeg, c.warns ? 2 : 0) << c.what;
  }
}

TEST_F(Superpos, FurtherPointsMoveWithTheFit) {
  // As the atom placement uses it: z is x itself with one more point behind the fitted ones.
  auto x = cloud(4, 13);
  x.push_back({41.0, -69.0, 12.0});
  auto y = moved(x, {0.0, 0.6, 0.8}, 0.9, {5.0, 5.0, -5.0});
  std::vector<point> x4(x.begin(), x.begin() + 4), y4(y.begin(), y.begin() + 4);
  Array2<double> ax = pts(x), ay = pts(y4);
  rmsd(ax, ay, 4, 1, ax, 5);
  EXPECT_LT(maxdiff(ax, pts(y), 5), 1e-6) << "all five points in the target frame";
  Array2<double> am = pts(x4);
  rmsd(am, ay, 4, -1);
  EXPECT_LT(maxdiff(ax, am, 4), 1e-9) << "the fitted points as mode -1 leaves them";
  // m of 0 changes nothing.
  Array2<double> bx = pts(x), bz = pts(x);
  rmsd(bx, ay, 4, 1, bz, 0);
  EXPECT_EQ(maxdiff(bz, pts(x), 5), 0.0);
  EXPECT_EQ(maxdiff(bx, pts(x), 5), 0.0);
}

}  // namespace
}  // namespace korva
