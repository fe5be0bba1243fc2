// The grid search on real data: side chains of ubiquitin (model 1 of 1D3Z with the standard
// library) under upper limits 0.5 A above every proton pair closer than 5 A in the model.
// The deposited conformation must stay allowed; a fragment with more pairs than the search
// can combine is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "../../bench/ubqlimits.h"
#include "../calc/ubqmol.h"
#include "core/korvadata.h"
#include "grid/angint.h"
#include "grid/frgrot.h"
#include "grid/griddata.h"
#include "grid/grisea.h"
#include "gridmol.h"

namespace korva {
namespace {

using namespace korvadata;

// The weighted value of all checks of the fragment in the current coordinates.
double fragtf() {
  using namespace griddata;
  for (int e = 1; e <= nvdw; ++e) bound2(e) = bound(e) * bound(e);
  Array3<double> x{"test"};
  const int n3[3] = {3, grd.nfa, 0}, s3[3] = {0, 0, 0};
  alolN(x, n3, 0, 1, s3);
  for (int j = 1; j <= grd.nfa; ++j)
    for (int i = 1; i <= 3; ++i) x(i, j, 0) = coo(i, grd.ifa(j));
  Array<int> lu{"test"}, ll{"test"}, lv{"test"}, ichk{"test"};
  for (Array<int>* a : {&lu, &ll, &lv}) ialol(*a, 0, 1, 0);
  lu(1) = 0;
  lu(0) = nupl;
  ll(1) = nupl;
  ll(0) = nlol;
  lv(1) = nlol;
  lv(0) = nvdw;
  ialo(ichk, nvdw, 0);
  for (int e = 1; e <= nvdw; ++e) ichk(e) = e;
  double f = 0.0;
  chkpak pk;
  pakchk(ichk, pk);
  tfadd(1, x, 1, lu, ll, lv, ichk, pk, 1e30, f);
  return f;
}

// The 2-degree cell of an angle (radians).
int cell(double a) {
  return static_cast<int>(std::lround(angmod(a) / grconst::gstep)) % griddata::ngrid + 1;
}

// The cut-off admits the deposited model's own value of the fragment's checks plus this.
constexpr double margin = 0.5;

TEST(UbqSearch, DepositedSideChainsStayAllowedAtFiveDegrees) {
  ASSERT_TRUE(testsupport::ubqmol());
  reggrid();
  bench::limits();
  ASSERT_GT(ndco, 1000);
  griddata::srch.ngstep = 72;
  for (int r : {4, 43, 67}) {
    const int chi1 = testsupport::angle("CHI1", r), chi2 = testsupport::angle("CHI2", r);
    ASSERT_GT(chi1, 0);
    ASSERT_GT(chi2, 0);
    const std::string rn = std::to_string(r);
    ASSERT_TRUE(testsupport::has(
        testsupport::grid("fragment selection=\"CHI1 " + rn + ", CHI2 " + rn + "\""), "2 angles"));
    ASSERT_GT(nupl, 0) << r;
    const double f0 = fragtf(), v1 = dval(chi1), v2 = dval(chi2);
    char cmd[60];
    std::snprintf(cmd, sizeof cmd, "search tfcut=%.6f", f0 + margin);
    const std::string out = testsupport::grid(cmd);
    std::printf("%s %s: deposited value %.4f, tfcut %.4f: %s", rnam(r).c_str(), rn.c_str(), f0,
                f0 + margin, out.c_str());
    ASSERT_GT(griddata::srch.nconf, 0) << out;
    EXPECT_LE(griddata::srch.ftfmin, f0 + margin);
    EXPECT_TRUE(griddata::grd.allow(cell(v1), chi1)) << r;
    EXPECT_TRUE(griddata::grd.allow(cell(v2), chi2)) << r;
    // The search narrows the grid: not every cell stays allowed.
    int n = 0;
    for (int k = 1; k <= griddata::ngrid; ++k) n += griddata::grd.allow(k, chi1) ? 1 : 0;
    EXPECT_LT(n, griddata::ngrid) << r;
    EXPECT_EQ(dval(chi1), v1);
    EXPECT_EQ(dval(chi2), v2);
  }
  griddata::srch.ngstep = 36;
}

TEST(UbqSearch, MoreThanThirtyPairsAreRefused) {
  ASSERT_TRUE(testsupport::ubqmol());
  reggrid();
  bench::limits();
  ASSERT_TRUE(testsupport::has(testsupport::grid("fragment selection=\"* 2..30\""), "angles"));
  Array<int> ispair{"test"};
  int npair = 0;
  spairs(ispair, npair);
  ASSERT_GT(npair, 30);
  griddata::grd.allow(7, griddata::grd.ifd(1)) = false;
  griddata::srch.nconf = 5;
  EXPECT_EQ(testsupport::grid("search"),
            "*** ERROR: Grid search not started, " + std::to_string(npair) +
                " diastereotopic pairs (at most 30).\n");
  EXPECT_FALSE(griddata::grd.allow(7, griddata::grd.ifd(1)));
  for (int k = 8; k <= griddata::ngrid; ++k)
    EXPECT_TRUE(griddata::grd.allow(k, griddata::grd.ifd(1)));
  EXPECT_EQ(griddata::srch.nconf, 5);
}

}  // namespace
}  // namespace korva
