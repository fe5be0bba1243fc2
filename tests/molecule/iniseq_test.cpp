// The molecule set-up: starting torsion angles with the peptide bonds fixed (cis where the
// sequence says so), the rigid-body parameters, shift statistics from the library and from
// pseudo atoms, and the clearing of what referred to the previous molecule.
#include "molecule/iniseq.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/library.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "molecule/build.h"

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
  // The OMEGA angles are the peptide bonds: 0 before the cis residue 2, pi before residue 3.
  for (int d = 1; d <= nd; ++d) {
    SCOPED_TRACE(d);
    double want = d == 4 ? 0.0 : d == 8 ? pi : 0.0;
    EXPECT_EQ(dnam(d) == "OMEGA", d == 4 || d == 8);
    EXPECT_DOUBLE_EQ(dval(d), want);
    EXPECT_FALSE(drigid(d));
    EXPECT_TRUE(dsel(d));
  }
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

TEST_F(Iniseq, RepeatedSetUpGivesTheSameArrays) {
  iniseq();
  std::vector<double> v1, s1;
  for (int d = -6; d <= nd; ++d) v1.push_back(dval(d));
  for (int a = 1; a <= na; ++a) s1.push_back(cstat(1, a));
  asel(3) = false;
  dval(5) = 2.0;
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
