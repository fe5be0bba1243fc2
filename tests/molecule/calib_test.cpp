// The calibrate action of the atoms command: the rows a calibration uses, the search for the
// constant, and where it is stored.
#include "molecule/calib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <tuple>

#include "../support/atomcmd.h"
#include "../support/selmol.h"
#include "base/msgdata.h"
#include "core/korvadata.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::at;

class CalibTest : public testsupport::atomtest {
 protected:
  void SetUp() override {
    atomtest::SetUp();
    aloset();
    acal.release();
    npeaks = 0;
    calcon = 0.0;
  }
  void TearDown() override {
    atomtest::TearDown();
    npkl = npeaks = 0;
  }

  // One peak whose rows are (atom, atom, volume contribution); the volume at its first row.
  static void peak(double v, std::initializer_list<std::tuple<int, int, double>> rows) {
    const int k = npeaks + 1, n = static_cast<int>(rows.size());
    alopik(npeaks + n, 0);
    int m = k;
    for (auto [a1, a2, c] : rows) {
      inipik(m);
      ipa(1, m) = a1;
      ipa(2, m) = a2;
      volcon(m) = c;
      inpk(m) = m == k ? n : -(m - k);
      ++m;
    }
    vol(k) = v;
    npeaks += n;
  }

  static std::string run(std::initializer_list<const char*> ws) {
    return testsupport::atomcmd("calibrate", ws);
  }
};

TEST_F(CalibTest, GivenConstantWithoutPeakList) {
  EXPECT_EQ(run({"H", "constant=1.0E6"}), "    Calibration constant 1.00E+06 set for 3 atoms.\n");
  EXPECT_EQ(npkl, 0);
  EXPECT_EQ(calcon, 1.0e6);
  EXPECT_EQ(acal(at("H", 2), 1), 1.0e6);
  EXPECT_EQ(acal(at("HA", 1), 1), 0.0);
  EXPECT_EQ(shift(at("H", 2), 1), 8.5);  // the shifts of list 1 stay
  EXPECT_EQ(iprot(at("H", 2), 1), 2);
}

TEST_F(CalibTest, UsableRowsAndTheConstantOfEqualVolumes) {
  const int h1 = at("H", 1), ha1 = at("HA", 1), h2 = at("H", 2), ha2 = at("HA2", 2);
  const int h3 = at("H", 3), hb = at("HB", 3), q1 = at("QG1", 3), q2 = at("QG2", 3);
  // Four rows of 1000 per proton pair: the methyl pair stands for 3 x 3 protons, and of the
  // two rows 0.7 and 0.3 only the first counts.
  peak(1000.0, {{h1, ha1, 1.0}});
  peak(9000.0, {{q1, q2, 1.0}});
  peak(1000.0 / 0.7, {{h2, ha2, 0.7}, {h3, ha2, 0.3}});
  peak(1000.0, {{h3, hb, 1.0}});
  // Rows that give nothing.
  peak(0.0, {{h1, h2, 1.0}});
  peak(-5.0, {{h1, h3, 1.0}});
  peak(1.0, {{h1, h1, 1.0}});
  peak(1.0, {{h1, 0, 1.0}});
  peak(1.0, {{h2, h3, 0.5}, {h1, h3, 0.5}});
  peak(1.0, {{h2, at("C", 2), 1.0}});  // a carbon without protons
  peak(1.0, {{ha1, hb, 1.0}});
  psel(npeaks) = false;
  // Without HB three rows remain.
  EXPECT_EQ(run({"! HB"}), "*** ERROR: At least four peaks should be selected.\n");
  EXPECT_EQ(calcon, 0.0);
  EXPECT_FALSE(acal.allocated());
  // Every implied distance is the reference distance when c = 1000 dref^6.
  EXPECT_EQ(run({}), "    Calibration constant 1.54E+06 set for 38 atoms.\n");
  EXPECT_NEAR(calcon / (1000.0 * std::pow(3.4, 6)), 1.0, 1.0e-9);
  EXPECT_EQ(acal(hb, 1), calcon);
  EXPECT_EQ(run({"dref=3.0"}), "    Calibration constant 7.29E+05 set for 38 atoms.\n");
  // Above 0.7 the split peak drops out.
  EXPECT_EQ(run({"volcut=0.8"}), "*** ERROR: At least four peaks should be selected.\n");
}

TEST_F(CalibTest, NoWindowBringsHalfIntoRange) {
  // Implied distances a factor 10^0.5 apart: the range 2.4..5.5 holds one at most.
  const int h1 = at("H", 1), h2 = at("H", 2), h3 = at("H", 3), ha = at("HA", 1);
  peak(1.0, {{h1, h2, 1.0}});
  peak(1.0e3, {{h1, h3, 1.0}});
  peak(1.0e6, {{h2, h3, 1.0}});
  peak(1.0e9, {{h1, ha, 1.0}});
  EXPECT_EQ(run({}), "*** WARNING: Less than half of the peaks in range.\n"
                     "    Calibration constant 6.87E+05 set for 38 atoms.\n");
  // The window of all four values, whose one value in range lies nearest the reference.
  double s = 0.0;
  for (double v : {1.0, 1.0e3, 1.0e6, 1.0e9}) s += std::pow(v, -1.0 / 6.0);
  EXPECT_NEAR(calcon / std::pow(4 * 3.4 / s, 6), 1.0, 1.0e-9);
}

TEST_F(CalibTest, ChosenListsOnly) {
  npkl = 3;
  alopkl();
  EXPECT_EQ(run({"CA", "constant=5.0E5", "peaklists=2..5"}),
            "    Calibration constant 5.00E+05 set for 3 atoms.\n");
  EXPECT_EQ(acal(at("CA", 2), 1), 0.0);
  EXPECT_EQ(acal(at("CA", 2), 2), 5.0e5);
  EXPECT_EQ(acal(at("CA", 2), 3), 5.0e5);
  EXPECT_EQ(acal(at("HA", 1), 3), 0.0);
}

}  // namespace
}  // namespace korva
