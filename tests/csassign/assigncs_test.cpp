// The assigncs command in-process: the spectrum-group words of init, init's defaults and
// state, initdata on fixture T with the reference positions of the measured peaks and the
// score of the reference assignment, and the score of 2K2E's copied peak lists against
// random and exchanged assignments.
#include "csassign/assigncs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../support/libdir.h"
#include "base/asntools.h"
#include "core/korvadata.h"
#include "csafix.h"
#include "csaprob.h"
#include "csassign/refeval.h"
#include "csassign/register.h"
#include "csassign/score.h"

namespace korva {
namespace {

using testsupport::asn;
using testsupport::run;

TEST(Groups, WordsReadAsNumbers) {
  struct row {
    const char *groups, *weights;
    bool ok;
    int ngroup;
    std::vector<int> specgroup;
    std::vector<double> weight;
  };
  const row rows[] = {
      {"NONE", "", true, 1, {}, {1.0}},
      {"1,2,2", "", true, 2, {1, 2, 2}, {1.0, 1.0}},
      {"1,2", "0.5", true, 2, {1, 2}, {1.0, 1.0}},  // one weight: every group weighs 1
      {"NONE", "2,1", true, 2, {1, 2}, {2.0, 1.0}},  // no implied decimals: 2 is 2.0
      {"2,1", "1.5,0.5", true, 2, {2, 1}, {1.5, 0.5}},
      {"1,2", "0.12345,1", true, 2, {1, 2}, {0.123, 1.0}},  // words of 5 characters
      {"1,2", "1.0,0.5,0.2", false, 0, {}, {}},
      {"1,2", "a,b", false, 0, {}, {}},
      {"1,x", "", false, 0, {}, {}},
      {"1,", "", false, 0, {}, {}},
      {"0,1", "", false, 0, {}, {}},
      {"1.5,2", "", false, 0, {}, {}},
  };
  for (const row& r : rows) {
    Array<std::string> g{"g"}, w{"w"};
    string_class::split(r.groups, ',', g, 5);
    string_class::split(r.weights, ',', w, 5);
    int ngroup = 0;
    Array<int> specgroup{"specgroup"};
    Array<double> weight{"weight"};
    msgdata::erflag = false;
    testsupport::capture out;
    const bool ok = assigncs::read_groups(g, w, ngroup, specgroup, weight);
    const std::string text = out.stop();
    EXPECT_EQ(ok, r.ok) << r.groups << " / " << r.weights;
    EXPECT_EQ(haverr(), !r.ok) << r.groups << " / " << r.weights;
    if (!ok || !r.ok) continue;
    EXPECT_EQ(ngroup, r.ngroup) << r.groups;
    std::vector<int> sg;
    if (specgroup.allocated())
      for (int i = 1; i <= specgroup.size(); ++i) sg.push_back(specgroup(i));
    EXPECT_EQ(sg, r.specgroup) << r.groups;
    std::vector<double> wt;
    for (int i = 1; i <= weight.size(); ++i) wt.push_back(weight(i));
    EXPECT_EQ(wt, r.weight) << r.groups << " / " << r.weights;
  }
  msgdata::erflag = false;
}

class AssigncsT : public testsupport::csacmd {};

TEST_F(AssigncsT, InitWithItsDefaults) {
  preamble();
  ASSERT_EQ(run("read prot tiny").find("ERROR"), std::string::npos);
  const std::string out = asn({});
  EXPECT_NE(out.find("    CHEMICAL SHIFT ASSIGNMENT\n"), std::string::npos) << out;
  EXPECT_NE(out.find("    SEED: 1\n"), std::string::npos) << out;
  EXPECT_EQ(assigncs::cmd.callstatus, 1);
  EXPECT_EQ(assigncs::cmd.gengap, 50);
  EXPECT_EQ(assigncs::cmd.population, 100);
  EXPECT_EQ(assigncs::cmd.filenam, "asn");
  const assigndata_class::assigndata& d = assigncs::data;
  const double acc[4] = {0.03, 0.4, 0.4, 0.4};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(d.acc(k), acc[k - 1]);
  EXPECT_NEAR(d.swfnorm, 0.871175, 1e-6);
  EXPECT_EQ(d.nspecgroups, 1);
  EXPECT_EQ(d.groupweight(1), 1.0);
  EXPECT_FALSE(d.specgroup.allocated());
  int kept = 0;
  for (int l = korvadata::shift.lbound(2); l <= korvadata::shift.ubound(2); ++l)
    for (int a = 1; a <= korvadata::na; ++a) kept += korvadata::shift(a, l) != 999.0;
  EXPECT_EQ(kept, 0);
  // Two groups with a single weight: both weigh 1.0.
  asn({"init", "specgroup=1,2", "specgroupweight=0.5"});
  EXPECT_FALSE(haverr());
  EXPECT_EQ(assigncs::cmd.callstatus, 1);
  EXPECT_EQ(d.nspecgroups, 2);
  EXPECT_EQ(d.groupweight(1), 1.0);
  EXPECT_EQ(d.groupweight(2), 1.0);
}

// A search changes the command state and fills the problem; a new init starts both afresh
// (the running number of the next solution 1, the best score -999.0, the population mean 0,
// no population, the adaptive scales at 1.0) and keeps only the stage of the last evolopt,
// which only localopt sets back.
TEST_F(AssigncsT, InitAfterSearchStartsAfresh) {
  preamble();
  ASSERT_EQ(run("read prot ref reference").find("ERROR"), std::string::npos);
  asn({"init", "population=2", "outname=first", "algo=2"});
  asn({"initdata"});
  ASSERT_EQ(assigncs::cmd.callstatus, 2);
  asn({"localopt", "localit=50"});
  asn({"evolopt", "temp=1.0", "localit=50", "stage=1", "writebest=off"});
  ASSERT_FALSE(haverr());
  const assigncs::cmdstate& c = assigncs::cmd;
  const assigndata_class::assigndata& d = assigncs::data;
  ASSERT_EQ(c.callstatus, 3);
  ASSERT_EQ(c.j, 3);
  ASSERT_GT(c.maxscore, -999.0);
  ASSERT_NE(c.as_avg, 0.0);
  ASSERT_EQ(c.localit, 50);
  ASSERT_TRUE(d.popscore.allocated() && d.best.allocated());
  asn({"init", "population=3"});
  EXPECT_FALSE(haverr());
  EXPECT_EQ(c.callstatus, 1);
  EXPECT_EQ(c.j, 1);
  EXPECT_EQ(c.maxscore, -999.0);
  EXPECT_EQ(c.as_avg, 0.0);
  EXPECT_EQ(c.localit, 0);
  EXPECT_EQ(c.stage, 1);
  EXPECT_EQ(c.gengap, 3);
  EXPECT_EQ(c.population, 6);
  EXPECT_EQ(c.algo, 0);
  EXPECT_EQ(c.filenam, "asn");
  EXPECT_EQ(d.algo, 0);
  EXPECT_EQ(d.npop, 0);
  EXPECT_FALSE(d.popscore.allocated() || d.best.allocated() || d.parents.allocated());
  EXPECT_EQ(d.atoms.ncoh, 0);
  EXPECT_EQ(d.exppeaks.nexp, 0);
  EXPECT_EQ(d.spectra.nspec, 0);
  EXPECT_FALSE(d.spectra.rowspec.allocated());
  EXPECT_EQ(d.sequence.nres, 0);
  EXPECT_EQ(d.evolscale, 1.0);
  EXPECT_EQ(d.localscale, 1.0);
  EXPECT_EQ(d.switchlevel, 0.0);
  EXPECT_EQ(d.winlo, 0);
  EXPECT_FALSE(d.refgiven || d.shiftsgiven);
  // localopt on the new problem sets the stage back.
  asn({"initdata"});
  asn({"localopt", "localit=10"});
  EXPECT_EQ(c.stage, 0);
}

// Fixture T with its reference list: initdata links every HSQC expected peak to the peak
// at its reference shifts, and that assignment scores 1.
TEST_F(AssigncsT, ReferenceAssignmentScoresOne) {
  preamble();
  ASSERT_EQ(run("read prot ref reference").find("ERROR"), std::string::npos);
  asn({"init"});
  asn({"initdata"});
  ASSERT_EQ(assigncs::cmd.callstatus, 2);
  assigndata_class::assigndata& d = assigncs::data;
  ASSERT_EQ(d.exppeaks.nexp, 3);
  EXPECT_DOUBLE_EQ(d.scorenorm, 12.0);  // six coherences: sw each and one dimension each
  spec_class::spec& sp = d.spectra.spectra(1);
  EXPECT_EQ(sp.ncohs(1), 3);  // three H and three N in the HSQC expected peaks
  EXPECT_EQ(sp.ncohs(2), 3);
  EXPECT_DOUBLE_EQ(sp.pexistsum, 3.0);
  for (int i = 1; i <= d.atoms.ncoh; ++i)
    EXPECT_DOUBLE_EQ(d.atoms.cohs(i).groupshare(1), 1.0 / d.atoms.cohs(i).sumpexist);
  std::vector<int> target(4, 0);
  for (int k = 1; k <= 3; ++k) {
    const int e = sp.refexp(k);
    ASSERT_GE(e, 1);
    const exppeak_class::exppeak& ep = d.exppeaks.exppeaks(e);
    EXPECT_TRUE(ep.reffull && ep.refpeak);
    // The N of the expected peak has the peak's N position as its reference.
    for (int dd = 1; dd <= 2; ++dd)
      EXPECT_EQ(d.atoms.cohs(ep.cohs(dd)).reffreq.val, sp.freq(dd, k));
    target[static_cast<std::size_t>(e)] = k;
  }
  testsupport::assignall(d, target);
  double score = 0.0;
  score_class::score_ass(d, score);
  EXPECT_NEAR(score, 1.0, 1e-6);
  // Without the reference of one coherence its expected peak marks no measured peak.
  const int e = sp.refexp(2);
  d.atoms.cohs(d.exppeaks.exppeaks(e).cohs(2)).reffreq.isset = false;
  eval_class::set_expformeas(d);
  EXPECT_FALSE(d.exppeaks.exppeaks(e).reffull);
  EXPECT_FALSE(d.exppeaks.exppeaks(e).refpeak);
  EXPECT_EQ(sp.refexp(2), 0);
  EXPECT_NE(sp.refexp(1), 0);
  EXPECT_NE(sp.refexp(3), 0);
}

class Score2k2e : public testsupport::csa2k2e {};

// The copied lists of 2K2E: the assignment they stand for scores higher than random
// assignments and than itself with the peaks of two residues of one type exchanged.
TEST_F(Score2k2e, CopiedAssignmentScoresBest) {
  std::string why;
  ASSERT_TRUE(testsupport::load2k2e(why)) << why;
  assigndata_class::assigndata& d = assigncs::data;
  const std::vector<int> ref = testsupport::copiedassignment(d);
  // Every expected peak whose coherences all have shifts (reference and given shifts are one
  // list) finds its copied peak.
  int placed = 0, full = 0;
  for (int e = 1; e <= d.exppeaks.nexp; ++e) {
    placed += ref[static_cast<std::size_t>(e)] != 0;
    full += d.exppeaks.exppeaks(e).reffull;
  }
  EXPECT_EQ(placed, full);
  testsupport::assignall(d, ref);
  double best = 0.0;
  score_class::score_ass(d, best);
  std::printf("2K2E: %d expected peaks, %d on their copied peaks, score %.4f\n", d.exppeaks.nexp,
              placed, best);
  // Random assignments of the same expected peaks, each on a measured peak of its spectrum
  // that has a position in every dimension.
  std::mt19937 gen(68);
  double top = -1e300;
  for (int r = 0; r < 100; ++r) {
    testsupport::assignall(d, testsupport::randomassignment(d, ref, gen));
    double s = 0.0;
    score_class::score_ass(d, s);
    top = std::max(top, s);
  }
  EXPECT_LT(top, best);
  // Two residues of one type apart in the sequence: their peaks within the residue change
  // places (same spectrum, same atom names).
  const sequence_class::sequence& seq = d.sequence;
  // Residues whose peaks within the residue all lie on copied peaks.
  std::vector<int> inner(static_cast<std::size_t>(seq.nres) + 1, 0), open(inner);
  for (int e = 1; e <= d.exppeaks.nexp; ++e) {
    const exppeak_class::exppeak& ep = d.exppeaks.exppeaks(e);
    if (ep.multires) continue;
    ++(ref[static_cast<std::size_t>(e)] != 0 ? inner : open)[static_cast<std::size_t>(ep.firstres)];
  }
  int r1 = 0, r2 = 0;
  for (int a = 1; a <= seq.nres && r1 == 0; ++a)
    for (int b = a + 3; b <= seq.nres && r1 == 0; ++b)
      if (seq.resname(a) == seq.resname(b) && inner[static_cast<std::size_t>(a)] >= 3 &&
          open[static_cast<std::size_t>(a)] == 0 && open[static_cast<std::size_t>(b)] == 0) {
        r1 = a;
        r2 = b;
      }
  ASSERT_GT(r1, 0);
  std::vector<int> t = ref;
  int swapped = 0;
  auto names = [&d](const exppeak_class::exppeak& ep) {
    std::string s = std::to_string(ep.specid);
    for (int dd = 1; dd <= ep.ndim; ++dd) s += " " + d.atoms.cohs(ep.cohs(dd)).name;
    return s;
  };
  for (int e = 1; e <= d.exppeaks.nexp; ++e) {
    const exppeak_class::exppeak& a = d.exppeaks.exppeaks(e);
    if (a.multires || a.firstres != r1) continue;
    for (int f = 1; f <= d.exppeaks.nexp; ++f) {
      const exppeak_class::exppeak& b = d.exppeaks.exppeaks(f);
      if (b.multires || b.firstres != r2 || names(a) != names(b)) continue;
      std::swap(t[static_cast<std::size_t>(e)], t[static_cast<std::size_t>(f)]);
      ++swapped;
      break;
    }
  }
  EXPECT_GT(swapped, 0);
  testsupport::assignall(d, t);
  double s = 0.0;
  score_class::score_ass(d, s);
  std::printf("2K2E: best of 100 random %.4f; residues %d and %d (%s) exchanged in %d peaks %.4f\n",
              top, r1, r2, seq.resname(r1).c_str(), swapped, s);
  EXPECT_LT(s, best);
}

}  // namespace
}  // namespace korva
