// Karplus curves from expressions.
#include "orient/ccocmd.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/capture.h"
#include "../support/stdlib.h"
#include "base/msg.h"

namespace korva {
namespace {

using namespace testsupport;

TEST(Karplus, CoefficientsOrRefusal) {
  struct tcase {
    const char* curve;
    bool ok;
    double a, b, c;
  } const cases[] = {
      {"6.98*cos(t)*cos(t)-1.38*cos(t)+1.72", true, 1.72, -1.38, 6.98},
      {"9.5*cos(phi)*cos(phi) - 1.6*cos(phi) + 1.8", true, 1.8, -1.6, 9.5},
      {"cos(x)", true, 0, 1, 0},
      // Not quadratic in the cosine: about 0.35 off the fitted curve at pi/4.
      {"1+cos(t)*cos(t)*cos(t)", false, 0, 0, 0},
      {"7.0", false, 0, 0, 0},            // no "cos("
      {"cos(t+1", false, 0, 0, 0},        // no ")" after it
      {"cos()+1", false, 0, 0, 0},        // no variable name
      {"cos(t)+nofun(t)", false, 0, 0, 0},  // cannot be evaluated
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.curve);
    quiet();
    double abc[3] = {-9, -9, -9};
    capture out;
    karpar(k.curve, abc);
    const std::string got = out.stop();
    ASSERT_EQ(haverr(), !k.ok) << got;
    if (k.ok) {
      EXPECT_NEAR(abc[0], k.a, 1e-12);
      EXPECT_NEAR(abc[1], k.b, 1e-12);
      EXPECT_NEAR(abc[2], k.c, 1e-12);
    } else {
      EXPECT_NE(got.find("Illegal Karplus curve \"" + std::string(k.curve) + "\"."),
                std::string::npos)
          << got;
    }
  }
  quiet();
}

}  // namespace
}  // namespace korva
