// Peak-list linking: the assignment routine against an exhaustive search on small square and
// rectangular matrices, and the link action on real and generated lists: the 15N NOESY list
// of 2LOJ (tests/data/2loj) against an unchanged copy, and two 3000-peak lists, the second
// a copy moved by noise of 0.3 tolerances.
#include "nmr/plink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "peakscase.h"
#include "../support/iocmd.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/counts.h"
#include "base/numfmt.h"
#include "base/ossvc.h"
#include "core/korvadata.h"
#include "io/register.h"
#include "lang/params.h"
#include "nmr/peaks.h"

namespace korva {
namespace {

using namespace korvadata;

// The least sum of an injective map of the smaller side into the larger, by trying all.
double brute(const std::vector<std::vector<double>>& c, int n, int m) {
  double best = 1.0e300;
  std::vector<bool> used(static_cast<std::size_t>(std::max(n, m)), false);
  // Rows onto columns when n <= m, else columns onto rows.
  const int a = std::min(n, m), b = std::max(n, m);
  std::function<void(int, double)> go = [&](int k, double s) {
    if (k == a) {
      best = std::min(best, s);
      return;
    }
    for (int t = 0; t < b; ++t) {
      if (used[t]) continue;
      used[t] = true;
      go(k + 1, s + (n <= m ? c[k][t] : c[t][k]));
      used[t] = false;
    }
  };
  go(0, 0.0);
  return best;
}

TEST(Hungar, LeastSumOnSmallMatrices) {
  std::mt19937 rng(4711);
  std::uniform_int_distribution<int> val(0, 9);  // small integers: many ties
  for (int n = 1; n <= 5; ++n)
    for (int m = 1; m <= 5; ++m)
      for (int rep = 0; rep < 20; ++rep) {
        std::vector<std::vector<double>> c(n, std::vector<double>(m));
        Array2<double> cost{"cost"};
        ralo2(cost, n + 2, m, 0, 0);  // a first extent beyond n
        for (int i = 1; i <= n; ++i)
          for (int j = 1; j <= m; ++j) cost(i, j) = c[i - 1][j - 1] = val(rng);
        const Array2<double> orig = cost;
        Array<int> row{"row"}, col{"col"};
        double total = 0.0, total2 = 0.0;
        hungar(1, cost, n, m, col, total);
        Array2<double> again = orig;
        hungar(2, again, n, m, row, total2);
        const std::string at = std::to_string(n) + "x" + std::to_string(m) + " #" +
                               std::to_string(rep);
        EXPECT_DOUBLE_EQ(total, brute(c, n, m)) << at;
        EXPECT_DOUBLE_EQ(total2, total) << at;
        // min(n, m) pairs, one-to-one, summing to total; mode 2 gives the same pairs.
        double sum = 0.0;
        int pairs = 0;
        std::vector<int> seen(m + 1, 0);
        for (int i = 1; i <= n; ++i) {
          const int j = col(i);
          if (j == 0) continue;
          ASSERT_TRUE(j >= 1 && j <= m) << at;
          EXPECT_EQ(seen[j]++, 0) << at;
          EXPECT_EQ(row(j), i) << at;
          EXPECT_DOUBLE_EQ(cost(i, j), 0.0) << at;  // reduced cost 0 on the mapping
          sum += orig(i, j);
          ++pairs;
        }
        EXPECT_EQ(pairs, std::min(n, m)) << at;
        EXPECT_DOUBLE_EQ(sum, total) << at;
        for (int i = 1; i <= n; ++i)
          for (int j = 1; j <= m; ++j) EXPECT_GE(cost(i, j), -1.0e-12) << at;
      }
}

TEST(Hungar, EqualCostsGoToTheLowerColumn) {
  Array2<double> cost{"cost"};
  ralo2(cost, 1, 3, 0, 0);
  cost(1, 1) = 2.0, cost(1, 2) = 1.0, cost(1, 3) = 1.0;
  Array<int> col{"col"};
  double total = 0.0;
  hungar(1, cost, 1, 3, col, total);
  EXPECT_EQ(col(1), 2);
  EXPECT_DOUBLE_EQ(total, 1.0);
}

// The link action through the peaks command on lists read from files, with the standard
// library and the 2LOJ sequence.
class PeakLink : public testsupport::peakscase<PeakLink> {
 protected:
  static void SetUpTestSuite() {
    setup({"read seq " KORVA_SOURCE_DIR "/tests/data/2loj/2loj.seq"});
  }
  static bool has(const std::string& out, const std::string& line) {
    return out.find(line + "\n") != std::string::npos;
  }
};

TEST_F(PeakLink, UnchangedCopyOf2lojMapsEveryPeakOntoItself) {
  const std::filesystem::path from(KORVA_SOURCE_DIR "/tests/data/2loj/2loj_StT322_Nnoesy.peaks");
  std::filesystem::copy_file(from, from.filename(),
                             std::filesystem::copy_options::overwrite_existing);
  testsupport::run("read peaks 2loj_StT322_Nnoesy");
  testsupport::run("read peaks 2loj_StT322_Nnoesy append");
  ASSERT_FALSE(haverr());
  ASSERT_EQ(npeaks, 2 * 835);
  const std::string out = peakscmd("link");
  ASSERT_FALSE(haverr()) << out;
  EXPECT_TRUE(has(out, "Peak list 1: 835 peaks")) << out.substr(0, 400);
  EXPECT_TRUE(has(out, "Sum of scaled peak distances: 0.00"));
  EXPECT_TRUE(has(out, "835 reference mappings."));
  EXPECT_TRUE(out.find("835 peaks mapped correctly, ") != std::string::npos);
}

// 3000 peaks spread over 6..10 and 0..10 ppm; the copy is moved by Gaussian noise of 0.3
// tolerances (0.006 ppm) in both dimensions. Unassigned peaks are the same peak by their
// numbers, so every peak has its copy as reference mapping.
TEST_F(PeakLink, ThreeThousandPeaksWithNoise) {
  {
    std::ofstream f("big.peaks");
    f << "# Number of dimensions 2\n#SPECTRUM NOESY H1 H2\n";
    std::mt19937 rng(20261216);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int k = 1; k <= 3000; ++k)
      f << fmti(k, 7) << fmtf(6.0 + 4.0 * u(rng), 8, 3) << fmtf(10.0 * u(rng), 8, 3)
        << " 1 U   1.000E+05  0.000E+00 e 0     0     0\n";
  }
  testsupport::run("read peaks big");
  testsupport::run("read peaks big append");
  ASSERT_FALSE(haverr());
  std::mt19937 rng(495234);
  std::normal_distribution<double> g(0.0, 0.3 * 0.02);
  for (int r = 1; r <= npeaks; ++r)
    if (ipkl(r) == 2)
      for (int d = 1; d <= 2; ++d) ppm(d, r) += g(rng);
  const std::string out = peakscmd("link");
  ASSERT_FALSE(haverr()) << out;
  EXPECT_TRUE(has(out, "Peak list 2: 3000 peaks"));
  EXPECT_TRUE(has(out, "3000 reference mappings.")) << out.substr(out.size() - 300);
}

// Two lists of 150,000 peaks each: their table of distances (180 GB) is refused with an error
// before anything is allocated, not left to end the program. The rows are copies of the two
// peaks of lk2 made in the store, which is far quicker than reading such lists.
TEST_F(PeakLink, ListsWhoseTableNoMemoryHoldsAreRefused) {
  std::filesystem::copy_file(KORVA_SOURCE_DIR "/tests/scripts/nmr/lk2.peaks", "lk2.peaks",
                             std::filesystem::copy_options::overwrite_existing);
  testsupport::run("read peaks lk2");
  testsupport::run("read peaks lk2 append");
  ASSERT_FALSE(haverr());
  ASSERT_EQ(npeaks, 4);
  constexpr int n = 150000;
  alopik(2 * n, 0);
  for (int r = 5; r <= 2 * n; ++r) coppik(r <= n ? 1 : 3, r);
  npeaks = 2 * n;
  const std::string out = peakscmd("link");
  EXPECT_TRUE(haverr());
  clrerr();
  // 150,000 rows of 150,000 distances of 8 bytes, in MB of 2^20 bytes rounded up, against
  // what this lone process may hold.
  EXPECT_NE(out.find("*** ERROR: Too many peaks to link: the tables would need 171662 MB, the "
                     "process may hold " + mbytes(memsize(), false) + ".\n"),
            std::string::npos)
      << out;
  delpik();
}

// Peaks of different numbers are not the same peak: the mapping line is red, the colour
// word padded to the width of "green", and no reference line is drawn.
TEST_F(PeakLink, DifferentPeaksDrawRedLines) {
  for (const char* name : {"one", "two"}) {
    std::ofstream f(std::string(name) + ".peaks");
    f << "# Number of dimensions 2\n#SPECTRUM NOESY H1 H2\n"
      << (name[0] == 'o' ? "      1" : "      2")
      << "   8.000   4.000 1 U   1.000E+05  0.000E+00 e 0     0     0\n";
  }
  testsupport::run("read peaks one");
  testsupport::run("read peaks two append");
  ASSERT_FALSE(haverr());
  const std::string out = peakscmd("link plot=red");
  ASSERT_FALSE(haverr()) << out;
  EXPECT_TRUE(has(out, "0 reference mappings."));
  EXPECT_EQ(testsupport::slurp("red.grf"),
            "# plot file from peaks match\n"
            "x0=-240 y0=-240 x1=240 y1=240\n"
            " X0=16.00 X1=0.00\n"
            " Y0=8.00 Y1=0.00\n"
            "frame\n"
            "marksize=4 fill=1 textsize=6 linewidth=1\n"
            "color=red  \n"
            "line      8.00      4.00      8.00      4.00\n"
            "color=black\n"
            "dot      8.00      4.00\n"
            "color=blue\n"
            "dot      8.00      4.00\n");
}

}  // namespace
}  // namespace korva
