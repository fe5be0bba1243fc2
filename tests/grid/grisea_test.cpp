// The grid search on ALA LEU ALA: the loop order and the levels of the checks, the rotation
// of fragment blocks, the partial target function, the diastereotopic pairs, the limits of
// the search and a cross-check against a plain loop over the grid on recomputed coordinates.
#include "grid/grisea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "base/limits.h"
#include "calc/setlev.h"
#include "calc/setlvw.h"
#include "core/gridset.h"
#include "core/korvadata.h"
#include "grid/angint.h"
#include "grid/chkord.h"
#include "grid/frgrot.h"
#include "grid/griddata.h"
#include "gridmol.h"
#include "molecule/gener.h"
#include "molecule/geom.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::addaco;
using testsupport::adddco;
using testsupport::angle;
using testsupport::atom;
using testsupport::evr;
using testsupport::grid;
using testsupport::has;

constexpr double deg = 57.29577951308232;

// The search settings at their defaults, the results and swap flags as at the start.
void defaults() {
  griddata::srch = griddata::gridsrch{};
  alosft();
  i0styp = 1;
}

class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::alaleu());
    defaults();
    // Angles away from 0, so that the reference conformation differs from the structure.
    for (int d = 1; d <= ndfree; ++d) dval(d) = 0.4 + 0.3 * d;
    gener();
  }
  void TearDown() override {
    clrerr();
    defaults();
  }
};

// The torsion angles, coordinates and memory A of the current structure.
struct snapshot {
  std::vector<double> dv, xyz;
  std::vector<bool> cells;
  snapshot() {
    for (int d = 1; d <= ndfree; ++d) dv.push_back(dval(d));
    for (int a = 1; a <= na; ++a)
      for (int i = 1; i <= 3; ++i) xyz.push_back(coo(i, a));
    if (griddata::grd.allow.allocated())
      for (int d = 1; d <= griddata::grd.allow.extent(2); ++d)
        for (int k = 1; k <= griddata::ngrid; ++k) cells.push_back(griddata::grd.allow(k, d));
  }
  bool operator==(const snapshot&) const = default;
};

// The allowed cells of memory A of angle d, as a list of cell angles in degrees.
std::vector<int> cells(int d) {
  std::vector<int> v;
  for (int k = 1; k <= griddata::ngrid; ++k)
    if (griddata::grd.allow(k, d)) v.push_back(2 * (k - 1));
  return v;
}

std::vector<int> range(int lo, int hi, int step) {
  std::vector<int> v;
  for (int g = lo; g <= hi; g += step) v.push_back(g);
  return v;
}

// The restraint of 60 to 120 degrees on one angle, widened by 5 degrees: 7 of 36 steps.
TEST_F(Search, OneRestrainedAngleWithTestAndThenInFull) {
  const int chi1 = angle("CHI1", 2);
  addaco(chi1, 60.0, 120.0);
  griddata::srch.soft(3) = 10.0;
  ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2\""), "1 angles"));
  const snapshot s0;
  EXPECT_EQ(grid("search test"),
            "*** WARNING: Grid search not started, 7.000E+00 steps expected.\n");
  EXPECT_EQ(griddata::srch.nconf, -1);
  EXPECT_EQ(evr("nconf"), -1.0);
  EXPECT_TRUE(snapshot() == s0);
  EXPECT_EQ(grid("search"), "    Allowed conformations: 7\n");
  EXPECT_EQ(evr("nconf"), 7.0);
  EXPECT_EQ(evr("tfmin"), 0.0);
  EXPECT_EQ(evr("tfmax"), 0.0);
  EXPECT_EQ(cells(chi1), range(56, 124, 2));
  const snapshot s1;
  EXPECT_EQ(s1.dv, s0.dv);
  EXPECT_EQ(s1.xyz, s0.xyz);
}

struct ddcase {
  std::vector<int> idd, ord;
  std::vector<std::pair<int, int>> loops;
  bool error;
};

TEST(SearchOrder, LeadingTorsionsTakeTheirDependentsIntoOneLoop) {
  const ddcase cases[] = {
      {{0, 0, 0}, {1, 2, 3}, {{1, 1}, {2, 2}, {3, 3}}, false},
      {{4, 4, 0, -2}, {3, 4, 1, 2}, {{1, 1}, {2, 4}}, false},
      {{0, -1, 2}, {1, 2, 3}, {{1, 1}, {2, 3}}, false},
      {{-1, 1, -1, 3}, {1, 2, 3, 4}, {{1, 2}, {3, 4}}, false},
      // A leader whose count does not match its dependents.
      {{0, -2, 2}, {1, 2, 3}, {{1, 1}, {2, 3}}, true},
      // A torsion that follows a dependent torsion is never placed.
      {{-1, 1, 2}, {1, 2, 0}, {{1, 2}}, true},
  };
  for (const ddcase& c : cases) {
    const int n = static_cast<int>(c.idd.size());
    griddata::grd.nfd = n;
    ialo(griddata::grd.idd, n, 0);
    ialo(griddata::grd.ifdord, n, 0);
    for (int t = 1; t <= n; ++t) griddata::grd.idd(t) = c.idd[t - 1];
    msgdata::erflag = false;
    Array2<int> ifl{"test"};
    testsupport::capture out;
    sortdd(ifl);
    const std::string text = out.stop();
    EXPECT_EQ(haverr(), c.error) << c.idd[0] << c.idd[1];
    if (c.error) EXPECT_EQ(text, "*** ERROR: No match in grouping of dependent torsions.\n");
    clrerr();
    for (int p = 1; p <= n; ++p) EXPECT_EQ(griddata::grd.ifdord(p), c.ord[p - 1]) << p;
    ASSERT_EQ(griddata::grd.nfl, static_cast<int>(c.loops.size()));
    for (int l = 1; l <= griddata::grd.nfl; ++l) {
      EXPECT_EQ(ifl(1, l), c.loops[l - 1].first);
      EXPECT_EQ(ifl(2, l), c.loops[l - 1].second);
    }
  }
  griddata::grd.nfd = 0;
}

// Checks with the torsions that change their distances, and where each must be made: at a
// level of the search (the innermost loop holding one of its torsions) or in the grid table
// of the one loop that decides it.
struct chkcase {
  std::vector<int> tors;
  int level, table;
};

void checks(const std::vector<int>& idd, int nup, int nlo, const std::vector<chkcase>& list) {
  const int nf = static_cast<int>(idd.size()), nv = static_cast<int>(list.size());
  griddata::grd.nfd = nf;
  ialo(griddata::grd.idd, nf, 0);
  ialo(griddata::grd.ifdord, nf, 0);
  for (int t = 1; t <= nf; ++t) griddata::grd.idd(t) = idd[t - 1];
  nupl = nup;
  nlol = nlo;
  nvdw = nv;
  ialo(griddata::grd.ndcod, nv, 0);
  ialo2(griddata::grd.idcod, nf, nv, 0, 0);
  for (int e = 1; e <= nv; ++e) {
    griddata::grd.ndcod(e) = static_cast<int>(list[e - 1].tors.size());
    for (int j = 1; j <= griddata::grd.ndcod(e); ++j)
      griddata::grd.idcod(j, e) = list[e - 1].tors[j - 1];
  }
  Array2<int> ifl{"test"};
  sortdd(ifl);
  ASSERT_FALSE(haverr());
  const int nl = griddata::grd.nfl;
  Array<int> lupl{"test"}, llol{"test"}, lvdw{"test"}, ichk{"test"};
  ialol(lupl, 0, nl, 0);
  ialol(llol, 0, nl, 0);
  ialol(lvdw, 0, nl, 0);
  ialo(ichk, nv, 0);
  // The grid tables: the loops whose single-loop selection takes each entry.
  std::vector<std::vector<int>> tables(nv + 1);
  for (int l = 1; l <= nl; ++l) {
    sortid(l, lupl.ptr(0), llol.ptr(0), lvdw.ptr(0), ichk, ifl);
    EXPECT_EQ(lupl(1), 0);
    EXPECT_EQ(llol(1), nupl);
    EXPECT_EQ(lvdw(1), nlol);
    for (int i = lupl(1) + 1; i <= lupl(0); ++i) tables[ichk(i)].push_back(l);
    for (int i = llol(1) + 1; i <= llol(0); ++i) tables[ichk(i)].push_back(l);
    for (int i = lvdw(1) + 1; i <= lvdw(0); ++i) tables[ichk(i)].push_back(l);
  }
  // The search levels.
  sortdi(lupl, llol, lvdw, ichk, ifl);
  std::vector<int> level(nv + 1, 0), seen(nv + 1, 0);
  for (int e = 1; e <= nv; ++e) ++seen[ichk(e)];
  for (int k = 1; k <= nl; ++k) {
    auto put = [&](const Array<int>& lim, int lo, int hi) {
      for (int i = lim(k) + 1; i <= lim(k - 1); ++i) {
        EXPECT_TRUE(ichk(i) > lo && ichk(i) <= hi) << "entry " << ichk(i) << " in another part";
        level[ichk(i)] = k;
      }
    };
    put(lupl, 0, nupl);
    put(llol, nupl, nlol);
    put(lvdw, nlol, nvdw);
  }
  for (int e = 1; e <= nv; ++e) {
    EXPECT_EQ(seen[e], 1) << "entry " << e;
    EXPECT_EQ(level[e], list[e - 1].level) << "entry " << e;
    const std::vector<int> want =
        list[e - 1].table ? std::vector<int>{list[e - 1].table} : std::vector<int>{};
    EXPECT_EQ(tables[e], want) << "entry " << e;
  }
  griddata::grd.nfd = 0;
  nupl = nlol = nvdw = 0;
}

TEST(SearchOrder, EachCheckIsMadeOnceAtTheInnermostLoopThatMovesIt) {
  // Five independent torsions: loop l is torsion l.
  checks({0, 0, 0, 0, 0}, 3, 5,
         {{{2, 5}, 2, 0},
          {{3}, 0, 3},
          {{}, 0, 5},  // no torsion: once, in the outermost loop's table
          {{1, 4}, 1, 0},
          {{2, 3, 4}, 2, 0},
          {{4, 5}, 4, 0},
          {{1}, 0, 1}});
  // Torsion 3 follows torsion 2: loop 1 is torsion 1, loop 2 the group.
  checks({0, -1, 2}, 1, 2, {{{2, 3}, 0, 2}, {{1, 3}, 1, 0}, {{3}, 0, 2}});
  // Torsions 1 and 2 follow torsion 4: loop 1 is torsion 3, loop 2 the group 4, 1, 2.
  checks({4, 4, 0, -2}, 1, 1, {{{1, 3}, 1, 0}, {{1, 2, 4}, 0, 2}, {{3}, 0, 1}});
}

// Block coordinates of the fragment taken from the current structure.
void blocks(Array3<double>& x) {
  const int n3[3] = {3, griddata::grd.nfa, 0}, s3[3] = {0, 0, 0};
  alolN(x, n3, 0, griddata::grd.nfd, s3);
  for (int j = 1; j <= griddata::grd.nfa; ++j)
    for (int i = 1; i <= 3; ++i) x(i, j, griddata::grd.nfd) = coo(i, griddata::grd.ifa(j));
}

// Turning a block by one fragment torsion equals turning the angle in the tree.
TEST_F(Search, RotatTurnsTheFragmentAsTheTreeDoes) {
  ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2, CHI2 2\""), "2 angles"));
  Array2<int> ifl{"test"};
  sortdd(ifl);
  Array3<double> x{"test"};
  blocks(x);
  const int nf = griddata::grd.nfa;
  rotat(2, x, 0.0);
  for (int j = 1; j <= nf; ++j)
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(x(i, j, 1), x(i, j, 2));
  const double phi2 = 0.7, phi1 = -2.1;
  rotat(2, x, phi2);
  rotat(1, x, phi1);
  const int t2 = griddata::grd.ifdord(2), t1 = griddata::grd.ifdord(1);
  dval(griddata::grd.ifd(t2)) += phi2;
  dval(griddata::grd.ifd(t1)) += phi1;
  gener();
  for (int b = 1; b >= 0; --b) {
    const int t = griddata::grd.ifdord(b + 1), f3 = griddata::grd.ifda(3, t),
              l = griddata::grd.lfda(t);
    ASSERT_GT(l, f3);
    for (int j = 1; j <= nf; ++j)
      for (int i = 1; i <= 3; ++i) {
        if (b == 0) EXPECT_NEAR(x(i, j, 0), coo(i, griddata::grd.ifa(j)), 1e-9) << j;
        if (j <= f3 || j > l) EXPECT_EQ(x(i, j, b), x(i, j, b + 1)) << j;
      }
  }
}

// Three atoms on a line, 3 A apart: an upper limit, a lower limit and a steric limit.
class Partial : public ::testing::Test {
 protected:
  void SetUp() override {
    nupl = 1;
    nlol = 2;
    nvdw = 3;
    ialo(ia1, 3, 0);
    ialo(ia2, 3, 0);
    ralo(bound, 3, 0);
    ralo(bound2, 3, 0);
    ralo(weight, 3, 0);
    for (int e = 1; e <= 3; ++e) {
      ia1(e) = e;
      ia2(e) = e % 3 + 1;
      weight(e) = 2.0;
    }
    const int n3[3] = {3, 3, 0}, s3[3] = {0, 0, 0};
    alolN(x, n3, 0, 1, s3);
    x.fill(0.0);
    x(1, 2, 0) = 3.0;
    x(1, 3, 0) = 6.0;  // distances 3, 3 and 6
    for (Array<int>* a : {&lupl, &llol, &lvdw}) ialol(*a, 0, 1, 0);
    lupl(1) = 0;
    lupl(0) = 1;
    llol(1) = 1;
    llol(0) = 2;
    lvdw(1) = 2;
    lvdw(0) = 3;
    ialo(ichk, 3, 0);
    for (int e = 1; e <= 3; ++e) ichk(e) = e;
  }
  void TearDown() override { nupl = nlol = nvdw = 0; }
  void limits(double u, double l, double v) {
    const double b[3] = {u, l, v};
    for (int e = 1; e <= 3; ++e) {
      bound(e) = b[e - 1];
      bound2(e) = b[e - 1] * b[e - 1];
    }
  }
  double add(double tfcut, double f0) {
    double f = f0;
    chkpak pk;
    pakchk(ichk, pk);
    tfadd(1, x, 1, lupl, llol, lvdw, ichk, pk, tfcut, f);
    return f;
  }
  Array3<double> x{"test"};
  Array<int> lupl{"test"}, llol{"test"}, lvdw{"test"}, ichk{"test"};
};

TEST_F(Partial, SoftLimitsMetExactly) {
  limits(3.0, 1.0, 1.0);  // the upper limit met exactly is no violation
  EXPECT_EQ(add(0.0, 0.0), 0.0);
  limits(2.0, 1.0, 1.0);
  EXPECT_EQ(add(0.0, 0.0), nolim);
  limits(3.5, 3.0, 1.0);  // the lower limit met exactly is one
  EXPECT_EQ(add(0.0, 0.0), nolim);
  limits(3.5, 2.0, 6.0);  // so is the steric limit
  EXPECT_EQ(add(0.0, 0.0), nolim);
}

TEST_F(Partial, WeightedTermsAndTheEarlyReturn) {
  // tf_type 2: weight (r - b)^2 for the limits, (r - b)^vdw_power for steric pairs, times
  // the class weights.
  limits(2.5, 3.5, 6.5);
  const double all = 2.0 * wupl * 0.25 + 2.0 * wlol * 0.25 + wvdw * 0.25;
  EXPECT_NEAR(add(10.0, 0.0), all, 1e-12);
  // Above tfcut on entry: the first violation adds its term and ends the walk.
  EXPECT_NEAR(add(1.0, 5.0), 5.0 + 2.0 * wupl * 0.25, 1e-12);
  // The sum passes tfcut at the lower limit: the steric pair is not added.
  EXPECT_NEAR(add(0.6, 0.0), 2.0 * wupl * 0.25 + 2.0 * wlol * 0.25, 1e-12);
  // An empty level adds nothing.
  lupl(0) = 0;
  llol(0) = 1;
  lvdw(0) = 2;
  EXPECT_EQ(add(1.0, 0.25), 0.25);
}

TEST_F(Search, PairsNamedByTheRestraintsOnly) {
  const int hb2 = atom("HB2", 2), hb3 = atom("HB3", 2), ha = atom("HA", 2);
  ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2\""), "1 angles"));
  ASSERT_GT(nvdw, 0);  // steric pairs with HB2 and HB3 of the fragment
  EXPECT_EQ(evr("diastereotopic(1)"), 0.0);
  adddco(ha, hb3, 2.8);
  ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2\""), "1 angles"));
  ASSERT_EQ(nupl, 1);
  EXPECT_EQ(evr("diastereotopic(1)"), std::min(hb2, hb3));
  EXPECT_EQ(evr("diastereotopic(2)"), 0.0);
  // A coupling names the pair through the swap map of the current structure.
  ndco = 0;
  alocco(1, 0);
  ncco = 1;
  iccoa(1, 1) = ha;
  iccoa(2, 1) = hb3;
  ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2\""), "1 angles"));
  ASSERT_EQ(nlol, 0);
  EXPECT_EQ(evr("diastereotopic(1)"), std::min(hb2, hb3));
  iccoa(2, 1) = atom("HA", 3);
  EXPECT_EQ(evr("diastereotopic(1)"), 0.0);
  ias(atom("HA", 3)) = hb2;
  EXPECT_EQ(evr("diastereotopic(1)"), std::min(hb2, hb3));
  ias(atom("HA", 3)) = atom("HA", 3);
  ncco = 0;
}

// One angle whose upper limit to HB3 holds on other steps than with the pair swapped, and a
// restraint that keeps fewer of the first: a point limit between the two counts lets the
// first combination run and refuses the second, which ends the whole search.
TEST_F(Search, PointLimitEndsTheWholeSearchInALaterCombination) {
  adddco(atom("HA", 2), atom("HB3", 2), 2.6);
  addaco(angle("CHI1", 2), 0.0, 150.0);
  griddata::srch.soft(3) = 10.0;
  ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2\""), "1 angles"));
  // With one angle every remaining step is a conformation: the test option gives the count
  // of the first combination, the full search the sum of both.
  const std::string t = grid("search test");
  ASSERT_EQ(t.rfind("*** WARNING: Grid search not started, ", 0), 0u) << t;
  const int n1 = static_cast<int>(std::atof(t.c_str() + t.find(", ") + 2));
  ASSERT_TRUE(has(grid("search"), "Allowed conformations: "));
  const int n2 = griddata::srch.nconf - n1;
  ASSERT_GT(n1, 0);
  ASSERT_GT(n2, n1);
  griddata::grd.allow.fill(true);
  const snapshot s0;
  griddata::srch.gripts = n1;
  char want[100];
  std::snprintf(want, sizeof want, "*** WARNING: Grid search not started, %.3E steps expected.\n",
                static_cast<double>(n2));
  EXPECT_EQ(grid("search"), want);
  EXPECT_EQ(griddata::srch.nconf, -1);
  EXPECT_TRUE(snapshot() == s0);
}

TEST_F(Search, TimeLimitStopsAndZeroMeansNone) {
  griddata::srch.soft(3) = 10.0;
  griddata::srch.ngstep = 12;
  ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2, CHI2 2, PSI 2\""), "3 angles"));
  const snapshot s0;
  griddata::srch.gritim = 1e-9;
  const std::string out = grid("search");
  EXPECT_EQ(out.rfind("*** WARNING: Grid search stopped: ", 0), 0u) << out;
  EXPECT_TRUE(has(out, " s CPU time for ")) << out;
  EXPECT_EQ(griddata::srch.nconf, -1);
  EXPECT_TRUE(snapshot() == s0);
  griddata::srch.gritim = 0.0;
  EXPECT_EQ(grid("search"), "    Allowed conformations: 1728\n");
  EXPECT_EQ(cells(angle("PSI", 2)), range(0, 358, 2));
}

// CHI2 2 leads PSI 2 and is then made to follow CHI1 2 itself: the loops cannot be formed.
TEST_F(Search, GroupingErrorEndsTheActionBeforeAnyStep) {
  ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2, CHI2 2, PSI 2\""), "3 angles"));
  for (const char* c : {"correlate function=p selection=\"CHI1 2\"",
                        "correlate function=p selection=\"CHI2 2\"",
                        "correlate function=p selection=\"CHI2 2, PSI 2\"",
                        "correlate function=p selection=\"CHI1 2, CHI2 2\""})
    ASSERT_EQ(grid(c), "    Dihedral angle correlated.\n") << c;
  griddata::grd.allow(5, angle("PSI", 2)) = false;
  griddata::srch.nconf = 17;
  const snapshot s0;
  EXPECT_EQ(grid("search"), "*** ERROR: No match in grouping of dependent torsions.\n");
  EXPECT_TRUE(snapshot() == s0);
  EXPECT_EQ(griddata::srch.nconf, 17);
}

TEST_F(Search, RefusalsChangeNothing) {
  ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2\""), "1 angles"));
  griddata::srch.nconf = 3;
  const snapshot s0;
  const std::pair<int, const char*> bad[] = {{181, "181"}, {-1, "-1"}};
  for (const auto& [n, text] : bad) {
    griddata::srch.ngstep = n;
    EXPECT_EQ(grid("search"), std::string("*** ERROR: Illegal value \"") + text +
                                  "\" for the variable \"nstep\".\n");
  }
  griddata::srch.ngstep = 36;
  i0styp = 2;
  EXPECT_EQ(grid("search"), "*** ERROR: No grid search for rigid structure.\n");
  i0styp = 1;
  const int stamp = ilstamp;
  ++ilstamp;  // the target function has built its own list since
  EXPECT_EQ(grid("search"), "*** ERROR: Fragment checks overwritten; define the fragment again.\n");
  EXPECT_EQ(evr("diastereotopic(1)"), -999.0);
  clrerr();
  ilstamp = stamp;
  EXPECT_TRUE(snapshot() == s0);
  EXPECT_EQ(griddata::srch.nconf, 3);
  // nstep 0: no steps, so no conformation, and the fragment's cells are cleared.
  griddata::srch.ngstep = 0;
  EXPECT_EQ(grid("search"),
            "    No allowed conformations for CHI1 of LEU 2.\n    Allowed conformations: 0\n");
  EXPECT_TRUE(cells(angle("CHI1", 2)).empty());
}

// The fragment's checks stand in the interaction list only until the list changes: its
// building for the target function, a rebuild of the steric pairs or the reset of the term
// lists leaves no fragment checks to search with or to swap in.
TEST_F(Search, ChecksOfAChangedListAreRefused) {
  const std::pair<const char*, void (*)()> changes[] = {
      {"building", [] { setlev(); }}, {"steric", setlvw}, {"all steric", alllvw}, {"reset", deltrm}};
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2\""), "1 angles"));
    ASSERT_TRUE(grset.frglst());
    change();
    EXPECT_FALSE(grset.frglst());
    EXPECT_EQ(grid("search"),
              "*** ERROR: Fragment checks overwritten; define the fragment again.\n");
    clrerr();
    // The swap leaves a list that is not the fragment's as it is.
    const std::vector<int> a1(ia1.data(), ia1.data() + nlol), a2(ia2.data(), ia2.data() + nlol);
    EXPECT_TRUE(has(grid("swap selection=\"HB2 2\""), "swapped."));
    EXPECT_EQ(std::vector<int>(ia1.data(), ia1.data() + nlol), a1);
    EXPECT_EQ(std::vector<int>(ia2.data(), ia2.data() + nlol), a2);
  }
}

// A range widened by the soft limit to the whole circle excludes nothing; in the weighted
// mode the steps outside it get a penalty that grows towards the middle of the gap.
TEST_F(Search, AngleRestraintsOfNearlyTheWholeCircle) {
  const int chi1 = angle("CHI1", 2);
  griddata::srch.soft(3) = 10.0;
  ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2\""), "1 angles"));
  addaco(chi1, 0.0, 352.0);
  EXPECT_EQ(grid("search"), "    Allowed conformations: 36\n");
  naco = 0;
  addaco(chi1, 60.0, 40.0);  // everything but 40 .. 60, widened: but 45 .. 55
  griddata::grd.allow.fill(true);
  EXPECT_EQ(grid("search"), "    Allowed conformations: 35\n");
  griddata::grd.allow.fill(true);
  EXPECT_EQ(grid("search tfcut=100"),
            "    Allowed conformations: 36\n    Minimal target function value: 0.0000\n");
  // The step at 50 degrees, 10 degrees inside the gap of 20: 5 * 2 * d^2 * (1 - 2 d^2 / w^2).
  const double d = 10.0 / deg, w = 20.0 / deg;
  EXPECT_NEAR(griddata::srch.ftfmax, 5.0 * 2.0 * d * d * (1.0 - 2.0 * d * d / (w * w)), 1e-9);
  // Equal ends allow one value: the forbidden arc is the whole circle, and the step
  // opposite to it, pi away, gets 5 * 2 * pi^2 * (1 - 2 pi^2 / (2 pi)^2).
  naco = 0;
  addaco(chi1, 90.0, 90.0);
  griddata::grd.allow.fill(true);
  EXPECT_TRUE(has(grid("search tfcut=100"), "Allowed conformations: 36\n"));
  EXPECT_NEAR(griddata::srch.ftfmax, 5.0 * std::numbers::pi * std::numbers::pi, 1e-9);
  EXPECT_GE(griddata::srch.ftfmin, 0.0);
}

// The search against a plain loop over the same grid that places all atoms by the tree for
// every conformation and evaluates every check of the fragment on them: fragment torsion t
// at step k is at k * step + shift[t - 1] (radians); the torsions of a tie share their step.
// The search must find the same count, extreme values and, for the torsions on the grid (no
// shift), the same cells of memory A, soft and weighted.
void crosscheck(int ns, const std::vector<double>& shift,
                const std::vector<std::pair<int, int>>& ties) {
  const int hb2 = atom("HB2", 2), hb3 = atom("HB3", 2);
  const int a = std::min(hb2, hb3), p = std::max(hb2, hb3);
  ASSERT_EQ(evr("diastereotopic(1)"), a);
  ASSERT_EQ(evr("diastereotopic(2)"), 0.0);
  const int nf = griddata::grd.nfd;
  ASSERT_EQ(nf, static_cast<int>(shift.size()));
  griddata::srch.ngstep = ns;
  const double step = grconst::dpi2 / ns;

  // Every conformation of both combinations: its violations, weighted and with the soft
  // limits, and the steps it uses.
  const snapshot s0;
  for (int d = 1; d <= ndfree; ++d) dval(d) = 0.0;
  struct conf {
    double f;
    bool soft;
    std::vector<int> k;
  };
  std::vector<conf> all;
  for (int c = 0; c < 2; ++c)
    for (std::vector<int> k(nf, 0); k[nf - 1] < ns;) {
      bool tied = true;
      for (const auto& [t1, t2] : ties) tied = tied && k[t1 - 1] == k[t2 - 1];
      if (tied) {
        for (int t = 0; t < nf; ++t) dval(griddata::grd.ifd(t + 1)) = k[t] * step + shift[t];
        gener();
        if (c == 1)
          for (int i = 1; i <= 3; ++i) std::swap(coo(i, a), coo(i, p));
        double f = 0.0;
        bool ok = true;
        for (int e = 1; e <= nvdw; ++e) {
          const double r = cdist(griddata::grd.ifa(ia1(e)), griddata::grd.ifa(ia2(e)), 0);
          const double b = bound(e), v = r - b;
          if (e <= nupl) {
            ok = ok && r * r <= (b + griddata::srch.soft(1)) * (b + griddata::srch.soft(1));
            if (v > 0.0) f += weight(e) * wupl * v * v;
          } else if (e <= nlol) {
            ok = ok && r * r > (b - griddata::srch.soft(2)) * (b - griddata::srch.soft(2));
            if (v <= 0.0) f += weight(e) * wlol * v * v;
          } else {
            const double bs = std::max(0.0, b - griddata::srch.soft(3));
            ok = ok && r * r > bs * bs;
            if (v <= 0.0) f += wvdw * std::pow(v, nvpowr);
          }
        }
        all.push_back({f, ok, k});
      }
      for (int t = 0; t < nf && ++k[t] == ns && t < nf - 1; ++t) k[t] = 0;
    }
  for (int d = 1; d <= ndfree; ++d) dval(d) = s0.dv[d - 1];
  gener();

  // What the search must find: the count, the extreme values and the steps used.
  auto expect = [&](auto allowed, double tfcut, const std::string& what) {
    int n = 0;
    double fmin = nolim, fmax = 0.0;
    std::vector<std::vector<bool>> used(nf, std::vector<bool>(ns, false));
    for (const conf& c : all) {
      if (!allowed(c)) continue;
      ++n;
      fmin = std::min(fmin, tfcut > 0.0 ? c.f : 0.0);
      fmax = std::max(fmax, tfcut > 0.0 ? c.f : 0.0);
      for (int t = 0; t < nf; ++t) used[t][c.k[t]] = true;
    }
    ASSERT_GT(n, 0) << what;
    ASSERT_LT(n, static_cast<int>(all.size())) << what;
    griddata::grd.allow.fill(true);
    char cmd[60];
    std::snprintf(cmd, sizeof cmd, "search tfcut=%.17g", tfcut);
    const std::string out = grid(cmd);
    EXPECT_TRUE(has(out, "Allowed conformations: " + std::to_string(n) + "\n")) << what << out;
    EXPECT_EQ(griddata::srch.nconf, n) << what;
    EXPECT_NEAR(griddata::srch.ftfmin, fmin, 1e-9 * (1.0 + fmin)) << what;
    EXPECT_NEAR(griddata::srch.ftfmax, fmax, 1e-9 * (1.0 + fmax)) << what;
    // The cell of each step is allowed exactly when the step is used.
    for (int t = 0; t < nf; ++t)
      for (int k = 0; k < ns && shift[t] == 0.0; ++k)
        EXPECT_EQ(griddata::grd.allow(1 + 180 / ns * k, griddata::grd.ifd(t + 1)), used[t][k])
            << what << " torsion " << t + 1 << " step " << k;
    EXPECT_TRUE(snapshot().xyz == s0.xyz) << what;
  };
  expect([](const conf& c) { return c.soft; }, 0.0, "soft limits");
  // A cut-off between two neighbouring values near the lower quarter of all values.
  std::vector<double> fs;
  for (const conf& c : all) fs.push_back(c.f);
  std::sort(fs.begin(), fs.end());
  std::size_t q = fs.size() / 4;
  while (q + 1 < fs.size() && fs[q + 1] - fs[q] < 1e-6 * (1.0 + fs[q])) ++q;
  ASSERT_LT(q + 1, fs.size());
  const double cut = 0.5 * (fs[q] + fs[q + 1]);
  expect([cut](const conf& c) { return c.f <= cut; }, cut, "weighted");
}

// Two upper limits (one to HB2 of a diastereotopic pair), a lower limit and the steric pairs.
void limits() {
  const int hb2 = atom("HB2", 2), h3 = atom("H", 3), hg = atom("HG", 2), ha = atom("HA", 2);
  adddco(hb2, h3, 4.0, 1.5);
  adddco(ha, hg, 3.4);
  adddco(hg, h3, -3.5, 2.0);
}

TEST_F(Search, AgreesWithALoopOverRecomputedConformations) {
  limits();
  ASSERT_TRUE(has(grid("fragment selection=\"CHI1 2, CHI2 2, PSI 2\""), "3 angles"));
  ASSERT_EQ(nupl, 2);
  ASSERT_EQ(nlol, 3);
  ASSERT_GT(nvdw, nlol + 10);
  crosscheck(12, {0.0, 0.0, 0.0}, {});
}

// PSI 2 follows CHI1 2 a radian ahead and PHI 3 follows CHI2 2 half a radian behind: the
// innermost loop turns the side chain and the next residue against each other, and the
// checks between them depend on the outer loop as well.
TEST_F(Search, AgreesWithALoopOverRecomputedConformationsOfTiedTorsions) {
  limits();
  ASSERT_TRUE(has(grid("fragment selection=\"CHI1 CHI2 PSI 2 + PHI 3\""), "4 angles"));
  for (const char* c : {"correlate function=p selection=\"CHI1 2\"",
                        "correlate function=p selection=\"CHI2 2\"",
                        "correlate function=p+1 selection=\"CHI1 2, PSI 2\"",
                        "correlate function=p-0.5 selection=\"CHI2 2 + PHI 3\""})
    ASSERT_EQ(grid(c), "    Dihedral angle correlated.\n") << c;
  auto tors = [](const char* name, int res) {
    for (int t = 1; t <= griddata::grd.nfd; ++t)
      if (griddata::grd.ifd(t) == angle(name, res)) return t;
    return 0;
  };
  const int chi1 = tors("CHI1", 2), chi2 = tors("CHI2", 2), psi = tors("PSI", 2),
            phi = tors("PHI", 3);
  ASSERT_TRUE(chi1 > 0 && chi2 > 0 && psi > 0 && phi > 0);
  ASSERT_EQ(griddata::grd.idd(psi), chi1);
  ASSERT_EQ(griddata::grd.idd(phi), chi2);
  std::vector<double> shift(4, 0.0);
  shift[psi - 1] = 1.0;
  shift[phi - 1] = -0.5;
  crosscheck(18, shift, {{chi1, psi}, {chi2, phi}});
}

}  // namespace
}  // namespace korva
