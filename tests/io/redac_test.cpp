// Angle restraints from the angle statistics over a hand-filled molecule: the populated
// interval after the longest gap, its intersection with the input restraints and the
// fall-backs to them, the markers, the histogram digits, the widths written and the summary.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/handmol.h"
#include "base/msg.h"
#include "base/units.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "io/acofile.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::handmol;

constexpr int iu = 1;
constexpr double pi = std::numbers::pi;

// Adds two full turns before taking the remainder, so negative angles land in 0 to 2 pi: -90
// becomes 630 and then 270 degrees. Without the shift, fmod would keep the negative sign.
double rad(double deg) { return std::fmod(deg * pi / 180.0 + 4.0 * pi, 2.0 * pi); }

std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class Redac : public testing::Test {
 protected:
  void SetUp() override {
    clrerr();
    // Angles 1 ALA PHI, PSI and 12 VAL PHI (backbone), CHI1, CHI2.
    handmol({{"ALA", "1", {{"CA", 6, 0}}, {"PHI", "PSI"}},
             {"VAL", "12", {{"CA", 6, 0}}, {"PHI", "CHI1", "CHI2"}}});
    ndfree = nd;
    ialol(lda, -1, nd, 0);
    // An lda beyond the last atom makes the first three angles count as backbone in the summary;
    // the side-chain angles get 1.
    for (int d = 1; d <= nd; ++d) lda(d) = d <= 3 ? na + 1 : 1;
    // Each angle has 36 bins of ten degrees starting at -180, so bin k begins at -180 + 10(k - 1):
    // bin 13 covers -60 to -50.
    ialo2(iallow, 36, ndfree, 0, 0);
    iallow.fill(0);
    auto bins = [](int d, std::vector<std::pair<int, int>> v) {
      for (auto [k, c] : v) iallow(k, d) = c;
    };
    bins(1, {{13, 5}, {14, 10}, {15, 5}});                      // -60 to -30
    // The filled bins run from 150 across 180 to -150, so the interval must be joined over the
    // wrap and is written as 150 to 210.
    bins(2, {{1, 1}, {2, 1}, {3, 1}, {34, 1}, {35, 1}, {36, 1}});  // around 180
    bins(3, {{12, 5}, {13, 5}, {14, 5}, {15, 5}});              // -70 to -30
    for (int k = 1; k <= 36; ++k) iallow(k, 4) = 1;             // everywhere
    bins(5, {{13, 5}, {14, 10}, {15, 5}});
    // Restraints: VAL PHI -90..-50, CHI1 60..90, CHI2 100..140 (apart from its statistics).
    naco = 3;
    aloaco(naco, 0);
    // Angles 1 and 2 stay without a restraint, so their output can come from the statistics alone.
    const int ang[3] = {3, 4, 5};
    const double lim[3][2] = {{-90, -50}, {60, 90}, {100, 140}};
    for (int i = 1; i <= naco; ++i) {
      iacod(i) = ang[i - 1];
      aco(1, i) = rad(lim[i - 1][0]);
      aco(2, i) = rad(lim[i - 1][1]);
      inaco(i) = 1;
      weiaco(i) = 1.0;
      iactyp(i) = 1;
    }
  }
  // The statistics and restraints are globals, so they are dropped here to keep them from reaching
  // another test.
  void TearDown() override {
    units::close(iu);
    iallow.release();
    naco = 0;
    clrerr();
  }

  // Returns the lines putaco wrote, with its number of angle lines in count. The unit is closed
  // before it is opened again, so that the reading sees the finished file.
  std::vector<std::string> wr(int structures, double maxwidth, int& count) {
    const std::string f = dir.file("o.aco");
    EXPECT_TRUE(units::open(iu, f, units::mode::write));
    putaco(iu, false, structures, maxwidth, count);
    units::close(iu);
    std::vector<std::string> v;
    EXPECT_TRUE(units::open(iu, f, units::mode::read));
    std::string l;
    while (units::getline(iu, l)) v.push_back(l);
    units::close(iu);
    return v;
  }
  testsupport::tempdir dir;
};

TEST_F(Redac, IntervalsMarkersAndSummary) {
  int count = -1;
  const std::vector<std::string> got = wr(5, 100.0, count);
  // The counts 5, 10 and 5 of 20 are 2.5, 5 and 2.5 tenths, shown as 353. Dots mark the empty bins
  // 1, 10, 19 and 28, and blanks after the last mark are dropped.
  const std::string h353 = "." + sp(8) + "." + sp(2) + "353" + sp(3) + "." + sp(8) + ".";
  // VAL PHI is the overlap of -70 to -30 with the input -90 to -50, hence one star. CHI1 has every
  // bin filled and keeps its input. The statistics of CHI2, -60 to -30, miss 100 to 140, so the
  // input is used with a warning.
  const std::vector<std::string> want = {
      "# Angle restraint output from KORVA",
      "",
      "# Parameters:",
      "# Maximal target function per residue:   0.200",
      "# Minimal number of structures       :       5",
      "# Maximal width of allowed interval  :   100.0 deg",
      "# *  ... there was an input angle restraint",
      "# ** ... input and output angle restraint are the same",
      "",
      "# Residue  Angle   Allowed range  Struct   Angle distribution [% struct. * 10]",
      "#" + sp(39) + "-180      -90        0       90     170",
      "#" + sp(39) + "   |        |        |        |       |",
      "   1 ALA   PHI     -60.0   -30.0 #    20   " + h353,
      "   1 ALA   PSI     150.0   210.0 #     6   222" + sp(6) + "." + sp(8) + "." + sp(8) +
          "." + sp(5) + "222",
      "  12 VAL   PHI     -70.0   -50.0 #*   20   ." + sp(8) + "." + sp(1) + "3333" + sp(3) +
          "." + sp(8) + ".",
      "  12 VAL   CHI1     60.0    90.0 #**  36   " + std::string(36, '0'),
      "# Warning: No allowed interval found, input restraint used.",
      "  12 VAL   CHI2    100.0   140.0 #**  20   " + h353,
      "",
      "# Number of dihedral angles with:",
      "# an input angle restraint              :       3 (  1 backbone)",
      "# an output angle restraint             :       5 (  3 backbone)",
      "# an input and narrower output restraint:       1 (  1 backbone)",
      "# the same input and output restraint   :       2 (  0 backbone)",
  };
  EXPECT_EQ(got, want);
  EXPECT_EQ(count, 5);
  EXPECT_FALSE(haverr());
}

TEST_F(Redac, WidthAndPopulationLimits) {
  struct tcase {
    int structures;
    double maxwidth;
    int count;  // lines written
  } const cases[] = {
      {5, 30.0, 4},   // PSI (60 wide) is left out, PHI (30) kept
      {5, 29.9, 3},   // both unrestrained angles left out
      {21, 1000.0, 3},  // too few structures: only the restrained angles
  };
  // A width equal to the limit is still kept, as the 30.0 case shows. The three restrained angles
  // are written in each case, even CHI2 with its 40 degrees.
  for (const tcase& c : cases) {
    int count = -1;
    wr(c.structures, c.maxwidth, count);
    EXPECT_EQ(count, c.count) << c.structures << " " << c.maxwidth;
  }
  // Too few structures: the statistics are ignored, VAL PHI keeps its restraint.
  int count = 0;
  // ALA PHI and VAL PHI have 20 structures each, one below the minimum of 21.
  const std::vector<std::string> got = wr(21, 1000.0, count);
  bool seen = false;
  for (const std::string& l : got)
    if (l.rfind("  12 VAL   PHI     -90.0   -50.0 #**  20", 0) == 0) seen = true;
  EXPECT_TRUE(seen);
}

TEST_F(Redac, RoundingOfTheHistogram) {
  // 19 of 20 structures in one bin show "*" (9.5 rounds up), 1 of 30 shows "0".
  iallow.fill(0);
  iallow(13, 1) = 19;
  iallow(14, 1) = 1;
  // One of 30 is 0.33 tenths and rounds to 0, yet the bin shows a digit where an empty one stays
  // blank. The 29 others give 9.67 and so a star.
  iallow(13, 2) = 1;
  iallow(14, 2) = 29;
  // With no restraints and the other three angles empty, only angles 1 and 2 are written.
  naco = 0;
  int count = 0;
  const std::vector<std::string> got = wr(1, 360.0, count);
  ASSERT_EQ(count, 2);
  // Twelve header lines come first, so index 12 is the first angle; its histogram starts after 43
  // characters.
  EXPECT_EQ(got[12].substr(43), "." + sp(8) + "." + sp(2) + "*1" + sp(4) + "." + sp(8) + ".");
  EXPECT_EQ(got[13].substr(43), "." + sp(8) + "." + sp(2) + "0*" + sp(4) + "." + sp(8) + ".");
}

TEST_F(Redac, WithoutStatistics) {
  iallow.release();
  testsupport::capture cap;
  // Starting at -1 shows that putaco sets the count to 0 itself, even when it stops with an error.
  int count = -1;
  const std::vector<std::string> got = wr(5, 100.0, count);
  const std::string out = cap.stop();
  EXPECT_TRUE(haverr());
  EXPECT_NE(out.find("Angle statistics not initialized."), std::string::npos);
  // The missing statistics are noticed before the header is written, so the file stays empty.
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace korva
