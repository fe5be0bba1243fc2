// The evaluation of a chemical-shift assignment on small hand-built problems: the consensus
// frequencies of a population window, the residue pictures and their block layout, the
// share digits, the summary line's label and empty cases, the probability classes, and the
// slot arithmetic of the evolutionary driver.
#include "csassign/evaluation.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "csassign/drivers.h"

namespace korva {
namespace {

using assigndata_class::assigndata;
using exppeak_class::exppeak;
using testsupport::capture;

// Lines printed by f at information level 4, leading blanks removed.
template <class F>
std::vector<std::string> printed(F f) {
  msgdata::infos = msgdata::infof = 4;
  capture c;
  f();
  flushout();
  std::istringstream in(c.stop());
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    const auto p = l.find_first_not_of(' ');
    lines.push_back(p == std::string::npos ? "" : l.substr(p));
  }
  return lines;
}

// A problem of nres residues numbered 1..nres and ncoh coherences with tol 0.03, all of
// residue 1, and one spectrum of 2 dimensions with npeaks measured peaks.
struct problem {
  assigndata data;
  problem(int nres, int ncoh, int npeaks = 0) {
    sequence_class::sequence& seq = data.sequence;
    seq.nres = nres;
    salo(seq.resnum, std::max(nres, 1), 0);
    salo(seq.resname, std::max(nres, 1), 0);
    for (int r = 1; r <= nres; ++r) {
      seq.resnum(r) = std::to_string(r);
      seq.resname(r) = "ALA";
    }
    data.atoms.ncoh = ncoh;
    alo(data.atoms.cohs, std::max(ncoh, 1), 0);
    for (int k = 1; k <= ncoh; ++k) {
      data.atoms.cohs(k).id = k;
      data.atoms.cohs(k).res = 1;
      data.atoms.cohs(k).tol = 0.03;
    }
    data.spectra.nspec = 1;
    alo(data.spectra.spectra, 1, 0);
    spec_class::spec& sp = data.spectra.spectra(1);
    sp.ndim = 2;
    sp.npeaks = npeaks;
    alo(sp.nassexp, std::max(npeaks, 1), 0);
    sp.nassexp.fill(0);
    alo(data.exppeaks.exppeaks, 20, 0);
  }
  // An expected peak of residue r (backbone when bb) on measured peak k (0 none).
  exppeak& peak(int r, bool bb, int k, double pexist = 1.0) {
    exppeak& e = data.exppeaks.exppeaks(++data.exppeaks.nexp);
    e.id = data.exppeaks.nexp;
    e.specid = 1;
    e.firstres = r;
    e.bbdist = bb ? 0 : 2;
    e.pexist = pexist;
    if (k != 0) {
      e.state = 1;
      e.asspeak = k;
      ++data.spectra.spectra(1).nassexp(k);
    }
    return e;
  }
  // The population: npop slots, the window lo..lo + npop/2 - 1 scored.
  void population(int npop, int lo) {
    data.npop = npop;
    data.winlo = lo;
    data.winhi = lo + npop / 2 - 1;
    for (int k = 1; k <= data.atoms.ncoh; ++k) {
      alo(data.atoms.cohs(k).popfreq, npop, 0);
      data.atoms.cohs(k).popfreq.fill(999.0);
    }
  }
};

TEST(Evaluation, ConsensusOfTheWindow) {
  // The largest cluster within tol; its mean.
  const double f1[] = {10.00, 10.01, 10.02, 12.00};
  EXPECT_NEAR(eval_class::popcluster(f1, 4, 0.03), 10.01, 1e-12);
  // Two clusters of two: the one holding the lowest solution number wins.
  const double f2[] = {5.0, 1.0, 5.01, 1.01};
  EXPECT_NEAR(eval_class::popcluster(f2, 4, 0.03), 5.005, 1e-12);
  // A merge that would span more than tol is not made, though the means lie within tol.
  const double f3[] = {1.0, 1.5, 2.0};
  EXPECT_EQ(eval_class::popcluster(f3, 3, 0.75), 1.25);
  // No frequency in the window: 999.0.
  const double f4[] = {999.0, 999.0};
  EXPECT_EQ(eval_class::popcluster(f4, 2, 0.03), 999.0);

  // Over the window of the problem: slots 3..6 of 8.
  problem p(1, 2);
  p.population(8, 3);
  for (int k = 3; k <= 6; ++k) p.data.atoms.cohs(1).popfreq(k) = f1[k - 3];
  p.data.atoms.cohs(1).popfreq(1) = 12.0;  // outside the window
  p.data.atoms.cohs(2).freq = 999.0;
  eval_class::cluster_popfreq(p.data);
  EXPECT_NEAR(p.data.atoms.cohs(1).freq, 10.01, 1e-12);
  EXPECT_EQ(p.data.atoms.cohs(2).freq, 999.0);
}

TEST(Evaluation, FixWeightByStage) {
  problem p(1, 2);
  p.population(4, 1);
  for (int k = 1; k <= 2; ++k) {
    p.data.atoms.cohs(1).popfreq(k) = 8.2 + 0.01 * k;  // agrees within 1.5 tol
    p.data.atoms.cohs(2).popfreq(k) = 8.2 + 0.05 * k;  // does not
  }
  p.data.atoms.cohs(2).fixweight = 0.5;
  eval_class::cluster_freqass(p.data, 5);
  EXPECT_EQ(p.data.atoms.cohs(1).nclust, 1);
  EXPECT_EQ(p.data.atoms.cohs(1).fixweight, 0.0);
  EXPECT_EQ(p.data.atoms.cohs(2).nclust, 2);
  EXPECT_EQ(p.data.atoms.cohs(2).fixweight, 0.0);
  eval_class::cluster_freqass(p.data, 2);
  EXPECT_EQ(p.data.atoms.cohs(1).fixweight, 0.699999988079071);
  // A weight once set is kept while the window agrees.
  eval_class::cluster_freqass(p.data, 8);
  EXPECT_EQ(p.data.atoms.cohs(1).fixweight, 0.699999988079071);
}

TEST(Evaluation, DriverSlots) {
  struct row {
    int j, g, p, lower, upper, child;
    bool start;
  };
  // population=1: g 1, two slots; the window alternates and no solution starts a
  // generation. population=4: solutions 1..4 read 1..4 and fill 5..8, 5..8 the reverse.
  const row rows[] = {{1, 1, 2, 1, 1, 2, false}, {2, 1, 2, 2, 2, 1, false},
                      {3, 1, 2, 1, 1, 2, false}, {1, 4, 8, 1, 4, 5, true},
                      {4, 4, 8, 1, 4, 8, false}, {5, 4, 8, 5, 8, 1, true},
                      {8, 4, 8, 5, 8, 4, false}, {9, 4, 8, 1, 4, 5, true}};
  for (const row& r : rows) {
    int lo = 0, hi = 0;
    assigncs::parentwindow(r.j, r.g, r.p, lo, hi);
    EXPECT_EQ(lo, r.lower) << r.j << " " << r.g;
    EXPECT_EQ(hi, r.upper) << r.j << " " << r.g;
    EXPECT_EQ(assigncs::childslot(r.j, r.g, r.p), r.child) << r.j << " " << r.g;
    EXPECT_EQ(assigncs::generationstart(r.j, r.g), r.start) << r.j << " " << r.g;
  }
  // The generation of eval writeplot: the digits of the output name over gengap.
  EXPECT_EQ(assigncs::evalgeneration("asn", 50), 0);
  EXPECT_EQ(assigncs::evalgeneration("run120b", 50), 2);
  EXPECT_EQ(assigncs::evalgeneration("r1e2", 4), 3);
  EXPECT_EQ(assigncs::evalgeneration("run12", 0), 0);  // eval before any init
}

TEST(Evaluation, DisplaySymbols) {
  // Backbone: c agreeing of n with a reference.
  const struct {
    int c, n;
    char bb, sc;
  } rows[] = {{0, 0, '*', '*'}, {0, 2, '.', ' '}, {1, 2, '-', '\''}, {2, 2, '_', '|'},
              {1, 1, '_', '|'}, {2, 3, '-', '!'}, {1, 0, '-', '*'}};
  for (const auto& r : rows) {
    EXPECT_EQ(eval_class::bbsymbol(r.c, r.n), r.bb) << r.c << " of " << r.n;
    EXPECT_EQ(eval_class::scsymbol(r.c, r.n), r.sc) << r.c << " of " << r.n;
  }
  // Degeneracy classes and their symbols.
  const struct {
    int u, t;
    char bb, sc;
  } shares[] = {{3, 4, '_', '|'}, {1, 4, '-', '\''}, {1, 5, ' ', '\''}, {0, 0, ' ', ' '},
                {1, 10, ' ', ' '}, {4, 10, '-', '!'}, {4, 4, '_', '|'}};
  for (const auto& s : shares) {
    const int k = eval_class::shareclass(s.u, s.t);
    EXPECT_EQ(eval_class::symbol2[k], s.bb) << s.u << " of " << s.t;
    EXPECT_EQ(eval_class::symbol3[k], s.sc) << s.u << " of " << s.t;
  }
}

TEST(Evaluation, GoodPeakDigits) {
  // Residue 1: 2 of 3 backbone peaks alone on their measured peak (one shares its peak,
  // one is not placed); residue 2: its one side-chain peak alone.
  problem p(2, 0, 4);
  p.peak(1, true, 1);
  p.peak(1, true, 2);
  p.peak(1, true, 0);
  p.peak(2, false, 3);
  p.peak(2, true, 4);
  p.peak(2, true, 4);
  Array2<int> digits{"digits"};
  eval_class::count_goodexppeaks(p.data, digits);
  EXPECT_EQ(digits(1, 1), 7);
  EXPECT_EQ(digits(1, 2), 0);
  EXPECT_EQ(digits(2, 1), 0);  // two peaks on one measured peak count in the total only
  EXPECT_EQ(digits(2, 2), 9);
}

TEST(Evaluation, ResidueBlocks) {
  // Every ruler label stands above its residue's symbol; 81 residues make a second block
  // whose ruler is "[" alone and whose rows hold one symbol.
  for (const int nres : {81, 125}) {
    problem p(nres, 0);
    Array<std::string> rows{"rows"};
    salo(rows, 1, 0);
    for (int r = 1; r <= nres; ++r) rows(1) += static_cast<char>('a' + r % 26);
    const std::vector<std::string> out =
        printed([&] { eval_class::print_resblocks(p.data.sequence, rows); });
    ASSERT_EQ(out.size(), 4u) << nres;
    for (int b = 0; b < 2; ++b) {
      const int s = 1 + 80 * b;
      const std::string& ruler = out[2 * b];
      const std::string& row = out[2 * b + 1];
      ASSERT_EQ(ruler[0], '[');
      ASSERT_EQ(row, "[" + rows(1).substr(s - 1, std::min(80, nres - s + 1)));
      std::string expect = "[";
      for (int r = s; r <= std::min(s + 79, nres); ++r)
        if (r % 10 == 0) {
          expect.resize(r - s + 1, ' ');
          expect += std::to_string(r);
        }
      EXPECT_EQ(ruler, expect) << nres << " block " << b + 1;
    }
    if (nres == 81) EXPECT_EQ(out[2], "[");
  }
}

TEST(Evaluation, SummaryLineAndEmptyCases) {
  // No expected peaks: the share of matching peaks is 0, not 0/0.
  problem p(1, 2);
  p.data.refgiven = true;
  p.data.exppeaks.pctmatch = 55.0;
  atom_class::set_reffreq(p.data.atoms.cohs(1), 8.2);
  p.data.atoms.cohs(1).freq = 8.2;
  p.data.atoms.cohs(1).state = 1;
  p.data.atoms.cohs(1).reffreq.isset = true;
  std::vector<std::string> out = printed([&] {
    eval_class::eval_assignment(p.data, nullptr, false, false, "abcdefghijkl");
  });
  EXPECT_EQ(p.data.exppeaks.pctmatch, 0.0);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], "");
  EXPECT_EQ(out[1], "abcdefghij: REF 1 [FREQ 1 [ASN 1 T 1(100.0%) F 0 [INNERRES 0]]] ADDFREQ 0 [ASN 0]");
  EXPECT_EQ(p.data.atoms.cohs(1).evalmark, 'T');
  EXPECT_EQ(p.data.atoms.cohs(2).evalmark, 'N');
  EXPECT_EQ(p.data.nrcorrect, 1);
  // Nothing selected: every count 0 and the percentage 0.0.
  Array<bool> none{"none"};
  lalo(none, 2, 0);
  none.fill(false);
  out = printed([&] { eval_class::eval_assignment(p.data, &none); });
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1], "ALL: REF 0 [FREQ 0 [ T 0(0.0%) F 0 [INNERRES 0]]] ADDFREQ 0 [ASN 0]");
}

TEST(Evaluation, ProbabilityClasses) {
  // pexist 0.05 and 0.1 in class 1, 1.0 and 1.2 in class 10; the class-1 peaks leave the
  // best score and a rejected one waits again, the placed one stays placed. No peak has a
  // reference peak, and the placed ones (of no dimension) count as correct.
  problem p(1, 0, 2);
  p.peak(1, true, 1, 0.05);
  p.peak(1, true, 0, 0.1).state = 3;
  p.peak(1, true, 0, 1.0);
  p.peak(1, true, 2, 1.2);
  const std::vector<std::string> out = printed([&] { eval_class::test_newpexist(p.data); });
  ASSERT_EQ(out.size(), 11u);
  EXPECT_EQ(out[0], "1 2 0 1");
  for (int k = 2; k <= 9; ++k) EXPECT_EQ(out[k - 1], std::to_string(k) + " 0 0 0");
  EXPECT_EQ(out[9], "10 2 0 1");
  EXPECT_EQ(out[10], "1 0.5875");
  const auto& e = p.data.exppeaks.exppeaks;
  EXPECT_FALSE(e(1).pflag);
  EXPECT_EQ(e(1).state, 1);
  EXPECT_FALSE(e(2).pflag);
  EXPECT_EQ(e(2).state, 2);
  EXPECT_TRUE(e(4).pflag);
}

TEST(Evaluation, PeakDeviations) {
  // One HSQC peak placed at (8.23, 115.4) for H and N given at 8.2 and 115.0: one tolerance
  // off in each dimension. Neither coherence has two peak frequencies, so the element lines
  // show 0 with the count 0.
  problem p(1, 2, 1);
  spec_class::spec& sp = p.data.spectra.spectra(1);
  sp.name = "hsqc";
  alo2(sp.freq, 2, 1, 0, 0);
  sp.freq(1, 1) = 8.23;
  sp.freq(2, 1) = 115.4;
  alo(sp.tol, 2, 0);
  sp.tol(1) = 0.03;
  sp.tol(2) = 0.4;
  exppeak& e = p.peak(1, true, 1);
  e.ndim = 2;
  alo(e.cohs, 2, 0);
  e.cohs(1) = 1;
  e.cohs(2) = 2;
  atom_class::atom& h = p.data.atoms.cohs(1);
  atom_class::atom& n = p.data.atoms.cohs(2);
  h.elemkind = 1;
  n.elemkind = 3;
  value_class::set_val(h.assfreq, 8.2);
  value_class::set_val(n.assfreq, 115.0);
  h.devsum = n.devsum = 7.0;
  // Only when the reference shifts are the frequencies.
  EXPECT_TRUE(printed([&] { eval_class::calc_specdeviation(p.data); }).empty());
  EXPECT_EQ(h.devsum, 7.0);
  p.data.refasshifts = true;
  const std::vector<std::string> out =
      printed([&] { eval_class::calc_specdeviation(p.data); });
  const std::vector<std::string> want = {"", "PEAKDEVIATION", "All lists 1.414 hsqc 1.414",
                                         "H 0.000 0", "N 0.000 0"};
  EXPECT_EQ(out, want);
  EXPECT_EQ(h.devsum, 0.0);
}

}  // namespace
}  // namespace korva
