// Romberg integration on the midpoint rule, Neville interpolation, and the elliptic
// integrals against tabulated values.
#include "num/integ.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "../support/capture.h"

namespace korva {
namespace {

TEST(Qromo, ConstantPolynomialAndExponential) {
  // A constant: exact at every stage, so the extrapolation correction is 0 at stage 5, after
  // 3^4 evaluations, none of them at an end of the interval.
  int calls = 0;
  bool inside = true;
  double ss = 0.0;
  qromo(
      [&](double x) {
        ++calls;
        inside = inside && x > 0.0 && x < 3.0;
        return 2.0;
      },
      0.0, 3.0, ss, midpnt);
  EXPECT_EQ(ss, 6.0);
  EXPECT_EQ(calls, 81);
  EXPECT_TRUE(inside);

  calls = 0;
  qromo(
      [&](double x) {
        ++calls;
        return x * x;
      },
      0.0, 1.0, ss, midpnt);
  EXPECT_NEAR(ss, 1.0 / 3.0, 1e-15);
  EXPECT_EQ(calls, 81);
  qromo([](double x) { return std::exp(x); }, 0.0, 1.0, ss, midpnt);
  EXPECT_NEAR(ss, std::numbers::e - 1.0, 1e-15);
  // An integrable singularity at an end: the open rule never evaluates it.
  qromo([](double x) { return 1.0 / std::sqrt(x); }, 0.0, 1.0, ss, midpnt);
  EXPECT_NEAR(ss, 2.0, 1e-2);
}

// An integrand that integrates in turn (a double integral) leaves the outer tables of
// stages alone: the integral over the triangle 0 <= y <= x <= 2 of y is 4/3, and of
// exp(x + y) over the unit square (e - 1)^2.
TEST(Qromo, NestedCallsKeepTheirOwnStages) {
  double ss = 0.0;
  qromo(
      [](double x) {
        double inner = 0.0;
        qromo([](double y) { return y; }, 0.0, x, inner, midpnt);
        return inner;
      },
      0.0, 2.0, ss, midpnt);
  EXPECT_NEAR(ss, 4.0 / 3.0, 1e-14);
  qromo(
      [](double x) {
        double inner = 0.0;
        qromo([x](double y) { return std::exp(x + y); }, 0.0, 1.0, inner, midpnt);
        return inner;
      },
      0.0, 1.0, ss, midpnt);
  EXPECT_NEAR(ss, (std::numbers::e - 1.0) * (std::numbers::e - 1.0), 1e-12);
}

TEST(Midpnt, StagesRefineTheEstimate) {
  // Stage n of the midpoint rule on 3^(n-1) equal cells; for x^2 over 0..1 with N cells the
  // rule gives 1/3 - 1/(12 N^2).
  double s = 0.0;
  int calls = 0;
  auto f = [&](double x) {
    ++calls;
    return x * x;
  };
  for (int n = 1; n <= 5; ++n) {
    midpnt(f, 0.0, 1.0, s, n);
    double cells = std::pow(3.0, n - 1);
    EXPECT_NEAR(s, 1.0 / 3.0 - 1.0 / (12.0 * cells * cells), 1e-15) << n;
    EXPECT_EQ(calls, static_cast<int>(cells));
  }
}

TEST(Polint, InterpolationAndStartingPoint) {
  // A cubic through four points is reproduced anywhere.
  const double xa[] = {-1.0, 0.5, 2.0, 3.0};
  double ya[4];
  auto cubic = [](double x) { return 2.0 - x + 0.5 * x * x * x; };
  for (int i = 0; i < 4; ++i) ya[i] = cubic(xa[i]);
  double y, dy;
  for (double x : {-2.0, 0.0, 1.3, 4.5}) {
    polint(xa, ya, 4, x, y, dy);
    EXPECT_NEAR(y, cubic(x), 1e-12) << x;
  }
  // n = 1: ya(1), dy not written.
  dy = 42.0;
  polint(xa, ya, 1, 7.0, y, dy);
  EXPECT_EQ(y, ya[0]);
  EXPECT_EQ(dy, 42.0);
  // x equidistant from two points: the first is the starting point, so the last correction
  // goes up from ya(1) = 0 to 2, not down from ya(2) = 4.
  const double xb[] = {0.0, 2.0}, yb[] = {0.0, 4.0};
  polint(xb, yb, 2, 1.0, y, dy);
  EXPECT_EQ(y, 2.0);
  EXPECT_EQ(dy, 2.0);
}

TEST(Elliptic, TabulatedValues) {
  struct {
    double phi, k, want, tol;
  } cases[] = {
      {0.7, 0.0, 0.7, 1e-11},
      {1.5, 0.0, 1.5, 1e-11},
      {std::numbers::pi / 2, 0.5, 1.6857503548125961, 1e-9},  // K(0.5)
      {std::numbers::pi / 2, std::sqrt(0.5), 1.8540746773013719, 1e-9},  // K(1/sqrt 2)
      {-std::numbers::pi / 2, 0.5, -1.6857503548125961, 1e-9},  // odd in phi
  };
  for (const auto& c : cases) EXPECT_NEAR(ellf(c.phi, c.k), c.want, c.tol) << c.phi << " " << c.k;
  // Carlson's published values of R_F.
  EXPECT_NEAR(rf(1.0, 2.0, 0.0), 1.3110287771461, 1e-9);
  EXPECT_NEAR(rf(2.0, 3.0, 4.0), 0.58408284167715, 1e-9);
  // R_F(x, x, x) = 1 / sqrt(x).
  EXPECT_NEAR(rf(4.0, 4.0, 4.0), 0.5, 1e-15);
}

TEST(IntegDeathTest, FailuresAreFatal) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct {
    double x, y, z;
  } bad[] = {
      {0.0, 0.0, 1.0}, {-1.0, 1.0, 1.0}, {1.0, 1.0, 1.0e38},
      {nan, 1.0, 1.0}, {1.0, nan, 1.0}, {1.0, 1.0, nan},  // would never meet the tolerance
  };
  for (const auto& b : bad)
    EXPECT_EXIT(
        {
          testsupport::stdout_to_stderr();
          rf(b.x, b.y, b.z);
        },
        testing::ExitedWithCode(1), "FATAL ERROR: Invalid arguments in rf\\.");
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        ellf(1.0, 1.5);  // k sin(phi) above 1
      },
      testing::ExitedWithCode(1), "FATAL ERROR: Invalid arguments in rf\\.");

  const double xa[] = {1.0, 2.0, 1.0}, ya[] = {0.0, 1.0, 2.0};
  double y, dy;
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        polint(xa, ya, 3, 0.5, y, dy);
      },
      testing::ExitedWithCode(1), "FATAL ERROR: Failure in polint\\.");

  // An integrand of alternating sign at successive calls never settles.
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        int k = 0;
        double ss;
        qromo([&](double) { return ++k % 2 ? 1.0e6 : -1.0e6; }, 0.0, 1.0, ss, midpnt);
      },
      testing::ExitedWithCode(1), "FATAL ERROR: Too many steps in qromo\\.");
}

}  // namespace
}  // namespace korva
