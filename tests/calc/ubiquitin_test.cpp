// The target function on real data: ubiquitin's first model (tests/data/pdb/1d3z.pdb, read
// as a rigid structure with the standard library) under an upper limit 0.5 A above every
// proton pair closer than 5 A. No upper limit is violated, so the value is the steric term
// alone, and it equals a direct sum over all steric atom pairs by the rules of the pair
// lists, also after one atom has moved by 1 A.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "../support/iocmd.h"
#include "../support/stdlib.h"
#include "calc/fcn.h"
#include "calc/register.h"
#include "calc/vdwatm.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "core/sysfun.h"
#include "io/register.h"
#include "molecule/geom.h"

namespace korva {
namespace {

using namespace korvadata;

// Atoms of the molecule the file does not place keep the undefined position.
bool placed(int a) { return std::fabs(coo(1, a)) < undefmin; }

// wupl times the upper-limit violations squared plus wvdw times the steric overlaps
// squared: the static pairs as listed, and every other pair of steric atoms of different
// residues at most irvdw apart whose blocks differ by two or more.
double direct() {
  double u = 0.0;
  for (int i = 1; i <= ndco; ++i) {
    const double v = cdist(idcoa(1, i), idcoa(2, i), 0) - dco(i);
    if (v > 0.0) u += v * v;
  }
  double s = 0.0;
  std::set<std::pair<int, int>> stat;
  for (int k = 1; k <= nsvw; ++k) {
    stat.insert({std::min(isvwa(1, k), isvwa(2, k)), std::max(isvwa(1, k), isvwa(2, k))});
    if (!placed(isvwa(1, k)) || !placed(isvwa(2, k))) continue;
    const double v = cdist(isvwa(1, k), isvwa(2, k), 0) - svw(k);
    if (v < 0.0) s += v * v;
  }
  for (int a = 1; a <= na; ++a)
    for (int b = a + 1; b <= na; ++b) {
      if (javdw(a) == 0 || javdw(b) == 0 || !placed(a) || !placed(b)) continue;
      if (iar(a) == iar(b) || stat.count({a, b})) continue;
      if (std::abs(iarb(a) - iarb(b)) < 2 || std::abs(iar(a) - iar(b)) > irvdw) continue;
      const double l = vdwlim(a, b), v = cdist(a, b, 0) - l;
      if (l > 0.0 && v < 0.0) s += v * v;
    }
  return wupl * u + wvdw * s;
}

TEST(Ubiquitin, UpperLimitsHoldAndTheStericTermIsADirectSum) {
  regio();
  regcalc();
  testsupport::quiet();
  ASSERT_EQ(testsupport::run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR"),
            std::string::npos);
  const std::string rp = testsupport::run("read pdb " KORVA_SOURCE_DIR
                                          "/tests/data/pdb/1d3z.pdb structure=1 rigid unknown=skip");
  ASSERT_EQ(rp.find("ERROR"), std::string::npos) << rp;
  ASSERT_EQ(nr, 76);
  ASSERT_EQ(i0styp, 2);
  korvadata::level = 1000;
  iswap = 0;
  wupl = wlol = 1.0;
  wvdw = 2.0;
  modetf = 2;
  nvpowr = 2;
  viocap = nolim;
  indcap = 0;
  ndco = 0;
  for (int a = 1; a <= na; ++a)
    for (int b = a + 1; b <= na; ++b) {
      if (iael(a) != 1 || iael(b) != 1 || !placed(a) || !placed(b)) continue;
      const double d = cdist(a, b, 0);
      if (!(d < 5.0)) continue;
      alodco(ndco + 1, 1000);
      inidco(++ndco);
      int p = a, q = b;
      sorta(p, q);
      idcoa(1, ndco) = p;
      idcoa(2, ndco) = q;
      dco(ndco) = d + 0.5;
    }
  ASSERT_GT(ndco, 6000);
  ASSERT_GT(navdw, 1000);

  double f = 0.0;
  inifcn(1);
  fcn(f);
  EXPECT_EQ(nupl, ndco);
  EXPECT_EQ(mupl1, ndco);
  EXPECT_EQ(jupl, 0);
  EXPECT_EQ(jlol, 0);
  EXPECT_GT(nvdw - nvdws, 1000);  // dynamic pairs
  const double f0 = direct();
  EXPECT_NEAR(f, f0, 1e-9);
  // The deposited model hardly overlaps: well below one term of a 0.5 A overlap per residue.
  EXPECT_LT(f, 0.5 * 76 * 0.25);
  Array<double> tres("tres");
  ralo(tres, nr, 0);
  gettfr(tres);
  double sum = 0.0;
  for (int r = 1; r <= nr; ++r) sum += tres(r);
  EXPECT_NEAR(sum, f, 1e-9);

  // The alpha carbon of residue 30 moved by 1 A: set up anew, the list follows.
  std::string spec = "CA 30";
  const int ca = iatm(spec);
  ASSERT_GT(ca, 0);
  coo(1, ca) += 1.0;
  inifcn(1);
  double f1 = 0.0;
  fcn(f1);
  const double want = direct();
  EXPECT_NEAR(f1, want, 1e-9);
  EXPECT_GT(std::fabs(f1 - f), 1e-3);  // the move matters
  EXPECT_NEAR(f1 - f, want - f0, 1e-9);
}

}  // namespace
}  // namespace korva
