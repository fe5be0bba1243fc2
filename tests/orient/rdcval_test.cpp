// Residual dipolar couplings: the frame formula on vectors along the tensor axes, group
// means, the violation list, the fall-back to the fit, the fit of couplings made from a known
// tensor, simulated couplings, tensor indices that name no tensor, and the gradient of the
// term against finite differences over the torsion angles.
#include "orient/rdcval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/chain.h"
#include "../support/fdgrad.h"
#include "base/limits.h"
#include "base/msg.h"
#include "core/korvadata.h"
#include "molecule/gener.h"

namespace korva {
namespace {

using namespace korvadata;
using namespace testsupport;

// Atoms of a residue of the test chain, from its first atom N.
constexpr int atn = 1, ath = 2, atca = 3, atha = 4, atcb = 5, atc = 10, ato = 11;
int at(int res, int a) { return (res - 1) * natres + a; }

void place(int a, double x, double y, double z) {
  coo(1, a) = x;
  coo(2, a) = y;
  coo(3, a) = z;
}

// The tensor on atoms of residue 1 that one rigid unit carries (AX, AY, AZ = HA, CB, C, which
// the residue's PHI places, and A0 = CA on its axis), with the given axes.
void tensor(double mag, double rho, const xyz& ex, const xyz& ey, const xyz& ez) {
  nrten = 1;
  ialo(irten, 1, 0);
  ralo(rdcmag, 1, 0);
  ralo(rdcrho, 1, 0);
  ialo2(irtena, 4, 1, 0, 0);
  irten(1) = 1;
  rdcmag(1) = mag;
  rdcrho(1) = rho;
  const int a0 = at(1, atca);
  const xyz o{coo(1, a0), coo(2, a0), coo(3, a0)};
  const xyz* ax[3] = {&ex, &ey, &ez};
  const int axat[3] = {atha, atcb, atc};
  for (int k = 1; k <= 3; ++k) {
    irtena(k, 1) = at(1, axat[k - 1]);
    place(irtena(k, 1), o[0] + (*ax[k - 1])[0], o[1] + (*ax[k - 1])[1], o[2] + (*ax[k - 1])[2]);
  }
  irtena(4, 1) = a0;
}

// n restraints, each alone, on tensor 1 with scale 1, tolerance 0, all selected.
void restraints(int n) {
  nrdc = n;
  alordc(n, 0);
  for (int i = 1; i <= n; ++i) {
    irdca(1, i) = irdca(2, i) = 0;
    rdc(i) = 0.0;
    inrdc(i) = 1;
    tolrdc(i) = 0.0;
    weirdc(i) = 1.0;
    rdcsca(i) = 1.0;
    irdct(i) = 1;
    rdcsel(i) = true;
  }
  rdcwrk();
}

// Restraint i on a vector of direction d from atom N to atom H of residue r.
void vector(int i, int r, const xyz& d) {
  const int a = at(r, atn), b = at(r, ath);
  irdca(1, i) = a;
  irdca(2, i) = b;
  place(b, coo(1, a) + d[0], coo(2, a) + d[1], coo(3, a) + d[2]);
}

class Rdc : public ::testing::Test {
 protected:
  void SetUp() override {
    dshook = {};
    clrerr();
    testmol(4);
    for (int a = 1; a <= na; ++a) ias(a) = a;  // no stereo swaps
    useten = true;
    ralo(mag, 4, 0);
    ralo(rho, 4, 0);
    ralo(calc, 100, 0);
  }
  Array<double> mag{"mag"}, rho{"rho"}, calc{"calc"};
};

const xyz ux{1, 0, 0}, uy{0, 1, 0}, uz{0, 0, 1};

TEST_F(Rdc, FrameCouplingsAlongTheAxes) {
  struct tcase {
    xyz d;
    double rho, want;
  } const cases[] = {
      {{0, 0, 1.04}, 0.0, 20.0},   // along z: 2 Da
      {{1.02, 0, 0}, 0.0, -10.0},  // along x: -Da
      {{1.0, 0, 0}, 0.5, -2.5},    // along x: Da (-1 + 1.5 R)
      {{0, 1.0, 0}, 0.5, -17.5},   // along y: Da (-1 - 1.5 R)
  };
  for (const auto& c : cases) {
    tensor(10.0, c.rho, ux, uy, uz);
    restraints(1);
    vector(1, 2, c.d);
    rdcval(mag, rho, calc);
    EXPECT_NEAR(calc(1), c.want, 1e-12);
    EXPECT_TRUE(useten);
    EXPECT_EQ(mag(1), 10.0);
    EXPECT_EQ(rho(1), c.rho);
  }
}

TEST_F(Rdc, GroupHeadGetsTheMean) {
  tensor(10.0, 0.0, ux, uy, uz);
  restraints(3);
  // Couplings 4, 5 and 9 from the scale factors along z (2 Da = 20).
  const double sca[3] = {0.2, 0.25, 0.45};
  for (int i = 1; i <= 3; ++i) {
    vector(i, i, uz);
    rdcsca(i) = sca[i - 1];
  }
  inrdc(1) = 3, inrdc(2) = -1, inrdc(3) = -2;
  rdc(1) = 6.5;
  tolrdc(1) = 0.4;
  rdcvio(&calc);
  EXPECT_NEAR(calc(1), 6.0, 1e-12);
  // The violation is measured at the head: |6 - 6.5| - 0.4.
  ASSERT_EQ(jrdc, 1);
  EXPECT_EQ(irviol(1), 1);
  EXPECT_NEAR(rviol(1), -0.1, 1e-12);
}

TEST_F(Rdc, ViolationsAreSignedExcesses) {
  struct tcase {
    double sca;  // calculated = 20 sca
    int listed;
    double viol;
  } const cases[] = {{0.75, 1, 2.5}, {0.45, 1, -2.5}, {0.615, 0, 0.0}};
  for (const auto& c : cases) {
    tensor(10.0, 0.0, ux, uy, uz);
    restraints(1);
    vector(1, 2, uz);
    rdc(1) = 12.0;
    tolrdc(1) = 0.5;
    rdcsca(1) = c.sca;
    rdcvio();
    SCOPED_TRACE(c.sca);
    ASSERT_EQ(jrdc, c.listed);
    if (c.listed) EXPECT_NEAR(rviol(1), c.viol, 1e-12);
  }
  // No weight: no list.
  wrdc = 0.0;
  rdcvio();
  EXPECT_EQ(jrdc, 0);
  wrdc = 0.01;
}

// Couplings of six vector orientations from a tilted tensor: the fit gives back its
// magnitude and rhombicity, its axes up to sign, and the couplings themselves.
TEST_F(Rdc, FitReturnsTheTensorOfItsCouplings) {
  const double c = std::cos(0.4), s = std::sin(0.4), c2 = std::cos(0.9), s2 = std::sin(0.9);
  // Rotation by 0.4 about z, then by 0.9 about x.
  const xyz ex{c, s * c2, s * s2}, ey{-s, c * c2, c * s2}, ez{0, -s2, c2};
  tensor(-8.0, 0.3, ex, ey, ez);
  restraints(6);
  const std::vector<xyz> dirs = {{1, 0.2, 0.1}, {0.1, 1, -0.3}, {0.2, -0.1, 1},
                                 {1, 1, 0.3},   {0.5, -1, 1},   {-1, 0.4, 0.8}};
  for (int i = 1; i <= 4; ++i) vector(i, i, dirs[i - 1]);
  // Restraints 5 and 6 on CA-HA of residues 3 and 4.
  for (int i = 5; i <= 6; ++i) {
    const int a = at(i - 2, atca), b = at(i - 2, atha);
    irdca(1, i) = a;
    irdca(2, i) = b;
    place(b, coo(1, a) + dirs[i - 1][0], coo(2, a) + dirs[i - 1][1], coo(3, a) + dirs[i - 1][2]);
  }
  rdcsca(6) = -2.0;
  Array<bool> all("all");
  lalo(all, 6, 0);
  all.fill(true);
  rdcsim(all);
  ASSERT_FALSE(haverr());
  std::vector<double> obs(7);
  for (int i = 1; i <= 6; ++i) obs[i] = rdc(i);
  useten = false;
  rdcval(mag, rho, calc);
  EXPECT_NEAR(mag(1), -8.0, 1e-9);
  EXPECT_NEAR(rho(1), 0.3, 1e-9);
  const xyz* want[3] = {&ex, &ey, &ez};
  for (int k = 1; k <= 3; ++k) {
    double d = 0.0;
    for (int j = 1; j <= 3; ++j) d += rtene(j, k, 1) * (*want[k - 1])[j - 1];
    EXPECT_NEAR(std::fabs(d), 1.0, 1e-9) << "axis " << k;
  }
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(calc(i), obs[i], 1e-9) << i;
  EXPECT_FALSE(useten);
}

TEST_F(Rdc, MissingFrameFallsBackToTheFitOnce) {
  tensor(10.0, 0.0, ux, uy, uz);
  restraints(5);
  for (int i = 1; i <= 4; ++i) vector(i, i, {1.0, 0.3 * i, -0.2 * i});
  vector(5, 1, {0.1, 0.2, 1.0});
  for (int k = 1; k <= 4; ++k) coo(1, irtena(k, 1)) = undefx;
  capture cap;
  rdcval(mag, rho, calc);
  EXPECT_EQ(cap.stop(), "*** WARNING: Missing tensor coordinates. Using SVD for RDC calculation.\n");
  EXPECT_FALSE(useten);
  // Later calls fit without a warning.
  capture cap2;
  rdcval(mag, rho, calc);
  EXPECT_EQ(cap2.stop(), "");
  // One placed orientation atom counts as a frame.
  coo(1, irtena(2, 1)) = 0.0;
  useten = true;
  rdcval(mag, rho, calc);
  EXPECT_TRUE(useten);
}

// A group of two with frame couplings 6 and 8: the head receives the sum over the selected
// members divided by the group's size.
TEST_F(Rdc, SimulatedCouplingsOfAGroup) {
  struct tcase {
    bool s1, s2;
    double want;
  } const cases[] = {{true, true, 7.0}, {true, false, 3.0}, {false, true, 1.5}};
  for (const auto& c : cases) {
    tensor(10.0, 0.0, ux, uy, uz);
    restraints(2);
    vector(1, 2, uz);
    vector(2, 3, uz);
    rdcsca(1) = 0.3, rdcsca(2) = 0.4;
    inrdc(1) = 2, inrdc(2) = -1;
    rdc(1) = rdc(2) = 1.5;
    irviol.release();
    rdce.release();
    Array<bool> mask("mask");
    lalo(mask, 2, 0);
    mask(1) = c.s1, mask(2) = c.s2;
    rdcsim(mask);
    EXPECT_NEAR(rdc(1), c.want, 1e-12);
    EXPECT_EQ(rdc(2), 1.5);
    // The work arrays are there for the current counts.
    EXPECT_EQ(irviol.size(), 2);
    EXPECT_EQ(rviol.size(), 2);
    EXPECT_EQ(rdce.extent(2), 2);
    EXPECT_EQ(rdcf.extent(2), 2);
    EXPECT_EQ(rtene.extent(3), 1);
  }
  // A tensor without any placed orientation atom changes nothing.
  for (int k = 1; k <= 4; ++k) coo(1, irtena(k, 1)) = undefx;
  Array<bool> mask("mask");
  lalo(mask, 2, 0);
  mask.fill(true);
  capture cap;
  rdcsim(mask);
  EXPECT_EQ(cap.stop(), "*** ERROR: Missing tensor coordinates.\n");
  EXPECT_EQ(rdc(1), 1.5);
}

// Tensor indices that name no tensor take part in nothing: their observed value stands, in
// both modes, with no tensor at all too.
TEST_F(Rdc, IndicesOutsideTheTensorsAreNeverViolated) {
  for (int ntens : {0, 1}) {
    for (int svd : {0, 1}) {
      SCOPED_TRACE("tensors " + std::to_string(ntens) + " usesvd " + std::to_string(svd));
      tensor(10.0, 0.0, ux, uy, uz);
      nrten = ntens;
      restraints(2);
      vector(1, 2, uz);
      vector(2, 3, ux);
      irdct(1) = 0, irdct(2) = 2;
      rdc(1) = 3.0, rdc(2) = -4.0;
      irsvd = svd;
      rdcvio(&calc);
      EXPECT_EQ(jrdc, 0);
      EXPECT_EQ(calc(1), 3.0);
      EXPECT_EQ(calc(2), -4.0);
    }
  }
  irsvd = 0;
}

// The RDC term T = wrdc sum weirdc v^2 as a function of the torsion angles.
double rdcterm() {
  rdcvio();
  double t = 0.0;
  for (int j = 1; j <= jrdc; ++j) t += weirdc(irviol(j)) * rviol(j) * rviol(j);
  return wrdc * t;
}

TEST_F(Rdc, GradientAgreesWithFiniteDifferences) {
  for (int d = 1; d <= ndfree; ++d) dval(d) = 0.3 + 0.41 * d;
  gener();
  // The tensor frame as the structure places its atoms; couplings on vectors across the chain,
  // one group of two, all violated far beyond their tolerance.
  tensor(12.0, 0.4, ux, uy, uz);
  gener();
  const int pairs[5][2] = {{at(2, atn), at(2, ath)},   {at(3, atca), at(3, atha)},
                           {at(4, atcb), at(4, atca)}, {at(3, atc), at(3, ato)},
                           {at(2, atca), at(2, atcb)}};
  restraints(5);
  for (int i = 1; i <= 5; ++i) {
    irdca(1, i) = pairs[i - 1][0];
    irdca(2, i) = pairs[i - 1][1];
    rdc(i) = 40.0 * (i % 2 ? 1 : -1);
    tolrdc(i) = 0.5;
    weirdc(i) = 1.0 + 0.5 * i;
  }
  inrdc(4) = 2, inrdc(5) = -1;
  weirdc(5) = weirdc(4);
  wrdc = 0.02;
  rdcterm();
  ASSERT_EQ(jrdc, 4);
  Array<double> g("g");
  ralo(g, ndfree, 0);
  g.fill(0.0);
  gradrdc(g);
  const double gmax = testsupport::fdgrad(g, [] { return rdcterm(); }, 1e-6, 1e-6);
  EXPECT_GT(gmax, 1e-2);
  wrdc = 0.01;
}

}  // namespace
}  // namespace korva
