// Stereospecific swapping on molecules placed by hand: which pairs are swappable, when a
// trial exchange is kept, the number of passes, the debug lines, and the maps that swapup
// stores per structure.
#include "calc/setswa.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "../support/capture.h"
#include "../support/store.h"
#include "calcmol.h"
#include "base/limits.h"
#include "base/msg.h"
#include "calc/fcn.h"
#include "calc/register.h"
#include "calc/swapup.h"
#include "calc/violat.h"
#include "core/korvadata.h"
#include "core/korvadata_settings.h"
#include "molecule/register.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::addupl;
using testsupport::calcmol;
using testsupport::place;

// Makes each (a, b) a swappable pair of one residue; every other atom has no partner.
void pairs(const std::vector<std::pair<int, int>>& ps) {
  ialo(iap1, na, 0);
  ialo(iapg, na, 0);
  for (int a = 1; a <= na; ++a) iap1(a) = -a, iapg(a) = 0;
  for (auto [a, b] : ps) {
    iap1(a) = iap1(b) = std::min(a, b);
    iapg(a) = b;
    iapg(b) = a;
  }
}

bool exchanged(int a, int s = 0) { return ias(s * na + a) != a; }

// Where atom 3 of a restraint 1-3 stands when it is r from atom 1 at the origin and r2 from
// atom 2 on the x axis at l (in the xy plane).
std::pair<double, double> apex(double r, double r2, double l) {
  const double x = (r * r - r2 * r2 + l * l) / (2.0 * l);
  return {x, std::sqrt(r * r - x * x)};
}

// Counts the evaluations: a class slot that contributes nothing.
int nevals = 0;
void counter() { ++nevals; }

class Setswa : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    defset();
    deltrm();  // no swap tables of an earlier test
    regmol();
    regcalc();
  }
  void TearDown() override {
    iswap = 0;
    jaswap = 0;
    wupl = wlol = 1.0;
    msgdata::infos = msgdata::infof = 3;
  }
  // Atom 1 in residue 1 at the origin; the pair 2, 3 of residue 2 d2 and d3 from it; an
  // upper limit of 4 A between atoms 1 and 2 with weight w.
  void one(double d2, double d3, double w) {
    calcmol(2, {{1, 0, 0, 0}, {2, 0, 0, d2}, {2, 0, d3, 0}});
    pairs({{2, 3}});
    weidco(addupl(1, 2, 4.0)) = w;
  }
};

// Which pairs the tables hold, and which trial exchanges are kept: d2 and d3 are the
// distances of the pair's atoms from the restrained partner (limit 4 A, form d - b), so the
// target is (d2 - 4)^2 as assigned and (d3 - 4)^2 exchanged, where longer than 4.
TEST_F(Setswa, SwappablePairsAndAcceptedExchanges) {
  const double just = 4.0 + std::sqrt(0.99995), enough = 4.0 + std::sqrt(0.9998);
  struct row {
    const char* what;
    double d2, d3, w, wu, wl;
    bool assigned;
    int pairs, entries;
    bool swapped;
    double gap;
  } rows[] = {
      {"improvement", 4.5, 3.0, 1.0, 1.0, 1.0, false, 1, 1, true, -0.25},
      {"worse exchanged", 3.0, 4.5, 1.0, 1.0, 1.0, false, 1, 1, false, 0.25},
      {"f0 = 0", 3.5, 3.0, 1.0, 1.0, 1.0, false, 1, 1, false, 0.0},
      {"0.005 % better", 5.0, just, 1.0, 1.0, 1.0, false, 1, 1, false, -2.5e-9},
      {"0.02 % better", 5.0, enough, 1.0, 1.0, 1.0, false, 1, 1, true, -4.0e-8},
      {"weight 1e-8", 4.5, 3.0, 1.0e-8, 1.0, 1.0, false, 0, 0, false, 0.0},
      {"weight 2e-8", 4.5, 3.0, 2.0e-8, 1.0, 1.0, false, 1, 1, true, -0.25 * 2.0e-8},
      {"class weights 0", 4.5, 3.0, 1.0, 0.0, 0.0, false, 0, 0, false, 0.0},
      // Swappable by the lower-limit weight, but its only restraint is an upper limit.
      {"no group", 4.5, 3.0, 1.0, 0.0, 1.0, false, 1, 0, false, 0.0},
      {"assigned", 4.5, 3.0, 1.0, 1.0, 1.0, true, 0, 0, false, 0.0},
  };
  for (const auto& r : rows) {
    one(r.d2, r.d3, r.w);
    wupl = r.wu;
    wlol = r.wl;
    if (r.assigned) iapg(2) = -3, iapg(3) = -2;
    iswap = 1;
    tf = 123.0;
    inifcn(1);
    ASSERT_FALSE(haverr()) << r.what;
    EXPECT_EQ(naswap, r.pairs) << r.what;
    if (r.pairs == 1) {
      EXPECT_EQ(iaswap(1), 2) << r.what;
      EXPECT_EQ(niacsw(2) - niacsw(1), r.entries) << r.what;
      if (r.entries == 1) EXPECT_EQ(iacsw(niacsw(1)), 1) << r.what;
      EXPECT_NEAR(tfdiff(1), r.gap, 1e-12) << r.what;
    }
    EXPECT_EQ(exchanged(2), r.swapped) << r.what;
    EXPECT_EQ(exchanged(3), r.swapped) << r.what;
    EXPECT_EQ(exchanged(1), false) << r.what;
    EXPECT_EQ(nswa, 1) << r.what;
    EXPECT_EQ(nfcn, 0) << r.what;  // trials are not counted
    EXPECT_EQ(tf, 123.0) << r.what;
    EXPECT_EQ(jaswap, 0) << r.what;
    double f = 0.0;
    fcn(f);
    const double d = r.swapped ? r.d3 : r.d2;
    EXPECT_NEAR(f, d > 4.0 ? r.wu * r.w * (d - 4.0) * (d - 4.0) : 0.0, 1e-12) << r.what;
  }
}

// With "swap" 0 nothing happens; inifcn then resets the map.
TEST_F(Setswa, SwapOffChangesNothing) {
  one(4.5, 3.0, 1.0);
  inifcn(1);
  ias(2) = 3, ias(3) = 2;
  setswa(5);
  EXPECT_EQ(nswa, 0);
  EXPECT_EQ(naswap, 0);
  EXPECT_TRUE(exchanged(2));
  inifcn(1);
  EXPECT_FALSE(exchanged(2));
  EXPECT_FALSE(exchanged(3));
}

// Two pairs, A (atoms 1, 2) and B (3, 4), and one upper limit of 4 A on atoms 1 and 3 at
// d(1,3) = 5, d(2,3) = 5.5, d(1,4) = 4.8, d(2,4) = 3: exchanging A alone makes it worse,
// B alone better (0.64), and then A too (0); so passes from the identity keep B in the
// first, A in the second and nothing in the third, which ends them.
TEST_F(Setswa, PassesStopWithoutAnExchangeAndAtTheirLimit) {
  const double l = 4.0;
  const auto p1 = apex(5.0, 4.8, l), p2 = apex(5.5, 3.0, l);
  calcmol(2, {{1, p1.first, p1.second, 0}, {1, p2.first, 0, p2.second}, {2, 0, 0, 0},
              {2, l, 0, 0}});
  pairs({{1, 2}, {3, 4}});
  addupl(1, 3, 4.0);
  iswap = 1;
  inifcn(1);
  ASSERT_EQ(naswap, 2);
  EXPECT_TRUE(exchanged(1) && exchanged(3));
  double f = 0.0;
  fcn(f);
  EXPECT_NEAR(f, 0.0, 1e-12);

  const auto keep = clterm.rdc;
  clterm.rdc = counter;
  struct row {
    int n;
    bool a0, b0;  // the map before
    int evals;    // two per pair and pass
    bool a, b;    // the map after
  } rows[] = {
      {1, false, false, 4, false, true},
      {1, false, true, 4, true, true},  // from the current map, not from the identity
      {-1, true, false, 4, false, true},
      {2, false, true, 8, true, true},  // from the identity: B, then A
      {5, false, false, 12, true, true},
      {-5, true, true, 12, true, true},
      {0, true, false, 0, true, false},
  };
  for (const auto& r : rows) {
    for (int a = 1; a <= na; ++a) ias(a) = a;
    if (r.a0) ias(1) = 2, ias(2) = 1;
    if (r.b0) ias(3) = 4, ias(4) = 3;
    nevals = 0;
    nfcn = 7;
    nswa = 0;
    setswa(r.n);
    EXPECT_EQ(nevals, r.evals) << r.n;
    EXPECT_EQ(exchanged(1), r.a) << r.n;
    EXPECT_EQ(exchanged(2), r.a) << r.n;
    EXPECT_EQ(exchanged(3), r.b) << r.n;
    EXPECT_EQ(exchanged(4), r.b) << r.n;
    EXPECT_EQ(nfcn, 7) << r.n;
    EXPECT_EQ(nswa, 1) << r.n;
  }
  clterm.rdc = keep;

  // Only n > 1 rebuilds the tables: without weight the pairs go at the next rebuild.
  weidco(1) = 0.0;
  setswa(1);
  EXPECT_EQ(naswap, 2);
  setswa(-5);
  EXPECT_EQ(naswap, 2);
  setswa(2);
  EXPECT_EQ(naswap, 0);
}

// At information level debug every pair whose assignment changed is listed.
TEST_F(Setswa, DebugLinesNameTheChangedPairs) {
  for (int lev : {4, 5}) {
    one(4.5, 3.0, 1.0);
    iswap = 1;
    msgdata::infos = msgdata::infof = lev;
    testsupport::capture cap;
    inifcn(1);
    const std::string out = cap.stop();
    EXPECT_EQ(out.find("GLY 2 H2/H3 swapped.") != std::string::npos, lev == 5) << out;
    EXPECT_EQ(out.find("H3/H2"), std::string::npos) << out;
    // Unchanged from the map before: nothing to list.
    testsupport::capture again;
    setswa(1);
    EXPECT_EQ(again.stop().find("swapped"), std::string::npos);
  }
}

// swapup stores the best map of every selected structure in its block and leaves the
// current structure whole; with "swap" 0 the stored maps are the identity.
TEST_F(Setswa, SwapupStoresEachStructuresMap) {
  for (int sw : {0, 1}) {
    one(4.5, 3.0, 1.0);
    alostr(3, 0);
    // Structure 1 gains by the exchange, structure 2 loses (0.04), structure 3 is not
    // selected; the current structure is of another kind with a map of its own.
    const double pos[3][2] = {{4.5, 3.0}, {3.9, 4.2}, {4.5, 3.0}};
    for (int s = 1; s <= 3; ++s) {
      place(1, s, 0, 0, 0);
      place(2, s, 0, 0, pos[s - 1][0]);
      place(3, s, 0, pos[s - 1][1], 0);
      for (int a = 1; a <= na; ++a) ias(s * na + a) = a;
      ias(s * na + 2) = 3, ias(s * na + 3) = 2;
      target(s) = s;
    }
    istyp(1) = 2;
    istyp(2) = 1;
    nsstr = 2;
    isstr(1) = 1, isstr(2) = 2;
    iswap = sw;
    tf = 9.0;
    i0styp = 2;
    wvdw = 2.0;
    ias(2) = 3, ias(3) = 2;
    std::vector<double> c0;
    for (int a = 0; a <= na; ++a)
      for (int x = 1; x <= 3; ++x) c0.push_back(coo(x, a));
    swapup();
    ASSERT_FALSE(haverr());
    EXPECT_EQ(exchanged(2, 1), sw == 1) << sw;
    EXPECT_EQ(exchanged(3, 1), sw == 1) << sw;
    EXPECT_FALSE(exchanged(2, 2)) << sw;
    EXPECT_FALSE(exchanged(3, 2)) << sw;
    EXPECT_TRUE(exchanged(2, 3) && exchanged(3, 3)) << sw;  // not selected
    // The least decisive gap over both structures: -0.25 in the first, 0.04 in the second.
    if (sw == 1) EXPECT_NEAR(tfdiff(1), 0.04, 1e-12);
    EXPECT_EQ(tf, 9.0) << sw;
    EXPECT_EQ(i0styp, 2) << sw;
    EXPECT_EQ(wvdw, 2.0) << sw;
    EXPECT_TRUE(exchanged(2) && exchanged(3)) << sw;
    std::vector<double> c1;
    for (int a = 0; a <= na; ++a)
      for (int x = 1; x <= 3; ++x) c1.push_back(coo(x, a));
    EXPECT_EQ(c0, c1) << sw;
    EXPECT_EQ(target(1), 1.0);
    EXPECT_EQ(target(2), 2.0);
  }
}

}  // namespace
}  // namespace korva
