// Simulated peak lists on real data: the 20 models of 2K2E (tests/data/pdb) with the shifts
// of BMRB 15702 (tests/data/bmrb) kept for the amide and alpha protons of residues 20 to 35.
// The peaks made from the bundle are the ordered proton pairs within 0..5 A in at least one
// model, counted here directly from the coordinates, each with the volume of its mean
// distance; the list reads back and writes out unchanged.
#include "nmr/makpik.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../support/capture.h"
#include "peakscase.h"
#include "../support/iocmd.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "io/register.h"
#include "lang/params.h"
#include "molecule/geom.h"
#include "nmr/peaks.h"

namespace korva {
namespace {

using namespace korvadata;

class Create2k2e : public testsupport::peakscase<Create2k2e> {
 protected:
  static void SetUpTestSuite() {
    setup({"read pdb " KORVA_SOURCE_DIR "/tests/data/pdb/2k2e.pdb unknown=skip",
           "read bmrb " KORVA_SOURCE_DIR "/tests/data/bmrb/bmr15702.str"});
  }
  static bool kept(int a) {
    const std::string n = anam(a);
    const int r = std::atoi(rnum(iar(a)).c_str());
    return r >= 20 && r <= 35 && (n == "H" || n == "HA" || n == "HA2" || n == "HA3");
  }
};

TEST_F(Create2k2e, PairsWithinFiveAngstromInSomeModel) {
  ASSERT_EQ(nsstr, 20);
  for (int a = 1; a <= na; ++a) {
    if (!kept(a)) iprot(a, 1) = 0;
    acal(a, 1) = 1.0e6;
  }
  // The direct count: ordered pairs of different kept protons with a shift, within 5 A in
  // some model, and the mean distance of each.
  int want = 0;
  for (int a = 1; a <= na; ++a) {
    if (iprot(a, 1) <= 0 || iael(a) != 1) continue;
    for (int b = 1; b <= na; ++b) {
      if (b == a || iprot(b, 1) <= 0 || iael(b) != 1) continue;
      bool close = false;
      for (int s = 1; s <= nsstr && !close; ++s) close = cdist(a, b, isstr(s)) <= 5.0;
      want += close ? 1 : 0;
    }
  }
  EXPECT_EQ(want, 230);
  const std::string out = peakscmd("create distance=5.0");
  ASSERT_FALSE(haverr()) << out;
  EXPECT_NE(out.find(std::to_string(want) + " peaks created."), std::string::npos) << out;
  ASSERT_EQ(npeaks, want);
  ASSERT_EQ(npkl, 1);
  EXPECT_EQ(pklnam(1), "simulated");
  for (int i = 1; i <= npeaks; ++i) {
    const int a = ipa(1, i), b = ipa(2, i);
    double mean = 0.0;
    for (int s = 1; s <= nsstr; ++s) mean += cdist(a, b, isstr(s));
    mean /= nsstr;
    EXPECT_NEAR(vol(i) / (1.0e6 / std::pow(mean, 6)), 1.0, 1.0e-6) << i;
    EXPECT_EQ(icolor(i), 2);
    EXPECT_DOUBLE_EQ(ppm(1, i), shift(a, 1));
    EXPECT_DOUBLE_EQ(ppm(2, i), shift(b, 1));
  }
  testsupport::run("write peaks sim");
  ASSERT_FALSE(haverr());
  testsupport::run("read peaks sim");
  ASSERT_FALSE(haverr());
  EXPECT_EQ(npeaks, want);
  testsupport::run("write peaks sim2");
  ASSERT_FALSE(haverr());
  EXPECT_EQ(testsupport::slurp("sim.peaks"), testsupport::slurp("sim2.peaks"));
}

}  // namespace
}  // namespace korva
