// Upper limits from peak volumes on the hand-made three-residue molecule: peaks calibrate
// with the classes of the upper-limit values and its bounds, the peaks that a missing
// constant leaves without a limit, the sign of a list in simplecal and calibrate, and the
// peak rows that calscale counts.
#include "nmr/pikcal.h"
#include "nmr/pdist.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A peak with an atom without a constant gives no limit and is counted in a warning that
// names its list; the other peaks, of its list and of the other, give theirs.
TEST_F(PikcalTest, MissingConstantCostsThatPeakItsLimit) {
  const int h1 = at("H", 1), ha = at("HA", 3), h2 = at("H", 2), hv = at("H", 3);
  npkl = 2;
  alopkl();
  ndim(2) = 2;
  for (int a = 1; a <= na; ++a) acal(a, 2) = 1.0e6;
  peak(1, volat(3.0), {{h1, ha}}, {1.0});
  peak(2, volat(3.5), {{h2, hv}}, {1.0});
  peak(3, volat(4.0), {{hv, h1}}, {1.0});
  peak(4, volat(4.0), {{h2, ha}, {ha, hv}}, {0.5, 0.5});
  ipkl(peak(5, volat(4.0), {{h2, hv}}, {1.0})) = 2;
  acal(hv, 1) = 0.0;
  acal(ha, 1) = 0.0;
  for (bool append : {false, true}) {
    alodco(3, 0);
    for (int e = 1; e <= 3; ++e) {
      inidco(e);
      idcoa(1, e) = h1;
      idcoa(2, e) = hv;
      dco(e) = 3.0 + e;
    }
    ndco = 3;
    testsupport::capture cap;
    pikcal(1.0, append, false, all());
    const std::string out = cap.stop();
    EXPECT_FALSE(haverr());
    // Peak 1 lacks the constant of HA VAL 3 (a2), peaks 2 and 3 that of H VAL 3, peak 4 that
    // of its first row's HA VAL 3; peak 5 in list 2 has both.
    EXPECT_EQ(out,
              "    1 upper limit added, 0/0 at lower/upper bound, average 4.00 A.\n"
              "*** WARNING: No calibration constant for HA    VAL    3 and 1 more atom in peak "
              "list 1: 4 peaks gave no upper limit.\n");
    ASSERT_EQ(ndco, append ? 4 : 1);
    EXPECT_EQ(idcpk(ndco), 5);
    EXPECT_DOUBLE_EQ(dco(ndco), 4.0);
    if (append) EXPECT_DOUBLE_EQ(dco(3), 6.0);
  }
}

// The sign rule of simplecal and calibrate on one list of peaks off the diagonal: a list is
// calibrated in the sign of most of its peaks (positive on a tie), a negative one on the
// magnitudes; the warning tells a list at least 9 in 10 of one sign from a mixed one. The constant is dref^6 times the middle volume of the calibrated peaks alone; the
// peaks of the other sign get the upper bound from simplecal, no limit from calibrate, and
// one warning names the list with the counts.
TEST_F(PikcalTest, SignRuleOfTheList) {
  const int h = at("H", 1), ha = at("HA", 3);
  struct cse {
    int npos, nneg;
    int sign;          // the sign calibrated
    double mid;        // the middle volume of the calibrated peaks, in units of 1E4
    std::string warn;  // the warning up to what became of the other sign; empty: none
  };
  const std::string both = "*** WARNING: Peak list 1 has volumes of both signs: ";
  const std::string neg = "*** WARNING: Peak list 1 has negative volumes: ";
  const std::string mag = " calibrated on the magnitude of the volume";
  for (const cse& c : std::vector<cse>{
           {10, 0, 1, 5.0, ""},
           {0, 10, -1, 5.0, neg + "10 peaks" + mag},
           {1, 9, -1, 5.0, neg + "9 peaks" + mag + ", 1 peak with positive volume "},
           {2, 8, -1, 4.0, both + "8 peaks with negative volume" + mag + ", 2 peaks with "
                                  "positive volume "},
           {4, 6, -1, 3.0, both + "6 peaks with negative volume" + mag + ", 4 peaks with "
                                  "positive volume "},
           {5, 5, 1, 3.0, both + "5 peaks with positive volume calibrated, 5 peaks with "
                                 "negative volume "},
           {6, 4, 1, 3.0, both + "6 peaks with positive volume calibrated, 4 peaks with "
                                 "negative volume "},
           {9, 1, 1, 5.0, both + "9 peaks with positive volume calibrated, 1 peak with "
                                 "negative volume "}}) {
    const std::string id = std::to_string(c.npos) + "+/" + std::to_string(c.nneg) + "-";
    // The calibrated peaks have the volumes 1E4, 2E4, ... in their sign; the others come
    // first and are larger, so that any part they took would move the middle.
    const int ncal = c.sign > 0 ? c.npos : c.nneg, nout = c.npos + c.nneg - ncal;
    npeaks = 0;
    for (int k = 1; k <= nout; ++k) peak(k, -c.sign * 1.0e6 * k, {{h, ha}}, {1.0});
    for (int k = 1; k <= ncal; ++k) peak(nout + k, c.sign * 1.0e4 * k, {{h, ha}}, {1.0});
    for (int i = 1; i <= npeaks; ++i) {
      ppm(1, i) = 8.0;
      ppm(2, i) = 4.0;
    }
    // The warning ends the other sign's part, or the first part where there is none.
    auto warning = [&](const std::string& fate) {
      if (c.warn.empty()) return std::string();
      return c.warn + (nout > 0 ? fate : "") + ".\n";
    };
    testsupport::capture cap;
    simcal(3.8, -1.0, 6.0, all());
    const std::string sim = cap.stop();
    const double want = std::pow(3.8, 6.0) * c.mid * 1.0e4;
    EXPECT_NEAR(calcon, want, 1e-9 * want) << id;
    const std::string ws = warning("given the upper bound");
    EXPECT_EQ(sim.substr(0, ws.size()), ws) << id << "\n" << sim;
    EXPECT_EQ(sim.find("WARNING", ws.size()), std::string::npos) << id << "\n" << sim;
    for (int k = 1; k <= nout; ++k) EXPECT_DOUBLE_EQ(pupl(k), 5.5) << id;
    // The middle calibrated peak gets dref.
    EXPECT_NEAR(pupl(nout + ncal / 2 + ncal % 2), 3.8, 1e-9) << id;
    testsupport::capture cap2;
    pikcal(1.0, false, false, all());
    const std::string cal = cap2.stop();
    EXPECT_FALSE(haverr()) << id;
    EXPECT_EQ(ndco, ncal) << id;
    for (int e = 1; e <= ndco; ++e) EXPECT_GT(idcpk(e), nout) << id;
    const std::string wc = warning("gave no upper limit");
    EXPECT_EQ(cal.substr(0, wc.size()), wc) << id << "\n" << cal;
    EXPECT_EQ(cal.find("WARNING", wc.size()), std::string::npos) << id << "\n" << cal;
  }
}

// Only the peaks off the diagonal decide a list's sign, and the warning counts those of them
// calibrated into a limit: a diagonal peak (shifts 8.3/8.3, an atom with itself) of either
// sign beside the cross peaks (8.0/4.0) changes neither the constant, nor the limits, nor the
// warning; simplecal sets the limit of every peak of the list's sign from the constant, while
// calibrate gives none to a peak with an alternative that pairs an atom with itself.
TEST_F(PikcalTest, PeaksOffTheDiagonalDecideTheSign) {
  const int h = at("H", 1), ha = at("HA", 3), hv = at("H", 3);
  struct cse {
    std::string id;
    std::vector<double> cross;  // the volumes of the cross peaks, in units of 1E4
    int self;                   // of these, the first self pair an alternative with H 1 alone
    int ndiag;                  // diagonal peaks, of volume diag 1E6
    double diag;
    int sign;
    double mid;               // the middle volume of the calibrated peaks, in units of 1E4
    int nlim;                 // the limits that calibrate writes
    std::string sim, cal;     // the sign warnings of simplecal and calibrate, "" for none
  };
  const std::string lst = "*** WARNING: Peak list 1 has ";
  const std::string mag = " calibrated on the magnitude of the volume";
  const std::string sw = "*** WARNING: No calibration constant for peak list 1: its selected "
                         "peaks lie on the diagonal; their upper limits are unchanged.\n";
  for (const cse& c : std::vector<cse>{
           {"negative cross, positive diagonal", {-1, -2, -3, -4}, 0, 5, 50.0, -1, 2.0, 4,
            lst + "negative volumes: 4 peaks" + mag + ".\n",
            lst + "negative volumes: 4 peaks" + mag + ".\n"},
           {"positive cross, negative diagonal", {1, 2, 3}, 0, 4, -50.0, 1, 2.0, 3, "", ""},
           {"one positive cross peak beside the diagonal", {-1, -2, -3, 4}, 0, 9, 50.0, -1,
            2.0, 3,
            lst + "volumes of both signs: 3 peaks with negative volume" + mag +
                ", 1 peak with positive volume given the upper bound.\n",
            lst + "volumes of both signs: 3 peaks with negative volume" + mag +
                ", 1 peak with positive volume gave no upper limit.\n"},
           {"a self pair of the calibrated sign", {-1, -2, -3, 4}, 1, 0, 0.0, -1, 2.0, 2,
            lst + "volumes of both signs: 3 peaks with negative volume" + mag +
                ", 1 peak with positive volume given the upper bound.\n",
            lst + "volumes of both signs: 2 peaks with negative volume" + mag +
                ", 1 peak with positive volume gave no upper limit.\n"},
           // No peak off the diagonal: all vote, and the list is negative, but its peaks
           // pair atoms with themselves and give no limit.
           {"all on the diagonal", {}, 0, 3, -50.0, -1, 0.0, 0, sw,
            "*** WARNING: None of the 3 selected peaks is assigned to two different atoms.\n"}}) {
    npeaks = 0;
    int k = 0;
    for (double v : c.cross) {
      ++k;
      if (k <= c.self) {
        peak(k, 1.0e4 * v, {{h, ha}, {h, h}}, {0.5, 0.5});
      } else {
        peak(k, 1.0e4 * v, {{hv, ha}}, {1.0});
      }
    }
    const int ncross = npeaks;
    for (int d = 1; d <= c.ndiag; ++d) peak(++k, 1.0e6 * c.diag, {{h, h}}, {1.0});
    for (int i = 1; i <= npeaks; ++i) {
      ppm(1, i) = i <= ncross ? 8.0 : 8.3;
      ppm(2, i) = i <= ncross ? 4.0 : 8.3;
      pupl(i) = 4.5;
    }
    testsupport::capture cap;
    simcal(3.8, -1.0, 6.0, all());
    const std::string sim = cap.stop();
    const double want = std::pow(3.8, 6.0) * c.mid * 1.0e4;
    EXPECT_NEAR(calcon, want, 1e-9 * want) << c.id;
    EXPECT_EQ(sim.substr(0, c.sim.size()), c.sim) << c.id << "\n" << sim;
    EXPECT_EQ(sim.find("WARNING", c.sim.size()), std::string::npos) << c.id << "\n" << sim;
    // Every peak of the list's sign gets its limit from the constant, the others the upper
    // bound; without a constant the limits stay.
    for (int i = 1; i <= npeaks; ++i) {
      if (inpk(i) < 1) continue;
      const double w = c.sign * vol(i);
      const double u = c.mid == 0.0 ? 4.5
                       : w > 0.0    ? std::clamp(3.8 * std::pow(c.mid * 1.0e4 / w, 1.0 / 6.0),
                                                 2.4, 5.5)
                                    : 5.5;
      EXPECT_NEAR(pupl(i), u, 1e-9) << c.id << " row " << i;
    }
    for (int a = 1; a <= na; ++a) acal(a, 1) = 1.0e6;
    testsupport::capture cap2;
    pikcal(1.0, false, false, all());
    const std::string cal = cap2.stop();
    EXPECT_FALSE(haverr()) << c.id;
    // The limits and the count of the warning: the cross peaks of the list's sign without a
    // self pair.
    int nlim = 0;
    for (int e = 1; e <= ndco; ++e) nlim += indco(e) >= 1 ? 1 : 0;
    EXPECT_EQ(nlim, c.nlim) << c.id;
    for (int e = 1; e <= ndco; ++e) EXPECT_LE(idcpk(e), ncross) << c.id;
    EXPECT_EQ(cal.substr(0, c.cal.size()), c.cal) << c.id << "\n" << cal;
    EXPECT_EQ(cal.find("WARNING", c.cal.size()), std::string::npos) << c.id << "\n" << cal;
  }
}

// A list whose selected peaks all lie on the diagonal by the tolerance (cross peaks at
// 8.0/4.0 with a tolerance of 5 ppm) is decided by all of them and keeps its sign; a peak of
// the other sign on the diagonal between two different atoms loses its limit and is counted,
// one between an atom and itself is not; a peak of volume 0 is named apart with the upper
// bound it gets. The warning's counts and the limits written agree.
TEST_F(PikcalTest, SignWarningCountsEveryPeakThatGivesOrLosesALimit) {
  const int h = at("H", 1), ha = at("HA", 3), hv = at("H", 3);
  struct cse {
    std::string id;
    double tol;                  // tolppm(1) and (2); 0: as they are
    std::vector<double> cross;   // cross peaks H 3 - HA 3, volumes in units of 1E4
    std::vector<double> dpair;   // diagonal peaks H 1 - H 3 at 8.3/8.3
    std::vector<double> dself;   // diagonal peaks H 1 - H 1 at 8.3/8.3
    int nlim;
    std::string cal;  // the warning of calibrate
  };
  const std::string lst = "*** WARNING: Peak list 1 has ";
  const std::string mag = " calibrated on the magnitude of the volume";
  for (const cse& c : std::vector<cse>{
           {"no peak off the diagonal", 5.0, {-1, -2, -3, -4}, {}, {}, 4,
            lst + "negative volumes: 4 peaks" + mag + ".\n"},
           {"no peak off the diagonal, one of the other sign", 5.0, {-1, -2, -3, -4, 5}, {}, {},
            4, lst + "volumes of both signs: 4 peaks with negative volume" + mag +
                   ", 1 peak with positive volume gave no upper limit.\n"},
           {"a diagonal pair of the other sign", 0.0, {1, 2, 3}, {-5}, {-5}, 3,
            lst + "volumes of both signs: 3 peaks with positive volume calibrated, 1 peak with "
                  "negative volume gave no upper limit.\n"},
           {"a self pair of the other sign alone", 0.0, {1, 2, 3}, {}, {-5, -5}, 3, ""},
           {"a peak of volume 0", 0.0, {-1, -2, -3, -4, 0}, {}, {}, 5,
            lst + "negative volumes: 4 peaks" + mag +
                ", 1 peak of volume 0 given the upper bound.\n"}}) {
    npeaks = 0;
    int k = 0;
    for (double v : c.cross) peak(++k, 1.0e4 * v, {{hv, ha}}, {1.0});
    const int ncross = npeaks;
    for (double v : c.dpair) peak(++k, 1.0e4 * v, {{h, hv}}, {1.0});
    for (double v : c.dself) peak(++k, 1.0e4 * v, {{h, h}}, {1.0});
    for (int i = 1; i <= npeaks; ++i) {
      ppm(1, i) = i <= ncross ? 8.0 : 8.3;
      ppm(2, i) = i <= ncross ? 4.0 : 8.3;
    }
    const double t1 = tolppm(1), t2 = tolppm(2);
    if (c.tol > 0.0) tolppm(1) = tolppm(2) = c.tol;
    testsupport::capture cap;
    pikcal(1.0, false, false, all());
    const std::string cal = cap.stop();
    tolppm(1) = t1;
    tolppm(2) = t2;
    EXPECT_FALSE(haverr()) << c.id;
    EXPECT_EQ(ndco, c.nlim) << c.id;
    EXPECT_EQ(cal.substr(0, c.cal.size()), c.cal) << c.id << "\n" << cal;
    EXPECT_EQ(cal.find("WARNING", c.cal.size()), std::string::npos) << c.id << "\n" << cal;
    EXPECT_NE(cal.find(std::to_string(c.nlim) + " upper limit"), std::string::npos) << cal;
  }
}

// A middle volume of 0 gives simplecal no constant for the list, with a warning, and leaves
// its upper limits as they were; the sign of a list without a constant goes untold.
TEST_F(PikcalTest, MiddleVolumeZeroGivesNoConstant) {
  const int h = at("H", 1), ha = at("HA", 3);
  for (int k = 1; k <= 4; ++k) peak(k, k == 4 ? -1.0e4 : 0.0, {{h, ha}}, {1.0});
  for (int i = 1; i <= npeaks; ++i) {
    ppm(1, i) = 8.0;
    ppm(2, i) = 4.0;
    pupl(i) = 4.5;
  }
  testsupport::capture cap;
  simcal(3.8, -1.0, 6.0, all());
  EXPECT_EQ(cap.stop(),
            "*** WARNING: No calibration constant for peak list 1: the middle volume of its "
            "selected peaks is 0; their upper limits are unchanged.\n"
            "    Upper limit set for 0 peaks.\n");
  EXPECT_EQ(calcon, 0.0);
  EXPECT_EQ(acal(h, 1), 1.0e6);
  for (int i = 1; i <= npeaks; ++i) EXPECT_EQ(pupl(i), 4.5);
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
