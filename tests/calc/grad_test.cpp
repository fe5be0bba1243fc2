// The gradient against central differences of the target function, over every free torsion
// angle of ubiquitin (model 1 of 1D3Z with the standard library) in a random conformation,
// under an upper limit 0.5 A above every proton pair closer than 5 A in the model, lower
// limits and ambiguous groups of both kinds, in every form of the target function; and the
// direct terms that need no evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/iocmd.h"
#include "calcmol.h"
#include "ubqmol.h"
#include "calc/fcn.h"
#include "calc/grad.h"
#include "calc/register.h"
#include "core/korvadata.h"
#include "io/register.h"
#include "molecule/geom.h"
#include "molecule/gener.h"
#include "num/sort.h"

namespace korva {
namespace {

using namespace korvadata;

bool placed(int a) { return std::fabs(coo(1, a)) < undefmin; }

// Ubiquitin with its restraints, then random angles; false when the files cannot be read.
bool ubiquitin(bool random = true) {
  if (!testsupport::ubqmol()) return false;
  int far = 0;
  for (int a = 1; a <= na; ++a)
    for (int b = a + 1; b <= na; ++b) {
      if (iael(a) != 1 || iael(b) != 1 || !placed(a) || !placed(b)) continue;
      const double d = cdist(a, b, 0);
      if (d < 5.0) {
        testsupport::addupl(a, b, d + 0.5);
      } else if (d < 9.0 && ++far % 97 == 0) {
        // Every 97th farther pair: a lower limit at the model's distance, every third of
        // them with a second pair; a three-pair upper limit of 4 A.
        testsupport::addupl(a, b, -d);
        if (far % 3 == 0) testsupport::addupl(a, b + 1 <= na && iael(b + 1) == 1 ? b + 1 : b, 0.0);
      } else if (d >= 9.0 && ++far % 211 == 0) {
        testsupport::addupl(a, b, 4.0);
        testsupport::addupl(a + 1 <= na && iael(a + 1) == 1 ? a + 1 : a, b, 0.0);
        testsupport::addupl(a, b - 1 > a && iael(b - 1) == 1 ? b - 1 : b, 0.0);
      }
    }
  if (!random) return true;
  int seed = -11;
  for (int d = 1; d <= ndfree; ++d) dval(d) = 6.283185307179586 * ran1(seed) - 3.141592653589793;
  gener();
  return true;
}

struct form {
  int type;
  double cap;  // viocap
};

TEST(Grad, AgreesWithCentralDifferencesOverEveryFreeAngle) {
  ASSERT_TRUE(ubiquitin());
  ASSERT_GT(ndco, 6000);
  ASSERT_GT(ndfree, 200);
  korvadata::level = 1000;
  iswap = 0;
  wupl = wlol = 1.0;
  wvdw = 2.0;
  nvpowr = 2;
  tfasym = 1.0;
  tfoffs = 5.0;
  indcap = 0;
  const form forms[] = {{1, nolim}, {2, nolim}, {3, nolim}, {4, nolim}, {5, nolim}, {2, 1.5}};
  Array<double> g("g");
  ralo(g, nd, 0);
  const Array<double> keep = dval;
  for (const form& fm : forms) {
    SCOPED_TRACE("tf_type " + std::to_string(fm.type) + " cap " + std::to_string(fm.cap));
    modetf = fm.type;
    viocap = fm.cap;
    inifcn(1);
    double f0 = 0.0;
    fcn(f0);
    // Every kind of violated entry takes part: single and grouped upper and lower limits
    // (under a cap every upper limit is a group with the cap's pseudo pair), steric overlaps.
    if (fm.cap == nolim) {
      ASSERT_GT(jupl1, 100);
    } else {
      ASSERT_EQ(jupl1, 0);
    }
    ASSERT_GT(jupl, jupl1 + 100);
    ASSERT_GT(jlol1, jupl);
    ASSERT_GT(jlol, jlol1);
    ASSERT_GT(jvdw, jlol + 50);
    grad(g);
    double gmax = 0.0;
    for (int k = 1; k <= ndfree; ++k) gmax = std::max(gmax, std::fabs(g(k)));
    ASSERT_GT(gmax, 0.0);
    const double h = 1.0e-5;
    int bad = 0;
    for (int k = 1; k <= ndfree; ++k) {
      double fp = 0.0, fm1 = 0.0;
      dval(k) = keep(k) + h;
      fcn(fp);
      dval(k) = keep(k) - h;
      fcn(fm1);
      dval(k) = keep(k);
      const double d = (fp - fm1) / (2.0 * h);
      // Relative error below 1e-4; a component below 1e-3 of the largest is the sum of
      // contributions that nearly cancel, and is measured against that 1e-3.
      const double scale = std::max(std::fabs(g(k)), 1.0e-3 * gmax);
      if (std::fabs(g(k) - d) > 1.0e-4 * scale) {
        if (++bad <= 5)
          ADD_FAILURE() << "angle " << k << ": gradient " << g(k) << ", differences " << d;
      }
    }
    EXPECT_EQ(bad, 0);
  }
  dval = keep;
}


// The direct terms of violated torsion-angle restraints, read from lists as an evaluation
// leaves them: a group of two ranges, one on a free and one on a fixed angle.
struct acase {
  const char* what;
  double wei;   // weight of the range on the free angle
  double gaco;  // its evaluation's normaliser
  double want;  // g of the free angle
};

TEST(Grad, TorsionRestraintTermsAndEmptyLists) {
  ASSERT_TRUE(ubiquitin(false));
  ASSERT_GT(nd, ndfree);  // the model has fixed angles
  Array<double> g("g");
  ralo(g, nd, 0);
  const int a = ndfree / 2;
  // 2 waco F / (n gaco) weight (1 - dviopr) dviol = 2 5 0.3 / (2 0.5) 1 0.8 0.1
  const acase cases[] = {{"weighted", 1.0, 0.5, 0.24},
                         {"a weight of 0 from the file", 0.0, 0.0, 0.0}};
  for (const acase& c : cases) {
    SCOPED_TRACE(c.what);
    aloaco(2, 0);
    naco = 2;
    iacod(1) = a;
    iacod(2) = nd;  // not free: contributes nothing
    inaco(1) = 2;
    inaco(2) = -1;
    weiaco(1) = c.wei;
    weiaco(2) = 1.0;
    waco = 5.0;
    inifcn(0);
    double f = 0.0;
    fcn(f);
    // What a torsion-angle evaluation lists, the distance-type lists emptied.
    jupl1 = jupl = jlol1 = jlol = jvdw = 0;
    jaco = 1;
    idviol(1) = 1;
    faco(1) = 0.3;
    gaco(1) = c.gaco;
    gaco(2) = 0.5;
    dviopr(1) = dviopr(2) = 0.2;
    dviol(1) = dviol(2) = 0.1;
    g.fill(7.0);
    grad(g);
    for (int k = 1; k <= ndfree; ++k) {
      ASSERT_TRUE(std::isfinite(g(k))) << k;
      EXPECT_NEAR(g(k), k == a ? c.want : 0.0, 1e-12) << k;
    }
    EXPECT_EQ(g(nd), 7.0);  // beyond ndfree untouched
    jaco = 0;
    g.fill(7.0);
    grad(g);
    for (int k = 1; k <= ndfree; ++k) EXPECT_EQ(g(k), 0.0) << k;
  }
  naco = 0;
}

}  // namespace
}  // namespace korva
