// Special functions against tabulated values and identities; Pearson's r, its significance
// and Fisher's z, including the degenerate series.
#include "num/specfun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "../support/capture.h"
#include "base/msg.h"

namespace korva {
namespace {

using vec = std::vector<double>;

TEST(Specfun, ErfccWithinItsFit) {
  // The fit's fractional error is below 1.2e-7 everywhere.
  for (double x = -3.0; x <= 9.0; x += 0.125) {
    double want = std::erfc(x);
    EXPECT_LT(std::fabs(erfcc(x) - want), 1.2e-7 * want) << x;
  }
  EXPECT_NEAR(erfcc(1.0), 0.1572992, 5e-8);
  // At 0 the single-precision coefficients nearly, but not quite, cancel.
  EXPECT_NEAR(erfcc(0.0), 1.0000000522, 1e-10);
  for (double x : {0.3, 1.7, 4.0}) EXPECT_DOUBLE_EQ(erfcc(-x), 2.0 - erfcc(x));
}

TEST(Specfun, LnerfccIsTheLogOfTheFit) {
  // Where erfcc is representable: its log, to the rounding of a log of that size.
  for (double x = -3.0; x <= 26.0; x += 0.0625) {
    const double want = std::log(erfcc(x));
    EXPECT_NEAR(lnerfcc(x), want, 1e-15 * std::max(1.0, std::fabs(want))) << x;
  }
  // Beyond, where erfcc underflows to 0 (x = 30), the fit's log against the asymptotic
  // series of ln erfc(x) = -x^2 - ln(x sqrt(pi)) + ln(1 - 1/(2x^2) + 3/(4x^4) - ...), within
  // the fit's fractional error.
  for (double x : {8.0, 12.0, 27.0, 30.0, 60.0, 200.0}) {
    const double u = 1.0 / (2.0 * x * x);
    const double series = 1.0 - u + 3.0 * u * u - 15.0 * u * u * u + 105.0 * u * u * u * u;
    const double want = -x * x - std::log(x * std::sqrt(std::acos(-1.0))) + std::log(series);
    EXPECT_NEAR(lnerfcc(x), want, 1.2e-7) << x;
  }
  EXPECT_EQ(erfcc(30.0), 0.0);
  EXPECT_TRUE(std::isfinite(lnerfcc(30.0)));
}

TEST(Specfun, GammlnKnownValues) {
  EXPECT_NEAR(gammln(1.0), 0.0, 1e-10);
  EXPECT_NEAR(gammln(2.0), 0.0, 1e-10);
  EXPECT_NEAR(gammln(5.0), std::log(24.0), 1e-9);
  EXPECT_NEAR(gammln(0.5), 0.5723649429247001, 1e-9);  // ln sqrt(pi)
  EXPECT_NEAR(gammln(10.5), std::lgamma(10.5), 1e-9);
}

TEST(Specfun, IncompleteGammaKnownValues) {
  struct {
    double a, x, want, tol;
  } cases[] = {
      {1.0, 0.5, std::exp(-0.5), 1e-8},  // Q(1, x) = exp(-x), series branch
      {1.0, 3.0, std::exp(-3.0), 1e-8},  // fraction branch
      {2.0, 3.0, 4.0 * std::exp(-3.0), 1e-8},  // x = a + 1: Q(2, x) = (1 + x) exp(-x)
      {0.5, 0.3, std::erfc(std::sqrt(0.3)), 1e-8},  // Q(1/2, x) = erfc(sqrt(x))
      {0.5, 2.0, std::erfc(std::sqrt(2.0)), 1e-8},
      // Chi-square tails at tabulated critical values: 5 % for 3 and 1 % for 10 degrees of
      // freedom.
      {1.5, 7.814727903 / 2, 0.05, 1e-7},
      {5.0, 23.20925116 / 2, 0.01, 1e-7},
      {3.0, 0.0, 1.0, 0.0},
      {0.2, 0.0, 1.0, 0.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(gammq(c.a, c.x), c.want, c.tol) << c.a << " " << c.x;
  // The fraction branch cuts its exponent at -50: -60 + 2 ln 60 - ln 1 is about -51.8.
  EXPECT_EQ(gammq(2.0, 60.0), 0.0);
  EXPECT_NEAR(gammq(2.0, 50.0) / (51.0 * std::exp(-50.0)), 1.0, 1e-6);
  // The stand-alone series and fraction.
  EXPECT_NEAR(gser(1.0, 0.5), 1.0 - std::exp(-0.5), 1e-8);
  EXPECT_EQ(gser(2.0, 0.0), 0.0);
  EXPECT_NEAR(gcf(1.0, 3.0), std::exp(-3.0), 1e-8);
}

TEST(Specfun, IncompleteBetaKnownValues) {
  // Within the accuracy of gammln (about 2e-10 per call).
  for (double x : {0.0, 0.1, 0.5, 0.9, 1.0}) EXPECT_NEAR(betai(1.0, 1.0, x), x, 1e-9);
  EXPECT_EQ(betai(2.5, 3.5, 0.0), 0.0);
  EXPECT_EQ(betai(2.5, 3.5, 1.0), 1.0);
  // I_0.4(2, 3) = P(at least 2 successes in 4 trials of p = 0.4) = 1 - 0.6^4 - 4 0.4 0.6^3.
  EXPECT_NEAR(betai(2.0, 3.0, 0.4), 0.5248, 1e-7);
  // Symmetry I_x(a, b) = 1 - I_(1-x)(b, a), across both branches.
  EXPECT_NEAR(betai(4.0, 1.5, 0.3), 1.0 - betai(1.5, 4.0, 0.7), 1e-7);
}

TEST(Pearson, KnownSeries) {
  const vec x{1, 2, 3, 4, 5};
  double r, prob, z;
  pearsn(x.data(), vec{5, 3, 4, 1, 2}.data(), 5, r, prob, z);
  EXPECT_NEAR(r, -0.8, 1e-15);
  EXPECT_NEAR(prob, 0.1041, 5e-5);  // two-sided, t = -2.309 with 3 degrees of freedom
  EXPECT_NEAR(z, std::atanh(-0.8), 1e-14);

  pearsn(x.data(), vec{2, 4, 6, 8, 10}.data(), 5, r, prob, z);
  EXPECT_EQ(r, 1.0);
  EXPECT_EQ(prob, 0.0);
  EXPECT_EQ(z, std::numeric_limits<double>::infinity());
}

// A perfect fit whose correlation rounds just above 1 (or below -1) is taken as exactly 1 (or
// -1): significance 0, z infinite, and no failing continued fraction.
TEST(Pearson, PerfectFitRoundingOutsideTheRange) {
  const vec x{2.2, 1.0, 3.3};
  for (double c : {7.0, -7.0}) {
    vec y;
    for (double v : x) y.push_back(c * v);
    double r, prob, z;
    pearsn(x.data(), y.data(), 3, r, prob, z);
    EXPECT_EQ(r, c > 0 ? 1.0 : -1.0);
    EXPECT_EQ(prob, 0.0);
    EXPECT_EQ(z, c > 0 ? std::numeric_limits<double>::infinity()
                       : -std::numeric_limits<double>::infinity());
  }
  // The fixture does round outside the range: r = sxy / sqrt(sxx syy) unclamped.
  double ax = (2.2 + 1.0 + 3.3) / 3, ay = (7.0 * 2.2 + 7.0 * 1.0 + 7.0 * 3.3) / 3;
  double sxx = 0, syy = 0, sxy = 0;
  for (double v : x) {
    double xt = v - ax, yt = 7.0 * v - ay;
    sxx += xt * xt;
    syy += yt * yt;
    sxy += xt * yt;
  }
  EXPECT_GT(sxy / std::sqrt(sxx * syy), 1.0);
}

// Too few pairs or a constant series: no correlation can be shown, no division by zero.
TEST(Pearson, DegenerateSeries) {
  struct {
    vec x, y;
    double r, prob, z;
  } cases[] = {
      {{1, 2, 3, 4}, {5, 5, 5, 5}, 0.0, 1.0, 0.0},
      {{3, 3, 3}, {1, 2, 3}, 0.0, 1.0, 0.0},
      {{1}, {2}, 0.0, 1.0, 0.0},
      {{}, {}, 0.0, 1.0, 0.0},
      {{1, 2}, {4, 3}, -1.0, 1.0, -std::numeric_limits<double>::infinity()},
      {{1, 2}, {3, 4}, 1.0, 1.0, std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    double r = 9, prob = 9, z = 9;
    int n = static_cast<int>(c.x.size());
    pearsn(c.x.data(), c.y.data(), n, r, prob, z);
    EXPECT_EQ(r, c.r) << "n=" << n;
    EXPECT_EQ(prob, c.prob) << "n=" << n;
    EXPECT_EQ(z, c.z) << "n=" << n;
  }
  // A value that is not a number gives no result rather than a failing continued fraction.
  const vec x{1, std::nan(""), 3}, y{1, 2, 3};
  double r, prob, z;
  pearsn(x.data(), y.data(), 3, r, prob, z);
  EXPECT_TRUE(std::isnan(r) && std::isnan(prob) && std::isnan(z));
}

// The incomplete gamma function fails on the data of one statement (a chi-square, a peak
// distance over a width): an error for it, the result not a number; a huge or infinite
// argument is no failure but Q = 0.
TEST(Specfun, GammaFailuresAreErrors) {
  const double nan = std::nan("");
  struct {
    double (*f)(double, double);
    double a, x;
    const char* msg;
  } cases[] = {
      {gammq, 1.0, -1.0, "Illegal argument to incomplete gamma function."},
      {gammq, 0.0, 1.0, "Illegal argument to incomplete gamma function."},
      {gammq, 1.5, nan, "Illegal argument to incomplete gamma function."},
      {gser, 1.0, -1.0, "Illegal argument to GSER."},
      {gcf, 1.5, nan, "No convergence in GCF."},
  };
  for (const auto& c : cases) {
    testsupport::capture cap;
    const double q = c.f(c.a, c.x);
    const std::string out = cap.stop();
    EXPECT_TRUE(haverr()) << c.msg;
    EXPECT_NE(out.find(std::string("*** ERROR: ") + c.msg), std::string::npos) << out;
    EXPECT_TRUE(std::isnan(q)) << c.msg;
    clrerr();
  }
  for (double x : {1.0e100, 1.0e200, 1.0e300, HUGE_VAL}) {
    EXPECT_EQ(gammq(0.5, x), 0.0) << x;
    EXPECT_EQ(gammq(1.0e6, x), 0.0) << x;
  }
  EXPECT_FALSE(haverr());
}

TEST(SpecfunDeathTest, IllegalBetaArgumentIsFatal) {
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        betai(1.0, 1.0, 1.5);
      },
      testing::ExitedWithCode(1), "FATAL ERROR: Argument out of range in betai\\.");
}

}  // namespace
}  // namespace korva
