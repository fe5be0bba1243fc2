// Downhill simplex: a worked sequence of steps, Rosenbrock's valley, the evaluation limit;
// the annealing variant with its random draws.
#include "num/simplex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "num/sort.h"

namespace korva {
namespace {

using vec = std::vector<double>;

// A simplex of ndim + 1 vertices in an array with column length mp, spare rows marked.
struct simplex {
  int ndim;
  Array2<double> p{"p"};
  vec y;
  simplex(int mp, const std::vector<vec>& vertices, const objective& f)
      : ndim(static_cast<int>(vertices[0].size())) {
    ralo2(p, mp, ndim, 0, 0);
    p.fill(-777.0);
    for (int i = 1; i <= ndim + 1; ++i) {
      Array<double> x;
      ralo(x, ndim, 0);
      for (int j = 1; j <= ndim; ++j) x(j) = (*this)(i, j) = vertices[i - 1][j - 1];
      y.push_back(f(x));
    }
  }
  double& operator()(int i, int j) { return p(i, j); }
};

double quad(const Array<double>& x) {
  return (x(1) - 1.0) * (x(1) - 1.0) + (x(2) - 2.0) * (x(2) - 2.0) + 1.0;
}

double rosenbrock(const Array<double>& x) {
  double a = 1.0 - x(1), b = x(2) - x(1) * x(1);
  return a * a + 100.0 * b * b;
}

// 40014^k mod 2147483563: the seed of ran1 after k steps from 1.
long long seedafter(int k) {
  long long r = 1;
  for (int i = 0; i < k; ++i) r = r * 40014 % 2147483563;
  return r;
}

// Reflection and expansion to (1.5, 1.5); reflection to (0.5, 2.5) with a failed expansion;
// contraction to (0.5, 1.5). All three values are then 1.5, and the last of them is the best.
TEST(Amoeba, WorkedSequenceOfSteps) {
  int calls = 0;
  objective f = [&](const Array<double>& x) {
    ++calls;
    EXPECT_EQ(x.size(), 2);
    return quad(x);
  };
  simplex s(4, {{0, 0}, {1, 0}, {0, 1}}, f);
  calls = 0;
  int iter = -1;
  amoeba(s.p, s.y.data(), 2, static_cast<double>(1.0e-8f), f, iter);
  EXPECT_EQ(iter, 6);
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(s(1, 1), 0.5);
  EXPECT_EQ(s(1, 2), 1.5);
  EXPECT_EQ(s.y[0], 1.5);
  for (int j = 1; j <= 2; ++j) EXPECT_EQ(s(4, j), -777.0);  // the spare row
}

TEST(Amoeba, FindsTheMinimumOfRosenbrocksValley) {
  // The tolerance is relative to the values, which a minimum of 0 never meets: the search
  // ends at the evaluation limit, at the minimum.
  simplex s(3, {{-1.2, 1.0}, {-1.0, 1.0}, {-1.2, 1.2}}, rosenbrock);
  int iter;
  amoeba(s.p, s.y.data(), 2, 1.0e-12, rosenbrock, iter);
  EXPECT_NEAR(s(1, 1), 1.0, 1e-4);
  EXPECT_NEAR(s(1, 2), 1.0, 2e-4);
  EXPECT_LT(s.y[0], 1e-8);
  for (int i = 2; i <= 3; ++i) EXPECT_LE(s.y[0], s.y[i - 1]);
  // Raised by 1 the tolerance is met well before the limit.
  auto raised = [](const Array<double>& x) { return rosenbrock(x) + 1.0; };
  simplex r(3, {{-1.2, 1.0}, {-1.0, 1.0}, {-1.2, 1.2}}, raised);
  amoeba(r.p, r.y.data(), 2, 1.0e-12, raised, iter);
  EXPECT_LT(iter, 2000);
  EXPECT_NEAR(r(1, 1), 1.0, 1e-3);
  EXPECT_NEAR(r(1, 2), 1.0, 2e-3);
  EXPECT_LT(r.y[0] - 1.0, 1e-10);
  // Four dimensions.
  auto sphere = [](const Array<double>& x) {
    double t = 1.0;
    for (int j = 1; j <= x.size(); ++j) t += (x(j) - j) * (x(j) - j);
    return t;
  };
  std::vector<vec> v(5, vec(4, 0.0));
  for (int j = 1; j <= 4; ++j) v[j][j - 1] = 1.0;
  simplex q(5, v, sphere);
  amoeba(q.p, q.y.data(), 4, 1.0e-14, sphere, iter);
  for (int j = 1; j <= 4; ++j) EXPECT_NEAR(q(1, j), j, 1e-5);
}

TEST(Amoeba, ConstantAndZeroObjectives) {
  // A non-zero constant: rtol = 0 at once.
  auto one = [](const Array<double>&) { return 3.0; };
  simplex a(3, {{0, 0}, {1, 0}, {0, 1}}, one);
  int iter = -1;
  amoeba(a.p, a.y.data(), 2, 1.0e-8, one, iter);
  EXPECT_EQ(iter, 0);
  // Zero everywhere: rtol is 0/0 and never below ftol, so the count runs to its limit.
  auto zero = [](const Array<double>&) { return 0.0; };
  simplex b(3, {{0, 0}, {1, 0}, {0, 1}}, zero);
  amoeba(b.p, b.y.data(), 2, 1.0e-8, zero, iter);
  EXPECT_GE(iter, 10000);
  EXPECT_LE(iter, 10000 + 2 + 2);
}

// At temperature 0 the annealing variant takes the same steps as the worked example of
// amoeba, drawing 3 numbers at each of its 4 rankings and one for each of its 6 trials.
TEST(Amebsa, ZeroTemperatureStillDraws) {
  simplex s(3, {{0, 0}, {1, 0}, {0, 1}}, quad);
  vec pb(2, 0.0);
  double yb = 1.0e30;
  int iter = 100;
  ambsa::idum = -1;
  amebsa(s.p, s.y.data(), 2, pb.data(), yb, static_cast<double>(1.0e-8f), quad, iter, 0.0);
  EXPECT_EQ(s(1, 1), 0.5);
  EXPECT_EQ(s(1, 2), 1.5);
  EXPECT_EQ(s.y[0], 1.5);
  EXPECT_EQ(iter, 94);
  // The best point ever seen: the last trial at or below the best value.
  EXPECT_EQ(pb, (vec{0.5, 1.5}));
  EXPECT_EQ(yb, 1.5);
  EXPECT_EQ(ambsa::idum, seedafter(40 + 18));
}

// An objective that anneals in turn, at a high temperature, leaves the temperature of the
// run that called it alone: at temperature 0 the outer run takes the worked example's steps.
TEST(Amebsa, NestedRunKeepsTheOuterTemperature) {
  int nested = 0;
  objective f = [&](const Array<double>& x) {
    ++nested;
    simplex t(3, {{0, 0}, {1, 0}, {0, 1}}, quad);
    vec tb(2, 0.0);
    double tyb = 1.0e30;
    int titer = 20;
    amebsa(t.p, t.y.data(), 2, tb.data(), tyb, 1.0e-8, quad, titer, 100.0);
    return quad(x);
  };
  simplex s(3, {{0, 0}, {1, 0}, {0, 1}}, quad);
  vec pb(2, 0.0);
  double yb = 1.0e30;
  int iter = 100;
  ambsa::idum = -1;
  amebsa(s.p, s.y.data(), 2, pb.data(), yb, static_cast<double>(1.0e-8f), f, iter, 0.0);
  EXPECT_EQ(nested, 6);
  EXPECT_EQ(s(1, 1), 0.5);
  EXPECT_EQ(s(1, 2), 1.5);
  EXPECT_EQ(s.y[0], 1.5);
  EXPECT_EQ(iter, 94);
}

TEST(Amebsa, SpentBudgetReturnsAtTheFirstRanking) {
  simplex s(3, {{0, 0}, {1, 0}, {0, 1}}, quad);
  vec pb(2, 0.0);
  double yb = 1.0e30;
  int iter = -1;
  ambsa::idum = -1;
  amebsa(s.p, s.y.data(), 2, pb.data(), yb, 1.0e-8, quad, iter, 0.0);
  EXPECT_EQ(iter, -1);
  EXPECT_EQ(s(1, 1), 0.0);  // (0, 1) with value 3 is the best vertex
  EXPECT_EQ(s(1, 2), 1.0);
  EXPECT_EQ(s.y[0], 3.0);
  EXPECT_EQ(yb, 1.0e30);
  EXPECT_EQ(ambsa::idum, seedafter(40 + 3));
}

// A cooling schedule on repeated calls keeps the best point ever seen.
TEST(Amebsa, CoolingFindsTheMinimum) {
  simplex s(3, {{-3, 4}, {-2, 4}, {-3, 5}}, quad);
  vec pb(2, 0.0);
  double yb = 1.0e30;
  ambsa::idum = -99;
  for (double t : {2.0, 1.0, 0.3, 0.1, 0.01, 0.001, 0.0}) {
    int iter = 300;
    amebsa(s.p, s.y.data(), 2, pb.data(), yb, 1.0e-12, quad, iter, t);
  }
  EXPECT_NEAR(yb, 1.0, 1e-8);
  EXPECT_NEAR(pb[0], 1.0, 1e-3);
  EXPECT_NEAR(pb[1], 2.0, 1e-3);
}

}  // namespace
}  // namespace korva
