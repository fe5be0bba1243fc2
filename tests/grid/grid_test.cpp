// The grid command on ALA LEU ALA: fragments, the swap, correlate and aco actions, the
// interval functions and the grid variables.
#include "grid/grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/store.h"
#include "base/msgdata.h"
#include "calc/minim.h"
#include "calc/ranstr.h"
#include "core/korvadata.h"
#include "core/korvadata_settings.h"
#include "eval/eval.h"
#include "grid/angint.h"
#include "grid/griddata.h"
#include "gridmol.h"
#include "lang/hooks.h"
#include "lang/vars.h"
#include "orient/acostt.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::grid;
using testsupport::has;
using testsupport::atom;
using testsupport::angle;
using testsupport::addaco;
using testsupport::evr;

constexpr double deg = 57.29577951308232;

class Grid : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(testsupport::alaleu()); }
  void TearDown() override { clrerr(); }
};

// Column d of the grid allowed from lo to hi degrees (even, wrapping through 0) only.
void allowed(int d, int lo, int hi) {
  for (int k = 1; k <= griddata::ngrid; ++k) griddata::grd.allow(k, d) = false;
  for (int g = lo;; g = (g + 2) % 360) {
    griddata::grd.allow(g / 2 + 1, d) = true;
    if (g == hi) break;
  }
}

TEST_F(Grid, FragmentOfOneAngle) {
  const int chi1 = angle("CHI1", 2);
  EXPECT_EQ(grid("fragment selection=\"CHI1 2\""), "    Fragment with 1 angles defined.\n");
  ASSERT_EQ(griddata::grd.nfd, 1);
  EXPECT_EQ(griddata::grd.ifd(1), chi1);
  // The base unit, its axis and the unit of the angle, in atom order.
  const int base = iprev(chi1);
  std::vector<int> want;
  for (int a = 1; a <= na; ++a)
    if (iaunit(a) == base || iaunit(a) == chi1 || a == ida(2, base) || a == ida(3, base))
      want.push_back(a);
  ASSERT_EQ(griddata::grd.nfa, static_cast<int>(want.size()));
  for (int k = 1; k <= griddata::grd.nfa; ++k) EXPECT_EQ(griddata::grd.ifa(k), want[k - 1]);
  // Defining atoms and the last atom moved, in fragment numbers.
  EXPECT_EQ(griddata::grd.ifa(griddata::grd.ifda(2, 1)), atom("CA", 2));
  EXPECT_EQ(griddata::grd.ifa(griddata::grd.ifda(3, 1)), atom("CB", 2));
  EXPECT_GT(griddata::grd.lfda(1), griddata::grd.ifda(3, 1));
  // Steric pairs only, each changed by the one angle.
  EXPECT_EQ(nupl, 0);
  EXPECT_EQ(nlol, 0);
  EXPECT_GT(nvdw, 0);
  for (int e = 1; e <= nvdw; ++e) {
    EXPECT_EQ(griddata::grd.ndcod(e), 1) << e;
    EXPECT_GE(ia1(e), 1);
    EXPECT_LE(ia2(e), griddata::grd.nfa);
  }
}

TEST_F(Grid, FragmentMustBeConnectedAndFailuresLeaveNone) {
  EXPECT_EQ(grid("fragment selection=\"CHI1 2\""), "    Fragment with 1 angles defined.\n");
  const int nv = nvdw;
  EXPECT_EQ(grid("fragment selection=\"PHI 2, CHI2 2\""),
            "*** ERROR: Fragment is not connected.\n");
  EXPECT_EQ(griddata::grd.nfd, 0);
  EXPECT_EQ(nvdw, nv);  // the list is left alone
  EXPECT_TRUE(has(grid("search"), "No fragment defined."));
  EXPECT_EQ(grid("fragment selection=\"OMEGA 2\""), "*** ERROR: No angles in fragment.\n");
  EXPECT_EQ(griddata::grd.nfd, 0);
  EXPECT_EQ(grid("fragment selection=\"PHI 2, CHI1 2, CHI2 2\""),
            "    Fragment with 3 angles defined.\n");
  // Two angles hanging from the same unselected angle are connected.
  EXPECT_EQ(grid("fragment selection=\"CHI1 2, PSI 2\""), "    Fragment with 2 angles defined.\n");
  // none changes nothing.
  EXPECT_EQ(grid("fragment none"), "");
  EXPECT_EQ(griddata::grd.nfd, 2);
  EXPECT_TRUE(has(grid("search"), "    Allowed conformations: "));
}

// The reset that comes with a new molecule or tree renews the record: no fragment, no grid,
// no loops; the search settings, the results of the last search and the swap flags stay.
TEST_F(Grid, ResetLeavesNoFragmentAndNoGrid) {
  ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2, CHI2 2\""), "2 angles"));
  ASSERT_TRUE(has(grid("correlate selection=\"CHI1 2\" function=p"), "correlated"));
  ASSERT_TRUE(griddata::grd.allow.allocated());
  const griddata::gridsrch keep = griddata::srch;
  griddata::grd.nfl = 2;
  griddata::srch.nconf = 5;
  griddata::srch.ngstep = 12;
  griini();
  EXPECT_EQ(griddata::grd.nfd, 0);
  EXPECT_EQ(griddata::grd.nfa, 0);
  EXPECT_EQ(griddata::grd.nfl, 0);
  for (const auto* a : {&griddata::grd.ifd, &griddata::grd.ifa, &griddata::grd.lfda,
                        &griddata::grd.ndcod, &griddata::grd.ifdord, &griddata::grd.idd})
    EXPECT_FALSE(a->allocated()) << a->name();
  EXPECT_FALSE(griddata::grd.allow.allocated());
  EXPECT_FALSE(griddata::grd.ifda.allocated());
  EXPECT_FALSE(griddata::grd.idcod.allocated());
  EXPECT_FALSE(griddata::grd.cdf.allocated());
  EXPECT_EQ(griddata::srch.nconf, 5);
  EXPECT_EQ(griddata::srch.ngstep, 12);
  EXPECT_TRUE(griddata::srch.swcco.allocated());
  EXPECT_TRUE(has(grid("search"), "No fragment defined."));
  griddata::srch = keep;
}

TEST_F(Grid, CorrelateTiesAngleToALeader) {
  EXPECT_TRUE(has(grid("correlate function=p"), "No fragment defined."));
  ASSERT_TRUE(has(grid("fragment selection=\"PHI 2, PSI 2, CHI1 2\""), "3 angles"));
  EXPECT_EQ(grid("correlate function=p selection=\"PHI 2, PSI 2, CHI1 2\""),
            "*** ERROR: More than two dihedral angles selected.\n");
  EXPECT_EQ(grid("correlate function=p selection=\"PHI 2, PSI 2\""),
            "*** ERROR: Illegal dihedral angle correlation.\n");
  EXPECT_EQ(grid("correlate function=p selection=\"OMEGA 2\""),
            "*** WARNING: No angle correlated.\n");
  EXPECT_TRUE(has(grid("correlate function=p+ selection=\"PHI 2\""),
                  "*** ERROR: Illegal expression \"p+\".\n"));
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(griddata::grd.idd(k), 0);
  EXPECT_EQ(grid("correlate function=2*p selection=\"PHI 2\""),
            "    Dihedral angle correlated.\n");
  EXPECT_EQ(grid("correlate function=p+1 selection=\"PHI 2, PSI 2\""),
            "    Dihedral angle correlated.\n");
  const int kphi = 1, kpsi = griddata::grd.ifd(2) == angle("PSI", 2) ? 2 : 3;
  EXPECT_EQ(griddata::grd.cdf(kphi), "2*p");
  EXPECT_EQ(griddata::grd.cdf(kpsi), "p+1");
  EXPECT_EQ(griddata::grd.idd(kpsi), kphi);
  EXPECT_EQ(griddata::grd.idd(kphi), -1);
}

TEST_F(Grid, SwapExchangesPartnersAndTwiceRestores) {
  const int hb2 = atom("HB2", 2), hb3 = atom("HB3", 2), ha = atom("HA", 2), hn = atom("N", 2);
  ASSERT_EQ(std::abs(iap(hb2)), hb3);
  auto upl = [](int a, int b, double d) {
    alodco(ndco + 1, 10);
    inidco(++ndco);
    idcoa(1, ndco) = a;
    idcoa(2, ndco) = b;
    sorta(idcoa(1, ndco), idcoa(2, ndco));
    dco(ndco) = d;
  };
  upl(hb2, ha, 3.0);
  upl(hb3, hn, -2.0);
  alocco(1, 0);
  ncco = 1;
  iccoa(1, 1) = ha;
  iccoa(2, 1) = hb3;
  ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2\""), "1 angles"));
  ASSERT_EQ(nupl, 1);
  ASSERT_EQ(nlol, 2);
  std::vector<int> list0;
  for (int e = 1; e <= nvdw; ++e) list0.insert(list0.end(), {ia1(e), ia2(e)});
  auto at = [](int k) { return griddata::grd.ifa(k); };
  EXPECT_EQ(grid("swap selection=\"HB2 2\""), "    1 diastereotopic pair swapped.\n");
  EXPECT_EQ(at(ia1(1)) + at(ia2(1)), hb3 + ha);
  EXPECT_EQ(at(ia1(2)) + at(ia2(2)), hb2 + hn);
  EXPECT_FALSE(griddata::srch.swcco(1, 1));
  EXPECT_TRUE(griddata::srch.swcco(2, 1));
  for (int e = nlol + 1; e <= nvdw; ++e) {  // steric pairs stay
    EXPECT_EQ(ia1(e), list0[2 * e - 2]);
    EXPECT_EQ(ia2(e), list0[2 * e - 1]);
  }
  // Both atoms of the pair selected swap it once, as one does.
  EXPECT_EQ(grid("swap selection=\"HB2 2, HB3 2\""), "    1 diastereotopic pair swapped.\n");
  for (int e = 1; e <= nvdw; ++e) {
    EXPECT_EQ(ia1(e), list0[2 * e - 2]);
    EXPECT_EQ(ia2(e), list0[2 * e - 1]);
  }
  EXPECT_FALSE(griddata::srch.swcco(2, 1));
  EXPECT_EQ(grid("swap selection=\"HA 2\""), "    0 diastereotopic pairs swapped.\n");

  // A partner outside the fragment: the pair is left alone, and no entry loses its atom.
  iap(hb2) = atom("HA", 3);
  EXPECT_EQ(grid("swap selection=\"HB2 2\""),
            "*** WARNING: Stereo partner of HB2 LEU 2 outside the fragment; pair not swapped.\n"
            "    0 diastereotopic pairs swapped.\n");
  for (int e = 1; e <= nvdw; ++e) {
    EXPECT_EQ(ia1(e), list0[2 * e - 2]);
    EXPECT_EQ(ia2(e), list0[2 * e - 1]);
  }
}

// Every diastereotopic pair of the library lies in one rigid unit, so that the swap action
// always finds a fragment atom's partner in the fragment.
TEST_F(Grid, StereoPartnersShareTheirRigidUnit) {
  int pairs = 0;
  for (int a = 1; a <= na; ++a) {
    if (iap(a) == 0) continue;
    ++pairs;
    EXPECT_EQ(iaunit(std::abs(iap(a))), iaunit(a)) << a;
  }
  EXPECT_GT(pairs, 0);
}

TEST_F(Grid, AcoOnAFullyAllowedGridChangesNothing) {
  const int chi1 = angle("CHI1", 2);
  addaco(chi1, 100.0, 120.0);
  EXPECT_EQ(grid("aco"), "    0 angle restraints added.\n");
  EXPECT_EQ(naco, 1);
  EXPECT_EQ(grid("aco replace"), "    0 angle restraints added.\n");
  EXPECT_EQ(naco, 0);
}

// The restraint 356..4 on a column allowed from 300 to 60 degrees: the grid becomes the
// cells 356 to 4 and the restraint the interval 355..5 that they give.
TEST_F(Grid, AcoIntersectsAndReusesTheRestraint) {
  const int chi1 = angle("CHI1", 2);
  ASSERT_EQ(grid("memory"), "    Occupied memories: A.\n");
  allowed(chi1, 300, 60);
  addaco(chi1, 356.0, 4.0);
  EXPECT_EQ(grid("aco"), "    0 angle restraints added.\n");
  ASSERT_EQ(naco, 1);
  EXPECT_NEAR(aco(1, 1) * deg, 355.0, 1e-4);
  EXPECT_NEAR(aco(2, 1) * deg, 5.0, 1e-4);
  EXPECT_EQ(inaco(1), 1);
  EXPECT_EQ(weiaco(1), 1.0);
  EXPECT_NEAR(acowid(1), 2.0 / (350.0 / deg), 1e-3);
  int n = 0;
  for (int k = 1; k <= griddata::ngrid; ++k) n += griddata::grd.allow(k, chi1);
  EXPECT_EQ(n, 5);
  const std::string d = std::to_string(chi1);
  EXPECT_EQ(evr("intervals(" + d + ")"), 1.0);
  EXPECT_NEAR(evr("interval(" + d + ", 1, 1)"), 355.0, 1e-4);
  EXPECT_NEAR(evr("interval(" + d + ", 2, 1)"), 5.0, 1e-4);
  EXPECT_EQ(evr("intervals(1)"), -1.0);
  EXPECT_EQ(evr("interval(" + d + ", 1, 2)"), -999.0);  // no second interval: declined
  clrerr();
  // add keeps the restraint and makes one more from the grid.
  EXPECT_EQ(grid("aco add"), "    1 angle restraint added.\n");
  EXPECT_EQ(naco, 2);
  EXPECT_EQ(iacod(2), chi1);
}

// A restraint that does not overlap the allowed grid leaves the restraint and memory A as
// they were, with a warning.
TEST_F(Grid, AcoKeepsRestraintsDisjointFromTheGrid) {
  const int chi1 = angle("CHI1", 2);
  grid("memory");
  allowed(chi1, 300, 60);
  std::vector<bool> col0;
  for (int k = 1; k <= griddata::ngrid; ++k) col0.push_back(griddata::grd.allow(k, chi1));
  addaco(chi1, 100.0, 120.0);
  EXPECT_EQ(grid("aco"),
            "*** WARNING: Angle restraints of CHI1 2 do not overlap the allowed grid; kept "
            "unchanged.\n    0 angle restraints added.\n");
  ASSERT_EQ(naco, 1);
  EXPECT_EQ(aco(1, 1), 100.0 / deg);
  EXPECT_EQ(aco(2, 1), 120.0 / deg);
  EXPECT_EQ(acowid(1), 1.0);
  EXPECT_EQ(weiaco(1), 2.0);
  for (int k = 1; k <= griddata::ngrid; ++k) EXPECT_EQ(griddata::grd.allow(k, chi1), col0[k - 1]);
  // The same with multiple: the restraint is not deleted.
  EXPECT_TRUE(has(grid("aco multiple"), "kept unchanged"));
  EXPECT_EQ(naco, 1);
  EXPECT_EQ(iacod(1), chi1);
}

// Restraints joined by OR allow their union: two alternatives that each overlap the grid
// give restraints even though they do not overlap each other.
TEST_F(Grid, AcoTakesTheUnionOfAlternatives) {
  const int chi1 = angle("CHI1", 2), phi = angle("PHI", 2);
  grid("memory");
  allowed(chi1, 0, 200);
  addaco(phi, 10.0, 20.0);
  addaco(chi1, 350.0, 10.0);
  addaco(chi1, 170.0, 190.0, -1);
  EXPECT_EQ(grid("aco multiple"), "    0 angle restraints added.\n");
  ASSERT_EQ(naco, 3);
  EXPECT_EQ(iacod(1), phi);  // untouched: its column is fully allowed
  EXPECT_NEAR(aco(1, 1) * deg, 10.0, 1e-9);
  // Each restraint excludes one of the two gaps: 11..169 and 191..359.
  EXPECT_EQ(iacod(2), chi1);
  EXPECT_EQ(iacod(3), chi1);
  EXPECT_EQ(inaco(2), 1);
  EXPECT_EQ(inaco(3), 1);
  EXPECT_NEAR(aco(1, 2) * deg, 359.0, 1e-4);
  EXPECT_NEAR(aco(2, 2) * deg, 191.0, 1e-4);
  EXPECT_NEAR(aco(1, 3) * deg, 169.0, 1e-4);
  EXPECT_NEAR(aco(2, 3) * deg, 11.0, 1e-4);
  // Without multiple: one restraint without the larger gap, the other slot deleted.
  EXPECT_EQ(grid("aco"), "    -1 angle restraints added.\n");
  ASSERT_EQ(naco, 2);
  EXPECT_EQ(iacod(2), chi1);
  EXPECT_NEAR(aco(1, 2) * deg, 359.0, 1e-4);
  EXPECT_NEAR(aco(2, 2) * deg, 191.0, 1e-4);
}

// The fragment's list occupies the interaction list of the target function; every user of
// that list builds it again, so that a calculation after a fragment is the one without it.
TEST_F(Grid, MinimizeAfterAFragmentIsUnchanged) {
  auto upl = [](int a, int b, double d) {
    alodco(ndco + 1, 10);
    inidco(++ndco);
    idcoa(1, ndco) = a;
    idcoa(2, ndco) = b;
    sorta(idcoa(1, ndco), idcoa(2, ndco));
    dco(ndco) = d;
  };
  upl(atom("HB2", 2), atom("H", 3), 2.5);
  upl(atom("HA", 1), atom("CD1", 2), 3.0);
  upl(atom("HA", 2), atom("HG", 2), -4.5);
  testsupport::cmd(ranstr, "seed=17");
  Array<double> start = dval;
  testsupport::cmd(minim, "steps=40");
  ASSERT_FALSE(haverr());
  const Array<double> d1 = dval;
  const double tf1 = tf;
  dval = start;
  ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2, CHI2 2\""), "2 angles"));
  ASSERT_GT(nlol, 0);
  testsupport::cmd(minim, "steps=40");
  EXPECT_EQ(tf, tf1);
  for (int d = 1; d <= ndfree; ++d) EXPECT_EQ(dval(d), d1(d)) << d;
}

// tfres reads the lists of the last set-up: a list that a fragment has taken over is set up
// again, so that the share is that of the target function; also when a reset (a new tree)
// has dropped the fragment since, which leaves its checks in the list.
TEST_F(Grid, ResidueShareAfterAFragment) {
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "fragment, reset" : "fragment");
    testsupport::cmd(ranstr, "seed=5");
    testsupport::cmd(minim, "steps=1");
    ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2, CHI2 2\""), "2 angles"));
    if (reset) griini();
    const double after = evr("tfres(2)");
    EXPECT_GT(evr("tfcalc"), 0.0);
    EXPECT_EQ(evr("tfres(2)"), after);
  }
}

// The residue shares that angstat make takes are the target function's, also while a
// fragment's checks stand in the interaction list.
TEST_F(Grid, AngleStatisticsAfterAFragment) {
  testsupport::cmd(ranstr, "seed=5");
  testsupport::cmd(minim, "steps=1");
  EXPECT_GT(evr("tfcalc"), 0.0);
  msgdata::infos = 5;  // the sum of the shares
  testsupport::cmd(acostt, "clear");
  const std::string before = testsupport::cmd(acostt, "make");
  EXPECT_TRUE(has(before, "Sum(tres)=")) << before;
  ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2, CHI2 2\""), "2 angles"));
  testsupport::cmd(acostt, "clear");
  EXPECT_EQ(testsupport::cmd(acostt, "make"), before);
  msgdata::infos = 3;
}

TEST(GridVariables, DefaultsSettingsAndNoRange) {
  testsupport::store();
  reggrid();
  testsupport::quiet();
  griddata::srch.ngstep = 36;
  inivar();
  ASSERT_FALSE(haverr());
  const char* want[][2] = {{"nstep", "36"},       {"soft_upl", "0.1"},     {"soft_lol", "0.1"},
                           {"soft_vdw", "0.1"},   {"soft_aco", "5.0"},     {"soft_cco", "0.5"},
                           {"gridtime", "60.0"},  {"gridpoints", "1.0E+20"}};
  for (auto& w : want) EXPECT_EQ(getval(w[0]), w[1]) << w[0];
  // The defaults are kept exactly, the single-precision ones too.
  EXPECT_EQ(griddata::srch.soft(1), 0.10000000149011612);
  EXPECT_EQ(griddata::srch.soft(3), 0.10000000149011612);
  EXPECT_EQ(griddata::srch.soft(4), 5.0);
  EXPECT_EQ(griddata::srch.gripts, 1.0000000200408773e20);
  EXPECT_EQ(griddata::grd.nfd, 0);
  // Assignments are read without a range test; a bad text keeps the old value.
  setvar("nstep", "-4", 0);
  EXPECT_EQ(griddata::srch.ngstep, -4);
  setvar("soft_cco", "-2.5", 0);
  EXPECT_EQ(griddata::srch.soft(5), -2.5);
  setvar("gridtime", "1.5E3", 0);
  EXPECT_EQ(griddata::srch.gritim, 1500.0);
  {
    testsupport::capture c;
    setvar("soft_vdw", "abc", 0);
    EXPECT_EQ(c.stop(), "*** ERROR: Illegal value \"abc\" for the variable \"soft_vdw\".\n");
  }
  EXPECT_EQ(griddata::srch.soft(3), 0.10000000149011612);
  EXPECT_EQ(getval("soft_vdw"), "0.1");
  clrerr();
  griddata::srch.ngstep = 36;
  griddata::srch.soft(5) = 0.5;
  griddata::srch.gritim = 60.0;
}

// The grid search's settings go with the data store's from one process to the others at the
// end of a parallel loop: written, marked where they differ, named and taken back exactly,
// with their variables.
TEST(GridVariables, HandedOverWithTheSettings) {
  testsupport::store();
  reggrid();
  testsupport::quiet();
  inivar();
  std::vector<double> start, b;
  putset(start);
  griddata::srch.ngstep = 12;
  griddata::srch.soft(2) = 0.25;
  griddata::srch.gritim = 7.0;
  griddata::srch.gripts = 33.0;
  putset(b);
  ASSERT_EQ(b.size(), start.size());
  std::vector<int> d;
  difset(start, d);
  EXPECT_EQ(setnames(start, d),
            (std::vector<std::string>{"nstep", "soft_lol", "gridtime", "gridpoints"}));
  getset(start);
  EXPECT_EQ(griddata::srch.ngstep, 36);
  EXPECT_EQ(griddata::srch.soft(2), 0.10000000149011612);
  EXPECT_EQ(griddata::srch.gritim, 60.0);
  EXPECT_EQ(griddata::srch.gripts, 1.0000000200408773e20);
  EXPECT_EQ(getval("gridpoints"), "1.0E+20");
  difset(start, d);
  EXPECT_EQ(std::count(d.begin(), d.end(), 1), 0);
  getset(b);
  EXPECT_EQ(griddata::srch.ngstep, 12);
  EXPECT_EQ(griddata::srch.soft(2), 0.25);
  EXPECT_EQ(griddata::srch.gritim, 7.0);
  EXPECT_EQ(griddata::srch.gripts, 33.0);
  const char* want[][2] = {{"nstep", "12"}, {"soft_lol", "0.25"}, {"gridtime", "7.0"},
                           {"gridpoints", "33.0"}, {"soft_upl", "0.1"}};
  for (auto& w : want) EXPECT_EQ(getval(w[0]), w[1]) << w[0];
  getset(start);
  ASSERT_FALSE(haverr());
}

}  // namespace
}  // namespace korva
