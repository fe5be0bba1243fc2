// The iterations and the final choice of the assign command on a working state made by hand
// over two peaks of the peptide ALA 1-4: a support path through a row whose entry has only
// rows of probability 0 lends nothing, and below the normal information level (no report)
// every peak still has its violation class for the comparison.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cmath>
#include <string>

#include "../support/capture.h"
#include "../support/libdir.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "noeassign/assstage.h"
#include "noeassign/asswork.h"

namespace korva {
namespace {

using namespace korvadata;

// Peak 1 assigned to HA 2 - H 3, peak 2 without assignment; one row each.
class AssignStages : public testsupport::libdir {
 protected:
  void SetUp() override {
    testsupport::libdir::SetUp();
    if (HasFatalFailure()) return;
    file("pep.seq", "ALA 1\nALA 2\nALA 3\nALA 4\n");
    file("pep.prot",
          "   1   4.350   0.000 HA       1\n   2   8.100   0.000 H        2\n"
          "   3   4.520   0.000 HA       2\n   4   8.310   0.000 H        3\n");
    file("pep.peaks",
          "# Number of dimensions 2\n#INAME 1 H1\n#INAME 2 H2\n#SPECTRUM NOESY H1 H2\n"
          "      1   4.520   8.310 1 U   1.000E+06  0.000E+00 e 0     3     4\n"
          "      2   4.350   8.100 1 U   1.000E+06  0.000E+00 e 0     0     0\n");
    for (const char* s : {"read seq pep", "read prot pep", "read peaks pep"})
      ASSERT_EQ(testsupport::run(s).find("ERROR"), std::string::npos) << s;
    ASSERT_EQ(npeaks, 2);
    ASSERT_GT(ipa(1, 1), 0);
    ASSERT_EQ(ipa(1, 2), 0);
  }
  void TearDown() override {
    msgdata::infos = msgdata::infof = 3;
    testsupport::libdir::TearDown();
  }
  // Two peak entries of one probable row each, rows 1 and 2, with these probabilities.
  static void entries(asswork& w, double p1, double p2) {
    w.npke = w.npket = 2;
    for (Array<int>* a : {&w.pkfrow, &w.pkprob}) ialo(*a, 2, 0);
    w.pkfrow(1) = 1, w.pkfrow(2) = 2;
    w.pkprob.fill(1);
    lalo(w.pkdiag, 2, 0);
    lalo(w.artsel, 2, 0);
    for (Array<double>* a : {&w.rowprob, &w.rowpshf, &w.rowpstr, &w.rownet}) ralo(*a, 2, 0);
    w.rowpshf.fill(1.0);
    w.rowpstr(1) = p1, w.rowpstr(2) = p2;
    w.rowprob(1) = p1, w.rowprob(2) = p2;
    w.rownet.fill(1.0);
    salo(w.rowsup, 2, 0);
    w.conf = w.supw = 1.0;
    w.prob = 0.2, w.qual = 0.5, w.prefer = INT_MAX;
  }
};

// Entry 1 has one row of probability 0; row 2 has one path, whose only edge is that row.
// The path lends nothing, so row 2 gets the factor of a row without paths, (U / radius)^3
// = (4 / 10)^3 = 0.064, in every iteration.
TEST_F(AssignStages, PathThroughAnEntryOfProbabilityZeroLendsNothing) {
  asswork w;
  entries(w, 0.0, 1.0);
  pupl.fill(4.0);
  w.radius = 10.0;
  w.pathl = 1;
  // Row 2's one path: the direct edge of row 1, listed with weight 1; no edge ends to walk.
  w.paths = true;
  netpaths& g = w.net;
  for (Array<std::int64_t>* v : {&g.xbeg, &g.bbeg, &g.wbeg}) alo(*v, 2, 0);
  for (Array<int>* v : {&g.nnear, &g.ndir}) ialo(*v, 2, 0);
  lalo(g.walk, 2, 0);
  g.xbeg.fill(0);
  g.nnear.fill(0);
  g.ndir(1) = 0, g.ndir(2) = 1;
  g.walk.fill(false);
  g.xlab.push(1);
  g.xwt.push(1.0);
  msgdata::infos = msgdata::infof = 2;
  testsupport::capture out;
  assitr(w);
  const std::string text = out.stop();
  EXPECT_EQ(w.rowprob(1), 0.0);
  EXPECT_NEAR(w.rownet(2), 0.064, 1e-12) << text;
  EXPECT_NEAR(w.rownet(1), 0.064, 1e-12) << text;
  EXPECT_TRUE(std::isfinite(w.rowprob(2))) << text;
}

// Below the normal level the report does not run, yet the comparison reads a violation class
// for every selected peak: -1 (no possibility) for peak 2, 0 for the assigned peak 1.
TEST_F(AssignStages, WithoutReportPeaksWithoutPossibilityKeepTheirClass) {
  asswork w;
  entries(w, 1.0, 0.0);
  w.pkprob(2) = 0;
  msgdata::infos = msgdata::infof = 2;
  testsupport::capture quiet;
  assfin(w);
  EXPECT_EQ(quiet.stop(), "");
  ASSERT_EQ(npeaks, 2);
  ASSERT_GE(w.rowviol.size(), 2);
  EXPECT_EQ(w.rowviol(1), 0);
  EXPECT_EQ(w.rowviol(2), -1);
  msgdata::infos = msgdata::infof = 3;
  testsupport::capture counts;
  pikcmp(w.rowviol);
  const std::string text = counts.stop();
  EXPECT_NE(text.find("    without assignment possibility       :      1\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("  assigned                               :      1\n"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace korva
