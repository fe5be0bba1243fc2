// The bounds of a diastereotopic group: tightening through the partners and the value for
// the pair's pseudo atom.
#include "distances/modify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace korva {
namespace {

TEST(Modify, GroupBoundsAndPseudoAtomValue) {
  const double e = static_cast<double>(-1.0f / 6.0f);
  struct c {
    std::vector<double> v, tight;
    double ha, hb;
    int expand;
    double q;
  } cases[] = {
      // 4.0 and 5.0 to the two protons 1.8 apart.
      {{4.0, 5.0}, {4.0, 5.0}, 0.9, 0.0, 0, std::sqrt(20.5 - 0.81)},
      // One restraint; the other proton at its reachable limit 5.8 = 4.0 + 1.8.
      {{4.0, 5.8}, {4.0, 5.8}, 0.9, 0.0, 0, 4.9},
      // A limit beyond it is tightened to it: the pseudo atom gets u + hA.
      {{4.0, 9.0}, {4.0, 5.8}, 0.9, 0.0, 0, 4.9},
      // Two pairs, one restraint: every other value 1.8 or 3.6 above it.
      {{4.0, 9.0, 9.0, 9.0}, {4.0, 5.8, 5.8, 7.6}, 0.9, 0.9, 0, 5.8},
      // A lower limit of 5.0 raises the partner's lower limit of 2.0 to 5.0 - 1.8.
      {{-5.0, -2.0}, {-5.0, -3.2}, 0.9, 0.0, 0, std::sqrt((25.0 + 3.2 * 3.2) / 2 - 0.81)},
      // With expansion the r^-6 sum of the values.
      {{4.0, 5.0}, {4.0, 5.0}, 0.9, 0.0, 1, std::pow(std::pow(4.0, -6.0) + std::pow(5.0, -6.0), e)},
      // No centre distance: the values are too small for the pair.
      {{0.5, 0.5}, {0.5, 0.5}, 0.9, 0.0, 0, 0.25 - 0.81},
  };
  for (const c& k : cases) {
    std::vector<double> v = k.v;
    const double q = stereq(v.data(), static_cast<int>(v.size()), k.ha, k.hb, k.expand);
    for (std::size_t p = 0; p < v.size(); ++p) EXPECT_NEAR(v[p], k.tight[p], 1e-12) << p;
    EXPECT_NEAR(q, k.q, 1e-12) << k.v[0] << " " << k.v[1];
  }
  // The figures of the first case: the pseudo-atom bound and the threshold q + hA - 0.001.
  std::vector<double> v = {4.0, 5.0};
  const double q = stereq(v.data(), 2, 0.9, 0.0, 0);
  EXPECT_NEAR(q, 4.437, 5e-4);
  EXPECT_NEAR(q + 0.9 - 0.001, 5.336, 5e-4);
}

}  // namespace
}  // namespace korva
