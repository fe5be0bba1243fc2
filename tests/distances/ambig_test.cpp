// Ambiguity analysis and splitting of restraints over hand-made bundles: each assignment of
// a restraint joins HA of ALA 1 at the origin to an atom placed at a chosen distance, so that
// the shares of the r^-6 sum are known exactly.
#include "distances/ambig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "../support/capture.h"
#include "../support/library.h"
#include "../support/selmol.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/dcogroup.h"
#include "core/korvadata.h"
#include "core/register.h"
#include "distances/split.h"
#include "lang/hooks.h"
#include "lang/vars.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::at;

// The partners of HA 1, one per assignment.
const char* const names[] = {"H", "HA2", "HA3", "N"};
int partner(int j) { return at(names[j], 2); }

class AmbigTest : public ::testing::Test {
 protected:
  // The hand-filled molecule lacks what a built one has: none is taken over from an
  // earlier case, and none is left behind.
  void SetUp() override {
    testsupport::nomol();
    testsupport::store();
    inivar();
    clrerr();
    msgdata::infos = msgdata::infof = 3;
    regcore();
    testsupport::selmol();
    ndco = 0;
  }
  void TearDown() override {
    clrerr();
    ndco = nsstr = 0;
    testsupport::nomol();
  }

  // Structures 1..n, all selected: every atom far apart from the others, HA 1 at the
  // origin and partner j at the distance dist[s][j] on an axis of its own.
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
        coo(1 + static_cast<int>(j) % 3, a) = j < 3 ? dist[s - 1][j] : -dist[s - 1][j];
      }
    }
    ialo(ias, na * (n + 1), 0);
    for (int i = 1; i <= na * (n + 1); ++i) ias(i) = (i - 1) % na + 1;
    ialo(isstr, std::max(n, 1), 0);
    for (int s = 1; s <= n; ++s) isstr(s) = s;
    nsstr = n;
  }

  // Distances whose r^-6 shares are the given ones (the first at 3 A).
  static std::vector<double> shares(const std::vector<double>& p) {
    std::vector<double> d;
    for (double x : p) d.push_back(3.0 * std::pow(x / p[0], -1.0 / 6.0));
    return d;
  }

  // Appends a restraint of bound b over the partners js of HA 1.
  static void restr(double b, const std::vector<int>& js) {
    for (std::size_t m = 0; m < js.size(); ++m) {
      alodco(ndco + 1, 10);
      inidco(++ndco);
      idcoa(1, ndco) = at("HA", 1);
      idcoa(2, ndco) = partner(js[m]);
      dco(ndco) = m == 0 ? b : 0.0;
    }
    dcopoi();
  }

  static Array<bool> all() {
    Array<bool> s{"s"};
    lalo(s, ndco, 0);
    s.fill(true);
    return s;
  }

  // The partner numbers of the entries, in order, with the bounds of the first entries.
  static std::vector<std::pair<int, double>> list() {
    std::vector<std::pair<int, double>> l;
    for (int i = 1; i <= ndco; ++i)
      for (int j = 0; j < 4; ++j)
        if (idcoa(2, i) == partner(j)) l.emplace_back(j, dco(i));
    return l;
  }

  static std::string amb(double violation, double contribution) {
    testsupport::capture c;
    dcoamb(all(), violation, contribution);
    return c.stop();
  }
};

using entries = std::vector<std::pair<int, double>>;

TEST_F(AmbigTest, SortsByShareAndKeepsWhatPasses) {
  // Shares 0.2, 0.7, 0.1 in both structures; a second restraint of one assignment behind.
  const std::vector<double> d = shares({0.2, 0.7, 0.1});
  bundle({{d[0], d[1], d[2], 3.0}, {d[0], d[1], d[2], 3.0}});
  struct c {
    double violation, contribution;
    entries after;
    std::string summary;
  } cases[] = {
      // The former second assignment carries the bound and the counter of 3.
      {1e10, 0.0, {{1, 3.2}, {0, 0.0}, {2, 0.0}, {3, 5.0}}, "2 upper limits with 4 assignments"},
      {1e10, 0.15, {{1, 3.2}, {0, 0.0}, {3, 5.0}}, "2 upper limits with 3 assignments"},
      // Assignment 3 (0.1) lies 3 * 2^(1/6) = 3.37 A away: 0.17 above the bound.
      {0.1, 0.0, {{1, 3.2}, {0, 0.0}, {3, 5.0}}, "2 upper limits with 3 assignments"},
      // Nothing of the first passes: it goes, the one behind (share 1) moves up.
      {1e10, 0.8, {{3, 5.0}}, "1 upper limit with 1 assignment "},
  };
  for (const c& k : cases) {
    ndco = 0;
    restr(3.2, {0, 1, 2});
    restr(5.0, {3});
    const std::string out = amb(k.violation, k.contribution);
    EXPECT_EQ(list(), k.after) << k.contribution << " " << k.violation;
    EXPECT_NE(out.find(k.summary), std::string::npos) << out;
    if (ndco >= 1) {
      EXPECT_EQ(indco(1), ndco == 4 ? 3 : ndco == 3 ? 2 : 1);
    }
  }
}

TEST_F(AmbigTest, TableLinesOfUpperAndLowerLimits) {
  // Shares 0.8 and 0.2 in structure 1, 0.2 and 0.8 in structure 2; a lower limit of 3.5 on a
  // partner at 3.0 and 4.0. The two equal means come out of the sort exchanged.
  const double a = 3.0, b = 3.0 * std::pow(4.0, 1.0 / 6.0);
  bundle({{a, b, 0.0, 3.0}, {b, a, 0.0, 4.0}});
  restr(3.5, {0, 1});
  restr(-3.5, {3});
  idcpk(1) = 12;
  msgdata::infos = 4;
  const std::string out = amb(1e10, 0.0);
  // Violations 0 and b - 3.5 = 0.28 in turn; the lower limit is short by 0.5, then 0.
  EXPECT_EQ(out,
            "    " + std::string(39, ' ') +
                "limit  restraint violation     volume contribution\n"
                "    Upper HA    ALA    1 + HA2   GLY    2   3.50   0.14 (0.00..0.28)      "
                "50.00% (20.00..80.00%)    peak 12\n"
                "          HA    ALA    1 + H     GLY    2          0.14 (0.00..0.28)      "
                "50.00% (20.00..80.00%)\n"
                " \n"
                "    Lower HA    ALA    1 + N     GLY    2   3.50   0.25 (0.00..0.50)     "
                "100.00% (100.00..100.00%)\n"
                " \n"
                "    2 upper limits with 3 assignments sorted by volume contribution.\n");
}

TEST_F(AmbigTest, NoStructureNoChange) {
  restr(4.0, {0, 1});
  const entries before = list();
  const std::string a = amb(1e10, 0.0);
  EXPECT_TRUE(haverr());
  clrerr();
  testsupport::capture c;
  dsplit(all(), 0.25, 6.0, 1.0);
  const std::string s = c.stop();
  EXPECT_TRUE(haverr());
  clrerr();
  EXPECT_EQ(a + s, "*** ERROR: No structures selected.\n*** ERROR: No structures selected.\n");
  EXPECT_EQ(list(), before);
}

TEST_F(AmbigTest, SplitByShares) {
  struct c {
    std::vector<double> p;
    double bound, extension;
    entries after;
    std::string summary;
  } cases[] = {
      {{0.8, 0.2}, 4.0, 1.0, {{0, 4.0 * std::pow(0.8, -1.0 / 6.0)}},
       "1 ambiguous distance restraint replaced by 1 unambiguous one."},
      {{0.5, 0.5}, 4.0, 1.0, {{0, 4.0 * std::pow(0.5, -1.0 / 6.0)}, {1, 4.0 * std::pow(0.5, -1.0 / 6.0)}},
       "1 ambiguous distance restraint replaced by 2 unambiguous ones."},
      // 0.25 is not above keep.
      {{0.25, 0.25, 0.25, 0.25}, 4.0, 1.0, {}, "1 ambiguous distance restraint replaced by 0"},
      // Held within the upper-limit values 2.4 .. 5.5.
      {{0.5, 0.5}, 5.2, 1.0, {{0, 5.5}, {1, 5.5}}, "by 2 unambiguous ones."},
      {{0.8, 0.2}, 2.0, 1.0, {{0, 2.4}}, "by 1 unambiguous one."},
      // No widening.
      {{0.6, 0.3, 0.1}, 4.0, 0.0, {{0, 4.0}, {1, 4.0}}, "by 2 unambiguous ones."},
  };
  for (const c& k : cases) {
    std::vector<double> d = shares(k.p);
    d.resize(4, 50.0);
    bundle({d});
    ndco = 0;
    std::vector<int> js;
    for (std::size_t j = 0; j < k.p.size(); ++j) js.push_back(static_cast<int>(j));
    restr(k.bound, js);
    testsupport::capture cap;
    dsplit(all(), 0.25, 6.0, k.extension);
    const std::string out = cap.stop();
    EXPECT_NE(out.find(k.summary), std::string::npos) << out;
    const entries got = list();
    ASSERT_EQ(got.size(), k.after.size()) << out;
    for (std::size_t m = 0; m < got.size(); ++m) {
      EXPECT_EQ(got[m].first, k.after[m].first);
      EXPECT_NEAR(got[m].second, k.after[m].second, 1e-7) << out;
      EXPECT_EQ(indco(static_cast<int>(m) + 1), 1);
    }
  }
  // The figures of the two cases the split is known by.
  EXPECT_NEAR(4.0 * std::pow(0.8, -1.0 / 6.0), 4.1516, 5e-5);
  EXPECT_NEAR(4.0 * std::pow(0.5, -1.0 / 6.0), 4.4898, 5e-5);
}

TEST_F(AmbigTest, SplitLeavesLowerSingleAndUnselected) {
  const std::vector<double> d = shares({0.8, 0.2});
  bundle({{d[0], d[1], 3.0, 3.0}});
  restr(-4.0, {0, 1});
  restr(4.0, {2});
  restr(4.0, {0, 1});
  Array<bool> sel = all();
  sel(4) = sel(5) = false;  // the second ambiguous upper limit
  const entries before = list();
  testsupport::capture c;
  dsplit(sel, 0.25, 6.0, 1.0);
  EXPECT_EQ(c.stop(), "    0 ambiguous distance restraints replaced by 0 unambiguous ones.\n");
  EXPECT_EQ(list(), before);
  EXPECT_EQ(indco(1), 2);
  EXPECT_EQ(indco(4), 2);
}

}  // namespace
}  // namespace korva
