// Upper limits from peak volumes on the hand-made three-residue molecule: peaks calibrate
// with the classes of the upper-limit values and its bounds, the restraints left as they
// were when a constant is missing, and the peak rows that calscale counts.
#include "nmr/pikcal.h"
#include "nmr/pdist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/selmol.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "core/register.h"
#include "lang/hooks.h"
#include "nmr/tirmel.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::at;

class PikcalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    inivar();
    clrerr();
    msgdata::infos = msgdata::infof = 3;
    regcore();
    testsupport::selmol();
    npkl = 1;
    alopkl();
    ndim(1) = 2;
    for (int a = 1; a <= na; ++a) acal(a, 1) = 1.0e6;
    ndco = npeaks = 0;
    setupl({2.4, 5.5});
  }
  void TearDown() override {
    clrerr();
    ndco = 0;
    delpik();
    setupl({2.4, 5.5});
  }

  static void setupl(const std::vector<double>& v) {
    nuv = static_cast<int>(v.size());
    ralo(uplval, nuv, 0);
    for (int i = 1; i <= nuv; ++i) uplval(i) = v[i - 1];
  }

  // Appends a peak of one row per atom pair, all rows with the peak's volume and the given
  // contributions; returns its first row.
  static int peak(int number, double volume, const std::vector<std::pair<int, int>>& pairs,
                  const std::vector<double>& contrib) {
    const int first = npeaks + 1;
    alopik(npeaks + static_cast<int>(pairs.size()), 10);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      inipik(++npeaks);
      npk(npeaks) = number;
      ipkl(npeaks) = 1;
      ipa(1, npeaks) = pairs[k].first;
      ipa(2, npeaks) = pairs[k].second;
      vol(npeaks) = volume;
      volcon(npeaks) = contrib[k];
      inpk(npeaks) = k == 0 ? static_cast<int>(pairs.size()) : -static_cast<int>(k);
    }
    return first;
  }

  static Array<bool> all() {
    Array<bool> m{"m"};
    lalo(m, std::max(npeaks, 1), 0);
    m.fill(true);
    return m;
  }
};

// The volume that gives the distance d under the constant 1E6 of single protons.
double volat(double d) { return 1.0e6 * std::pow(d, -6.0); }

TEST_F(PikcalTest, LimitsTakeTheNextListedValueWithinTheBounds) {
  const int h = at("H", 1), ha = at("HA", 3);
  struct cse {
    std::vector<double> upl;
    double dist;  // the distance the volume stands for; 0: volume 0
    double want;
    int lower, upper;
  };
  for (const cse& c : std::vector<cse>{{{2.4, 5.5}, 4.3, 4.3, 0, 0},
                                       {{2.4, 5.5}, 1.0, 2.4, 1, 0},
                                       {{2.4, 5.5}, 0.0, 5.5, 0, 1},
                                       {{3.0, 4.0, 5.0, 6.0}, 4.3, 5.0, 0, 0},
                                       {{3.0, 4.0, 5.0, 6.0}, 4.0, 5.0, 0, 0},
                                       {{3.0, 4.0, 5.0, 6.0}, 2.0, 3.0, 1, 0},
                                       {{3.0, 4.0, 5.0, 6.0}, 7.0, 6.0, 0, 1}}) {
    setupl(c.upl);
    npeaks = 0;
    peak(1, c.dist == 0.0 ? 0.0 : volat(c.dist), {{h, ha}}, {1.0});
    testsupport::capture cap;
    pikcal(1.0, false, false, all());
    const std::string out = cap.stop();
    ASSERT_FALSE(haverr());
    ASSERT_EQ(ndco, 1);
    EXPECT_NEAR(dco(1), c.want, 1e-9) << c.dist;
    EXPECT_NE(out.find(std::to_string(c.lower) + "/" + std::to_string(c.upper) + " at lower"),
              std::string::npos)
        << out;
  }
}

TEST_F(PikcalTest, AmbiguousPeakGivesOneRestraintOverItsRows) {
  const int h = at("H", 1), ha = at("HA", 3), hv = at("H", 3);
  // Two rows of half the volume each combine to the distance of the whole volume.
  peak(7, volat(4.0), {{ha, h}, {hv, h}}, {0.5, 0.5});
  qf(1) = 0.8;
  suppik(2) = 0.25;
  testsupport::capture cap;
  pikcal(1.5, false, false, all());
  cap.stop();
  ASSERT_EQ(ndco, 2);
  EXPECT_DOUBLE_EQ(dco(1), 4.0);
  EXPECT_EQ(indco(1), 2);
  EXPECT_DOUBLE_EQ(dco(2), 0.0);
  EXPECT_EQ(indco(2), -1);
  EXPECT_DOUBLE_EQ(weidco(1), 1.5);
  EXPECT_DOUBLE_EQ(qfdco(2), 0.8);
  EXPECT_DOUBLE_EQ(supdco(2), 0.25);
  EXPECT_EQ(idcpk(2), 7);
  // The atoms in canonical order: the lower unit first.
  EXPECT_EQ(idcoa(1, 1), h);
  EXPECT_EQ(idcoa(2, 1), ha);
}

TEST_F(PikcalTest, MissingConstantLeavesTheRestraintsAsTheyWere) {
  const int h1 = at("H", 1), ha = at("HA", 3), h2 = at("H", 2), hv = at("H", 3);
  alodco(3, 0);
  for (int e = 1; e <= 3; ++e) {
    inidco(e);
    idcoa(1, e) = h1;
    idcoa(2, e) = hv;
    dco(e) = 3.0 + e;
    weidco(e) = 2.0;
  }
  ndco = 3;
  peak(1, volat(3.0), {{h1, ha}}, {1.0});
  peak(2, volat(3.5), {{h2, hv}}, {1.0});
  peak(3, volat(4.0), {{h1, hv}}, {1.0});
  acal(hv, 1) = 0.0;
  for (bool append : {false, true}) {
    testsupport::capture cap;
    pikcal(1.0, append, false, all());
    const std::string out = cap.stop();
    EXPECT_TRUE(haverr());
    EXPECT_NE(out.find("No calibration constant for H     VAL    3."), std::string::npos) << out;
    clrerr();
    ASSERT_EQ(ndco, 3);
    for (int e = 1; e <= 3; ++e) {
      EXPECT_EQ(idcoa(1, e), h1);
      EXPECT_EQ(idcoa(2, e), hv);
      EXPECT_DOUBLE_EQ(dco(e), 3.0 + e);
      EXPECT_DOUBLE_EQ(weidco(e), 2.0);
    }
  }
}

// pdists gives the limit that calibrate writes for the peak, pdist the distance of one row;
// both -1 where the peak or row gives none, and after the missing-constant error.
TEST_F(PikcalTest, PeakLimitAndRowDistanceOnTheirOwn) {
  const int h = at("H", 1), ha = at("HA", 3), hv = at("H", 3), h2 = at("H", 2);
  const int p1 = peak(1, volat(4.0), {{ha, h}, {hv, h}}, {0.5, 0.5});
  const int p2 = peak(2, volat(4.3), {{h, ha}}, {1.0});
  const int p3 = peak(3, volat(3.0), {{h, h}}, {1.0});
  const int p4 = peak(4, 0.0, {{h2, ha}}, {1.0});
  // Row 1 has half the volume: its own distance is 4.0 times 2^(1/6).
  EXPECT_NEAR(pdist(p1), 4.0 * std::pow(2.0, 1.0 / 6.0), 1e-6);
  EXPECT_DOUBLE_EQ(pdist(p4), 100.0);
  EXPECT_EQ(pdist(p3), -1.0);
  EXPECT_EQ(pdists(p3), -1.0);
  testsupport::capture cap;
  pikcal(1.0, false, false, all());
  cap.stop();
  ASSERT_EQ(ndco, 4);
  // calibrate stores the limit rounded to two decimals.
  auto r2 = [](double x) { return std::round(x * 100.0) / 100.0; };
  EXPECT_DOUBLE_EQ(r2(pdists(p1)), dco(1));
  EXPECT_NEAR(pdists(p2), 4.3, 1e-6);
  EXPECT_DOUBLE_EQ(r2(pdists(p2)), dco(3));
  EXPECT_DOUBLE_EQ(pdists(p4), 5.5);
  EXPECT_FALSE(haverr());
  acal(hv, 1) = 0.0;
  testsupport::capture err;
  EXPECT_EQ(pdist(p1 + 1), -1.0);
  EXPECT_EQ(pdists(p1), -1.0);
  EXPECT_EQ(err.stop(), "*** ERROR: No calibration constant for H     VAL    3.\n"
                        "*** ERROR: No calibration constant for H     VAL    3.\n");
  clrerr();
}

TEST_F(PikcalTest, CalscaleCountsRowsOfContributionAboveEightTenths) {
  const int h = at("H", 1), ha = at("HA", 3);
  struct cse {
    double contrib;
    bool ok;
  };
  for (const cse& c : std::vector<cse>{{0.8, false}, {0.81, true}}) {
    npeaks = 0;
    peak(1, 1.0e6, {{h, ha}, {h, at("H", 3)}}, {c.contrib, 1.0 - c.contrib});
    psel(2) = false;
    testsupport::capture cap;
    bool failed = false;
    const double f = calsca("1.0E6/d**6", 4.0, 0.0, failed);
    const std::string out = cap.stop();
    EXPECT_EQ(failed, !c.ok) << c.contrib;
    EXPECT_EQ(haverr(), !c.ok);
    if (c.ok) {
      // One row of volume per proton pair w: the average distance reaches 4 A at the
      // first grid distance not below 4 A, i.e. for c just above 3.98^6 w / 1E6.
      const double w = 1.0e6 * c.contrib;
      const double want = std::pow(3.98, 6) * w / 1.0e6;
      EXPECT_NEAR(f, want, 1e-4 * want);
    } else {
      EXPECT_NE(out.find("At least one peak should be selected."), std::string::npos) << out;
    }
    clrerr();
  }
}

}  // namespace
}  // namespace korva
