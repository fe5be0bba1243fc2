// The restraint classes beside the distance-type terms, evaluated on ubiquitin (angles,
// couplings, identity) and on atoms placed by hand (shifts, symmetry, shape): torsion-angle
// ranges through 0, "OR" groups with alternatives above "aco_type", Karplus couplings in "&"
// groups, pseudocontact shifts in a tensor frame, and the shares of the residues.
#include "calc/violoth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "base/msg.h"
#include "calcmol.h"
#include "calc/fcn.h"
#include "calc/violat.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "molecule/geom.h"
#include "molecule/gyracs.h"
#include "ubqmol.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::place;

constexpr double deg = 0.017453292519943295;

// The term weights, kept by a test that sets them and restored after it.
struct weights {
  double* w[12] = {&wupl, &wlol, &wvdw, &waco, &wcco, &wrdc,
                   &wcsa, &wpcs, &wide, &wsyd, &wgyr, &wacs};
  double keep[12];
  weights() {
    for (int k = 0; k < 12; ++k) keep[k] = *w[k];
  }
  ~weights() {
    for (int k = 0; k < 12; ++k) *w[k] = keep[k];
  }
  // Every weight 0, then the one under test.
  void none() {
    for (double* x : w) *x = 0.0;
  }
};

// Torsion-angle restraint i on angle d, range lo..hi degrees.
void setaco(int i, int d, double lo, double hi, int type, int in) {
  iacod(i) = d;
  aco(1, i) = lo * deg;
  aco(2, i) = hi * deg;
  iactyp(i) = type;
  inaco(i) = in;
  weiaco(i) = 1.0;
  acowid(i) = 2.0 / ((lo <= hi ? 360.0 - (hi - lo) : lo - hi) * deg);
}

// The term of one violated alternative of deviation v (radians) and forbidden width wd
// (degrees): v^2 (1 - (2 v / width)^2 / 2).
double gterm(double v, double wd) {
  const double x = 2.0 * v / (wd * deg);
  return v * v * (1.0 - x * x / 2.0);
}

class Other : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::ubqmol());
    kept.none();
    nactyp = 1;
    iswap = 0;
    modetf = 2;
  }
  void TearDown() override {
    naco = ncco = nide = 0;
    nactyp = 1;
  }
  int phi(int r) { return iangle("PHI", r, 2); }
  weights kept;
};

struct rangecase {
  double lo, hi, phi;  // degrees
  double viol;         // deviation in degrees; 0 satisfied
};

TEST_F(Other, AngleRangesThroughZero) {
  aloaco(1, 0);
  naco = 1;
  waco = 5.0;
  inifcn(0);
  const int d = phi(10);
  ASSERT_GE(d, 1);
  const rangecase cases[] = {
      {300, 60, 0, 0},     {300, 60, 359, 0},  {300, 60, -1, 0},   {300, 60, 60, 0},
      {300, 60, 180, -120},  // half-way: the lower bound's side, negative
      {300, 60, 200, -100}, {300, 60, 100, 40}, {60, 300, 60, 0},  {60, 300, 300, 0},
      {60, 300, 500, 0},    {60, 300, 10, -50}, {60, 300, 330, 30}, {60, 300, 719, 59},
  };
  for (const rangecase& c : cases) {
    SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi) + " at " +
                 std::to_string(c.phi));
    setaco(1, d, c.lo, c.hi, 1, 1);
    dval(d) = c.phi * deg;
    violaco();
    if (c.viol == 0.0) {
      EXPECT_EQ(jaco, 0);
      continue;
    }
    ASSERT_EQ(jaco, 1);
    EXPECT_EQ(idviol(1), 1);
    EXPECT_NEAR(dviol(1), c.viol * deg, 1e-12);
    const double wd = c.lo <= c.hi ? 360.0 - (c.hi - c.lo) : c.lo - c.hi;
    EXPECT_NEAR(faco(1), gterm(c.viol * deg, wd), 1e-12);
  }
  // In the middle of the forbidden range the term is at its largest, v^2 / 2.
  setaco(1, d, 300, 60, 1, 1);
  dval(d) = 180 * deg;
  violaco();
  EXPECT_NEAR(faco(1), 0.5 * (120 * deg) * (120 * deg), 1e-12);
  waco = 0.0;
  violaco();
  EXPECT_EQ(jaco, 0);
}

// A single violated restraint, an "OR" group of alternatives, a single violated restraint.
// Every alternative has the range 0..10 degrees; its angle is 5 (satisfied) or 40, 60, 80
// degrees (deviations 30, 50, 70).
struct alt {
  int type;
  double phi;
};
struct orcase {
  const char* what;
  std::vector<alt> alts;
  int nactyp;
  bool listed;
  std::vector<double> devs;  // the deviations (degrees) whose terms the group multiplies
};

TEST_F(Other, OrGroupsCountOnceAndSkipAlternativesAboveTheType) {
  const orcase cases[] = {
      {"two violated", {{1, 40}, {1, 60}}, 1, true, {30, 50}},
      {"second satisfied", {{1, 40}, {1, 5}}, 1, false, {}},
      {"first satisfied", {{1, 5}, {1, 60}}, 1, false, {}},
      {"a satisfied alternative above the type cannot clear", {{1, 40}, {2, 5}}, 1, true, {30}},
      {"nor count when violated", {{1, 40}, {2, 60}}, 1, true, {30}},
      {"a first alternative above the type", {{2, 5}, {1, 60}}, 1, true, {50}},
      {"every alternative above the type", {{2, 40}, {2, 60}}, 1, false, {}},
      {"all types counted", {{1, 40}, {2, 60}}, 2, true, {30, 50}},
      {"three violated", {{1, 40}, {1, 60}, {1, 80}}, 1, true, {30, 50, 70}},
  };
  waco = 5.0;
  for (const orcase& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = static_cast<int>(c.alts.size());
    aloaco(n + 2, 0);
    naco = n + 2;
    nactyp = c.nactyp;
    inifcn(0);
    setaco(1, phi(2), 0, 10, 1, 1);
    dval(phi(2)) = 40 * deg;
    for (int j = 0; j < n; ++j) {
      const int d = phi(20 + j);
      setaco(2 + j, d, 0, 10, c.alts[j].type, j == 0 ? n : -j);
      dval(d) = c.alts[j].phi * deg;
    }
    setaco(n + 2, phi(3), 0, 10, 1, 1);
    dval(phi(3)) = 60 * deg;
    violaco();
    ASSERT_EQ(jaco, c.listed ? 3 : 2);
    EXPECT_EQ(idviol(1), 1);
    EXPECT_NEAR(faco(1), gterm(30 * deg, 350), 1e-12);
    EXPECT_EQ(idviol(jaco), n + 2);
    EXPECT_NEAR(faco(jaco), gterm(50 * deg, 350), 1e-12);
    if (!c.listed) continue;
    EXPECT_EQ(idviol(2), 2);
    double p = 1.0;
    for (double v : c.devs) p *= gterm(v * deg, 350);
    // The geometric mean, its exponent 1/k in single precision.
    const double ex[] = {0, 1.0, 0.5, 0.3333333432674408};
    EXPECT_DOUBLE_EQ(faco(2), std::pow(p, ex[c.devs.size()]));
  }
}

// The term of a violated group goes in equal parts to the residues of its alternatives that
// take part; the shares add up to the value.
TEST_F(Other, OrGroupSplitsItsTermOverTheResiduesOfItsAngles) {
  aloaco(3, 0);
  naco = 3;
  waco = 5.0;
  setaco(1, phi(4), 0, 10, 1, 3);
  setaco(2, phi(9), 0, 10, 1, -1);
  setaco(3, phi(20), 0, 10, 2, -2);  // above "aco_type": no share
  dval(phi(4)) = 40 * deg;
  dval(phi(9)) = 60 * deg;
  dval(phi(20)) = 80 * deg;
  inifcn(1);
  double f = 0.0;
  fcn(f);
  ASSERT_EQ(jaco, 1);
  const double want = 5.0 * std::sqrt(gterm(30 * deg, 350) * gterm(50 * deg, 350));
  EXPECT_NEAR(f, want, 1e-12);
  Array<double> tres("tres");
  ralo(tres, nr, 0);
  gettfr(tres);
  double sum = 0.0;
  for (int r = 1; r <= nr; ++r) {
    sum += tres(r);
    EXPECT_NEAR(tres(r), r == 4 || r == 9 ? want / 2.0 : 0.0, 1e-12) << r;
  }
  EXPECT_NEAR(sum, f, 1e-12);
}

// Lines 1 and 2 joined by "&" compare their mean with the observed value; line 3 stands
// alone. The list runs backwards.
TEST_F(Other, KarplusCouplingsInGroups) {
  alocco(3, 0);
  ncco = 3;
  wcco = 0.05;
  double j[4];
  for (int i = 1; i <= 3; ++i) {
    const int r = 1 + i;
    const int h = iatom("H", r, 2), ha = iatom("HA", r, 2);
    ASSERT_GE(h, 1);
    ASSERT_GE(ha, 1);
    iccoa(1, i) = h;
    iccoa(2, i) = ha;
    ckar(1, i) = 6.98;
    ckar(2, i) = -1.38;
    ckar(3, i) = 1.72;
    weicco(i) = i;
    tolcco(i) = 0.5;
    const double t = tor(&coo(1, h), &coo(1, iatom("N", r, 2)), &coo(1, iatom("CA", r, 2)),
                         &coo(1, ha));
    j[i] = 6.98 - 1.38 * std::cos(t) + 1.72 * std::cos(t) * std::cos(t);
  }
  incco(1) = 2;
  incco(2) = -1;
  incco(3) = 1;
  cco(1) = (j[1] + j[2]) / 2.0 - 1.0;  // calculated 1 Hz too large
  cco(2) = 99.0;                       // not read
  cco(3) = j[3] + 2.0;                 // 2 Hz too small
  inifcn(1);
  double f = 0.0;
  fcn(f);
  ASSERT_EQ(jcco, 2);
  EXPECT_EQ(icviol(1), 3);
  EXPECT_NEAR(cviol(1), -1.5, 1e-9);
  EXPECT_EQ(icviol(2), 1);
  EXPECT_NEAR(cviol(2), 0.5, 1e-9);
  EXPECT_NEAR(f, 0.05 * (3 * 1.5 * 1.5 + 1 * 0.5 * 0.5), 1e-9);
  tolcco(1) = 1.5;  // within the tolerance
  fcn(f);
  ASSERT_EQ(jcco, 1);
  EXPECT_EQ(icviol(1), 3);
  wcco = 0.0;
  fcn(f);
  EXPECT_EQ(jcco, 0);
}

struct idecase {
  double a, b, want;  // degrees
};

TEST_F(Other, IdentityRestraintsTakeTheShorterArc) {
  nide = 1;
  ialo2(ided, 2, 1, 0, 0);
  ided(1, 1) = phi(5);
  ided(2, 1) = phi(30);
  wide = 0.1;
  inifcn(0);
  const idecase cases[] = {{350, 10, -20}, {10, 350, 20}, {-10, 10, -20},
                           {30, 30, 0},    {180, -179, -1}, {725, 0, 5}};
  for (const idecase& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
    dval(ided(1, 1)) = c.a * deg;
    dval(ided(2, 1)) = c.b * deg;
    violide();
    ASSERT_EQ(jide, 1);  // listed however small
    EXPECT_NEAR(diviol(1), c.want * deg, 1e-12);
  }
  wide = 0.0;
  violide();
  EXPECT_EQ(jide, 0);
}

// Atoms placed by hand: shifts, symmetry and shape.
class Placed : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::calcmol(4, {{1, 1, 1, 1}, {1, 3, 1, 1}, {1, 1, 3, 1}, {1, 1, 1, 3},
                             {2, 1, 1, 4}, {3, 4, 1, 1}, {4, 1, 2.5, 1}});
    kept.none();
  }
  void TearDown() override { npcs = npten = nsyd = ngyr = nacs = 0; }
  weights kept;
};

// A tensor with its metal at atom 1 and axes towards atoms 2, 3, 4 (two Angstrom out);
// atom 5 on its z axis 3 A out, atom 6 on x 3 A out, atom 7 on y 1.5 A out.
void tensor(int t, int sample, double mag, double rho) {
  npten = t;
  ialo(ipgrp, t, 0);
  ralo(pcsmag, t, 0);
  ralo(pcsrho, t, 0);
  ialo2(iptena, 4, t, 0, 0);
  ipgrp(t) = sample;
  pcsmag(t) = mag;
  pcsrho(t) = rho;
  iptena(1, t) = 2;
  iptena(2, t) = 3;
  iptena(3, t) = 4;
  iptena(4, t) = 1;
}

void pcsline(int p, int atom, double obs, double tol, int in, int sample) {
  ipcsa(p) = atom;
  pcs(p) = obs;
  tolpcs(p) = tol;
  weipcs(p) = 1.0;
  inpcs(p) = in;
  ipcst(p) = sample;
}

TEST_F(Placed, PseudocontactShiftsInTheTensorFrame) {
  constexpr double twelvepi = 37.69911184307752;
  const double mag = twelvepi * 27.0, rho = 0.2;
  tensor(1, 1, mag, rho);
  tensor(2, 2, 2.0 * mag, rho);  // another sample: only its own lines see it
  alopcs(4, 0);
  npcs = 4;
  // Line 1 (z axis): 2 ppm; lines 2 and 3 ("&": x axis at 3 A, y axis at 1.5 A):
  // (-1 + 1.5 rho + 8 (-1 - 1.5 rho)) / 2 = -5.55 ppm; line 4 (sample 2, z axis): 4 ppm.
  pcsline(1, 5, 1.0, 0.5, 1, 1);
  pcsline(2, 6, -5.0, 0.25, 2, 1);
  pcsline(3, 7, 50.0, 0.0, -1, 1);
  pcsline(4, 5, 4.0, 0.01, 1, 2);
  wpcs = 0.01;
  inifcn(1);
  double f = 0.0;
  fcn(f);
  ASSERT_EQ(jpcs, 2);
  EXPECT_EQ(ipviol(1), 2);
  EXPECT_NEAR(pviol(1), -0.3, 1e-12);
  EXPECT_EQ(ipviol(2), 1);
  EXPECT_NEAR(pviol(2), 0.5, 1e-12);
  EXPECT_NEAR(f, 0.01 * (0.3 * 0.3 + 0.5 * 0.5), 1e-12);
  EXPECT_NEAR(pcsd(1, 3), 1.0 / 2.25, 1e-12);
  EXPECT_NEAR(pcsf(2, 1, 3), 1.0, 1e-12);
  EXPECT_NEAR(ptene(1, 1, 1), 1.0, 1e-12);  // the axis towards atom 2, normalised
  wpcs = 0.0;
  fcn(f);
  EXPECT_EQ(jpcs, 0);
}

// A tensor atom without coordinates (a structure read with atoms missing) is an error of the
// evaluation, which leaves the target value as it was.
TEST_F(Placed, TensorWithoutMetalCoordinatesIsAnError) {
  tensor(1, 1, 100.0, 0.0);
  alopcs(1, 0);
  npcs = 1;
  pcsline(1, 5, 0.0, 1.0e6, 1, 1);  // satisfied whatever the shift
  wpcs = 0.01;
  inifcn(1);
  coo(1, 1) = undefx;
  tf = 7.0;
  double f = 5.0;
  testsupport::capture cap;
  fcn(f);
  EXPECT_EQ(cap.stop(),
            "*** ERROR: Missing tensor coordinates for pseudocontact shift calculation.\n");
  EXPECT_TRUE(haverr());
  clrerr();
  EXPECT_EQ(f, 5.0);
  EXPECT_EQ(tf, 7.0);
  EXPECT_EQ(jpcs, 0);
}

TEST_F(Placed, SymmetryRestraintsAreAlwaysListed) {
  nsyd = 2;
  ialo2(isyda, 4, 2, 0, 0);
  const int at[2][4] = {{1, 5, 1, 2}, {2, 1, 1, 3}};  // 3 A and 2 A; 2 A and 2 A
  for (int k = 1; k <= 2; ++k)
    for (int j = 1; j <= 4; ++j) isyda(j, k) = at[k - 1][j - 1];
  wsyd = 0.0025;
  violsyd();
  ASSERT_EQ(jsyd, 2);
  EXPECT_NEAR(syviol(1), 1.0, 1e-12);
  EXPECT_NEAR(dsyd(1, 1), 3.0, 1e-12);
  EXPECT_NEAR(dsyd(2, 1), 2.0, 1e-12);
  EXPECT_NEAR(syviol(2), 0.0, 1e-12);
  wsyd = 0.0;
  violsyd();
  EXPECT_EQ(jsyd, 0);
}

struct boundcase {
  double lo, hi;
  double viol;  // 0 not listed
};

// Atoms 2, 3, 4 and 6 ... 7 are moved onto a square of radius 1 about (1, 1, 1); the radius
// over all six pairs is exactly 1.
TEST_F(Placed, RadiusOfGyrationAgainstItsBounds) {
  place(2, 0, 2, 1, 1);
  place(3, 0, 0, 1, 1);
  place(4, 0, 1, 2, 1);
  place(6, 0, 1, 0, 1);
  Array<bool> sel("sel");
  lalo(sel, na, 0);
  for (int a = 1; a <= na; ++a) sel(a) = a == 2 || a == 3 || a == 4 || a == 6;
  const boundcase cases[] = {{0.0, 0.9, 0.1}, {1.2, 5.0, -0.2}, {1.0, 1.0, 0.0}, {0.5, 2.0, 0.0}};
  wgyr = 1.0;
  for (const boundcase& c : cases) {
    SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
    ngyr = 0;
    setgyr(sel, c.lo, c.hi, 1000);
    ASSERT_EQ(ngyra(1), 6);
    violgyr();
    if (c.viol == 0.0) {
      EXPECT_EQ(jgyr, 0);
      continue;
    }
    ASSERT_EQ(jgyr, 1);
    EXPECT_EQ(jgyra, 6);
    EXPECT_NEAR(gyviol(1), c.viol, 1e-12);
  }
  wgyr = 0.0;
  violgyr();
  EXPECT_EQ(jgyr, 0);
}

// Atom 1 (residue 1) against atom 5 (residue 2, 3 A), atom 6 (residue 3, 3 A) and atom 7
// (residue 4, 1.5 A); its own residue's atoms never count. Atom 5 against atom 7 alone.
TEST_F(Placed, AccessibilityAgainstItsBounds) {
  Array<bool> sel("sel"), ref("ref");
  lalo(sel, na, 0);
  lalo(ref, na, 0);
  const double v = 1.0 / std::sqrt((1.0 / 9 + 1.0 / 9 + 1.0 / 2.25) / 3.0);
  const double d57 = std::sqrt(1.5 * 1.5 + 9.0);
  const boundcase cases[] = {{0.0, 2.0, v - 2.0}, {3.0, 5.0, v - 3.0}, {v, 5.0, 0.0}};
  wacs = 1.0;
  for (const boundcase& c : cases) {
    nacs = 0;
    sel.fill(false);
    ref.fill(true);
    sel(1) = true;
    setacs(sel, ref, c.lo, c.hi);
    sel.fill(false);
    ref.fill(false);
    sel(5) = true;
    ref(7) = true;
    setacs(sel, ref, 0.0, 1.0);  // always above: V is the one distance
    ASSERT_EQ(nacs, 2);
    ASSERT_EQ(nacsa(1), 3);
    violacs();
    ASSERT_EQ(jacs, c.viol == 0.0 ? 1 : 2);
    EXPECT_EQ(isviol(jacs), 2);
    EXPECT_NEAR(acviol(jacs), d57 - 1.0, 1e-12);
    EXPECT_EQ(jacsa, c.viol == 0.0 ? 1 : 3);
    if (c.viol != 0.0) {
      EXPECT_EQ(isviol(1), 1);
      EXPECT_NEAR(acviol(1), c.viol, 1e-12);
    }
  }
  wacs = 0.0;
  violacs();
  EXPECT_EQ(jacs, 0);
}

}  // namespace
}  // namespace korva
