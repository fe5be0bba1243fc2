// Coordinates from torsion angles over chains of the test residue, checked against the same
// chain built atom by atom from internal coordinates: the reference positions, turning one
// angle, the rigid-body parameters, the quaternion's renormalisation, fixed angles and the
// reference geometry from the current coordinates, and the masses of the units.
#include "molecule/gener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/chain.h"
#include "base/msg.h"
#include "core/korvadata.h"
#include "molecule/geom.h"

namespace korva {
namespace {

using namespace korvadata;
using namespace testsupport;

constexpr double pi = std::numbers::pi;

std::vector<xyz> current() {
  std::vector<xyz> x(na + 1);
  for (int a = 0; a <= na; ++a) x[a] = {coo(1, a), coo(2, a), coo(3, a)};
  return x;
}

double dist(const xyz& a, const xyz& b) { return std::sqrt(dot(sub(a, b), sub(a, b))); }

// The angle values by residue and kind that the molecule's dval holds (fixed OMEGA at its
// own value).
std::vector<std::array<double, nkind>> values() {
  std::vector<std::array<double, nkind>> v(nr);
  for (auto& r : v) r[omega] = angref[omega] * deg;
  for (int d = 1; d <= nd; ++d) v[idr(d) - 1][kindof(d)] = dval(d);
  return v;
}

void expectnear(const std::vector<xyz>& got, const std::vector<xyz>& want, double tol) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t a = 0; a < got.size(); ++a)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[a][c], want[a][c], tol) << "atom " << a;
}

// Angle values that differ from angle to angle, away from 0 and pi.
void setangles() {
  for (int d = 1; d <= ndfree; ++d) dval(d) = std::fmod(0.7 * d, 2 * pi) - pi + 0.05;
}

class Gener : public ::testing::Test {
 protected:
  void SetUp() override {
    dshook = {};
    clrerr();
  }
};

TEST_F(Gener, ReferencePositionsAtZeroAngles) {
  for (int n : {1, 2, 6}) {
    SCOPED_TRACE(std::to_string(n) + " residues");
    testmol(n);
    expectnear(current(), chaincoords(nr, values()), 1e-9);
    // Every rotatable angle measures 0, the fixed peptide bonds their value (an arc
    // cosine near pi: to the square root of the rounding).
    for (int d = 1; d <= nd; ++d)
      if (ida(4, d) <= na)
        EXPECT_NEAR(std::remainder(calang(d, 0) - (d <= ndfree ? 0.0 : pi), 2 * pi), 0, 1e-7)
            << d;
    // Bond lengths are the library's.
    for (int a = 1; a <= na; ++a)
      for (int k = 1; k <= nbond(a); ++k) {
        const int b = ibond(k, a);
        const int pa = a - ifira(iar(a)) + 4, pb = b - ifira(iar(b)) + 4;
        double want = 0;
        for (const zatom& z : zmat)
          if ((z.pos == pa && z.b == pb) || (z.pos == pb && z.b == pa)) want = z.len;
        // Across the peptide bond the partner is N of the next residue or C of the previous.
        if (iar(a) != iar(b)) want = 1.329;
        EXPECT_NEAR(cdist(a, b, 0), want, 1e-9) << a << "-" << b;
      }
  }
}

TEST_F(Gener, AnyAnglesGiveTheChainOfInternalCoordinates) {
  testmol(5);
  setangles();
  gener();
  expectnear(current(), chaincoords(nr, values()), 1e-9);
  for (int d = 1; d <= ndfree; ++d)
    if (ida(4, d) <= na) EXPECT_NEAR(std::remainder(calang(d, 0) - dval(d), 2 * pi), 0, 1e-9);
}

TEST_F(Gener, TurningOneAngleMovesItsRangeRigidly) {
  testmol(4);
  setangles();
  gener();
  const std::vector<xyz> x0 = current();
  for (int d = 1; d <= ndfree; ++d) {
    SCOPED_TRACE(dnam(d) + " of residue " + std::to_string(idr(d)));
    const double t0 = ida(4, d) <= na ? calang(d, 0) : 0.0, v0 = dval(d);
    dval(d) = v0 + 1.0;
    gener();
    const std::vector<xyz> x1 = current();
    const int lo = ida(3, d) + 1, hi = std::min(lda(d), na);
    for (int a = 0; a <= na; ++a)
      if (a < lo || a > hi)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(x1[a][c], x0[a][c]) << "atom " << a;
    // The moved atoms keep their distances to each other and to the bond's atoms.
    std::vector<int> rigid = {ida(2, d), ida(3, d)};
    for (int a = lo; a <= hi; ++a) rigid.push_back(a);
    bool moved = false;
    for (int a : rigid) {
      moved = moved || dist(x1[a], x0[a]) > 1e-3;
      for (int b : rigid) EXPECT_NEAR(dist(x1[a], x1[b]), dist(x0[a], x0[b]), 1e-9);
    }
    EXPECT_TRUE(moved);
    if (ida(4, d) <= na) EXPECT_NEAR(std::remainder(calang(d, 0) - t0 - 1.0, 2 * pi), 0, 1e-9);
    dval(d) = v0;
  }
}

TEST_F(Gener, TranslationMovesEveryAtom) {
  testmol(3);
  setangles();
  gener();
  const std::vector<xyz> x0 = current();
  dval(-4) = 1.0;
  dval(-5) = 2.0;
  dval(-6) = 3.0;
  gener();
  std::vector<xyz> want = x0;
  for (auto& p : want) p = {p[0] + 1.0, p[1] + 2.0, p[2] + 3.0};
  expectnear(current(), want, 1e-12);
}

TEST_F(Gener, OrientationTurnsTheWholeMolecule) {
  testmol(3);
  setangles();
  gener();
  const std::vector<xyz> x0 = current();
  // Quaternion of a right-handed turn by t about the unit axis w.
  const double t = 0.8;
  const xyz w = unit(xyz{1.0, -2.0, 2.0});
  dval(0) = std::cos(t / 2);
  dval(-1) = std::sin(t / 2) * w[0];
  dval(-2) = std::sin(t / 2) * w[1];
  dval(-3) = std::sin(t / 2) * w[2];
  gener();
  std::vector<xyz> want(x0.size());
  for (std::size_t a = 0; a < x0.size(); ++a) {
    const xyz& v = x0[a];
    const xyz c = cross(w, v);
    const double k = dot(w, v) * (1 - std::cos(t));
    for (int i = 0; i < 3; ++i) want[a][i] = v[i] * std::cos(t) + c[i] * std::sin(t) + w[i] * k;
  }
  expectnear(current(), want, 1e-9);
}

TEST_F(Gener, QuaternionIsRenormalised) {
  testmol(2);
  const std::vector<xyz> x0 = current();
  struct qcase {
    double w;
    const char* message;
  } cases[] = {
      {2.0, "*** WARNING: Large quaternion renormalization 0.5000 in step -9999.\n"},
      {1.05, ""},
      {0.5, "*** WARNING: Large quaternion renormalization 2.0000 in step -9999.\n"},
  };
  for (const qcase& q : cases) {
    SCOPED_TRACE(q.w);
    dval(0) = q.w;
    capture c;
    gener();
    EXPECT_EQ(c.stop(), q.message);
    EXPECT_NEAR(dval(0), 1.0, 1e-15);
    expectnear(current(), x0, 1e-12);
  }
  EXPECT_FALSE(haverr());
}

TEST_F(Gener, RigidStructureIsLeftAlone) {
  testmol(2);
  for (int a = 0; a <= na; ++a) coo(1, a) = 7.0 + a;
  const double g = g1(4, 3);
  i0styp = 2;
  dval(0) = 2.0;
  dval(1) = 1.0;
  capture c;
  gener();
  EXPECT_EQ(c.stop(), "");
  for (int a = 0; a <= na; ++a) EXPECT_EQ(coo(1, a), 7.0 + a);
  EXPECT_EQ(g1(4, 3), g);
  EXPECT_EQ(dval(0), 2.0);
  i0styp = 1;
}

TEST_F(Gener, FixedAngleTakesItsValueWithTheReferenceGeometry) {
  testmol(4);
  setangles();
  gener();
  const std::vector<xyz> x0 = current();
  std::vector<double> v0(nd + 1);
  for (int d = 1; d <= nd; ++d) v0[d] = dval(d);
  int om = 0;
  for (int d = ndfree + 1; d <= nd; ++d)
    if (idr(d) == 3) om = d;
  ASSERT_EQ(kindof(om), omega);
  dval(om) = 170.0 * deg;
  gener();
  for (int a = 0; a <= na; ++a)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(coo(c + 1, a), x0[a][c]);
  gencor(1);
  gener();
  EXPECT_NEAR(calang(om, 0), 170.0 * deg, 1e-9);
  for (int d = 1; d <= nd; ++d) EXPECT_EQ(dval(d), d == om ? 170.0 * deg : v0[d]);
  expectnear(current(), chaincoords(nr, values()), 1e-9);
}

TEST_F(Gener, ReferenceFromCurrentCoordinates) {
  testmol(3);
  setangles();
  gener();
  const std::vector<xyz> x0 = current();
  gencor(0);
  for (int a = 0; a <= na; ++a)
    if (iaunit(a) <= 0)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(coo0(c + 1, a), x0[a][c]);
  // The current torsions are the new zeros.
  for (int d = 1; d <= ndfree; ++d) dval(d) = 0.0;
  gener();
  expectnear(current(), x0, 1e-9);
}

TEST_F(Gener, MassesOfTheUnits) {
  testmol(2);
  const int c1 = 2, c2 = 3;  // chi1 and chi2 of the first residue
  ASSERT_EQ(kindof(c1), chi1);
  ASSERT_EQ(kindof(c2), chi2);
  // Unit masses: each unit its atom count, the units of the base together; an empty unit
  // weighs 1.
  for (int a = 1; a <= na; ++a)
    if (iaunit(a) == c2) iaunit(a) = c1;
  inerta();
  EXPECT_EQ(tinert(1, c1), 4.0);
  EXPECT_EQ(tinert(2, c1), 40.0);
  EXPECT_EQ(tinert(1, c2), 1.0);
  EXPECT_EQ(tinert(2, c2), 10.0);
  EXPECT_EQ(tinert(1, 0), 3.0);  // atom 1 of unit -1 counts with unit 0
  EXPECT_EQ(totmas, na + 1.0);

  // Masses atom by atom: the inertia in the unit's frame; atom 1 lies outside the tree.
  masmod = 1;
  for (int a = 1; a <= na; ++a) amass(a) = a;
  inerta();
  double tot = 0;
  for (int u = 0; u <= ndfree; ++u) {
    double m = 0, s[3] = {0, 0, 0}, r2 = 0;
    for (int a = 1; a <= na; ++a)
      if (iaunit(a) == u) {
        m += amass(a);
        for (int c = 0; c < 3; ++c) s[c] += amass(a) * coo0(c + 1, a);
        r2 += amass(a) * (coo0(1, a) * coo0(1, a) + coo0(2, a) * coo0(2, a) +
                          coo0(3, a) * coo0(3, a));
      }
    tot += m;
    EXPECT_DOUBLE_EQ(tinert(1, u), m) << u;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(com(c + 1, u), s[c], 1e-9) << u;
    EXPECT_NEAR(tinert(2, u) + tinert(3, u) + tinert(4, u), 2 * r2, 1e-9) << u;
  }
  EXPECT_EQ(tinert(1, c2), 0.0);
  EXPECT_DOUBLE_EQ(totmas, tot);
  EXPECT_DOUBLE_EQ(totmas, na * (na + 1) / 2.0 - 1.0);
  // One atom alone: its products of inertia.
  const int hb = joffst(9, 1);
  for (int a = 1; a <= na; ++a)
    if (a != hb && iaunit(a) == c1) amass(a) = 0.0;
  inerta();
  const double x = coo0(1, hb), y = coo0(2, hb), z = coo0(3, hb), m = amass(hb);
  EXPECT_NEAR(tinert(5, c1), -m * x * y, 1e-9);
  EXPECT_NEAR(tinert(6, c1), -m * x * z, 1e-9);
  EXPECT_NEAR(tinert(7, c1), -m * y * z, 1e-9);
  masmod = 2;
}

}  // namespace
}  // namespace korva
