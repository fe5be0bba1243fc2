// Random start structures, the limits of the minimiser and the fields of the minimize line,
// on a peptide of fourteen alanines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/iocmd.h"
#include "../support/stdlib.h"
#include "calc/cgmin.h"
#include "calc/fcn.h"
#include "calc/grad.h"
#include "calc/minim.h"
#include "calc/ranstr.h"
#include "calc/register.h"
#include "core/korvadata.h"
#include "io/register.h"
#include "num/sort.h"

namespace korva {
namespace {

using namespace korvadata;

// Runs a command routine on the words of args; returns what it printed.
using cmdfn = void (*)(std::string_view, const Array<std::string>&, int);
std::string cmd(cmdfn h, const std::string& args) {
  Array<std::string> w("words");
  salo(w, 50, 0);
  int n = 0;
  split(args, w, n, 50);
  msgdata::erflag = false;
  paramdata::prefix.clear();
  testsupport::capture out;
  h("", w, n);
  return out.stop();
}

bool peptide() {
  regio();
  regcalc();
  testsupport::quiet();
  return testsupport::run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR") ==
             std::string::npos &&
         testsupport::run("read seq " KORVA_SOURCE_DIR "/tests/scripts/calc/ala").find("ERROR") ==
             std::string::npos &&
         ndfree > 10;
}

bool has(const std::string& out, const std::string& text) {
  return out.find(text) != std::string::npos;
}

TEST(Randomize, SeedsRestartTheGeneratorAndTheStateMovesOn) {
  ASSERT_TRUE(peptide());
  Array<double> first("first");
  ralo(first, ndfree, 0);
  dval(-4) = 3.0;
  dval(0) = 0.5;
  i0styp = 2;
  EXPECT_TRUE(has(cmd(ranstr, "seed=-5"), "Random structure generated with seed 5."));
  EXPECT_EQ(i0styp, 1);
  EXPECT_EQ(tf, 0.0);
  for (int d = -6; d <= 0; ++d) EXPECT_EQ(dval(d), d == 0 ? 1.0 : 0.0) << d;
  for (int d = 1; d <= ndfree; ++d) {
    first(d) = dval(d);
    EXPECT_GT(dval(d), -3.141592653589793);
    EXPECT_LT(dval(d), 3.141592653589793);
  }
  EXPECT_TRUE(has(cmd(ranstr, "seed=5"), "seed 5."));
  for (int d = 1; d <= ndfree; ++d) EXPECT_EQ(dval(d), first(d)) << d;

  // Without the parameter: from the variable, which then holds the state after the draws.
  iseed = 3771;
  int s = -3771;
  for (int d = 1; d <= ndfree; ++d) ran1(s);
  EXPECT_TRUE(has(cmd(ranstr, ""), "seed 3771."));
  EXPECT_EQ(iseed, s);
  const std::string next = "seed " + std::to_string(std::abs(s)) + ".";
  for (int d = 1; d <= ndfree; ++d) first(d) = dval(d);
  EXPECT_TRUE(has(cmd(ranstr, ""), next));
  int moved = 0;
  for (int d = 1; d <= ndfree; ++d) moved += dval(d) != first(d);
  EXPECT_EQ(moved, ndfree);
}

TEST(Cgmin, ReturnsWithoutEvaluationAtItsLimits) {
  ASSERT_TRUE(peptide());
  cmd(ranstr, "seed=9");
  inifcn(1);
  Array<double> x("x"), g("g");
  ralo(x, ndfree, 0);
  ralo(g, nd, 0);
  for (int d = 1; d <= ndfree; ++d) x(d) = dval(d);
  double f = 0.0;
  fcn(f);
  grad(g);
  const int n0 = nfcn;
  const double f0 = f;
  int mode = -1;
  // One evaluation allowed, and the start counts as it.
  cgmin(ndfree, x, g, f, 1, 1.0, 100, false, mode);
  EXPECT_EQ(mode, cgstop::maxit);
  EXPECT_EQ(nfcn, n0);
  EXPECT_EQ(f, f0);
  for (int d = 1; d <= ndfree; ++d) EXPECT_EQ(x(d), dval(d));
  // No variables: nothing to improve.
  cgmin(0, x, g, f, 100, 1.0, 100, false, mode);
  EXPECT_EQ(mode, cgstop::gradtl);
  EXPECT_EQ(nfcn, n0);
  // A budget of 30 from a random start: stops there or earlier, at a value no higher.
  cgmin(ndfree, x, g, f, 30, 0.2 * f, 100, false, mode);
  EXPECT_LE(nfcn - n0, 29);
  EXPECT_LE(f, f0);
  if (mode == cgstop::maxit) {
    EXPECT_EQ(nfcn - n0, 29);
  }
}

TEST(Minim, ValueFields) {
  struct vcase {
    double v;
    const char* want;
  } cases[] = {
      {0.0, "      0"},     {2.5e-12, "      <"}, {-1.0, "      <"},
      {1234.5, " 1.2E+3"},  {1.5e-5, " 1.5E-5"}, {12.5, "  12.50"},
      {0.25, "   0.25"},    {1.0e12, "*******"},
      // The bounds are single-precision: 0.1 lies below 0.1f, 999.99 above 999.99f.
      {0.1, " 1.0E-1"},     {999.99, " 1.0E+3"},  {999.98, " 999.98"},
  };
  for (const vcase& c : cases) EXPECT_EQ(minfld(c.v), c.want) << c.v;
}

}  // namespace
}  // namespace korva
