// The score of the chemical-shift assignment on small hand-built problems: the peak and
// frequency terms, the best score, degenerate peaks, the local score with its running
// statistics, the group shares, the population window and the clash lists.
#include "csassign/score.h"
#include "csassign/scoreops.h"
#include "csassign/evalops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "../support/capture.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "csassign/asntools.h"

namespace korva {
namespace {

using assigndata_class::assigndata;
using atom_class::atom;
using exppeak_class::exppeak;

// The scale of a log term for a cut-off of x standard deviations.
double scale(double x) { return 1.0 / -std::log(2.0 * math_class::cdf(-x, 1.0)); }
// One peak or frequency term: the log of the two-sided tail probability of the deviation,
// floored at the single-precision 1e-30, scaled to 1 at zero deviation.
double term(double dev, double sigma, double sc) {
  return std::log(std::max(2.0 * math_class::cdf(-std::abs(dev), sigma),
                           1.0000000031710769e-30)) *
             sc +
         1.0;
}

// A problem of one spectrum of nd dimensions (peaks at the given positions, group 1), the
// coherences (name, atomic number, tol, expected frequency with spread 0.1, residue 1) and
// one spectrum group of weight 1; sw = swf = swp = 1. Expected peaks are added with peak().
struct problem {
  assigndata data;
  explicit problem(int nd, const std::vector<std::vector<double>>& peaks,
                   const std::vector<std::tuple<const char*, int, double, double>>& cohs,
                   int nspec = 1) {
    data.sw = 1.0;
    data.swfnorm = data.swpnorm = scale(1.0);
    data.nspecgroups = 1;
    ralo(data.groupweight, 1, 0);
    data.groupweight(1) = 1.0;
    ralo(data.scoreparts, 6, 0);
    data.spectra.nspec = nspec;
    alo(data.spectra.spectra, nspec, 0);
    for (int s = 1; s <= nspec; ++s) {
      spec_class::spec& sp = data.spectra.spectra(s);
      sp.slot = s;
      sp.name = "sp" + std::to_string(s);
      sp.ndim = nd;
      sp.npeaks = static_cast<int>(peaks.size());
      alo2(sp.freq, nd, sp.npeaks, 0, 0);
      for (int k = 1; k <= sp.npeaks; ++k)
        for (int d = 1; d <= nd; ++d) sp.freq(d, k) = peaks[k - 1][d - 1];
      alo(sp.nassexp, sp.npeaks, 0);
      sp.nassexp.fill(0);
      alo(sp.upl, sp.npeaks, 0);
      sp.upl.fill(0.0);
      alo(sp.assexp, sp.npeaks, 0);
      alo(sp.ncohs, nd, 0);
    }
    data.atoms.ncoh = static_cast<int>(cohs.size());
    alo(data.atoms.cohs, data.atoms.ncoh, 0);
    Array<double> st{"st"};
    ralo(st, 2, 0);
    int i = 0;
    for (const auto& [name, el, tol, f] : cohs) {
      st(1) = f;
      st(2) = 0.1;
      atom& c = data.atoms.cohs(++i);
      atom_class::init_atom(c, i, i, el, name, "ALA", 1, 1, "1", st, 0, 1);
      c.tol = tol;
      atom_class::init_measfspec(c, nspec);
    }
    alo(data.exppeaks.exppeaks, 20, 0);
  }
  // An expected peak of spectrum s with coherence cohs[d] in dimension d, placed on measured
  // peak k (0: not placed); its coherences take the peak's positions as frequencies.
  int peak(const std::vector<int>& cohs, int k, double pexist = 1.0, int s = 1) {
    const int e = ++data.exppeaks.nexp;
    exppeak& ep = data.exppeaks.exppeaks(e);
    ep.id = e;
    ep.specid = s;
    ep.ndim = static_cast<int>(cohs.size());
    ep.pexist = pexist;
    alo(ep.cohs, ep.ndim, 0);
    alo(ep.dimscore, ep.ndim, 0);
    ep.dimscore.fill(0.0);
    for (int d = 1; d <= ep.ndim; ++d) ep.cohs(d) = cohs[d - 1];
    std::vector<int> added;
    for (int c : cohs) {
      if (std::find(added.begin(), added.end(), c) != added.end()) continue;
      added.push_back(c);
      atom_class::add_exppeak(data.atoms.cohs(c), e);
    }
    if (k != 0) {
      spec_class::spec& sp = data.spectra.spectra(s);
      ep.asspeak = k;
      ep.state = 1;
      ++sp.nassexp(k);
      peaklist_class::add_peak(sp.assexp(k), e);
      for (int d = 1; d <= ep.ndim; ++d) atom_class::add_freq(data.atoms.cohs(ep.cohs(d)), sp.freq(d, k), s);
    }
    return e;
  }
  atom& coh(int i) { return data.atoms.cohs(i); }
  // Group shares from the probability sums and the best score, as the set-up makes them.
  void constants() {
    for (int s = 1; s <= data.spectra.nspec; ++s) {
      double sum = 0.0;
      for (int e = 1; e <= data.exppeaks.nexp; ++e)
        if (data.exppeaks.exppeaks(e).specid == s) sum += data.exppeaks.exppeaks(e).pexist;
      data.spectra.spectra(s).pexistsum = sum;
    }
    score_class::calc_cohexppeaksinspec(data);
    score_class::calc_bestass(data);
  }
};

// H (tol 0.03) and N (tol 0.4) of one HSQC peak at exactly their expected frequencies.
problem hsqc() {
  problem p(2, {{8.2, 115.0}}, {{"H", 1, 0.03, 8.2}, {"N", 7, 0.4, 115.0}});
  p.peak({1, 2}, 1);
  p.constants();
  return p;
}

TEST(Score, PerfectMatchScoresOne) {
  problem p = hsqc();
  EXPECT_DOUBLE_EQ(p.data.scorenorm, 4.0);  // 2 sw + one dimension each
  double score = 0.0;
  score_class::score_ass(p.data, score);
  EXPECT_NEAR(score, 1.0, 1e-6);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_NEAR(p.coh(i).score, 2.0, 1e-6);
    EXPECT_NEAR(p.coh(i).peakscore, 1.0, 1e-6);
    EXPECT_NEAR(p.coh(i).freqscore, 1.0, 1e-6);
    EXPECT_EQ(p.coh(i).nass, 1);
    EXPECT_EQ(p.coh(i).ndegen, 0);
    EXPECT_EQ(p.coh(i).nrupdates, 10);
  }
  // The components per coherence: peak terms, frequency term, then assterm, degenloss,
  // connect and the connecting peaks (none here).
  const double parts[6] = {1.0, 1.0, 0.0, 0.0, 0.0, 0.0};
  for (int k = 1; k <= 6; ++k) EXPECT_NEAR(p.data.scoreparts(k), parts[k - 1], 1e-6) << k;
  // The mean atom score under algo 10; a pflag false peak leaves the best score at 2 sw.
  p.data.algo = 10;
  score_class::score_ass(p.data, score);
  EXPECT_NEAR(score, 2.0, 1e-6);
  p.data.exppeaks.exppeaks(1).pflag = false;
  score_class::calc_bestass(p.data);
  EXPECT_DOUBLE_EQ(p.data.scorenorm, 2.0);
}

TEST(Score, SharedMeasuredPeakHalvesThePeakTerms) {
  problem p(2, {{8.2, 115.0}}, {{"H", 1, 0.03, 8.2}, {"N", 7, 0.4, 115.0}, {"H", 1, 0.03, 8.2},
                                 {"N", 7, 0.4, 115.0}});
  p.peak({1, 2}, 1);
  p.peak({3, 4}, 1);
  p.constants();
  double score = 0.0;
  score_class::score_all(p.data, score);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_NEAR(p.coh(i).peakscore, 0.5, 1e-6) << i;
    EXPECT_EQ(p.coh(i).ndegen, 1) << i;
  }
  EXPECT_NEAR(score, (4 * 1.5) / 8.0, 1e-6);
}

TEST(Score, FrequencyTermWeights) {
  // Off by 0.2 from a fixed range of half-width 0.4 (sigma 0.1), or from an expected
  // frequency of spread 0.1: the fixed range counts sw twice, the expected frequency once.
  for (const bool fixed : {true, false}) {
    double f[2];
    for (int k = 0; k < 2; ++k) {
      problem p(1, {{8.4}}, {{"H", 1, 0.03, 8.2}});
      p.peak({1}, 1);
      if (fixed) value_class::init_value(p.coh(1).fixfreq, 8.2, 0.4);
      p.data.sw = k == 0 ? 1.0 : 2.0;
      double score = 0.0;
      score_class::score_ass(p.data, score);
      f[k] = p.coh(1).freqscore;
    }
    EXPECT_NEAR(f[0], term(0.2, 0.1, scale(1.0)), 1e-12);
    EXPECT_NEAR(f[1] / f[0], fixed ? 4.0 : 2.0, 1e-12) << fixed;
  }
}

TEST(Score, CoherenceInTwoDimensionsOfOnePeak) {
  problem p(2, {{8.00, 8.02}}, {{"H", 1, 0.03, 8.01}});
  const int e = p.peak({1, 1}, 1);
  p.coh(1).specfreq(1) = 8.005;  // its mean frequency in the spectrum
  p.constants();
  EXPECT_DOUBLE_EQ(p.data.scorenorm, 3.0);  // sw + two dimensions
  double score = 0.0;
  score_class::score_ass(p.data, score);
  const double t1 = term(0.005, 0.0075, scale(1.0)), t2 = term(0.015, 0.0075, scale(1.0));
  const exppeak& ep = p.data.exppeaks.exppeaks(e);
  EXPECT_NEAR(ep.dimscore(1), t1, 1e-12);
  EXPECT_NEAR(ep.dimscore(2), t1 + t2, 1e-12);
  EXPECT_NEAR(ep.score2, t1 + (t1 + t2), 1e-12);
  EXPECT_NEAR(ep.score, ep.score2, 0.0);
  EXPECT_NEAR(p.coh(1).peakscore, t1 + t2, 1e-12);
}

TEST(Score, PeakTermsOverTheWholeTail) {
  // A peak term at m standard deviations equals the term of the shared distribution
  // function: exactly 0 (where cdf gives 2 - erfcc(0), just below 1), just off 0 (erfcc(0),
  // just above), the centre, around 4.3 (a tail of 2^-16), around 8.3 (where cdf's
  // 2 - (2 - tail) becomes 0 and the floor begins), around 11.5 (the floor of the exact tail)
  // and far out.
  const double sigma = 0.0075;  // a quarter of the tolerance 0.03
  for (const double m : {0.0, 1e-9, 0.3, 1.0, 2.5, 4.2, 4.33, 4.5, 6.0, 8.0, 8.28, 8.3, 9.0,
                         11.5, 11.6, 20.0, 400.0}) {
    problem p(1, {{8.2 + m * sigma}}, {{"H", 1, 0.03, 8.2}});
    p.peak({1}, 1);
    p.coh(1).specfreq(1) = 8.2;
    p.constants();
    double score = 0.0;
    score_class::score_all(p.data, score);
    const double dev = p.data.spectra.spectra(1).freq(1, 1) - 8.2;
    EXPECT_NEAR(p.data.exppeaks.exppeaks(1).dimscore(1), term(dev, sigma, scale(1.0)), 1e-11)
        << m;
    EXPECT_EQ(p.coh(1).peakscore, p.data.exppeaks.exppeaks(1).dimscore(1)) << m;
  }
}

TEST(Score, PeaksAddedAfterAScoringAreScored) {
  // The second peak moves the coherences' frequencies to the mean of both peaks; the next
  // scoring takes both peaks' terms at that mean.
  problem p(2, {{8.2, 115.0}, {8.3, 116.0}}, {{"H", 1, 0.03, 8.2}, {"N", 7, 0.4, 115.0}});
  p.peak({1, 2}, 1);
  p.constants();
  double score = 0.0;
  score_class::score_all(p.data, score);
  EXPECT_EQ(p.coh(1).nass, 1);
  p.peak({1, 2}, 2);
  score_class::score_all(p.data, score);
  const double fm = (8.2 + 8.3) / 2.0;
  for (int i = 1; i <= 2; ++i) EXPECT_EQ(p.coh(i).nass, 2) << i;
  EXPECT_NEAR(p.coh(1).peakscore,
              term(8.2 - fm, 0.0075, scale(1.0)) + term(8.3 - fm, 0.0075, scale(1.0)), 1e-9);
  EXPECT_NEAR(p.data.exppeaks.exppeaks(2).dimscore(1), term(8.3 - fm, 0.0075, scale(1.0)),
              1e-11);
}

TEST(Score, FloorAndLowScoresWarnOnce) {
  // swp = 0.1: a term at the floor is ln(1e-30 single) x 12.04 + 1, about -831; a coherence
  // on both dimensions of a far peak scores below -999, which is only a warning.
  problem p(2, {{9.0, 9.0}, {9.5, 9.5}}, {{"HA", 1, 0.03, 8.0}, {"HB", 1, 0.03, 8.0}});
  p.data.swpnorm = scale(0.1);
  p.peak({1, 1}, 1);
  p.peak({2, 2}, 2);
  p.coh(1).specfreq(1) = 8.0;
  p.coh(2).specfreq(1) = 8.0;
  p.coh(1).freq = p.coh(2).freq = 8.0;
  p.constants();
  const double floor = std::log(1.0000000031710769e-30) * scale(0.1) + 1.0;
  EXPECT_NEAR(floor, -831.0, 1.0);
  msgdata::erflag = false;
  score_class::lowwarned = false;
  testsupport::capture out;
  double score = 0.0;
  score_class::score_all(p.data, score);
  score_class::score_all(p.data, score);
  const std::string text = out.stop();
  EXPECT_NEAR(p.coh(1).peakscore, 2.0 * floor, 1e-9);
  EXPECT_NEAR(p.data.exppeaks.exppeaks(1).dimscore(1), floor, 1e-12);
  EXPECT_LT(p.coh(1).score, -999.0);
  EXPECT_FALSE(haverr());
  std::size_t n = 0;
  for (std::size_t k = text.find("WARNING"); k != std::string::npos; k = text.find("WARNING", k + 1)) ++n;
  EXPECT_EQ(n, 1u) << text;
  EXPECT_TRUE(std::isfinite(score));
}

TEST(Score, RunningStatisticsConstants) {
  problem p = hsqc();
  atom& c = p.coh(1);
  // update_localscore: ten updates with the double 0.8 + 0.02 n, then local only.
  p.data.exppeaks.exppeaks(1).pexist = 1.0;
  score_class::update_localscore(p.data, 1);
  EXPECT_EQ(c.nrupdates, 1);
  EXPECT_NEAR(c.localscore, 1.0, 1e-15);
  const double f = 0.8 + 0.02;
  EXPECT_NEAR(c.scoremean, f * 0.5 + (1.0 - f) * 1.0, 1e-15);
  for (int k = 2; k <= 10; ++k) score_class::update_localscore(p.data, 1);
  const double mean10 = c.scoremean, var10 = c.scorevar;
  p.data.exppeaks.exppeaks(1).pexist = 0.5;
  score_class::update_localscore(p.data, 1);
  EXPECT_EQ(c.nrupdates, 10);
  EXPECT_NEAR(c.localscore, 0.5, 1e-15);
  EXPECT_EQ(c.scoremean, mean10);
  EXPECT_EQ(c.scorevar, var10);
  // score_all at ten updates: the single-precision 0.99, 1 - f = 0.009999990463256836.
  c.localscore = 1.0;
  c.scoremean = 0.0;
  c.scorevar = 0.0;
  c.stability = 0.0;
  c.prevfreq = c.freq;
  c.nrresets = 3;
  double score = 0.0;
  score_class::score_all(p.data, score);
  EXPECT_DOUBLE_EQ(c.scoremean, 0.009999990463256836);
  EXPECT_DOUBLE_EQ(c.stability, 0.009999990463256836);
  EXPECT_DOUBLE_EQ(c.avgresets, 3 * 0.009999990463256836);
  EXPECT_EQ(c.nrresets, 0);
  EXPECT_EQ(c.nrupdates, 10);
}

TEST(Score, LocalScoreDistanceFactor) {
  // The factor exp(-0.5 ((dist - q) / 0.8)^2) for 0 < q < dist only.
  const double d = 4.0;
  struct row {
    double q, factor;
  };
  for (const row& r : {row{0.0, 1.0}, row{-1.0, 1.0}, row{3.0, std::exp(-0.5 * (1.0 / 0.8) * (1.0 / 0.8))},
                       row{4.0, 1.0}, row{5.0, 1.0}}) {
    problem p = hsqc();
    p.data.exppeaks.exppeaks(1).dist = d;
    p.data.spectra.spectra(1).upl(1) = r.q;
    score_class::update_localscore(p.data, 1);
    EXPECT_NEAR(p.coh(1).localscore, r.factor, 1e-12) << r.q;
    EXPECT_TRUE(p.coh(1).localvalid);
  }
  // Ambiguous dimensions share the value; the second placement halves it.
  problem p(2, {{8.2, 115.0}}, {{"H", 1, 0.03, 8.2}, {"N", 7, 0.4, 115.0}, {"H", 1, 0.03, 8.2},
                                 {"N", 7, 0.4, 115.0}});
  p.peak({1, 2}, 1);
  p.peak({3, 4}, 1);
  p.constants();
  exppeak& ep = p.data.exppeaks.exppeaks(1);
  alo(ep.ambig, 2, 0);
  ep.ambig(1) = ep.ambig(2) = true;
  score_class::update_localscore(p.data, 1);
  EXPECT_NEAR(p.coh(1).localscore, 0.5 / 2.0, 1e-12);
  score_class::update_localscore(p.data, 3);
  EXPECT_NEAR(p.coh(3).localscore, 0.5, 1e-12);
}

TEST(Score, GroupShares) {
  // Two spectra in groups 1 (weight 2) and 2 (weight 1): a backbone H, a side-chain HG, a
  // beta carbon (weighted like the backbone) and an HZ without expected peaks.
  problem p(1, {{8.2}}, {{"H", 1, 0.03, 8.2}, {"HG", 1, 0.03, 1.5}, {"CB", 6, 0.4, 40.0},
                         {"HZ", 1, 0.03, 7.0}}, 2);
  p.data.nspecgroups = 2;
  ralo(p.data.groupweight, 2, 0);
  p.data.groupweight(1) = 2.0;
  p.data.groupweight(2) = 1.0;
  p.data.spectra.spectra(2).specgroup = 2;
  p.peak({1}, 0, 1.0, 1);
  p.peak({2}, 0, 0.5, 1);
  p.peak({3}, 0, 0.5, 1);
  p.peak({1}, 0, 0.6, 2);
  p.peak({2}, 0, 0.4, 2);
  p.peak({3}, 0, 0.5, 2);
  p.data.typeweight = 1;
  p.constants();
  // G = 2.0 and 1.5, W = 3: r = w / W / G, shares r / A with A the r-weighted probabilities.
  const double r1 = 2.0 / 3.0 / 2.0, r2 = 1.0 / 3.0 / 1.5;
  const double aH = r1 * 1.0 + r2 * 0.6, aC = (r1 + r2) * 0.5;
  EXPECT_NEAR(p.coh(1).groupshare(1), r1 / aH, 1e-12);
  EXPECT_NEAR(p.coh(1).groupshare(2), r2 / aH, 1e-12);
  EXPECT_NEAR(p.coh(3).groupshare(1), r1 / aC, 1e-12);
  EXPECT_NEAR(p.coh(3).groupshare(2), r2 / aC, 1e-12);
  // The side-chain proton: r = 1 in both groups.
  EXPECT_NEAR(p.coh(2).groupshare(1), 1.0 / 0.9, 1e-12);
  EXPECT_NEAR(p.coh(2).groupshare(2), 1.0 / 0.9, 1e-12);
  EXPECT_NEAR(p.coh(2).sumpexist, 0.9, 1e-12);
  EXPECT_NEAR(p.coh(2).specpexist(2), 0.4, 1e-12);
  EXPECT_EQ(p.coh(4).groupshare(1), 0.0);
  EXPECT_EQ(p.coh(4).sumpexist, 0.0);
  // One group of weight 1: every share is 1 / sumpexist.
  p.data.typeweight = 0;
  p.data.nspecgroups = 1;
  ralo(p.data.groupweight, 1, 0);
  p.data.spectra.spectra(2).specgroup = 1;
  p.constants();
  EXPECT_NEAR(p.coh(1).groupshare(1), 1.0 / 1.6, 1e-12);
  EXPECT_NEAR(p.coh(2).groupshare(1), 1.0 / 0.9, 1e-12);
  EXPECT_NEAR(p.coh(3).groupshare(1), 1.0 / 1.0, 1e-12);
}

TEST(Score, GroupsThatDoNotFitTheSpectraAreRefused) {
  struct row {
    std::vector<int> specgroup;  // empty: none given
    std::vector<double> weight;
    double p3;  // probability of the expected peak of spectrum 3
    const char* error;  // nullptr: accepted
  };
  const row rows[] = {
      {{}, {1.0}, 1.0, nullptr},
      {{1, 1, 2}, {1.0, 1.0}, 1.0, nullptr},
      {{1, 2}, {1.0, 1.0}, 1.0, "No spectrum group given for peak list \"sp3\": specgroup has 2 entries."},
      {{1, 2, 3}, {1.0, 1.0}, 1.0, "Spectrum group 3 of peak list \"sp3\" is not in 1..2."},
      {{1, 1, 2}, {1.0, -1.0}, 1.0, "The spectrum-group weights add up to 0."},
      {{1, 1, 1}, {1.0, 1.0}, 1.0, "Spectrum group 2 has no spectra."},
      {{1, 1, 2}, {1.0, 1.0}, 0.0, "Spectrum group 2 has no expected peaks."},
  };
  for (const row& r : rows) {
    problem p(1, {{8.2}}, {{"H", 1, 0.03, 8.2}}, 3);
    p.data.exppeaks.nspec = 3;
    for (int s = 1; s <= 3; ++s) p.peak({1}, 0, s == 3 ? r.p3 : 1.0, s);
    p.data.nspecgroups = static_cast<int>(r.weight.size());
    ralo(p.data.groupweight, p.data.nspecgroups, 0);
    for (int g = 1; g <= p.data.nspecgroups; ++g) p.data.groupweight(g) = r.weight[g - 1];
    if (!r.specgroup.empty()) {
      ialo(p.data.specgroup, static_cast<int>(r.specgroup.size()), 0);
      for (int s = 1; s <= p.data.specgroup.size(); ++s) p.data.specgroup(s) = r.specgroup[s - 1];
    }
    msgdata::erflag = false;
    testsupport::capture out;
    const bool ok = score_class::check_groups(p.data);
    const std::string text = out.stop();
    EXPECT_EQ(ok, r.error == nullptr) << text;
    EXPECT_EQ(haverr(), r.error != nullptr);
    if (r.error) EXPECT_NE(text.find(std::string("*** ERROR: ") + r.error), std::string::npos) << text;
  }
  msgdata::erflag = false;
}

TEST(Score, PopulationWindow) {
  problem p = hsqc();
  p.data.sequence.nres = 2;
  alo2(p.data.popresscore, 2, 3, 0, 0);
  const double v[2][3] = {{1.0, 3.0, 2.0}, {-1.0, -4.0, 0.5}};
  for (int r = 1; r <= 2; ++r)
    for (int k = 1; k <= 3; ++k) p.data.popresscore(r, k) = v[r - 1][k - 1];
  score_class::score_population(p.data, 1, 3);
  EXPECT_EQ(p.data.resstat1(1), 3.0);
  EXPECT_EQ(p.data.resstat2(1), 1.0);
  EXPECT_EQ(p.data.resstat1(2), 0.5);
  EXPECT_EQ(p.data.resstat2(2), -4.0);
  score_class::score_population(p.data, 2, 2);
  EXPECT_EQ(p.data.resstat1(2), -4.0);
  EXPECT_EQ(p.data.resstat2(2), -4.0);
  score_class::score_population(p.data, 3, 2);
  EXPECT_EQ(p.data.winlo, 3);
  EXPECT_EQ(p.data.winhi, 2);
  EXPECT_EQ(p.data.resstat2(1), std::numeric_limits<double>::max());
  EXPECT_EQ(p.data.resstat1(1), -std::numeric_limits<double>::max());
}

TEST(Score, ClashLists) {
  // Peak 1 carries e1 (1, 2) and e2 (3, 2); peak 2 carries e3 (1, 3) alone; e4 (4, 5) on
  // peak 3 alone.
  problem p(2, {{8.2, 115.0}, {8.3, 116.0}, {8.4, 117.0}},
            {{"H", 1, 0.03, 8.2}, {"N", 7, 0.4, 115.0}, {"H", 1, 0.03, 8.2}, {"H", 1, 0.03, 8.4},
             {"N", 7, 0.4, 117.0}});
  p.peak({1, 2}, 1);
  p.peak({3, 2}, 1);
  p.peak({1, 3}, 2);
  p.peak({4, 5}, 3);
  auto ids = [](const peaklist_class::peaklist& l) {
    std::vector<int> v;
    const peaklist_class::idview w = peaklist_class::get_list_pointer(l);
    for (int i = 1; i <= w.size(); ++i) v.push_back(w(i));
    return v;
  };
  peaklist_class::peaklist list;
  score_class::make_clashlist(p.data, 1, list);
  EXPECT_EQ(ids(list), (std::vector<int>{2, 3, 2, 3}));
  peaklist_class::peaklist only;
  score_class::make_clashlist(p.data, 4, only);
  EXPECT_EQ(ids(only), (std::vector<int>{5}));
  // Residue 1 holds coherences 1..3: themselves and their clash lists, once each.
  p.data.sequence.nres = 2;
  ialo(p.data.sequence.firstcoh, 2, 0);
  ialo(p.data.sequence.lastcoh, 2, 0);
  p.data.sequence.firstcoh(1) = 1;
  p.data.sequence.lastcoh(1) = 3;
  p.data.sequence.firstcoh(2) = 0;
  p.data.sequence.lastcoh(2) = -1;
  peaklist_class::peaklist res;
  peaklist_class::add_peak(res, 9);
  score_class::make_clashlistres(p.data, 1, res);
  EXPECT_EQ(ids(res), (std::vector<int>{1, 2, 3, 9}));
  score_class::make_clashlistres(p.data, 2, res);
  EXPECT_EQ(ids(res), (std::vector<int>{1, 2, 3, 9}));
}

// The mixture, and the rescoring of listed or single coherences against score_ass.
TEST(ScoreOps, MixtureAndRescoringOfListedCoherences) {
  EXPECT_DOUBLE_EQ(score_class::get_pall(1.0, 0.0, 2.0), 0.5);
  EXPECT_DOUBLE_EQ(score_class::get_pall(0.2, 0.6, 4.0), 0.05 + 0.75 * 0.6);
  EXPECT_DOUBLE_EQ(score_class::get_pall(1.0, 0.0, 0.0), 1.0 / 1.001);
  problem p = hsqc();
  double whole = 0.0, listed = 0.0;
  score_class::score_ass(p.data, whole);
  Array<double> parts = p.data.scoreparts;
  for (int i = 1; i <= 2; ++i) p.coh(i).score = p.coh(i).peakscore = p.coh(i).freqscore = 0.0;
  p.data.scoreparts.fill(9.0);
  peaklist_class::peaklist list;
  peaklist_class::add_peak(list, 2);
  peaklist_class::add_peak(list, 1);
  score_class::score_cohlist(p.data, list, listed);
  EXPECT_DOUBLE_EQ(listed, whole);
  for (int k = 1; k <= 5; ++k) EXPECT_DOUBLE_EQ(p.data.scoreparts(k), parts(k)) << k;
  EXPECT_EQ(p.data.scoreparts(6), 0.0);
  EXPECT_NEAR(p.coh(2).score, 2.0, 1e-6);
  // A single coherence is rescored whether it is active or not.
  p.coh(1).hasexppeaks = false;
  p.coh(1).score = 0.0;
  score_class::update_cohscore(p.data, 1);
  EXPECT_NEAR(p.coh(1).score, 2.0, 1e-6);
  p.coh(1).score = 0.0;
  score_class::update_cohscoreweightsglobal(p.data, 1);
  EXPECT_NEAR(p.coh(1).score, 2.0, 1e-6);
  peaklist_class::del_peaklist(list);
}

TEST(ScoreOps, CorrelationOfEveryThousandPairs) {
  testsupport::capture cap;
  for (int k = 1; k <= 1001; ++k) score_class::corr_score(k, 2.0 * k + 1.0);
  for (int k = 1; k <= 1001; ++k) score_class::corr_score(k % 7, -(k % 7));
  EXPECT_EQ(cap.stop(), "CORR   1.000\nCORR  -1.000\n");
}

TEST(ScoreOps, DeviationHistogramFile) {
  const auto old = std::filesystem::current_path();
  const auto dir = std::filesystem::temp_directory_path() / "korva_plotdev";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  auto lines = [] {
    std::ifstream f("plotdev.txt");
    std::vector<std::string> v;
    for (std::string l; std::getline(f, l);) v.push_back(l);
    return v;
  };
  score_class::write_plotdata({1, 2, 3, 4, 0, 0, 0, 0, 0, 0});
  std::vector<std::string> v = lines();
  ASSERT_EQ(v.size(), 10u);
  EXPECT_EQ(v[0], "    1    1   10");
  EXPECT_EQ(v[3], "    4    4   40");
  EXPECT_EQ(v[9], "   10    0    0");
  score_class::write_plotdata({});
  v = lines();
  ASSERT_EQ(v.size(), 10u);
  EXPECT_EQ(v[2], "    3    0    0");
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(haverr());
}

// The table of one residue: N is no backbone coherence here, so bb counts H alone; the
// HSQC peak lies in the residue.
TEST(ScoreOps, PerResidueTable) {
  problem p = hsqc();
  p.coh(1).bbclass = 0;
  p.coh(2).bbclass = 1;
  p.data.exppeaks.exppeaks(1).firstres = 1;
  double score = 0.0;
  score_class::score_ass(p.data, score);
  p.data.sequence.nres = 1;
  salo(p.data.sequence.resname, 1, 0);
  p.data.sequence.resname(1) = "ALA";
  testsupport::capture cap;
  score_class::print_scoreperres(p.data);
  EXPECT_EQ(cap.stop(),
            "allAtoms, BB atoms, peakinnerRes, connectingPeak\n"
            "  1 ALA         4.00     2.00     0.00     2.00     0.00\n"
            "Connect 0.000 Inner 2.000\n"
            "Ass    0.000\n"
            "Dev    1.000\n"
            "Freq    1.000\n"
            "Lost by degen    0.000\n"
            "Connect    0.000\n"
            "Connect Peaks    0.000\n");
}

// The small evaluation reports on the HSQC problem with reference shifts.
TEST(EvalOps, AssignedPeaksConvergenceAndUnassignedAtoms) {
  problem p = hsqc();
  p.data.sequence.nres = 1;
  salo(p.data.sequence.resname, 1, 0);
  salo(p.data.sequence.resnum, 1, 0);
  p.data.sequence.resname(1) = "ALA";
  p.data.sequence.resnum(1) = "1";
  p.data.exppeaks.pctmatch = 50.0;
  msgdata::infos = msgdata::infof = 3;
  testsupport::capture a;
  eval_class::eval_asspeaks(p.data);
  // An empty line of the line buffer is one blank.
  EXPECT_EQ(a.stop(), " \n    PEAKS: ASS 100.000 MATCH 50.000\n \n");

  p.data.evalref = p.data.refasshifts = true;
  p.coh(1).bbclass = p.coh(2).bbclass = 0;
  p.coh(1).fixweight = 0.95;
  p.coh(2).fixweight = 0.15;
  atom_class::set_reffreq(p.coh(1), 8.2);
  atom_class::set_reffreq(p.coh(2), 100.0);
  testsupport::capture c;
  eval_class::eval_converge(p.data);
  EXPECT_EQ(c.stop(), "1     1 100.000\n2     0   0.000\n3     0   0.000\n4     1   0.000\n"
                      "5     0   0.000\n");

  // H has its assigned frequency; N loses it.
  p.coh(2).state = 2;
  testsupport::capture u;
  eval_class::print_unassignedatoms(p.data);
  EXPECT_EQ(u.stop(), " \n    UNASSIGNED ATOMS\n    ALA 1 N\n");
}

}  // namespace
}  // namespace korva
