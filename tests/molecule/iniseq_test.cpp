// The molecule set-up: starting torsion angles with the peptide bonds fixed (cis where the
// sequence says so), the rigid-body parameters, shift statistics from the library and from
// pseudo atoms, steric atoms and levels, the clearing of what referred to the previous
// molecule, a repeated set-up, and set-ups that the tree or the links refuse.
#include "molecule/iniseq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/library.h"
#include "../support/store.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "calc/register.h"
#include "core/names.h"
#include "core/korvadata.h"
#include "core/selectdata.h"
#include "core/sysfun.h"
#include "lang/hooks.h"
#include "lang/vars.h"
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
    testsupport::store();
    regcalc();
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
  // The target function's slots go back to empty: the other fixtures of this folder build
  // their molecules without it.
  void TearDown() override {
    msgdata::erflag = false;
    tmhook.vdwatm = nullptr;
    tmhook.setlev = nullptr;
    sfhook.inifcn = nullptr;
    sfhook.fcn = nullptr;
    sfhook.gettfr = nullptr;
  }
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
  // Every atom but the pseudo atoms QB (radius 0) repels; one chain of three residues.
  EXPECT_EQ(navdw, na - 3);
  EXPECT_EQ(javdw(7), 0);
  EXPECT_EQ(ifirav(nr + 1), navdw + 1);
  EXPECT_EQ(leveli, 2);
  EXPECT_EQ(level, 2);
  EXPECT_EQ(getval("level"), "2");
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
  // Neither molecule nor sequence is left, so commands that need one refuse.
  EXPECT_EQ(ndfree, 0);
  EXPECT_EQ(nr, 0);
  EXPECT_EQ(na, 0);
  EXPECT_EQ(nd, 0);
  EXPECT_FALSE(havseq());
}

// CA of residue 1 (atom 3) has the partners N, CB and C; the first link gives it a fourth,
// the second would give it a fifth.
TEST_F(Iniseq, RefusedLinkLeavesNoSequence) {
  nlink = nlink0 = 2;
  ialo2(ialink, 2, 2, 0, 0);
  ialink(1, 1) = 3;
  ialink(2, 1) = 12;
  ialink(1, 2) = 21;
  ialink(2, 2) = 3;
  ndco = 2;
  testsupport::capture cap;
  iniseq();
  EXPECT_EQ(cap.stop(), "*** ERROR: Too many connectivities for CA\n");
  EXPECT_TRUE(haverr());
  EXPECT_EQ(nr, 0);
  EXPECT_EQ(na, 0);
  EXPECT_EQ(nd, 0);
  EXPECT_EQ(nlink, 0);
  EXPECT_EQ(nlink0, 0);
  EXPECT_EQ(ndco, 0);
  EXPECT_FALSE(havseq());
  EXPECT_FALSE(iap.allocated());
  EXPECT_FALSE(coo0.allocated());
  EXPECT_EQ(dval.ubound(), 0);  // the bundle of an empty molecule
}

TEST_F(Iniseq, ClearsWhatReferredToThePreviousMolecule) {
  iniseq();
  ASSERT_FALSE(haverr());
  alodco(3, 0);
  ndco = 3;
  alopik(2, 0);
  npeaks = 2;
  npkl = 1;
  alopkl();
  ncu = 4;
  nsstr = 1;
  nsel = 7;
  refcsl = true;
  Array<bool> m("m");
  lalo(m, na, 0);
  m.fill(true);
  savsel("core", m, 1);
  ASSERT_EQ(selectdata::nasl, 1);
  // Without a build in between the set-up still clears them.
  iniseq();
  ASSERT_FALSE(haverr());
  EXPECT_EQ(ndco, 0);
  EXPECT_EQ(npeaks, 0);
  EXPECT_EQ(npkl, 0);
  EXPECT_EQ(ncu, 0);
  EXPECT_EQ(nsstr, 0);
  EXPECT_EQ(nsel, 0);
  EXPECT_FALSE(refcsl);
  EXPECT_EQ(selectdata::nasl, 0);
  EXPECT_EQ(selectdata::ndsl, 0);
  EXPECT_FALSE(selectdata::slinit);
  EXPECT_EQ(iprot.extent(2), 1);
  EXPECT_EQ(iprot(1, 1), noprot);
}

// What a repeated set-up must reproduce.
struct snapshot {
  std::vector<double> val, xyz, stat;
  std::vector<int> at, unit, lev, bnd, lab;
  bool operator==(const snapshot&) const = default;
};

snapshot snap() {
  snapshot s;
  for (int d = -6; d <= nd; ++d) s.val.push_back(dval(d));
  for (int a = 0; a <= na; ++a)
    for (int c = 1; c <= 3; ++c) s.xyz.push_back(coo(c, a));
  s.xyz.insert(s.xyz.end(), {dcorr1, dcorr4});
  for (int a = 1; a <= na; ++a) s.stat.push_back(cstat(1, a));
  for (int d = 1; d <= nd; ++d)
    for (int c = 1; c <= 4; ++c) s.at.push_back(ida(c, d));
  s.at.insert(s.at.end(), {ida1, ida4, ndfree, nlink, malik});
  for (int a = 0; a <= na; ++a) s.unit.push_back(iaunit(a));
  for (int r = 1; r <= nr; ++r) s.lev.insert(s.lev.end(), {ichain(r), irlev(r)});
  for (int a = 1; a <= na; ++a)
    for (int c = 1; c <= 4; ++c) s.bnd.push_back(ibond(c, a));
  for (int l = 1; l <= malik; ++l)
    for (int a = 1; a <= na; ++a) s.lab.insert(s.lab.end(), {isbond(l, a), icntct(l, a)});
  for (int p = 1; p <= navdw; ++p) s.lab.push_back(iavdw(p));
  return s;
}

TEST_F(Iniseq, RepeatedSetUpGivesTheSameArrays) {
  // A link between the alpha carbons of residues 1 and 3, as read with the sequence.
  nlink = nlink0 = 1;
  ialo2(ialink, 2, 1, 0, 0);
  ialink(1, 1) = 3;
  ialink(2, 1) = 21;
  iniseq();
  ASSERT_FALSE(haverr());
  EXPECT_EQ(nbond(3), 4);
  EXPECT_EQ(malik, 1);
  const snapshot first = snap();
  asel(3) = false;
  dval(5) = 2.0;
  // As the reinitialize command does it: the link count back to the file's before the
  // build and the set-up.
  nlink = nlink0;
  build();
  nlink = nlink0;
  iniseq();
  ASSERT_FALSE(haverr());
  EXPECT_EQ(snap(), first);
  EXPECT_TRUE(asel(3));
  EXPECT_EQ(coo0.lbound(2), 0);
  EXPECT_EQ(coo0.ubound(2), na);
}

}  // namespace
}  // namespace korva
