// The molecule set-up: starting torsion angles with the peptide bonds fixed (cis where the
// sequence says so), the rigid-body parameters, shift statistics from the library and from
// pseudo atoms, and the clearing of what referred to the previous molecule.
#include "molecule/iniseq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/library.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/names.h"
#include "core/korvadata.h"
#include "molecule/build.h"
#include "molecule/gener.h"
#include "molecule/geom.h"

namespace korva {
namespace {

using namespace korvadata;

constexpr double pi = 3.141592653589793;

class Iniseq : public testing::Test {
 protected:
  void SetUp() override {
    msgdata::erflag = false;
    testsupport::library({testsupport::bbtype("ALA")});
    // Statistics of CB (position 7) and of the pseudo atom QB (position 10); HB1 and HB2
    // have too few entries of their own.
    ncstab(7, 1) = 7;
    ncstab(8, 1) = 4;
    ncstab(10, 1) = 5;
    for (int i = 1; i <= 4; ++i) {
      cstab(i, 7, 1) = 10.0 + i;
      cstab(i, 8, 1) = 20.0 + i;
      cstab(i, 10, 1) = 30.0 + i;
    }
    testsupport::nomol();
    nr = 3;
    salo(rnam, nr, 0);
    salo(rnum, nr, 0);
    lalo(cis, nr, 0);
    for (int r = 1; r <= nr; ++r) {
      rnam(r) = "ALA";
      rnum(r) = std::to_string(r);
      cis(r) = r == 2;
    }
    build();
    ASSERT_FALSE(haverr());
  }
  void TearDown() override { msgdata::erflag = false; }
};

TEST_F(Iniseq, StartingAnglesStatisticsAndClearedCounts) {
  ndco = 4;
  npeaks = 7;
  nsstr = 2;
  refcsl = true;
  iniseq();
  ASSERT_FALSE(haverr());
  // The OMEGA angles are the peptide bonds, fixed and so numbered after the nine rotatable
  // ones: 0 before the cis residue 2, pi before residue 3.
  ASSERT_EQ(ndfree, 9);
  for (int d = 1; d <= nd; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(dnam(d) == "OMEGA", d > ndfree);
    EXPECT_DOUBLE_EQ(dval(d), d == 10 ? 0.0 : d == 11 ? pi : 0.0);
    EXPECT_FALSE(drigid(d));
    EXPECT_TRUE(dsel(d));
  }
  EXPECT_EQ(idr(10), 2);
  EXPECT_EQ(idr(11), 3);
  // The coordinates follow the angles: the peptide bonds measured over their atoms, the
  // rotatable angles at 0, bond lengths as in the library.
  // Within the rounding of library coordinates given to 0.0001 Angstrom.
  EXPECT_NEAR(calang(10, 0), 0.0, 1e-4);
  EXPECT_NEAR(std::abs(calang(11, 0)), pi, 1e-4);
  for (int d = 2; d <= ndfree; ++d) EXPECT_NEAR(calang(d, 0), 0.0, 1e-4) << d;
  EXPECT_NEAR(cdist(10, 12, 0), 1.0 / dinvbl(iangle("PHI", 2, 0)), 1e-4);
  for (int d = -6; d <= -1; ++d) EXPECT_EQ(dval(d), 0.0);
  EXPECT_EQ(dval(0), 1.0);
  EXPECT_EQ(i0styp, 1);
  EXPECT_EQ(ndco, 0);
  EXPECT_EQ(npeaks, 0);
  EXPECT_EQ(nsstr, 0);
  EXPECT_FALSE(refcsl);
  EXPECT_EQ(nmol, 1);

  // Residue 2: CB 13, HB1 14, HB2 15, QB 16.
  EXPECT_EQ(ncstat(13), 7);
  EXPECT_EQ(cstat(1, 13), 11.0);
  EXPECT_EQ(cstat(4, 13), 14.0);
  EXPECT_EQ(ncstat(16), 5);
  EXPECT_EQ(ncstat(14), 5);  // too few of its own: those of QB
  EXPECT_EQ(cstat(2, 14), 32.0);
  EXPECT_EQ(ncstat(15), 5);
  EXPECT_EQ(ncstat(10), 0);
  for (int a = 1; a <= na; ++a) {
    EXPECT_EQ(iprot(a, 1), noprot);
    EXPECT_EQ(shift(a, 1), noshft);
    EXPECT_EQ(dshift(a, 1), 0.0);
    EXPECT_TRUE(asel(a));
    EXPECT_EQ(arad(a), arad0(a));
    EXPECT_EQ(iavgrp(a), 1);
    EXPECT_EQ(spectradata::pobs(a), 1.0);
    EXPECT_FALSE(spectradata::qasel(a));
  }
}

TEST_F(Iniseq, ChainEndAnglesMeasuredThroughSubstitutes) {
  iniseq();
  ASSERT_FALSE(haverr());
  // PHI of residue 1 lacks the carbon before the chain: its hydrogen H stands in; PSI of the
  // last residue lacks the nitrogen after it: the oxygen O stands in.
  int phi = iangle("PHI", 1, 0), psi = iangle("PSI", 3, 0);
  ASSERT_EQ(phi, 1);
  EXPECT_EQ(ida(1, phi), 0);
  EXPECT_EQ(ida1, 2);
  EXPECT_EQ(idord(nd), psi);
  EXPECT_EQ(ida(4, psi), na + 1);
  EXPECT_EQ(ida4, 27);
  // Turned, both are measured through their substitutes as the angle value.
  dval(phi) = 1.0;
  dval(psi) = -0.5;
  gener();
  EXPECT_NEAR(std::remainder(calang(phi, 0) - 1.0, 2 * pi), 0.0, 1e-9);
  EXPECT_NEAR(std::remainder(calang(psi, 0) + 0.5, 2 * pi), 0.0, 1e-9);
}

TEST_F(Iniseq, WithoutRotatableAngleTheSetUpStopsWithTheError) {
  // Two residues whose only angle is the peptide bond between them.
  testsupport::ltype t = testsupport::bbtype("ALA");
  t.ang = {t.ang[0]};
  testsupport::library({t});
  testsupport::nomol();
  nr = 2;
  cis(2) = false;
  build();
  ASSERT_FALSE(haverr());
  ASSERT_EQ(nd, 1);
  testsupport::capture cap;
  iniseq();
  EXPECT_EQ(cap.stop(), "*** ERROR: No rotatable dihedral angles.\n");
  EXPECT_TRUE(haverr());
  EXPECT_EQ(ndfree, 0);
  EXPECT_DOUBLE_EQ(dval(1), pi);
}

TEST_F(Iniseq, RepeatedSetUpGivesTheSameArrays) {
  iniseq();
  std::vector<double> v1, s1;
  for (int d = -6; d <= nd; ++d) v1.push_back(dval(d));
  for (int a = 1; a <= na; ++a) s1.push_back(cstat(1, a));
  asel(3) = false;
  dval(5) = 2.0;
  // As the reinitialize command does it: the molecule built again, then set up.
  build();
  iniseq();
  std::vector<double> v2, s2;
  for (int d = -6; d <= nd; ++d) v2.push_back(dval(d));
  for (int a = 1; a <= na; ++a) s2.push_back(cstat(1, a));
  EXPECT_EQ(v1, v2);
  EXPECT_EQ(s1, s2);
  EXPECT_TRUE(asel(3));
  EXPECT_EQ(coo0.lbound(2), 0);
  EXPECT_EQ(coo0.ubound(2), na);
}

}  // namespace
}  // namespace korva
