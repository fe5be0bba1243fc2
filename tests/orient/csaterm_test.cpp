// The CSA term: predicted values from the rules (scaled CSA axes seen in the tensor frame),
// the order and signs of the violation list, the fitted mode with its errors, tensor numbers
// that name no tensor, the gradient against finite differences over the torsion angles, and
// the CSA tensors that the csa command takes from the RDC tensors.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "../support/capture.h"
#include "../support/chain.h"
#include "../support/fdgrad.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "molecule/gener.h"
#include "orient/csa_module.h"
#include "orient/csaplot.h"
#include "orient/rdcval.h"

namespace korva {
namespace {

using namespace korvadata;
using namespace testsupport;

constexpr int atn = 1, ath = 2, atca = 3, atha = 4, atcb = 5, athb = 6, atcg = 7, athg1 = 8, atc = 10, ato = 11;
int at(int res, int a) { return (res - 1) * natres + a; }

void place(int a, const xyz& p) {
  for (int k = 1; k <= 3; ++k) coo(k, a) = p[static_cast<std::size_t>(k - 1)];
}
xyz where(int a) { return {coo(1, a), coo(2, a), coo(3, a)}; }

constexpr double omega = 40.0 * std::numbers::pi / 180.0;
// (2 d1 + d2) / 3 and (d1 + 2 d2) / 3 of the principal values -74.7, -11.8.
constexpr double cof1 = (2 * -74.7 + -11.8) / 3, cof2 = (-74.7 + 2 * -11.8) / 3;

// ntens tensors on the rigid atoms HA, CB, C (axes) and CA (origin) of residue 1 .. ntens.
void tensors(int ntens) {
  ntensor = ntens;
  ralo(csamag, ntens, 0);
  ralo(csarho, ntens, 0);
  ialo2(tenatoms, 4, ntens, 0, 0);
  const int ax[4] = {atha, atcb, atc, atca};
  for (int t = 1; t <= ntens; ++t) {
    csamag(t) = 1.0;
    csarho(t) = 0.0;
    for (int k = 1; k <= 4; ++k) tenatoms(k, t) = at(t, ax[k - 1]);
  }
}

// Tensor t's axes n1, n2, n3 set by placing its atoms around its origin.
void axes(int t, const xyz& n1, const xyz& n2, const xyz& n3) {
  const xyz o = where(tenatoms(4, t));
  const xyz* n[3] = {&n1, &n2, &n3};
  for (int k = 0; k < 3; ++k)
    place(tenatoms(k + 1, t), {o[0] + (*n[k])[0], o[1] + (*n[k])[1], o[2] + (*n[k])[2]});
}

// n restraints on the nucleus N of residue 2 with neighbours H and CA, tensor 1.
void restraints(int n) {
  ncsa = n;
  csa_module::alocsa(n, 0);
  for (int i = 1; i <= n; ++i) {
    icsaa(1, i) = at(2, atn);
    icsaa(2, i) = at(2, ath);
    icsaa(3, i) = at(2, atca);
    csa(i) = 0.0;
    tolcsa(i) = 0.0;
    weicsa(i) = 1.0;
    icsat(i) = 1;
    csasel(i) = true;
  }
}

class Csa : public ::testing::Test {
 protected:
  void SetUp() override {
    dshook = {};
    clrerr();
    testmol(4);
    for (int a = 1; a <= na; ++a) ias(a) = a;
    nrdc = nrten = 0;
    jcsa = 0;
    ralo(calc, 20, 0);
  }
  // The nucleus at p, its first bond along x, the second at 120 degrees in the xy plane: the
  // CSA axes e1 at 40 degrees from x, e2 at 130 degrees, e3 along z.
  void nucleus() {
    const xyz p = where(at(2, atn));
    place(at(2, ath), {p[0] + 1.0, p[1], p[2]});
    place(at(2, atca), {p[0] + 1.4 * std::cos(2 * std::numbers::pi / 3),
                        p[1] + 1.4 * std::sin(2 * std::numbers::pi / 3), p[2]});
  }
  Array<double> calc{"calc"};
};

const xyz e1{std::cos(omega), std::sin(omega), 0}, e2{-std::sin(omega), std::cos(omega), 0},
    ez{0, 0, 1};

TEST_F(Csa, PredictedValuesFromTheRules) {
  struct tcase {
    const char* what;
    xyz n1, n2, n3;
    double mag, rho, want;
  } const cases[] = {
      // e1 along n3 gives P1 = 3 (1/3) - 1 = 0, e2 perpendicular P2 = -1.
      {"e1 along n3", e2, ez, e1, 2.0, 0.0, -2.0 * cof2},
      // e2 along n1 adds 1.5 rho (1/3) to P2.
      {"rhombic", e2, ez, e1, 2.0, 0.4, 2.0 * cof2 * (-1.0 + 0.2)},
      // Both axes perpendicular to n3: P1 = P2 = -1.
      {"n3 along e3", e1, e2, ez, 2.0, 0.0, -2.0 * (cof1 + cof2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tensors(1);
    axes(1, c.n1, c.n2, c.n3);
    csamag(1) = c.mag;
    csarho(1) = c.rho;
    restraints(1);
    nucleus();
    jcsa = 0;
    csa_module::violcsa(&calc);
    ASSERT_FALSE(haverr());
    EXPECT_NEAR(calc(1), c.want, 1e-9);
    // Every stored CSA axis has length 1/sqrt(3).
    for (int j = 1; j <= 3; ++j) {
      double s = 0.0;
      for (int k = 1; k <= 3; ++k) s += csae(k, j, 1) * csae(k, j, 1);
      EXPECT_NEAR(s, 1.0 / 3.0, 1e-12);
    }
  }
  EXPECT_NEAR(-2.0 * cof2, 65.533333333333, 1e-9);
  EXPECT_NEAR(-2.0 * (cof1 + cof2), 173.0, 1e-9);
}

// The scaled CSA axes of three atoms: e1 at 40 degrees from the first bond towards the
// second, e2 at 130 degrees, e3 = e1 x e2, each of length 1/sqrt(3), whatever the angle
// between the bonds; the atoms themselves are taken, not their stereo partners.
TEST_F(Csa, CalculatedeltaGivesTheScaledAxesOfThreeAtoms) {
  const double c = std::cos(omega), s = std::sin(omega);
  struct tcase {
    const char* what;
    xyz h, ca;     // the neighbours, from the nucleus
    xyz want[3];   // the axes, unscaled
  } const cases[] = {
      {"90 degrees", {2, 0, 0}, {0, 3, 0}, {{c, s, 0}, {-s, c, 0}, {0, 0, 1}}},
      {"60 degrees", {2, 0, 0}, {0.5, 0.5 * std::sqrt(3.0), 0}, {{c, s, 0}, {-s, c, 0}, {0, 0, 1}}},
      {"150 degrees", {1, 0, 0}, {-std::sqrt(3.0), 1, 0}, {{c, s, 0}, {-s, c, 0}, {0, 0, 1}}},
      // Turned by 90 degrees about z: x goes to y, y to -x.
      {"turned", {0, 2, 0}, {-3, 0, 0}, {{-s, c, 0}, {-c, -s, 0}, {0, 0, 1}}},
      // The second bond towards -y: the axes in the same plane, turning the other way.
      {"mirrored", {2, 0, 0}, {0, -3, 0}, {{c, -s, 0}, {-s, -c, 0}, {0, 0, -1}}},
  };
  const int n = at(2, atn), h = at(2, ath), ca = at(2, atca);
  ias(h) = ca;
  ias(ca) = h;
  const xyz p = where(n);
  Array2<double> frame{"frame"};
  for (const tcase& k : cases) {
    SCOPED_TRACE(k.what);
    place(h, {p[0] + k.h[0], p[1] + k.h[1], p[2] + k.h[2]});
    place(ca, {p[0] + k.ca[0], p[1] + k.ca[1], p[2] + k.ca[2]});
    csa_module::calculatedelta(n, h, ca, frame);
    ASSERT_EQ(frame.extent(1), 3);
    ASSERT_EQ(frame.extent(2), 3);
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(frame(i, j), k.want[j - 1][static_cast<std::size_t>(i - 1)] / std::sqrt(3.0),
                    1e-12)
            << "axis " << j << " component " << i;
  }
}

// Violations come in descending restraint order with the signed excess; a deviation equal to
// the tolerance is not listed.
TEST_F(Csa, ViolationListOrderAndSigns) {
  tensors(1);
  axes(1, e2, ez, e1);
  restraints(10);
  nucleus();
  jcsa = 0;
  csa_module::violcsa(&calc);
  const double pred = calc(1);
  for (int i = 1; i <= 10; ++i) csa(i) = pred;
  tolcsa(2) = 1.0, csa(2) = pred + 3.0;  // predicted below: -2
  tolcsa(5) = 1.0, csa(5) = pred - 1.5;  // above: +0.5
  tolcsa(9) = 0.25, csa(9) = pred + 0.5;
  csa(7) = pred + 0.75;
  tolcsa(7) = std::fabs(pred - csa(7));  // exactly at the tolerance
  jcsa = 0;
  csa_module::violcsa();
  ASSERT_EQ(jcsa, 3);
  EXPECT_EQ(iaviol(1), 9);
  EXPECT_EQ(iaviol(2), 5);
  EXPECT_EQ(iaviol(3), 2);
  EXPECT_NEAR(aviol(1), -0.25, 1e-9);
  EXPECT_NEAR(aviol(2), 0.5, 1e-9);
  EXPECT_NEAR(aviol(3), -2.0, 1e-9);
}

// RDC restraints on N-H vectors of six orientations for the fit of RDC tensor 1.
void rdcdata() {
  nrten = 1;
  ialo(irten, 1, 0);
  ralo(rdcmag, 1, 0);
  ralo(rdcrho, 1, 0);
  ialo2(irtena, 4, 1, 0, 0);
  irten(1) = 1;
  for (int k = 1; k <= 4; ++k) irtena(k, 1) = 0;
  nrdc = 6;
  alordc(6, 0);
  const int pairs[6][2] = {{at(1, atn), at(1, ath)}, {at(2, atn), at(2, ath)},
                           {at(3, atn), at(3, ath)}, {at(4, atn), at(4, ath)},
                           {at(3, atca), at(3, atha)}, {at(4, atcb), at(4, athb)}};
  const double obs[6] = {12.0, -7.5, 3.0, 9.0, -14.0, 4.5};
  for (int i = 1; i <= 6; ++i) {
    irdca(1, i) = pairs[i - 1][0];
    irdca(2, i) = pairs[i - 1][1];
    rdc(i) = obs[i - 1];
    inrdc(i) = 1;
    tolrdc(i) = 0.0;
    weirdc(i) = 1.0;
    rdcsca(i) = 1.0;
    irdct(i) = 1;
    rdcsel(i) = true;
  }
}

TEST_F(Csa, FittedModeTakesTensorOneFromTheCouplings) {
  for (int ntens : {0, 2}) {
    SCOPED_TRACE("CSA tensors " + std::to_string(ntens));
    rdcdata();
    restraints(2);
    nucleus();
    Array<double> m("m"), r("r"), c("c");
    ralo(m, 1, 0), ralo(r, 1, 0), ralo(c, 6, 0);
    rdcsvd(m, r, c);
    tensors(ntens);
    if (ntens > 0) {
      coo(1, tenatoms(2, 1)) = undefx;  // tensor 1 has no frame
      csamag(2) = 7.0;
    }
    jcsa = 0;
    capture cap;
    csa_module::violcsa(&calc);
    EXPECT_EQ(cap.stop(),
              "*** WARNING: Missing tensor coordinates for CSA calculation. Using RDCs to "
              "calculate tensor with SVDFIT\n");
    ASSERT_FALSE(haverr());
    EXPECT_EQ(ntensor, 1);
    EXPECT_NEAR(csamag(1), m(1) / 10.79669715619127, 1e-12);
    EXPECT_NEAR(csarho(1), r(1), 1e-12);
    for (int k = 1; k <= 3; ++k)
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(tennormals(j, k, 1), rtene(j, k, 1));
    // Only the fitted magnitude is scaled.
    if (ntens == 2) EXPECT_EQ(csamag(2), 7.0);
    // The gradient of a fitted frame, also of a tensor without orientation atoms.
    ASSERT_GT(jcsa, 0);
    Array<double> g("g");
    ralo(g, ndfree, 0);
    g.fill(0.0);
    csa_module::gradcsa(g);
    for (int d = 1; d <= ndfree; ++d) EXPECT_TRUE(std::isfinite(g(d)));
  }
}

TEST_F(Csa, FittedModeErrors) {
  struct tcase {
    int nrten, nrdc;
    const char* errs;
  } const cases[] = {
      {0, 0,
       "*** ERROR: No tensor for SVDFIT specified.\n"
       "*** ERROR: No RDCs defined to calculate tensor with SVDFIT.\n"},
      {0, 6, "*** ERROR: No tensor for SVDFIT specified.\n"},
      {2, 6, "*** ERROR: Missing tensor coordinates for CSA calculation.\n"},
      {1, 0, "*** ERROR: No RDCs defined to calculate tensor with SVDFIT.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errs);
    rdcdata();
    nrten = c.nrten;
    nrdc = c.nrdc;
    tensors(0);
    restraints(1);
    nucleus();
    clrerr();
    jcsa = 0;
    capture cap;
    csa_module::violcsa();
    EXPECT_EQ(cap.stop(),
              "*** WARNING: Missing tensor coordinates for CSA calculation. Using RDCs to "
              "calculate tensor with SVDFIT\n" +
                  std::string(c.errs));
    EXPECT_TRUE(haverr());
    EXPECT_EQ(jcsa, 0);
  }
  clrerr();
}

// "csa rdcparam" run through the command; what it printed.
std::string rdcparam() {
  Array<std::string> w("words");
  salo(w, 1, 0);
  w(1) = "rdcparam";
  msgdata::erflag = false;
  capture cap;
  csa_module::csa_cmd("csa", w, 1);
  return cap.stop();
}

// While the couplings are fitted, the fit of every RDC tensor lands in the CSA magnitudes,
// however few CSA tensors there were (none: the arrays are made); tensor 1 is kept.
TEST_F(Csa, RdcparamFitsTensorOne) {
  for (int ntens : {0, 1}) {
    SCOPED_TRACE("CSA tensors " + std::to_string(ntens));
    rdcdata();
    // A second RDC tensor without couplings of its own.
    nrten = 2;
    ialo(irten, 2, 0), ralo(rdcmag, 2, 0), ralo(rdcrho, 2, 0), ialo2(irtena, 4, 2, 0, 0);
    irten(2) = 2;
    for (int k = 1; k <= 4; ++k) irtena(k, 2) = 0;
    Array<double> m("m"), r("r"), c("c");
    ralo(m, 2, 0), ralo(r, 2, 0), ralo(c, 6, 0);
    rdcsvd(m, r, c);
    csamag.release(), csarho.release(), tenatoms.release();
    if (ntens > 0) tensors(ntens);
    useten = false;
    EXPECT_EQ(rdcparam(),
              "*** WARNING: Missing tensor coordinates for CSA calculation. Using RDCs to "
              "calculate tensor with SVDFIT\n");
    ASSERT_FALSE(haverr());
    EXPECT_EQ(ntensor, 1);
    EXPECT_GE(csamag.size(), 2);
    EXPECT_NEAR(csamag(1), m(1) / csa_module::dnh, 1e-12);
    EXPECT_NEAR(csarho(1), r(1), 1e-12);
    for (int k = 1; k <= 3; ++k)
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(tennormals(j, k, 1), rtene(j, k, 1));
  }
  nrten = 0;
  EXPECT_NE(rdcparam().find("*** ERROR: No tensor for SVDFIT specified."), std::string::npos);
  EXPECT_TRUE(haverr());
  useten = true;
  clrerr();
}

// While the couplings come from the tensor frames, each CSA tensor takes the RDC tensor of
// its position: magnitude on the CSA scale, rhombicity and orientation atoms; one without an
// RDC tensor keeps its own.
TEST_F(Csa, RdcparamCopiesTheRdcTensors) {
  rdcdata();
  rdcmag(1) = csa_module::dnh;
  rdcrho(1) = 0.3;
  for (int k = 1; k <= 4; ++k) irtena(k, 1) = 10 + k;
  tensors(2);
  csamag(2) = 7.0;
  const int keep = tenatoms(1, 2);
  useten = true;
  EXPECT_EQ(rdcparam(), "");
  ASSERT_FALSE(haverr());
  EXPECT_EQ(ntensor, 2);
  EXPECT_DOUBLE_EQ(csamag(1), 1.0);
  EXPECT_EQ(csarho(1), 0.3);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(tenatoms(k, 1), 10 + k);
  EXPECT_EQ(csamag(2), 7.0);
  EXPECT_EQ(tenatoms(1, 2), keep);
}

// A restraint naming a tensor other than the fitted one cannot be evaluated: an error, no
// evaluation of a tensor that does not exist.
TEST_F(Csa, TensorNumbersWithoutTensor) {
  struct tcase {
    int ntens, t;
  } const cases[] = {{1, 0}, {1, 3}, {0, 2}};
  for (const auto& c : cases) {
    rdcdata();
    tensors(c.ntens);
    restraints(2);
    nucleus();
    icsat(2) = c.t;
    clrerr();
    jcsa = 0;
    capture cap;
    csa_module::violcsa();
    const std::string out = cap.stop();
    EXPECT_NE(out.find("*** ERROR: Illegal tensor number " + std::to_string(c.t) + ".\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(jcsa, 0);
  }
  clrerr();
}

// The CSA term wcsa sum weicsa v^2 of the current angles.
double csaterm() {
  jcsa = 0;
  csa_module::violcsa();
  double t = 0.0;
  for (int k = 1; k <= jcsa; ++k) t += weicsa(iaviol(k)) * aviol(k) * aviol(k);
  return wcsa * t;
}

TEST_F(Csa, GradientAgreesWithFiniteDifferences) {
  for (int d = 1; d <= ndfree; ++d) dval(d) = 0.2 + 0.37 * d;
  gener();
  tensors(1);
  csamag(1) = 1.7;
  csarho(1) = 0.45;
  // Each triangle is carried by one rigid unit (an atom on its axis turns with it); the last
  // one by the unit of the tensor atoms.
  const int trip[5][3] = {{at(2, atn), at(2, ath), at(2, atca)},
                          {at(3, atha), at(3, atca), at(3, atcb)},
                          {at(3, atc), at(3, atha), at(3, atcb)},
                          {at(4, athg1), at(4, athg1 + 1), at(4, atcg)},
                          {at(1, atcb), at(1, atha), at(1, atc)}};
  restraints(5);
  for (int i = 1; i <= 5; ++i) {
    for (int k = 1; k <= 3; ++k) icsaa(k, i) = trip[i - 1][k - 1];
    weicsa(i) = 0.5 + i;
    tolcsa(i) = 1.0;
  }
  jcsa = 0;
  csa_module::violcsa(&calc);
  // Far from every predicted value, on both sides.
  for (int i = 1; i <= 5; ++i) csa(i) = calc(i) + (i % 2 ? 60.0 : -45.0);
  wcsa = 0.01;
  csaterm();
  ASSERT_EQ(jcsa, 5);
  Array<double> g("g");
  ralo(g, ndfree, 0);
  g.fill(0.0);
  csa_module::gradcsa(g);
  const double gmax = testsupport::fdgrad(g, [] { return csaterm(); }, 1e-6, 1e-6);
  EXPECT_GT(gmax, 1e-2);
  wcsa = 0.0001;
}

// Nothing violated: nothing added.
TEST_F(Csa, NoViolationNoGradient) {
  tensors(1);
  restraints(1);
  jcsa = 0;
  Array<double> g("g");
  ralo(g, ndfree, 0);
  g.fill(0.5);
  csa_module::gradcsa(g);
  for (int d = 1; d <= ndfree; ++d) EXPECT_EQ(g(d), 0.5);
}

// The summary lines over all restraints: observed, predicted, deviation and excess over the
// tolerance, each averaged, smallest and largest; work arrays made for it go again.
TEST_F(Csa, PlotSummaryOverAllRestraints) {
  tensors(1);
  axes(1, e2, ez, e1);
  csamag(1) = 2.0;
  restraints(2);
  nucleus();
  const double pred = -2.0 * cof2;  // 65.5333...
  csa(1) = pred + 1.0;
  tolcsa(1) = 0.5;
  csa(2) = pred - 3.0;
  for (auto* a : {&csae, &csaf, &tennormals}) a->release();
  iaviol.release();
  aviol.release();
  capture out;
  csa_module::plotccsa();
  EXPECT_EQ(out.stop(),
            "AVERAGE:       64.5333333333       65.5333333333        2.0000000000        1.7500000000\n"
            "MIN    :       62.5333333333       65.5333333333        1.0000000000        0.5000000000\n"
            "MAX    :       66.5333333333       65.5333333333        3.0000000000        3.0000000000\n");
  EXPECT_FALSE(haverr());
  EXPECT_FALSE(iaviol.allocated());
  EXPECT_FALSE(csae.allocated());
  EXPECT_EQ(jcsa, 0);
}

}  // namespace
}  // namespace korva
