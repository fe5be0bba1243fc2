// Dipolar scale factors against their definition: the ratio of the pair's gyromagnetic
// product to that of N-H, times (1.041 / r)^3, and the three errors.
#include "molecule/scardc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/capture.h"
#include "base/limits.h"
#include "base/msg.h"
#include "core/korvadata.h"

namespace korva {
namespace {

using namespace korvadata;

// Atoms 1..6 with the elements N, H, C, O, pseudo atom, and 120 (outside the table); atom
// 2 one Angstrom along x from atom 1, the others at the origin.
void fresh() {
  dshook = {};
  na = 6;
  nd = 0;
  dstroy();
  alostr(0, 0);
  coo.fill(0.0);
  ialo(iael, na, 0);
  const int el[6] = {7, 1, 6, 8, 0, 120};
  for (int a = 1; a <= na; ++a) iael(a) = el[a - 1];
  coo(1, 2) = 1.0;
  clrerr();
}

constexpr double gh = 2.67513e8, gc = 6.7262e7, gn = -2.7116e7;

TEST(Scardc, RatiosAndDistance) {
  fresh();
  struct tcase {
    int a, b;
    double r, want;
  };
  const double c3 = std::pow(1.041, 3);
  const tcase cases[] = {
      {1, 2, 1.041, 1.0},                                // the reference pair
      {2, 1, 1.02, std::pow(1.041 / 1.02, 3)},           // either order
      {3, 2, 1.041, gc * gh / (gn * gh)},                // C-H, negative
      {2, 2, 1.041, gh * gh / (gn * gh)},                // H-H
      {5, 3, 2.0, gc * gh / (gn * gh) * c3 / 8.0},       // the pseudo atom is a proton
      {1, 2, 0.0, c3},                                   // from the structure: 1 Angstrom
  };
  for (const tcase& c : cases) {
    const double v = scardc(c.a, c.b, c.r);
    EXPECT_FALSE(haverr()) << c.a << "," << c.b;
    EXPECT_NEAR(v, c.want, 1e-6 * std::fabs(c.want)) << c.a << "," << c.b << " r " << c.r;
  }
  EXPECT_NEAR(scardc(3, 2, 1.041), -2.4805, 1e-3);
  EXPECT_NEAR(scardc(2, 2, 1.041), -9.8655, 1e-3);
}

TEST(Scardc, ErrorsGiveZero) {
  fresh();
  coo(1, 3) = undefx;
  struct tcase {
    int a, b;
    double r;
    const char* msg;
  } const cases[] = {
      // an undefined position, although both ratios exist
      {1, 3, 0.0, "Undefined coordinates for RDC distance."},
      {4, 2, 1.0, "Undefined gyromagnetic ratio."},  // oxygen with a proton
      {1, 4, 1.0, "Undefined gyromagnetic ratio."},  // and with a nitrogen
      {6, 2, 1.0, "Undefined gamma factor."},        // element beyond the table
  };
  for (const auto& c : cases) {
    clrerr();
    testsupport::capture cap;
    const double v = scardc(c.a, c.b, c.r);
    const std::string out = cap.stop();
    EXPECT_EQ(v, 0.0) << c.a << "," << c.b;
    EXPECT_TRUE(haverr()) << c.a << "," << c.b;
    EXPECT_NE(out.find(c.msg), std::string::npos) << out;
  }
  clrerr();
}

}  // namespace
}  // namespace korva
