// Information content on a peptide of fourteen alanines from the standard library: the
// prior of a restraint from the distance range its atoms can take, and the redundancy a
// partner of no information adds.
#include "distances/dcoinf.h"
#include "distances/dofdis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/iocmd.h"
#include "../support/stdlib.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "calc/register.h"
#include "calc/vdwatm.h"
#include "core/korvadata.h"
#include "eval/results.h"
#include "io/register.h"
#include "molecule/drange.h"

namespace korva {
namespace {

using namespace korvadata;

int atom(const std::string& name, int res) {
  for (int a = ifira(res); a < ifira(res + 1); ++a)
    if (anam(a) == name) return a;
  return 0;
}

bool peptide() {
  // No molecule yet: the reading of the library reacts to a left-over one.
  na = 0;
  regio();
  regcalc();
  testsupport::quiet();
  return testsupport::run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR") ==
             std::string::npos &&
         testsupport::run("read seq " KORVA_SOURCE_DIR "/tests/scripts/calc/ala").find("ERROR") ==
             std::string::npos &&
         ndfree > 10;
}

void restr(int a, int b, double bnd) {
  alodco(ndco + 1, 10);
  inidco(++ndco);
  idcoa(1, ndco) = a;
  idcoa(2, ndco) = b;
  dco(ndco) = bnd;
}

double named() {
  int i = 0, type = 0;
  double r = 0.0;
  cplx c{};
  std::string s;
  result("information content", i, r, c, s, type);
  return type == 0 ? -1.0 : r;
}

TEST(Information, PriorFromTheReachableRange) {
  ASSERT_TRUE(peptide());
  inires();
  ndco = 0;
  nsstr = 0;
  Array<bool> sel{"sel"};
  lalo(sel, 2, 0);
  sel.fill(true);
  // A restraint of one torsion angle, and one at its largest possible distance.
  const int a = atom("HA", 3), b = atom("H", 4), c = atom("H", 3);
  restr(a, b, 2.5);
  restr(c, a, 10.0);

  testsupport::capture err;
  dcoinf(sel, 2, 0.5, 10000.0, 1.0, 20.0);
  EXPECT_EQ(err.stop(), "*** ERROR: No structures selected.\n");
  EXPECT_TRUE(haverr());
  clrerr();
  EXPECT_EQ(named(), -1.0);

  testsupport::capture out;
  dcoinf(sel, 1, 0.5, 10000.0, 1.0, 20.0);
  const std::string text = out.stop();
  ASSERT_FALSE(haverr());
  double dmin = 0.0, dmax = 0.0;
  drange(a, b, dmin, dmax);
  // The largest effective distance is an r^-6 sum taken back with the single-precision -1/6.
  const double eff = std::pow(std::pow(dmax, -6.0), static_cast<double>(-1.0f / 6.0f));
  const double lo = vdwlim(a, b), hi = std::max(eff, lo + 0.5);
  const double p = (2.5 * 2.5 * 2.5 - lo * lo * lo) / (hi * hi * hi - lo * lo * lo);
  // The partner has no information: it adds nothing to the redundancy of the first, whose
  // information is its prior's alone, and the total.
  EXPECT_NEAR(named(), -std::log10(p), 1e-12) << text;
  EXPECT_GT(named(), 0.0);
  // Ten progress lines, the table of the one restraint that reaches the total, the summary.
  int pass = 0;
  for (std::size_t k = 0; k < text.size(); k = text.find('\n', k) + 1) {
    if (text.compare(k, 12, std::string(12 - std::to_string(pass + 1).size(), ' ') +
                                std::to_string(pass + 1)) == 0)
      ++pass;
    if (text.find('\n', k) == std::string::npos) break;
  }
  EXPECT_EQ(pass, 10) << text;
  EXPECT_NE(text.find("Type  First atom     - Second atom     Lower  Upper  DoF   Dist  pProb "
                      "Redund    Inf\n    Upper HA    ALA    3 - H     ALA    4          2.50"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("10.00"), std::string::npos) << text;
  EXPECT_NE(text.find("Information content: "), std::string::npos);
  EXPECT_NE(text.find(" for 2 out of 2 distance restraints.\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" for " + std::to_string(na) + " atoms.\n"), std::string::npos) << text;
  ndco = 0;
}

// dofdis is the uncached largest distance of the information content with method angles:
// drange's bound where it has one, else the estimate from the angles between the atoms; the
// "Dist" column of a one-pair restraint shows the same value.
TEST(Information, LargestDistanceAfreshEqualsTheCachedOne) {
  ASSERT_TRUE(peptide());
  inires();
  ndco = 0;
  nsstr = 0;
  const int a = atom("HA", 3), b = atom("H", 4), c = atom("HA", 10);
  double dmin = 0.0, dmax = 0.0;
  drange(a, b, dmin, dmax);
  ASSERT_LT(dmax, 999.0);
  EXPECT_EQ(dofdis(a, b, 20.0), dmax);
  drange(a, c, dmin, dmax);
  ASSERT_GT(dmax, 999.0);
  Array<int> marks{"marks"}, path{"path"};
  ialo(marks, ndfree, 0);
  marks.fill(0);
  int t = 0;
  fredom(a, c, marks, path, t);
  ASSERT_GT(t, 10);
  const double cc = 40.0 + static_cast<double>(0.06f);
  const double est = (1.0 - std::exp(static_cast<double>(-2.6f * static_cast<float>(t)) / cc)) *
                         cc - static_cast<double>(0.06f);
  EXPECT_NEAR(dofdis(a, c, 20.0), est, 1e-12);
  EXPECT_LT(est, 40.0);
  // The estimate stays below twice the radius.
  EXPECT_LT(dofdis(a, c, 2.0), 4.0);
  EXPECT_GT(dofdis(a, c, 2.0), 3.9);

  restr(a, c, 5.0);
  Array<bool> sel{"sel"};
  lalo(sel, 1, 0);
  sel.fill(true);
  testsupport::capture out;
  dcoinf(sel, 1, 0.5, 10000.0, 0.0, 20.0);
  const std::string text = out.stop();
  ASSERT_FALSE(haverr());
  const double eff =
      std::pow(std::pow(dofdis(a, c, 20.0), -6.0), static_cast<double>(-1.0f / 6.0f));
  EXPECT_NE(text.find("5.00" + fmti(t, 5) + fmtf(eff, 7, 2)), std::string::npos) << text;
  ndco = 0;
}

}  // namespace
}  // namespace korva
