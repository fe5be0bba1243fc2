// Splitting of ambiguous peaks over hand-made bundles: each alternative of a peak joins HA of
// ALA 1 at the origin to an atom of GLY 2 placed at a chosen distance, so that the shares of
// the r^-6 terms are known exactly.
#include "nmr/psplit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/library.h"
#include "../support/selmol.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "core/pikgroup.h"
#include "core/register.h"
#include "lang/hooks.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::at;

// The partners of HA 1, one per alternative.
const char* const names[] = {"H", "N", "CA"};
int partner(int j) { return at(names[j], 2); }

class PsplitTest : public ::testing::Test {
 protected:
  // The bundle is filled by hand, past the bundle's own sizing: no molecule or bundle of an
  // earlier case may be left in the store.
  void SetUp() override {
    testsupport::nomol();
    testsupport::store();
    inivar();
    clrerr();
    msgdata::infos = msgdata::infof = 3;
    regcore();
    testsupport::selmol();
    npkl = 1;
    alopkl();
    ndim(1) = 2;
    npeaks = 0;
  }
  void TearDown() override {
    clrerr();
    testsupport::nomol();
  }

  // Structures 1..n, all selected: every atom far from the others, HA 1 at the origin and
  // partner j at the distance dist[s][j] on an axis of its own.
  static void bundle(const std::vector<std::vector<double>>& dist) {
    const int n = static_cast<int>(dist.size());
    ralo2l(coo, 3, 0, na * (n + 1), 0, 0);
    for (int s = 0; s <= n; ++s)
      for (int a = 1; a <= na; ++a) {
        coo(1, a + na * s) = 100.0 * a;
        coo(2, a + na * s) = coo(3, a + na * s) = 0.0;
      }
    for (int s = 1; s <= n; ++s) {
      coo(1, at("HA", 1) + na * s) = 0.0;
      for (std::size_t j = 0; j < dist[s - 1].size(); ++j) {
        const int a = partner(static_cast<int>(j)) + na * s;
        coo(1, a) = 0.0;
        coo(1 + static_cast<int>(j), a) = dist[s - 1][j];
      }
    }
    ialo(ias, na * (n + 1), 0);
    for (int i = 1; i <= na * (n + 1); ++i) ias(i) = (i - 1) % na + 1;
    ialo(isstr, std::max(n, 1), 0);
    for (int s = 1; s <= n; ++s) isstr(s) = s;
    nsstr = n;
  }

  // Appends peak number of volume v and upper limit u with one row per partner in js (-1:
  // HA 1 itself), the contributions shared equally as after a read and an assignment.
  static void peak(int number, double v, double u, const std::vector<int>& js) {
    for (int j : js) {
      alopik(npeaks + 1, 10);
      inipik(++npeaks);
      npk(npeaks) = number;
      ipkl(npeaks) = 1;
      ipa(1, npeaks) = at("HA", 1);
      ipa(2, npeaks) = j < 0 ? at("HA", 1) : partner(j);
      vol(npeaks) = v;
      pupl(npeaks) = u;
    }
    pikpoi();
    pikvol();
  }

  static std::string split(double keep, double extension) {
    Array<bool> m{"m"};
    lalo(m, std::max(npeaks, 1), 0);
    m.fill(true);
    testsupport::capture c;
    psplit(m, keep, 6.0, extension);
    return c.stop();
  }

  struct row {
    int number, partner;
    double volume, limit;
  };
  static std::vector<row> rows() {
    std::vector<row> r;
    for (int i = 1; i <= npeaks; ++i) {
      int j = -1;
      for (int k = 0; k < 3; ++k)
        if (ipa(2, i) == partner(k)) j = k;
      // Each row is a peak of its own, with the whole volume.
      EXPECT_EQ(inpk(i), 1);
      EXPECT_EQ(volcon(i), 1.0);
      r.push_back({npk(i), j, vol(i), pupl(i)});
    }
    return r;
  }
};

TEST_F(PsplitTest, SharesScaleVolumesAndLimits) {
  // 2.5 A against 5.0 A in both structures: shares 64/65 = 0.9846 and 1/65 = 0.0154 (the
  // distances are r^-6 sums with a single-precision exponent: to about 1.0E-7).
  const double c1 = 64.0 / 65.0, c2 = 1.0 / 65.0;
  struct c {
    std::vector<std::vector<double>> dist;
    double keep, extension;
    std::vector<row> after;
    std::string summary;
  } cases[] = {
      {{{2.5, 5.0}, {2.5, 5.0}}, 0.0, 1.0,
       {{1, 0, c1 * 1.0e6, 4.0 * std::pow(c1, -1.0 / 6.0)},
        {2, 1, c2 * 1.0e6, 5.5}},  // 4.0 * 0.0154^(-1/6) = 8.0: held at 5.5
       "1 ambiguously assigned peak replaced by 2 unambiguous ones."},
      {{{2.5, 5.0}, {2.5, 5.0}}, 0.25, 1.0,
       {{1, 0, c1 * 1.0e6, 4.0 * std::pow(c1, -1.0 / 6.0)}},
       "1 ambiguously assigned peak replaced by 1 unambiguous one."},
      // Extension 0: only the removal.
      {{{2.5, 5.0}, {2.5, 5.0}}, 0.25, 0.0, {{1, 0, 1.0e6, 4.0}},
       "1 ambiguously assigned peak replaced by 1 unambiguous one."},
      // The shares are averaged over the structures: (1/2 + 1) / 2 and (1/2 + 0) / 2, the
      // second exactly at keep (1.0E6 A away its share is 1.0E-36) and removed.
      {{{3.0, 3.0}, {3.0, 1.0e6}}, 0.25, 1.0,
       {{1, 0, 0.75e6, 4.0 * std::pow(0.75, -1.0 / 6.0)}},
       "1 ambiguously assigned peak replaced by 1 unambiguous one."},
      // All alternatives at keep or below: the peak goes.
      {{{3.0, 3.0}, {3.0, 3.0}}, 0.5, 1.0, {},
       "1 ambiguously assigned peak replaced by 0 unambiguous ones."},
  };
  for (const c& k : cases) {
    delpik();
    npeaks = 0;
    bundle(k.dist);
    peak(1, 1.0e6, 4.0, {0, 1});
    const std::string out = split(k.keep, k.extension);
    EXPECT_NE(out.find(k.summary), std::string::npos) << out;
    const std::vector<row> r = rows();
    ASSERT_EQ(r.size(), k.after.size()) << out;
    for (std::size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].number, k.after[i].number);
      EXPECT_EQ(r[i].partner, k.after[i].partner);
      EXPECT_NEAR(r[i].volume, k.after[i].volume, 1.0e-6 * k.after[i].volume);
      EXPECT_NEAR(r[i].limit, k.after[i].limit, 1.0e-6);
    }
  }
}

TEST_F(PsplitTest, UnsplitPeaksBecomeSinglePeaks) {
  bundle({{3.0, 4.0, 5.0}});
  // Peak 3 pairs HA 1 with itself: no distance, so it stays as it is; peak 5 has a volume
  // of 0; peak 2 is not flagged. Their rows are still made peaks of their own, numbered on
  // after the largest number (9).
  peak(3, 1.0e6, 4.0, {-1, 0});
  peak(5, 0.0, 4.0, {0, 1});
  peak(2, 1.0e6, 4.0, {1, 2});
  peak(9, 1.0e6, 4.0, {2});
  Array<bool> m{"m"};
  lalo(m, npeaks, 0);
  m.fill(true);
  m(5) = m(6) = false;
  testsupport::capture c;
  psplit(m, 0.25, 6.0, 1.0);
  const std::string out = c.stop();
  EXPECT_EQ(out, "    0 ambiguously assigned peaks replaced by 0 unambiguous ones.\n");
  const std::vector<row> r = rows();
  const std::vector<int> numbers{3, 10, 5, 11, 2, 12, 9};
  ASSERT_EQ(r.size(), numbers.size());
  for (std::size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(r[i].number, numbers[i]);
    EXPECT_EQ(r[i].limit, 4.0);
    EXPECT_TRUE(std::isfinite(r[i].volume));
  }
}

TEST_F(PsplitTest, NoStructureNoChange) {
  peak(1, 1.0e6, 4.0, {0, 1});
  const std::string out = split(0.25, 1.0);
  EXPECT_TRUE(haverr());
  clrerr();
  EXPECT_EQ(out, "*** ERROR: No structures selected.\n");
  EXPECT_EQ(npeaks, 2);
  EXPECT_EQ(inpk(1), 2);
}

}  // namespace
}  // namespace korva
