// The power s^t (t the single-precision -1/3) against the long-double power: within two
// units in the last place over the whole range it computes itself, that of std::pow beyond;
// the many-values form gives the scalar form's bits.
#include "num/powthird.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace korva {
namespace {

constexpr double t = static_cast<double>(-1.0f / 3.0f);

// |y - the exact power| in units of the last place of the rounded exact power.
double ulps(double s, double y) {
  const long double want = std::pow(static_cast<long double>(s), static_cast<long double>(t));
  const double w = static_cast<double>(want);
  const double ulp = std::nextafter(w, std::numeric_limits<double>::infinity()) - w;
  return static_cast<double>(std::fabs(static_cast<long double>(y) - want) / ulp);
}

TEST(Powthird, WithinTwoUnitsInTheLastPlace) {
  std::mt19937_64 gen(17);
  std::uniform_real_distribution<double> ex(-1000.0, 1000.0);
  std::vector<double> s;
  // Log-uniform over the range, the powers of two and their neighbours (where the reduction
  // changes), and the effective distances of restraints (r^-6 sums of r from 1.5 to 10 A).
  for (int i = 0; i < 200000; ++i) s.push_back(std::exp2(ex(gen)));
  for (int e = -1000; e <= 1000; ++e) {
    const double p = std::ldexp(1.0, e);
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 2.0 * p), 1.4142135623730951 * p})
      if (v >= 0x1p-1000 && v <= 0x1p1000) s.push_back(v);
  }
  std::uniform_real_distribution<double> r(1.5, 10.0);
  for (int i = 0; i < 100000; ++i) {
    const int n = 1 + i % 8;
    double sum = 0.0;
    for (int j = 0; j < n; ++j) sum += std::pow(r(gen), -6.0);
    s.push_back(sum);
  }
  std::vector<double> y(s.size());
  powthird(s.data(), y.data(), static_cast<int>(s.size()));
  double worst = 0.0, mean = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    ASSERT_EQ(y[i], powthird(s[i])) << s[i];
    const double u = ulps(s[i], y[i]);
    ASSERT_LE(u, 2.0) << s[i];
    worst = std::max(worst, u);
    mean += u;
  }
  mean /= static_cast<double>(s.size());
  EXPECT_LT(mean, 0.6);
  // The exponent is not -1/3: at 2^-999 the two differ by 6.9e-6 relative, 3e10 units.
  EXPECT_GT(std::fabs(powthird(0x1p-999) / std::pow(0x1p-999, -1.0 / 3.0) - 1.0), 6e-6);
}

TEST(Powthird, BeyondItsRangeAsThePowerRoutine) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> s = {0.0,    -0.0,   inf,     -inf,       nan,     -1.0,
                                 5e-324, 1e-305, 0x1p1001, 1e307, std::nextafter(0x1p-1000, 0.0)};
  std::vector<double> y(s.size());
  powthird(s.data(), y.data(), static_cast<int>(s.size()));
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double want = std::pow(s[i], t);
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(y[i])) << s[i];
      EXPECT_TRUE(std::isnan(powthird(s[i]))) << s[i];
    } else {
      EXPECT_EQ(y[i], want) << s[i];
      EXPECT_EQ(powthird(s[i]), want) << s[i];
    }
  }
}

}  // namespace
}  // namespace korva
