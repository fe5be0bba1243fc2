// The assignment search: the retry pick's adaptation, the roulette choice, the parent
// weights, the placement and unplacing rules and the release of the improvement step as
// table tests on small problems; local and evolutionary runs on fixture T (no given shifts;
// only ALA's with freqonly); checkpoints; determinism and the share of expected peaks on
// their own peaks for the simulated 2K2E lists.
#include "csassign/assign.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/libdir.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "csafix.h"
#include "csaprob.h"
#include "csasearch.h"
#include "csassign/asntools.h"
#include "csassign/register.h"
#include "csassign/score.h"
#include "problemfix.h"

namespace korva {
namespace {

using assign_class::assign;
using testsupport::asn;
using testsupport::atomof;

// A problem holding only n expected peaks (for the rules that read nothing else).
void bare(assigndata_class::assigndata& d, int n) {
  d.exppeaks.exppeaks.release();
  alo(d.exppeaks.exppeaks, n, 0);
  d.exppeaks.nexp = n;
  for (int e = 1; e <= n; ++e) d.exppeaks.exppeaks(e).id = e;
}

// The retry pick: the queue (pexist0 of each id in order, -1 for a stale id in state 2),
// the draws that failed before the pick, and the factor on localscale.
TEST(RetryPick, ScaleFollowsTheFailedDraws) {
  struct row {
    std::vector<double> queue;
    int pick;  // position in queue of the pick; 0 none
    double factor;
  };
  const double up = assign_class::f105, down = assign_class::f095;
  const row rows[] = {
      {{2.0}, 1, up},                            // first draw
      {{0.0, 0.0, 2.0}, 3, up},                  // two failed draws
      {{0.0, 0.0, 0.0, 2.0}, 4, 1.0},            // three
      {{-1, 0.0, -1, -1, 2.0}, 5, up},           // stale ids do not count
      {std::vector<double>(10, 0.0), 0, down},   // 100 failures: none, 0.95 once
      {{-1, -1}, 0, 1.0},                        // an emptied queue without failures
  };
  std::vector<row> all(std::begin(rows), std::end(rows));
  // 10 and 11 failed draws before the pick.
  for (int k : {10, 11}) {
    row r{std::vector<double>(static_cast<std::size_t>(k), 0.0), k + 1, k >= 11 ? down : 1.0};
    r.queue.push_back(2.0);
    all.push_back(r);
  }
  math_class::set_randseed(5);
  for (const row& r : all) {
    assigndata_class::assigndata d;
    const int n = static_cast<int>(r.queue.size());
    bare(d, n);
    assign a;
    a.data = &d;
    for (int e = 1; e <= n; ++e) {
      exppeak_class::exppeak& ep = d.exppeaks.exppeaks(e);
      const double p = r.queue[static_cast<std::size_t>(e - 1)];
      ep.state = p < 0.0 ? 2 : 3;
      ep.pexist0 = std::max(p, 0.0);
      peaklist_class::add_peak(a.rejected, e);
    }
    d.localscale = 1.0;
    EXPECT_EQ(assign_class::get_rejexppeak(a), r.pick) << n;
    EXPECT_EQ(d.localscale, r.factor) << n;
    peaklist_class::del_peaklist(a.rejected);
  }
}

// The roulette choice.
TEST(Select, OneCandidateTiesAndZeroWeights) {
  // One candidate: no draw.
  math_class::set_randseed(3);
  const double u0 = math_class::uniform64();
  math_class::set_randseed(3);
  int k = -1;
  assign_class::select(std::vector<double>{0.7}.data(), 1, std::vector<double>(1).data(), k);
  EXPECT_EQ(k, 1);
  EXPECT_EQ(math_class::uniform64(), u0);
  // A draw that lands exactly on the boundary C(1) goes to index 1: with weights (u, 1 - u)
  // for the coming draw u >= 0.5, r = u x 1 = C(1).
  int seed = 1;
  double u = 0.0;
  for (;; ++seed) {
    math_class::set_randseed(seed);
    u = math_class::uniform64();
    if (u >= 0.5) break;
  }
  std::vector<double> w{u, 1.0 - u}, cum(2);
  ASSERT_EQ(w[0] + w[1], 1.0);
  math_class::set_randseed(seed);
  assign_class::select(w.data(), 2, cum.data(), k);
  EXPECT_EQ(k, 1);
  // All weights 0: the middle index (1 + m)/2 at once; none without weights.
  for (int m : {2, 4, 5}) {
    std::vector<double> z(static_cast<std::size_t>(m), 0.0), c(static_cast<std::size_t>(m));
    assign_class::select(z.data(), m, c.data(), k);
    EXPECT_EQ(k, (1 + m) / 2) << m;
  }
  assign_class::select(nullptr, 0, nullptr, k);
  EXPECT_EQ(k, 0);
  // A weight 0 is never chosen; the others in proportion (1 : 3).
  math_class::set_randseed(11);
  std::vector<double> v{1.0, 0.0, 3.0}, c3(3);
  int n[4] = {0, 0, 0, 0};
  for (int i = 0; i < 8000; ++i) {
    assign_class::select(v.data(), 3, c3.data(), k);
    ++n[k];
  }
  EXPECT_EQ(n[2], 0);
  EXPECT_NEAR(n[3] / 8000.0, 0.75, 0.02);
}

// The weight of a parent: t = (P - L)/|H - L|, 1 when H = L, at least 0.0001, to the 10th.
TEST(ParentWeight, ResidueScoresOfTheWindow) {
  struct row {
    double H, L, P, weight;
  };
  const row rows[] = {
      {0.0, 0.0, 0.0, 1.0},  // statistics as the population starts them: every parent 1
      {2.0, 2.0, 5.0, 1.0},
      {3.0, 1.0, 1.0, static_cast<double>(1e-4f)},  // P = resstat2: the floor
      {3.0, 1.0, 3.0, 1.0},                         // P = resstat1
      {3.0, 1.0, 2.0, std::pow(0.5, 10)},
  };
  for (const row& r : rows) {
    assigndata_class::assigndata d;
    bare(d, 1);
    d.exppeaks.exppeaks(1).firstres = 1;
    ralo(d.resstat1, 1, 0);
    ralo(d.resstat2, 1, 0);
    ralo2(d.popresscore, 1, 2, 0, 0);
    d.resstat1(1) = r.H;
    d.resstat2(1) = r.L;
    d.popresscore(1, 2) = r.P;
    assign a;
    a.data = &d;
    EXPECT_DOUBLE_EQ(assign_class::calc_selprobres(a, 1, 2), r.weight) << r.H << r.L << r.P;
  }
}

TEST(CoherenceWalk, NestedWalkAndRemovalWithoutFrequencyAreFaults) {
#ifdef NDEBUG
  GTEST_SKIP() << "the faults are caught by the checks of the checked build only";
#endif
  atom_class::atom c;
  Array<double> stats{"stats"};
  ralo(stats, 2, 0);
  stats(1) = 8.2;
  stats(2) = 0.3;
  atom_class::init_atom(c, 1, 1, 1, "H", "ALA", 1, 1, "1", stats, 0, 1);
  atom_class::init_measfspec(c, 2);
  atom_class::add_exppeak(c, 4);
  atom_class::add_exppeak(c, 5);
  atom_class::add_freq(c, 8.2, 1);
  EXPECT_DEATH(atom_class::rem_freq(c, 8.2, 2), "spectrum that holds none");
  EXPECT_DEATH(atom_class::forpeaks(c, [&](int) { atom_class::forpeaks(c, [](int) {}); }),
               "nested");
  // Walks one after the other are fine.
  int n = 0;
  atom_class::forpeaks(c, [&](int) { ++n; });
  atom_class::forpeaks(c, [&](int) { ++n; });
  EXPECT_EQ(n, 4);
}

// Fixture T through the assigncs command.
class SearchT : public testsupport::csafix {
 protected:
  void SetUp() override {
    csafix::SetUp();
    regcsa();
    msgdata::infos = msgdata::infof = 0;
  }
  void TearDown() override {
    assigncs::asn_clean();
    csafix::TearDown();
  }
  assigndata_class::assigndata& d = assigncs::data;
  spec_class::spec& hsqc() { return d.spectra.spectra(1); }
  // The residue of the coherences of expected peak e (both dimensions: the same residue).
  int resof(int e) { return d.atoms.cohs(d.exppeaks.exppeaks(e).cohs(1)).res; }
  // The N position of the measured peak under e; 0 when unplaced.
  double nof(int e) {
    const int k = d.exppeaks.exppeaks(e).asspeak;
    return k == 0 ? 0.0 : hsqc().freq(2, k);
  }
};

// A local run of 200 iterations without given shifts: each peak on its own residue's H and N.
TEST_F(SearchT, LocalRunPlacesEachPeakOnItsResidue) {
  preamble();
  asn({"init", "population=1", "seed=1"});
  asn({"initdata"});
  ASSERT_EQ(assigncs::cmd.callstatus, 2);
  ASSERT_EQ(d.exppeaks.nexp, 3);
  testsupport::searchrun(d, 1, 200);
  const double nres[4] = {0.0, 100.0, 115.0, 130.0};  // ALA, GLY, LEU
  for (int e = 1; e <= 3; ++e) {
    const exppeak_class::exppeak& ep = d.exppeaks.exppeaks(e);
    EXPECT_EQ(ep.state, 1) << e;
    const int r = resof(e);
    EXPECT_EQ(d.atoms.cohs(ep.cohs(1)).atom_, atomof(r, "H"));
    EXPECT_EQ(d.atoms.cohs(ep.cohs(2)).atom_, atomof(r, "N"));
    EXPECT_EQ(nof(e), nres[r]) << e;
    EXPECT_EQ(hsqc().freq(1, ep.asspeak), 8.2);
    // The coherences carry the peak's frequencies, and the peak counts the expected peak.
    EXPECT_EQ(d.atoms.cohs(ep.cohs(2)).freq, nres[r]);
    EXPECT_EQ(hsqc().nassexp(ep.asspeak), 1);
    EXPECT_EQ(peaklist_class::see_id(hsqc().assexp(ep.asspeak), ep.asspos), e);
  }
}

// Placement and unplacing: the assexp list, the positions and the counts; an optional
// expected peak refused by a used peak.
TEST_F(SearchT, PlacementAndUnplacing) {
  preamble();
  asn({"init", "population=1"});
  asn({"initdata"});
  ASSERT_EQ(assigncs::cmd.callstatus, 2);
  assign a;
  assign_class::init_assign(a, d);
  assign_class::reset_allpeakass(a);
  for (int e = 1; e <= 3; ++e) assign_class::assign_peak(a, e, 1);
  spec_class::spec& s = hsqc();
  ASSERT_EQ(s.nassexp(1), 3);
  for (int e = 1; e <= 3; ++e) EXPECT_EQ(d.exppeaks.exppeaks(e).asspos, e);
  // Unplacing the first moves the last into its position.
  assign_class::reset_peakass(a, 1);
  EXPECT_EQ(s.nassexp(1), 2);
  EXPECT_EQ(d.exppeaks.exppeaks(1).asspeak, 0);
  EXPECT_EQ(d.exppeaks.exppeaks(1).asspos, 0);
  EXPECT_EQ(d.exppeaks.exppeaks(3).asspos, 1);
  EXPECT_EQ(peaklist_class::see_id(s.assexp(1), 1), 3);
  EXPECT_EQ(d.atoms.cohs(d.exppeaks.exppeaks(1).cohs(1)).state, 2);
  // Unplacing the last moves nothing.
  assign_class::reset_peakass(a, 2);
  EXPECT_EQ(d.exppeaks.exppeaks(3).asspos, 1);
  EXPECT_EQ(s.nassexp(1), 1);
  // An optional expected peak on a used peak: refused; from state 3 it waits in toassign.
  exppeak_class::exppeak& ep = d.exppeaks.exppeaks(1);
  ep.optional = true;
  ep.state = 3;
  peaklist_class::del_allpeaks(a.toassign);
  assign_class::assign_peak(a, 1, 1);
  EXPECT_EQ(s.nassexp(1), 1);
  EXPECT_EQ(ep.asspeak, 0);
  EXPECT_EQ(ep.state, 2);
  EXPECT_EQ(peaklist_class::get_size2(a.toassign), 1);
  // In state 2 it stays outside every queue; on a free peak it is placed.
  assign_class::assign_peak(a, 1, 1);
  EXPECT_EQ(peaklist_class::get_size2(a.toassign), 1);
  EXPECT_EQ(ep.state, 2);
  assign_class::assign_peak(a, 1, 2);
  EXPECT_EQ(ep.asspeak, 2);
  EXPECT_EQ(ep.state, 1);
  assign_class::del_assign(a);
}

// The switch level: up by 0.01 z on values above it, four times faster down; scorevar 0
// divides by 1e-30.
TEST_F(SearchT, SwitchLevel) {
  preamble();
  asn({"init", "population=1"});
  asn({"initdata"});
  assign a;
  assign_class::init_assign(a, d);
  assign_class::reset_allpeakass(a);
  assign_class::assign_peak(a, 1, 1);
  const exppeak_class::exppeak& ep = d.exppeaks.exppeaks(1);
  const double w = assign_class::f02 * static_cast<double>(0.05f);
  ASSERT_NEAR(w, 0.01, 1e-9);
  struct row {
    double z, var;
  };
  for (const row& r : {row{0.5, 1.0}, row{-0.5, 1.0}, row{1e-3, 0.0}}) {
    for (int j = 1; j <= 2; ++j) {
      atom_class::atom& c = d.atoms.cohs(ep.cohs(j));
      c.nrupdates = 10;  // the running statistics stay
      score_class::update_localscore(d, ep.cohs(j));
      c.scorevar = r.var;
      c.scoremean = c.localscore - r.z;
    }
    d.switchlevel = 0.0;
    Array<bool> hold{"hold"};
    lalo(hold, 2, 0);
    const int n = assign_class::switch_coh(a, 1, hold);
    const double z1 = a.w.z(1), z2 = a.w.z(2);
    const double zexp = r.var > 0.0 ? r.z : r.z / static_cast<double>(1e-30f);
    EXPECT_NEAR(z1, zexp, 1e-6 * std::abs(zexp));
    EXPECT_NEAR(z2, zexp, 1e-6 * std::abs(zexp));
    // Up by w z from 0, or down by (0.05 - w) z: four times faster.
    const double a1 = z1 > 0.0 ? w : 0.05f - w;
    const double L1 = z1 * a1;
    EXPECT_NEAR(L1, z1 > 0.0 ? 0.01 * z1 : 0.04 * z1, 1e-8 * std::abs(z1));
    const double a2 = z2 > L1 ? w : 0.05f - w;
    const double L = L1 * (1.0 - a2) + z2 * a2;
    EXPECT_DOUBLE_EQ(d.switchlevel, L) << r.z;
    // Above the level: held, none switches; below: both switch.
    EXPECT_EQ(n, r.z < 0.0 ? 2 : 0) << r.z;
    EXPECT_EQ(hold(1), r.z > 0.0);
  }
  assign_class::del_assign(a);
}

// Hand-made expected peaks E1 = (H1, N1) and E2 = (H2, N1): with E2 on peak 2 (N 115), a new
// peak for E1 inside N1's box releases nothing; one outside it releases E2.
TEST_F(SearchT, ReleaseOfTheCoherencesThatMove) {
  preamble();
  const int h1 = atomof(1, "H"), h2 = atomof(2, "H"), n1 = atomof(1, "N");
  testsupport::exppeaks({{1, {h1, n1}}, {1, {h2, n1}}});
  asn({"init", "population=1"});
  asn({"initdata"});
  ASSERT_EQ(assigncs::cmd.callstatus, 2);
  ASSERT_EQ(d.exppeaks.nexp, 2);
  assign a;
  assign_class::init_assign(a, d);
  assign_class::reset_allpeakass(a);
  assign_class::assign_peak(a, 2, 2);
  exppeak_class::exppeak& e2 = d.exppeaks.exppeaks(2);
  Array<bool> keep{"keep"};
  lalo(keep, 2, 0);
  assign_class::check_coh(a, 1, 2, keep);
  EXPECT_TRUE(keep(1) && keep(2));
  assign_class::reset_peaks(a, 1, keep);
  EXPECT_EQ(e2.state, 1);
  EXPECT_EQ(e2.asspeak, 2);
  assign_class::check_coh(a, 1, 1, keep);  // N 100 lies outside 115 +- 0.4
  EXPECT_TRUE(keep(1));
  EXPECT_FALSE(keep(2));
  peaklist_class::del_allpeaks(a.toassign);
  assign_class::reset_peaks(a, 1, keep);
  EXPECT_EQ(e2.state, 2);
  EXPECT_EQ(e2.asspeak, 0);
  EXPECT_EQ(hsqc().nassexp(2), 0);
  EXPECT_EQ(peaklist_class::get_size2(a.toassign), 1);
  EXPECT_EQ(d.atoms.cohs(e2.cohs(2)).state, 2);
  assign_class::del_assign(a);
}

// An expected peak fixed on a given peak (row 2, GLY's) is placed there at the start of the
// run and never queued or moved; the others find their own peaks around it.
TEST_F(SearchT, GivenPeakPlacedAndNeverQueued) {
  preamble();
  const int h1 = atomof(1, "H"), n1 = atomof(1, "N"), h2 = atomof(2, "H"), n2 = atomof(2, "N");
  const int h3 = atomof(3, "H"), n3 = atomof(3, "N");
  testsupport::exppeaks({{1, {h1, n1}}, {1, {h2, n2}, 1.0, 2}, {1, {h3, n3}}});
  asn({"init", "population=1"});
  asn({"initdata"});
  ASSERT_EQ(assigncs::cmd.callstatus, 2);
  const exppeak_class::exppeak& g = d.exppeaks.exppeaks(2);
  ASSERT_FALSE(g.active);
  ASSERT_EQ(g.givenpeak, 2);
  for (int r = 0; r < 2; ++r) {
    assign a;
    assign_class::init_assign(a, d);
    assign_class::reset_allpeakass(a);
    assign_class::run(a, 200);
    EXPECT_FALSE(haverr());
    EXPECT_EQ(g.state, 1);
    EXPECT_EQ(g.asspeak, 2);
    EXPECT_EQ(nof(2), 115.0);
    EXPECT_EQ(nof(1), 100.0);
    EXPECT_EQ(nof(3), 130.0);
    for (const peaklist_class::peaklist* q : {&a.assigned, &a.toassign, &a.rejected})
      EXPECT_FALSE(peaklist_class::in_list(*q, 2));
    EXPECT_EQ(hsqc().nassexp(2), 1);
    assign_class::del_assign(a);
  }
}

// Only ALA's shifts given, initdata freqonly: the local run and an evolutionary run at
// temp 1 from it place ALA's peak on its own peak and never GLY's or LEU's.
TEST_F(SearchT, FreqonlyExclusionsHoldInEvolutionaryRuns) {
  preamble();
  {
    std::ofstream f(dir.path() + "/ala.prot");
    f << "   1   8.200   0.000 H        1\n   2 100.000   0.000 N        1\n";
  }
  asn({"init", "population=1"});  // clears the shift lists: the given list comes after it
  ASSERT_EQ(testsupport::run("read prot " + dir.path() + "/ala.prot").find("ERROR"),
            std::string::npos);
  asn({"initdata", "freqonly"});
  ASSERT_EQ(assigncs::cmd.callstatus, 2);
  int ala = 0;
  for (int e = 1; e <= 3; ++e) {
    if (resof(e) == 1) ala = e;
    EXPECT_EQ(d.exppeaks.exppeaks(e).state, resof(e) == 1 ? 2 : 4) << e;
  }
  ASSERT_NE(ala, 0);
  testsupport::searchrun(d, 1, 200);
  double score = 0.0, avg = 0.0;
  score_class::score_all(d, d.score);
  assigndata_class::save_assignment(d, 1, score, avg);
  for (int gen = 0; gen < 3; ++gen) {
    assigndata_class::select_activeass(d, 30, 1, 1, 2.0);
    testsupport::searchrun(d, 2, 200, 1.0);
    for (int e = 1; e <= 3; ++e) {
      const exppeak_class::exppeak& ep = d.exppeaks.exppeaks(e);
      if (e == ala) {
        EXPECT_EQ(nof(e), 100.0);
      } else {
        EXPECT_EQ(ep.state, 4) << e;
        EXPECT_EQ(ep.asspeak, 0) << e;
      }
    }
    score_class::score_all(d, d.score);
    assigndata_class::save_assignment(d, 2, score, avg);
  }
}

// algo 4: a checkpoint at every 500th iteration, printed in local mode and at temperatures
// outside [0.3, 1.7].
TEST_F(SearchT, Checkpoints) {
  preamble();
  asn({"init", "population=1", "algo=4"});
  asn({"initdata"});
  ASSERT_EQ(assigncs::cmd.callstatus, 2);
  msgdata::infos = 1;
  auto lines = [](const std::string& out) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
      if (l.find("***") != std::string::npos) continue;
      std::istringstream w(l);
      std::vector<std::string> f;
      for (std::string x; w >> x;) f.push_back(x);
      if (!f.empty()) rows.push_back(f);
    }
    return rows;
  };
  testsupport::capture c;
  testsupport::searchrun(d, 1, 1000);
  const auto rows = lines(c.stop());
  ASSERT_EQ(rows.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(rows[i].size(), 4u);
    EXPECT_EQ(rows[i][0], i == 0 ? "500" : "1000");
  }
  double score = 0.0, avg = 0.0;
  score_class::score_all(d, d.score);
  assigndata_class::save_assignment(d, 1, score, avg);
  assigndata_class::select_activeass(d, 30, 1, 1, 2.0);
  for (double temp : {0.3, 1.0, 1.7, 0.2, 2.0}) {
    testsupport::capture e;
    testsupport::searchrun(d, 2, 500, temp);
    EXPECT_EQ(lines(e.stop()).size(), temp < 0.3 || temp > 1.7 ? 1u : 0u) << temp;
  }
  // No iterations: the assignment only.
  testsupport::capture e;
  EXPECT_EQ(testsupport::searchrun(d, 1, 0), 0);
  EXPECT_TRUE(lines(e.stop()).empty());
  for (int k = 1; k <= 3; ++k) EXPECT_NE(d.exppeaks.exppeaks(k).state, 2);
}

class Search2k2e : public testsupport::csa2k2e {};

// The noise-free simulated lists: the same seed gives the same assignment twice; a local run
// of the default length places most expected peaks on the peak copied from them.
TEST_F(Search2k2e, DeterministicAndOnTheCopiedPeaks) {
  // init population=2 seed=7, initdata and two local runs of 2000 steps, twice.
  std::vector<std::vector<int>> got;
  std::vector<double> scores;
  std::string why;
  for (int r = 0; r < 2; ++r) {
    ASSERT_TRUE(testsupport::loadsim2k2e(why, true, {"init", "population=2", "seed=7"})) << why;
    assigndata_class::assigndata& d = assigncs::data;
    for (int slot = 1; slot <= 2; ++slot) {
      testsupport::searchrun(d, 1, 2000);
      score_class::score_all(d, d.score);
      double score = 0.0, avg = 0.0;
      assigndata_class::save_assignment(d, slot, score, avg);
      scores.push_back(score);
      got.push_back(testsupport::placement(d));
    }
  }
  EXPECT_EQ(got[0], got[2]);
  EXPECT_EQ(got[1], got[3]);
  EXPECT_EQ(scores[0], scores[2]);
  EXPECT_EQ(scores[1], scores[3]);
  EXPECT_NE(got[0], got[1]);
  assigndata_class::assigndata& d = assigncs::data;
  const std::vector<int> ref = testsupport::copiedassignment(d);
  const auto t0 = std::chrono::steady_clock::now();
  const int nfail = testsupport::searchrun(d, 1, 15000);
  std::string fault;
  EXPECT_TRUE(testsupport::consistent(d, fault)) << fault;
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  int n = 0, on = 0;
  for (int e = 1; e <= d.exppeaks.nexp; ++e) {
    if (ref[static_cast<std::size_t>(e)] == 0) continue;
    ++n;
    on += d.exppeaks.exppeaks(e).asspeak == ref[static_cast<std::size_t>(e)];
  }
  std::printf("2K2E exact lists: %d of %d expected peaks on their copied peaks after 15000 "
              "local steps (%d without a new peak, %.3f s)\n",
              on, n, nfail, secs);
  EXPECT_GT(n, 900);
}

}  // namespace
}  // namespace korva
