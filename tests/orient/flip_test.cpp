// The flip of symmetric groups over a bundle of a peptide from the standard library: a
// phenyl ring turned by 180 degrees in one structure is turned back with its atoms
// exchanged, a tyrosine's hydroxyl angle is compensated, and groups without twofold
// symmetry are left alone.
#include "orient/flip.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "molecule/geom.h"
#include "orient.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::angle;
using testsupport::atom;
using testsupport::bundle;
using testsupport::cmd;
using testsupport::degrad;
using testsupport::setdeg;

std::array<double, 3> at(int a, int s) {
  return {coo(1, a + na * s), coo(2, a + na * s), coo(3, a + na * s)};
}

// The library's rings are symmetric to within 0.01 Angstrom.
void expnear(const std::array<double, 3>& x, const std::array<double, 3>& y, const char* what,
             double tol = 0.01) {
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(x[k], y[k], tol) << what;
}

class Flip : public testsupport::peptide {
 protected:
  void SetUp() override { build({"ALA", "PHE", "TYR", "SER", "ALA"}); }
};

TEST_F(Flip, RingTurnedBackInTheStructureApart) {
  const int chi2 = angle(2, "CHI2");
  setdeg(chi2, 90);
  bundle(4);
  // Structure 3 has the ring turned by pi: the same molecule with CD1 and CD2 exchanged.
  const auto cd1 = at(atom(2, "CD1"), 3), cd2 = at(atom(2, "CD2"), 3);
  setdeg(chi2, -90);
  copstr(0, 3);
  const int s0 = nsstr;
  msgdata::infos = 4;
  EXPECT_EQ(cmd("angles flip \"CHI2 2\""),
            "    CHI2  PHE    2 flipped in structure 3.\n"
            "    1 angles flipped in 4 structures.\n");
  EXPECT_EQ(nsstr, s0);
  EXPECT_NEAR(dval(chi2 + nd * 3) * degrad, 90, 1e-9);
  // The atoms now stand where their partners stood, as in the other structures.
  expnear(at(atom(2, "CD1"), 3), cd1, "CD1");
  expnear(at(atom(2, "CD2"), 3), cd2, "CD2");
  EXPECT_NEAR(calang(chi2, 3) * degrad, 90, 0.5);
  // The current structure is given back as it was.
  EXPECT_NEAR(dval(chi2) * degrad, -90, 1e-9);
  // All agree now: only the closing line, the angle still counted.
  EXPECT_EQ(cmd("angles flip \"CHI2 2\""), "    1 angles flipped in 4 structures.\n");
}

TEST_F(Flip, HydroxylCompensatedAndRigidStructuresRecomputed) {
  const int chi2 = angle(3, "CHI2"), chi6 = angle(3, "CHI6");
  setdeg(chi2, 80);
  setdeg(chi6, 10);
  bundle(3);
  const auto hh = at(atom(3, "HH"), 2);
  setdeg(chi2, -100);
  setdeg(chi6, -170);  // the hydroxyl hydrogen where it was
  copstr(0, 2);
  const auto hh2 = at(atom(3, "HH"), 2);
  expnear(hh2, hh, "HH in the turned structure");
  istyp(2) = 2;
  msgdata::infos = 4;
  EXPECT_EQ(cmd("angles flip \"CHI2 CHI6 3\""),
            "    CHI2  TYR    3 flipped in structure 2.\n"
            "    CHI6  TYR    3 compensated in structure 2.\n"
            "    1 angles flipped in 3 structures.\n");
  // A rigid structure's values come from its exchanged coordinates.
  EXPECT_EQ(dval(chi2 + nd * 2), calang(chi2, 2));
  EXPECT_EQ(dval(chi6 + nd * 2), calang(chi6, 2));
  EXPECT_NEAR(dval(chi2 + nd * 2) * degrad, 80, 0.5);
  EXPECT_NEAR(dval(chi6 + nd * 2) * degrad, 10, 0.5);
  expnear(at(atom(3, "HH"), 2), hh2, "HH stays", 1e-12);
}

TEST_F(Flip, TorsionStructureCompensatedByPi) {
  const int chi2 = angle(3, "CHI2"), chi6 = angle(3, "CHI6");
  setdeg(chi2, 80);
  setdeg(chi6, 10);
  bundle(3);
  setdeg(chi2, -100);
  setdeg(chi6, -170);
  copstr(0, 1);
  // The reference is the group of the first structure's value: the other two are turned.
  EXPECT_EQ(cmd("angles flip \"CHI2 CHI6 3\""), "    1 angles flipped in 3 structures.\n");
  for (int s = 1; s <= 3; ++s) {
    EXPECT_NEAR(dval(chi2 + nd * s) * degrad, -100, 1e-9) << s;
    EXPECT_NEAR(dval(chi6 + nd * s) * degrad, -170, 1e-9) << s;
  }
}

TEST_F(Flip, GroupsWithoutTwofoldSymmetryAreLeftAlone) {
  // Side-chain angles whose units do not map onto themselves, the backbone, and a hydroxyl.
  bundle(2);
  dval(angle(2, "CHI1") + nd * 2) = 2.0;
  dval(angle(4, "CHI2") + nd * 2) = 2.0;
  EXPECT_EQ(cmd("angles flip \"CHI1 PHI PSI + CHI2 4\""), "    0 angles flipped in 2 structures.\n");
  EXPECT_NEAR(dval(angle(2, "CHI1") + nd * 2), 2.0, 1e-12);
  EXPECT_NEAR(dval(angle(4, "CHI2") + nd * 2), 2.0, 1e-12);
  // Every rotatable angle: the two rings only.
  EXPECT_EQ(cmd("angles flip"), "    2 angles flipped in 2 structures.\n");
}

}  // namespace
}  // namespace korva
