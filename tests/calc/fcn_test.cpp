// The target function over small molecules placed by hand: the value and its residue shares
// (through the system functions tfcalc and tfres), caps, ambiguous restraints, the five forms,
// levels and weights, and steric repulsion from the dynamic pairs.
#include "calc/fcn.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../support/capture.h"
#include "../support/store.h"
#include "calcmol.h"
#include "base/msg.h"
#include "calc/register.h"
#include "calc/setlvw.h"
#include "calc/violat.h"
#include "core/korvadata.h"
#include "eval/eval.h"
#include "molecule/register.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::addupl;
using testsupport::calcmol;
using testsupport::place;

double ev(std::string_view text) {
  int i = 0, type = 0;
  double r = 0;
  cplx c;
  std::string t;
  eva(text, i, r, c, t, type);
  EXPECT_EQ(type, 2) << text;  // real
  return r;
}

class Fcn : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    regmol();
    regcalc();
  }
  // The residue values tfres(1..nr) and their sum.
  std::vector<double> shares(double& sum) {
    std::vector<double> v;
    sum = 0.0;
    for (int r = 1; r <= nr; ++r) {
      v.push_back(ev("tfres(" + std::to_string(r) + ")"));
      sum += v.back();
    }
    return v;
  }
};

TEST_F(Fcn, OneViolatedUpperLimitAndItsResidues) {
  // Residues 1..8, the atoms of residues 3 and 7 4.5 A apart under an upper limit of 4.0.
  std::vector<testsupport::calcatom> at;
  for (int r = 1; r <= 8; ++r) at.push_back({r, 10.0 * r, 0.0, r == 7 ? 4.5 : 0.0});
  at[6].x = at[2].x;
  calcmol(8, at);
  addupl(3, 7, 4.0);
  EXPECT_NEAR(ev("tfcalc"), 0.25, 1e-12);
  EXPECT_EQ(tf, ev("tf"));
  EXPECT_EQ(nfcn, 1);
  EXPECT_EQ(jupl, 1);
  EXPECT_EQ(jupl1, 1);
  EXPECT_NEAR(viol(1), 0.5, 1e-12);
  double sum = 0;
  auto v = shares(sum);
  for (int r = 1; r <= 8; ++r)
    EXPECT_NEAR(v[r - 1], r == 3 || r == 7 ? 0.125 : 0.0, 1e-12) << r;
  EXPECT_NEAR(sum, tf, 1e-12);

  // Met exactly, or by less than its bound: nothing is listed.
  for (double d : {4.0, 3.0}) {
    place(7, 0, at[2].x, 0.0, d);
    EXPECT_EQ(ev("tfcalc"), 0.0) << d;
    EXPECT_EQ(jupl, 0);
  }
  place(7, 0, at[2].x, 0.0, 4.001);
  EXPECT_NEAR(ev("tfcalc"), 1e-6, 1e-12);
  EXPECT_NEAR(viol(1), 0.001, 1e-9);
}

TEST_F(Fcn, WeightsLevelsAndSelectionsLeaveTermsOut) {
  calcmol(3, {{1, 0, 0, 0}, {1, 0, 4.5, 0}, {3, 0, 0, 4.5}});
  addupl(1, 3, 4.0);   // residues 1 and 3: level difference 2
  addupl(1, 2, -5.0);  // lower limit inside residue 1: 0.5 too short
  struct {
    const char* what;
    double wupl, wlol;
    int level;
    bool sel2;
    double tf;
  } cases[] = {
      {"both", 1.0, 1.0, 2, true, 0.5},      {"weights", 3.0, 0.5, 2, true, 0.875},
      {"no upper", 0.0, 1.0, 2, true, 0.25}, {"no lower", 1.0, 0.0, 2, true, 0.25},
      {"level 1", 1.0, 1.0, 1, true, 0.25},  {"unselected", 1.0, 1.0, 2, false, 0.25},
      {"level -1", 1.0, 1.0, -1, true, 0.0},
  };
  for (auto& c : cases) {
    wupl = c.wupl;
    wlol = c.wlol;
    korvadata::level = c.level;
    dcosel(1) = c.sel2;
    EXPECT_NEAR(ev("tfcalc"), c.tf, 1e-12) << c.what;
  }
  // Without upper limits the lower limits start at entry 1.
  wupl = 0.0;
  korvadata::level = 2;
  dcosel(1) = true;
  ev("tfcalc");
  EXPECT_EQ(nupl, 0);
  EXPECT_EQ(mupl, 0);
  EXPECT_EQ(nlol, 1);
  EXPECT_EQ(mlol, 1);
}

TEST_F(Fcn, CapsActAsAPseudoPairBeyondTheBound) {
  // An upper limit of 5 A on a pair 20 A apart; a lower limit of 5 A on a pair 1 A apart.
  calcmol(2, {{1, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 20}});
  addupl(1, 3, 5.0);
  struct {
    double viocap, dcocap;
    double tf;  // (effective distance - 5)^2, the effective distance (6^-6 + 20^-6)^(-1/6) ...
  } cases[] = {
      {1.0, nocap, 0.9985437908727377},  // viocap 1: 5.99927 A
      {nolim, 0.5, 0.24960406877141605},  // the restraint's own cap of 0.5: (5.5^-6 + ...)
      {1.0, 2.0, 0.9985437908727377},     // a restraint cap above viocap does not count
      {nolim, nocap, 225.0},              // no cap
  };
  for (auto& c : cases) {
    viocap = c.viocap;
    dcocap(1) = c.dcocap;
    indcap = c.dcocap < 1.0e10;
    EXPECT_NEAR(ev("tfcalc"), c.tf, 1e-10) << c.viocap << " " << c.dcocap;
    const bool capped = c.viocap < 1.0e10 || indcap;
    EXPECT_EQ(mupl1, capped ? 0 : 1);
    EXPECT_EQ(jupl1, capped ? 0 : 1);
  }
  // Lower limits are never capped.
  addupl(1, 2, -5.0);
  viocap = 1.0;
  EXPECT_NEAR(ev("tfcalc"), 0.9985437908727377 + 16.0, 1e-9);
}

TEST_F(Fcn, AmbiguousRestraintsSumOverTheirPairs) {
  // Atom 1 with atoms 2 (3 A) and 3 (6 A) under one upper limit of 2.5 A; atoms 1 and 4 at
  // 4 A under an upper limit of 5 A.
  calcmol(4, {{1, 0, 0, 0}, {2, 3, 0, 0}, {3, 0, 6, 0}, {4, 0, 0, 4}});
  addupl(1, 4, 5.0);
  addupl(1, 2, 2.5);
  addupl(1, 3, 0.0);
  EXPECT_NEAR(ev("tfcalc"), 0.24231795005842222, 1e-10);
  EXPECT_EQ(mupl, 2);
  EXPECT_EQ(mupl1, 1);
  ASSERT_EQ(jupl, 1);
  EXPECT_EQ(jupl1, 0);
  EXPECT_EQ(iviol(1), 2);  // the group's first entry
  EXPECT_NEAR(std::sqrt(dsq(2)), 2.992258, 1e-6);
  EXPECT_EQ(dsq0(2), 9.0);
  EXPECT_EQ(dsq(1), 16.0);  // a single pair keeps its own squared distance
  double sum = 0;
  auto v = shares(sum);
  const double w = 0.24231795005842222;
  EXPECT_NEAR(v[0], w / 2, 1e-10);  // a quarter from each of its two pairs
  EXPECT_NEAR(v[1], w / 4, 1e-10);
  EXPECT_NEAR(v[2], w / 4, 1e-10);
  EXPECT_EQ(v[3], 0.0);
  EXPECT_NEAR(sum, tf, 1e-12);
  // Under a cap the single-pair group goes through the sum too, changed in its eighth digit.
  viocap = 100.0;
  ev("tfcalc");
  EXPECT_NEAR(dsq(1), 16.0000013, 1e-7);
  EXPECT_NE(dsq(1), 16.0);
}

TEST_F(Fcn, TheFiveForms) {
  // One upper limit of 4 A of weight 2 on a pair 4.5 A apart; tf_asymptote 1, tf_offset 5.
  calcmol(2, {{1, 0, 0, 0}, {2, 0, 0, 4.5}});
  addupl(1, 2, 4.0);
  weidco(1) = 2.0;
  tfasym = 1.0;
  tfoffs = 5.0;
  struct {
    int form;
    double viol, tf;
  } cases[] = {
      {1, 0.53125, 0.564453125},  // (d^2 - b^2) / 2b; W viol^2
      {2, 0.5, 0.5},
      {3, 0.265625, 0.034677070696456536},  // d^2/b^2 - 1; (a^2/2) W (sqrt(v^2 + 1) - 1)
      {4, 0.125, 0.49806198638839305},      // d/b - 1; 2 a^2 W b^2 (sqrt(v^2 + 1) - 1)
      {5, 0.5, 0.495994083304836},          // W v^2/q^2 (a q + t v^2/2)
  };
  for (auto& c : cases) {
    modetf = c.form;
    EXPECT_NEAR(ev("tfcalc"), c.tf, 1e-12) << c.form;
    EXPECT_NEAR(viol(1), c.viol, 1e-12) << c.form;
  }
  modetf = 2;
}

TEST_F(Fcn, UnknownFormStopsEveryEvaluation) {
  calcmol(2, {{1, 0, 0, 0}, {2, 0, 0, 10}});
  inifcn(1);
  modetf = 6;
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        double f = 0;
        fcn(f);
      },
      testing::ExitedWithCode(1), "FATAL ERROR: Illegal target function mode 6\\.");
  modetf = 2;
}

TEST_F(Fcn, StericOverlapsWithoutStaticPairs) {
  // Four residues with one steric atom each (radius 1, limit 2 A); atoms 1 and 3 1.5 A
  // apart, the others far. There is no static pair at all: the overlap is found by the
  // dynamic pairs alone.
  calcmol(4, {{1, 0, 0, 0}, {2, 10, 0, 0}, {3, 0, 1.5, 0}, {4, 0, 0, 30}});
  testsupport::radii(1.0);
  EXPECT_EQ(navdw, 4);
  EXPECT_EQ(nsvw, 0);
  struct {
    const char* what;
    int form, power, level;
    double tf;
  } cases[] = {
      {"power 2", 2, 2, 3, 0.5},       // 2 (-0.5)^2
      {"power 4", 2, 4, 3, 0.125},     // 2 (-0.5)^4
      {"form 1", 1, 2, 3, 0.3828125},  // 2 ((2.25 - 4) / 4)^2
      {"form 5", 5, 2, 3, 0.3828125},
      {"window 2", 2, 2, 2, 0.5},
      {"window 1", 2, 2, 1, 0.0},  // residues 1 and 3 lie outside it
      {"level 0", 2, 2, 0, 0.0},
  };
  for (auto& c : cases) {
    modetf = c.form;
    nvpowr = c.power;
    korvadata::level = c.level;
    EXPECT_NEAR(ev("tfcalc"), c.tf, 1e-12) << c.what;
    EXPECT_EQ(nlvw, c.level >= 0 ? 1 : 0) << c.what;
    if (c.tf > 0) {
      ASSERT_EQ(jvdw, 1) << c.what;
      EXPECT_LT(viol(1), 0.0) << c.what;  // an overlap is a negative violation
    }
  }
  modetf = 2;
  nvpowr = 2;
  korvadata::level = 3;
  // tfres evaluates over the lists of the last set-up, which tfcalc makes.
  EXPECT_NEAR(ev("tfcalc"), 0.5, 1e-12);
  double sum = 0;
  auto v = shares(sum);
  EXPECT_NEAR(v[0], 0.25, 1e-12);
  EXPECT_NEAR(v[2], 0.25, 1e-12);
  EXPECT_NEAR(sum, tf, 1e-12);
  // Without weight, no steric pairs at all.
  wvdw = 0.0;
  EXPECT_EQ(ev("tfcalc"), 0.0);
  EXPECT_EQ(nvdw, 0);
  wvdw = 2.0;
}

TEST_F(Fcn, DynamicPairsFollowTheBlocksAndCoordinates) {
  // Atom 1 and, 1 A or 1.4 A away, atom 2 of its residue (its rigid unit), atom 3 of the
  // neighbouring block and atom 4 of a block further on; atom 5 inside the cube of edge
  // vdwcut about atom 1 but farther than vdwcut, atom 6 without coordinates.
  calcmol(4, {{1, 0, 0, 0}, {1, 0, 1, 0}, {2, 1, 0, 0}, {3, 0, 0, 1}, {4, 2.9, 2.9, 0},
              {4, 0.5, 0, 0}});
  iaunit(2) = 1;
  iarb(3) = iarb(1) + 1;
  korvadata::coo(1, 6) = undefx;
  testsupport::radii(1.0);
  EXPECT_EQ(vdwcut, 3.0);
  korvadata::level = 3;
  inifcn(1);
  std::set<std::pair<int, int>> got;
  for (int k = nvdws + 1; k <= nvdw; ++k) {
    got.insert({ia1(k), ia2(k)});
    EXPECT_EQ(bound(k), 2.0);
    EXPECT_EQ(bound2(k), 4.0);
  }
  EXPECT_EQ(got, (std::set<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}}));
  EXPECT_EQ(nlvw, 1);
  EXPECT_EQ(nvfcn, 0);

  // Rebuilds: always with mode 0; with mode 1 after nvrep evaluations, or after minrep once
  // an angle moved beyond ddev (there is none here).
  nvrep = 3;
  minrep = 1;
  double f = 0;
  fcn(f);
  updvdw(1);
  EXPECT_EQ(nlvw, 1);
  updvdw(0);
  EXPECT_EQ(nlvw, 2);
  EXPECT_EQ(nvfcn, 1);
  for (int k = 0; k < 3; ++k) fcn(f);
  updvdw(1);
  EXPECT_EQ(nlvw, 3);
  EXPECT_EQ(nvfcn, 4);
  // The bundle's builder over two structures (within the radius plus 1.01 A): atom 5 moved
  // close to atoms 1 to 4 in the second only.
  alostr(2, 0);
  for (int s = 1; s <= 2; ++s)
    for (int a = 1; a <= na; ++a)
      for (int x = 1; x <= 3; ++x) korvadata::coo(x, a + na * s) = korvadata::coo(x, a);
  korvadata::coo(1, 5 + 2 * na) = 0.0;
  korvadata::coo(2, 5 + 2 * na) = 1.5;
  ialo(isstr, 2, 0);
  isstr(1) = 1, isstr(2) = 2;
  nsstr = 2;
  inifcn(2);
  got.clear();
  for (int k = nvdws + 1; k <= nvdw; ++k) got.insert({ia1(k), ia2(k)});
  EXPECT_EQ(got, (std::set<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {1, 5}, {2, 5}, {3, 5}, {4, 5}}));
  nsstr = 0;
}

TEST_F(Fcn, SetUpWarnsOfCouplingsWithoutKarplusCurve) {
  calcmol(2, {{1, 0, 0, 0}, {2, 0, 0, 10}});
  alocco(3, 0);
  for (int c = 1; c <= 3; ++c)
    for (int j = 1; j <= 3; ++j) ckar(j, c) = 0.0;
  ckar(3, 3) = 5.0;  // a curve
  ckar(1, 2) = 0.00009;  // still none: every coefficient below 0.0001
  struct {
    int n;
    const char* out;
  } cases[] = {
      {0, ""},
      {1, "*** WARNING: No Karplus curve defined for 1 coupling.\n"},
      {3, "*** WARNING: No Karplus curve defined for 2 couplings.\n"},
  };
  for (auto& c : cases) {
    ncco = c.n;
    testsupport::capture cap;
    inifcn(1);
    EXPECT_EQ(cap.stop(), c.out) << c.n;
    EXPECT_FALSE(haverr());
    EXPECT_EQ(icviol.ubound(), c.n);  // the coupling violations sized to the count
  }
  ncco = 0;
}

// Restraint atoms are read through the current structure's swap map, steric atoms never.
TEST_F(Fcn, SwapMapAppliesToRestraintAtoms) {
  // Atom 1; atoms 2 and 3 of residue 2 at 4.5 and 3 A from it; atom 4 of residue 4 1.5 A
  // from atom 3 (a steric overlap when radii are 1).
  calcmol(4, {{1, 0, 0, 0}, {2, 0, 0, 4.5}, {2, 0, 0, 3}, {4, 0, 1.5, 3}});
  testsupport::radii(1.0);
  iaunit(2) = iaunit(3) = 2;
  vdwatm();
  addupl(1, 2, 4.0);
  korvadata::level = 3;
  inifcn(1);
  double f = 0;
  fcn(f);
  EXPECT_NEAR(f, 0.25 + 2.0 * 0.25, 1e-12);  // the limit, and the overlap of atoms 3 and 4
  ias(2) = 3, ias(3) = 2;
  fcn(f);
  EXPECT_NEAR(f, 2.0 * 0.25, 1e-12);  // the limit holds through the map; the overlap stays
  ias(2) = 2, ias(3) = 3;
}

}  // namespace
}  // namespace korva
