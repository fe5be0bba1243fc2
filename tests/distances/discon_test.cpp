// The distances command over structures of a small molecule: calculate's statistics and
// marks per structure, and the distance variables of set.
#include "distances/discon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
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
#include "lang/hooks.h"
#include "lang/vars.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::at;

class DistancesTest : public ::testing::Test {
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

  // Structures 1..n, all selected: every atom at the origin but H of GLY 2 at (d(s), 0, 0)
  // and H of VAL 3 at (0, 2, 0).
  static void bundle(const std::vector<double>& d) {
    const int n = static_cast<int>(d.size());
    ralo2l(coo, 3, 0, na * (n + 1), 0, 0);
    coo.fill(0.0);
    for (int s = 1; s <= n; ++s) {
      coo(1, at("H", 2) + na * s) = d[s - 1];
      coo(2, at("H", 3) + na * s) = 2.0;
    }
    ialo(isstr, std::max(n, 1), 0);
    for (int s = 1; s <= n; ++s) isstr(s) = s;
    nsstr = n;
  }

  static std::string run(std::initializer_list<std::string> ws) {
    Array<std::string> w{"w"};
    salo(w, static_cast<int>(ws.size()) + 1, 0);
    int n = 0;
    for (const std::string& s : ws) w(++n) = s;
    testsupport::capture c;
    discon("distances", w, n);
    std::string out = c.stop();
    clrerr();
    return out;
  }
};

TEST_F(DistancesTest, CalculateOverTheStructures) {
  bundle({3.0, 4.0, 6.0});
  // Mean 13/3, population deviation sqrt(61/3 - (13/3)^2) = 1.247; 3 below, 4 within, 6 above.
  const std::string line =
      "    HA    ALA    1 - H     GLY    2   4.33 +/-  1.25  (   3.00 ...   6.00)   1  -*+\n";
  struct c {
    const char* range;
    std::string out;
  } cases[] = {
      {"distance=3.5..5.0", line + "    1 distance listed.\n"},
      // Bounds included: all three fulfil.
      {"distance=3.0..6.0",
       "    HA    ALA    1 - H     GLY    2   4.33 +/-  1.25  (   3.00 ...   6.00)   3  ***\n"
       "    1 distance listed.\n"},
      // The mean decides whether a pair is listed.
      {"distance=4.4..9.0", "    0 distances listed.\n"},
  };
  for (auto& k : cases)
    EXPECT_EQ(run({"calculate", "first=HA 1", "second=H 2", k.range}), k.out) << k.range;
}

TEST_F(DistancesTest, CalculateShowsTheFirst200Structures) {
  std::vector<double> d(203, 4.0);
  d[200] = 9.0;  // structure 201: above, counted, not shown
  bundle(d);
  const std::string out = run({"calculate", "first=HA 1", "second=H 2", "distance=0..5"});
  const std::string marks(200, '*');
  EXPECT_EQ(out, "    HA    ALA    1 - H     GLY    2   4.02 +/-  0.35  (   4.00 ...   9.00) 202  " +
                     marks + "\n    1 distance listed.\n");
}

TEST_F(DistancesTest, SetFromTheDistances) {
  bundle({3.0, 4.0, 6.0});
  ndco = 3;
  alodco(ndco, 0);
  for (int i = 1; i <= ndco; ++i) inidco(i);
  idcoa(1, 1) = at("HA", 1);
  idcoa(2, 1) = at("H", 2);
  dco(1) = 3.0;
  idcoa(1, 2) = at("HA", 1);
  idcoa(2, 2) = at("H", 3);
  dco(2) = 0.0;  // a further assignment
  idcoa(1, 3) = at("HA", 1);
  idcoa(2, 3) = at("H", 2);
  dco(3) = -2.0;  // a lower limit stays one
  dcopoi();
  EXPECT_EQ(run({"set", "bound=distmax+0.5"}), "    Bound of 3 distance restraints set.\n");
  EXPECT_EQ(dco(1), 6.5);
  EXPECT_EQ(dco(2), 2.5);  // now a restraint of its own
  EXPECT_EQ(dco(3), -6.5);
  EXPECT_EQ(indco(1), 1);
  EXPECT_EQ(indco(2), 1);
  EXPECT_EQ(run({"set", "bound=distmin-distdev*0+distance*0", "selection=index=2"}),
            "    Bound of 1 distance restraint set.\n");
  EXPECT_EQ(dco(2), 2.0);
  // A result of 0 for a first entry changes no bound at all.
  const std::string err = run({"set", "bound=bound-distmin"});
  EXPECT_NE(err.find("*** ERROR: Bound 0.00 for distance restraint 2 (HA ALA 1 - H VAL 3)"),
            std::string::npos)
      << err;
  EXPECT_EQ(dco(1), 6.5);
  EXPECT_EQ(dco(2), 2.0);
  EXPECT_EQ(dco(3), -6.5);
}

// A further entry holds the bound 0 whatever the kind of its restraint: the value it
// receives takes the sign of the restraint's first entry, so that it becomes a restraint of
// the same kind.
TEST_F(DistancesTest, SetKeepsTheKindOfEveryEntry) {
  struct c {
    const char* sel;
    const char* n;
    double want[4];
    int groups[4];
  } cases[] = {
      {"selection=*", "4 distance restraints", {-4.0, -4.0, 4.0, 4.0}, {1, 1, 1, 1}},
      // The lower limit's further entry alone becomes a lower limit of its own.
      {"selection=index=2..2", "1 distance restraint", {-3.0, -4.0, 2.0, 0.0}, {1, 1, 2, -1}},
      {"selection=index=1..1", "1 distance restraint", {-4.0, 0.0, 2.0, 0.0}, {2, -1, 2, -1}},
  };
  for (const c& k : cases) {
    ndco = 4;
    alodco(ndco, 0);
    for (int i = 1; i <= ndco; ++i) inidco(i);
    const double start[] = {-3.0, 0.0, 2.0, 0.0};  // a lower and an upper limit, ambiguous
    for (int i = 1; i <= 4; ++i) {
      idcoa(1, i) = at("HA", 1);
      idcoa(2, i) = at(i % 2 == 1 ? "H" : "HA2", 2);
      dco(i) = start[i - 1];
    }
    dcopoi();
    EXPECT_EQ(run({"set", "bound=4", k.sel}), "    Bound of " + std::string(k.n) + " set.\n")
        << k.sel;
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(dco(i), k.want[i - 1]) << k.sel << " entry " << i;
      EXPECT_EQ(indco(i), k.groups[i - 1]) << k.sel << " entry " << i;
    }
  }
}

}  // namespace
}  // namespace korva
