// The expected peaks of the assignment problem: the build from the spectrum command's
// expected peaks on fixture T (diagonal peaks, invalid atoms, the freqonly rule), the
// equivalence groups, the accessors, and the statistics over the population (report lines,
// "inpop.txt", projection overlaps).
#include "csassign/exppeak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "problemfix.h"

namespace korva {
namespace {

using namespace allexppeaks_class;
using exppeak_class::exppeak;
using testsupport::atomof;
using testsupport::handpeak;

class ExppeaksT : public testsupport::problemfix {
 protected:
  // The initdata build up to the coherences; between them and the expected peaks the test
  // may change the coherences (edit). Returns what the loading of the peaks printed.
  template <class Edit>
  std::string load(const std::vector<handpeak>& peaks, bool& ok, Edit&& edit,
                   bool freqonly = false) {
    testsupport::exppeaks(peaks);
    {
      testsupport::capture quiet;
      reslib_class::init_reslib(data.reslib);
      reslib_class::make_groupid(data.reslib);
      sequence_class::init_sequence(data.sequence, data.reslib);
      ok = true;
      allspectra_class::build_spectra(data.spectra, data.acc, ok);
      assigndata_class::make_coh(data);
      quiet.stop();
    }
    edit();
    msgdata::erflag = false;
    testsupport::capture c;
    assigndata_class::load_exppeaks(data, 0.0, freqonly, ok);
    return c.stop();
  }
  std::string load(const std::vector<handpeak>& peaks, bool& ok) {
    return load(peaks, ok, [] {});
  }
  int coh(int r, const std::string& name) { return data.atoms.cohidx(atomof(r, name)); }
  std::vector<int> peaksof(int c) {
    std::vector<int> ids;
    int e = 0;
    atom_class::atom& x = data.atoms.cohs(c);
    for (atom_class::get_nextpeak(x, e, true); e != 0; atom_class::get_nextpeak(x, e))
      ids.push_back(e);
    return ids;
  }
};

TEST_F(ExppeaksT, DiagonalPeak) {
  preamble();
  init();
  const int h1 = atomof(1, "H"), n1 = atomof(1, "N");
  bool ok = false;
  const std::string out =
      load({{1, {h1, h1}, 0.8}, {1, {h1, n1}, 0.8}}, ok, [&] { data.atoms.cohs(coh(1, "H")).pobs = 0.5; });
  EXPECT_TRUE(ok) << out;
  EXPECT_EQ(out, " \n    Number of exp Peaks: 2\n    2 expected Peaks for list hsqc\n");
  const allexppeaks& ep = data.exppeaks;
  ASSERT_EQ(ep.nexp, 2);
  const exppeak& d = ep.exppeaks(1);
  EXPECT_TRUE(d.diagdim(1));
  EXPECT_TRUE(d.diagdim(2));
  EXPECT_FALSE(ep.exppeaks(2).diagdim(1));
  EXPECT_FALSE(ep.exppeaks(2).diagdim(2));
  EXPECT_DOUBLE_EQ(d.pexist, 0.8 * 0.5 * 0.5);
  EXPECT_EQ(d.pexist0, 0.8);
  EXPECT_DOUBLE_EQ(ep.exppeaks(2).pexist, 0.8 * 0.5);
  // Entered once for the diagonal peak.
  EXPECT_EQ(peaksof(coh(1, "H")), (std::vector<int>{1, 2}));
  EXPECT_EQ(data.atoms.cohs(coh(1, "H")).nrexppeaks, 2);
  EXPECT_EQ(peaksof(coh(1, "N")), (std::vector<int>{2}));
  // The values right after the build.
  EXPECT_EQ(d.state, 2);
  EXPECT_TRUE(d.active);
  EXPECT_EQ(d.equivhead, 1);
  EXPECT_EQ(d.maxequivs, 2);
  EXPECT_EQ(d.firstres, 1);
  EXPECT_EQ(d.resspan, 0);
  EXPECT_EQ(d.cohptr, &data.atoms.cohs);
  EXPECT_EQ(ep.specend(1), 2);
  EXPECT_EQ(ep.listname(1), "hsqc");
  EXPECT_EQ(data.spectra.spectra(1).nexppeaks, 2);
}

TEST_F(ExppeaksT, EquivalenceGroups) {
  preamble();
  init();
  const int h1 = atomof(1, "H"), n1 = atomof(1, "N"), h2 = atomof(2, "H"), n2 = atomof(2, "N"),
            h3 = atomof(3, "H"), n3 = atomof(3, "N");
  // Peaks 4, 7 and 9 hold the same coherences; each other active peak is unlike every
  // other; peak 11 is like 4 but fixed on a measured peak.
  bool ok = false;
  const std::string out = load({{1, {h2, n2}},
                                {1, {h3, n3}},
                                {1, {n1, h1}},
                                {1, {h1, n1}},
                                {1, {n2, h2}},
                                {1, {n3, h3}},
                                {1, {h1, n1}},
                                {1, {h2, n3}},
                                {1, {h1, n1}},
                                {1, {n3, h2}},
                                {1, {h1, n1}, 1.0, 2}},
                               ok);
  ASSERT_TRUE(ok) << out;
  allexppeaks& ep = data.exppeaks;
  make_equivpeaks(ep, data.atoms);
  const exppeak& head = ep.exppeaks(4);
  ASSERT_TRUE(head.equivs);
  const Array<int>& l = *head.equivs;
  ASSERT_GE(l.size(), 5);
  EXPECT_EQ(l.size(), 12);  // the spectrum's 11 peaks and the fill slot
  EXPECT_EQ((std::vector<int>{l(1), l(2), l(3), l(4)}), (std::vector<int>{5, 4, 7, 9}));
  for (int k : {4, 7, 9}) {
    EXPECT_EQ(ep.exppeaks(k).equivhead, 4) << k;
    EXPECT_EQ(ep.exppeaks(k).equivs, head.equivs) << k;
    EXPECT_EQ(ep.exppeaks(k).equivowner, k == 4) << k;
  }
  for (int k : {1, 2, 3, 5, 6, 8, 10, 11}) {
    EXPECT_FALSE(ep.exppeaks(k).equivs) << k;
    EXPECT_EQ(ep.exppeaks(k).equivhead, k) << k;
  }
  EXPECT_FALSE(ep.exppeaks(11).active);
  int n = 0;
  get_nrspecpeaks(ep, 1, n);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(data.spectra.spectra(1).nexppeaks, 10);
  EXPECT_EQ(msgdata::erflag, false);
}

TEST_F(ExppeaksT, AtomWithoutCoherence) {
  preamble();
  init();
  const int h1 = atomof(1, "H"), n1 = atomof(1, "N"), h2 = atomof(2, "H"), n2 = atomof(2, "N");
  bool ok = true;
  // Peak 2's atoms lose their coherences once the coherences are built: CA and CB of
  // residue 1 are in no expected peak.
  const std::string out =
      load({{1, {h1, n1}}, {1, {h2, n2}}, {1, {h2, n2}}}, ok, [&] {
        spectradata::expik(2).atom[0] = atomof(1, "CA");
        spectradata::expik(2).atom[1] = atomof(1, "CB");
      });
  EXPECT_FALSE(ok);
  const std::string err = "*** ERROR: atom selection for expected peaks not valid\n";
  EXPECT_EQ(out, " \n    Number of exp Peaks: 3\n" + err + err + "    3 expected Peaks for list hsqc\n");
  const allexppeaks& ep = data.exppeaks;
  EXPECT_EQ(ep.exppeaks(2).cohs(1), 0);
  EXPECT_EQ(ep.exppeaks(2).cohs(2), 0);
  EXPECT_EQ(ep.exppeaks(3).cohs(1), coh(2, "H"));  // the build went on
  EXPECT_EQ(peaksof(coh(2, "H")), (std::vector<int>{3}));
}

TEST_F(ExppeaksT, FreqonlyExcludesPeaksWithoutShift) {
  preamble();
  init();
  read("read prot tiny");
  const int h1 = atomof(1, "H"), n1 = atomof(1, "N"), h2 = atomof(2, "H"), n2 = atomof(2, "N");
  korvadata::shift(h2, 1) = noshft;
  bool ok = false;
  const std::string out = load({{1, {h1, n1}}, {1, {h2, n2}}}, ok, [] {}, true);
  EXPECT_TRUE(ok);
  EXPECT_EQ(out,
            " \n    Number of exp Peaks: 2\n    Just use peaks with fixed frequency\n"
            "    2 expected Peaks for list hsqc\n");
  const allexppeaks& ep = data.exppeaks;
  EXPECT_EQ(ep.exppeaks(1).state, 2);
  EXPECT_TRUE(ep.exppeaks(1).active);
  EXPECT_EQ(ep.exppeaks(2).state, 4);
  EXPECT_FALSE(ep.exppeaks(2).active);
  EXPECT_EQ(data.spectra.spectra(1).nexppeaks, 1);
}

TEST_F(ExppeaksT, NamesListingAndTwins) {
  preamble("gly", "hca", "HCA");
  init();
  const int ca = atomof(1, "CA"), ha2 = atomof(1, "HA2"), ha3 = atomof(1, "HA3");
  bool ok = false;
  load({{1, {ha2, ca}}, {1, {ha3, ca}}, {1, {ha2, ha3}}}, ok);
  ASSERT_TRUE(ok);
  allexppeaks& ep = data.exppeaks;
  std::string name;
  exppeak_class::get_exppeakname(ep.exppeaks(1), data.atoms.cohs, name, 100);
  EXPECT_EQ(name, " HA2(GLY 1)  CA(GLY 1)");
  exppeak_class::get_exppeakname(ep.exppeaks(1), data.atoms.cohs, name, 8);
  EXPECT_EQ(name, " HA2(GLY");
  std::string line = "x ";
  exppeak_class::print_peak(ep.exppeaks(1), data.atoms.cohs, data.reslib.names, &line);
  EXPECT_EQ(line, "x HA2 (GLY   1) CA (GLY   1) ");
  // HA3 is HA2's stereo twin: peak 2 is the twin of peak 1, and not the other way round
  // for peak 3 (its second dimension holds HA3 against CA).
  EXPECT_TRUE(exppeak_class::twin_peaks(ep.exppeaks(1), ep.exppeaks(2)));
  EXPECT_TRUE(exppeak_class::twin_peaks(ep.exppeaks(2), ep.exppeaks(1)));
  EXPECT_FALSE(exppeak_class::twin_peaks(ep.exppeaks(1), ep.exppeaks(3)));
  // Degenerate candidates: peaks sharing all but one of peak 1's coherences, itself never.
  peaklist_class::peaklist cands;
  for (int k : {1, 2, 3}) peaklist_class::add_peak(cands, k);
  int n = -1;
  get_nrdegen(ep, cands, 1, n);
  EXPECT_EQ(n, 2);  // 2 shares CA, 3 shares HA2
  peaklist_class::del_peaklist(cands);
}

// A container made by hand: n peaks of the given dimensions, all in spectrum 1.
void handmade(allexppeaks& ep, const std::vector<std::vector<int>>& cohs, int nspec = 1) {
  const int n = static_cast<int>(cohs.size());
  init_allexppeaks(ep, n, nspec);
  for (int k = 1; k <= n; ++k) {
    const std::vector<int>& c = cohs[static_cast<std::size_t>(k - 1)];
    exppeak_class::init_exppeak(ep.exppeaks(k), k, 1, 1.0, static_cast<int>(c.size()), 0, nullptr);
    for (int d = 1; d <= static_cast<int>(c.size()); ++d)
      exppeak_class::add_cohtopeak(ep.exppeaks(k), c[static_cast<std::size_t>(d - 1)], d);
  }
}

TEST(Exppeaks, AccessorsAndWalks) {
  allexppeaks ep;
  handmade(ep, {{1, 2}, {3, 4}, {5, 6}, {1, 4}}, 3);
  ep.specend(1) = 2;  // spectrum 2 has no peaks, spectrum 3 holds 3 and 4
  ep.specend(2) = 2;
  for (int k : {3, 4}) ep.exppeaks(k).specid = 3;
  struct {
    int s, first, last;
  } ranges[] = {{1, 1, 2}, {2, 3, 2}, {3, 3, 4}, {4, 1, 0}};
  for (const auto& r : ranges) {
    int f = -1, l = -1;
    get_specpos(ep, r.s, f, l);
    EXPECT_EQ(f, r.first) << r.s;
    EXPECT_EQ(l, r.last) << r.s;
  }
  int p = 1;
  EXPECT_EQ(get_next(ep, &p), &ep.exppeaks(1));
  EXPECT_EQ(p, 2);
  p = 4;
  EXPECT_EQ(get_next(ep, &p), &ep.exppeaks(4));
  EXPECT_EQ(get_next(ep, &p), nullptr);
  start_iteration(ep);
  EXPECT_EQ(get_next(ep), &ep.exppeaks(1));
  EXPECT_EQ(ep.itpos, 1);
  for (int k = 2; k <= 4; ++k) get_next(ep);
  EXPECT_EQ(get_next(ep), nullptr);
  // The walks over every peak start at the first whatever the position, and exhaust it.
  ep.exppeaks(1).pexist = 0.5;
  ep.exppeaks(3).pexist = 0.25;
  start_iteration(ep);
  get_next(ep);
  get_next(ep);
  double total = 0.0;
  Array<double> sums{"sums"};
  count_probs(ep, total, sums);
  EXPECT_EQ(total, 0.5 + 1.0 + 0.25 + 1.0);
  EXPECT_EQ(sums(1), 1.5);
  EXPECT_EQ(sums(2), 0.0);
  EXPECT_EQ(sums(3), 1.25);
  EXPECT_EQ(ep.itpos, 5);
  // Residues of the coherences 5, 5, 3.
  Array<atom_class::atom> cohs{"cohs"};
  alo(cohs, 3, 0);
  cohs(1).res = 5;
  cohs(2).res = 5;
  cohs(3).res = 3;
  exppeak e;
  exppeak_class::init_exppeak(e, 1, 1, 1.0, 3, 0, &cohs);
  for (int d = 1; d <= 3; ++d) exppeak_class::add_cohtopeak(e, d, d);
  exppeak_class::set_connectres(e, cohs);
  EXPECT_EQ(e.firstres, 3);
  EXPECT_EQ(e.resspan, 2);
  EXPECT_TRUE(e.multires);
  Array<int> cls{"cls"};
  ialo(cls, 0, 0);
  exppeak_class::set_bbdistance(e, cls);
  EXPECT_EQ(e.bbdist, -2147483647 - 1);
  exppeak_class::del_exppeak(e);
  del_allexppeaks(ep);
  EXPECT_EQ(ep.nexp, 0);
}

TEST(Exppeaks, PopulationStatisticsAndInpop) {
  testsupport::tempdir dir;
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  allexppeaks ep;
  handmade(ep, {{1, 2}, {3, 3}, {2, 3}});
  ep.exppeaks(3).active = false;
  Array<atom_class::atom> cohs{"cohs"};
  alo(cohs, 3, 0);
  cohs(1).score = 1.0;
  cohs(2).score = 2.0;
  cohs(3).score = 4.0;
  Array<double> v{"v"};
  calc_avgcohmutinf(ep, cohs, v);
  EXPECT_EQ(v(1), 3.0);
  EXPECT_EQ(v(2), 8.0);  // the diagonal coherence counts twice
  EXPECT_EQ(v(3), 0.0);  // inactive
  // No check made: the averages show 0, a kind without choices NaN.
  ep.choicestat(equ, 1) = 4;
  ep.choicestat(equ, 2) = 1;
  ep.choicestat(evol, 1) = 8;
  ep.choicestat(evol, 2) = 2;
  testsupport::capture c;
  eval_solinpop(ep);
  EXPECT_EQ(c.stop(), "Avg perc of match   0.000\nAvg perc of mutation   0.000\n  25.000     4\n");
  EXPECT_EQ(ep.matchsum, 0.0);
  // Two checks of 3 peaks: 3 and 1 correct, 1 newly correct.
  ep.matchsum = 4.0;
  ep.mutsum = 1.0;
  ep.nrchecks = 2;
  testsupport::capture c2;
  eval_solinpop(ep);
  EXPECT_EQ(c2.stop(), "Avg perc of match  66.667\nAvg perc of mutation  16.667\n  25.000     4\n");
  std::ifstream in("inpop.txt");
  std::string l1, l2, l3;
  std::getline(in, l1);
  std::getline(in, l2);
  EXPECT_FALSE(std::getline(in, l3));
  const std::string rest =
      " Evol 25.000       8 EvolBad    NaN       0 Equ 25.000       4 Equ1    NaN       0"
      " EquBad    NaN       0 Sel1    NaN       0 SelBad    NaN       0 Bad1    NaN       0 ";
  EXPECT_EQ(l1, "match  0.000" + rest);
  EXPECT_EQ(l2, "match 66.667" + rest);
  // A new period: counters cleared, correct moves to wascorrect.
  ep.exppeaks(2).correct = true;
  ep.exppeaks(2).firstres = 2;
  Array<int> perres{"perres"};
  ialo(perres, 3, 0);
  perres.fill(7);
  count_solinpopperres(ep, perres);
  EXPECT_EQ((std::vector<int>{perres(1), perres(2), perres(3)}), (std::vector<int>{0, 1, 0}));
  reset_solinpop(ep);
  EXPECT_EQ(ep.choicestat(evol, 1), 0);
  EXPECT_EQ(ep.nrchecks, 0);
  EXPECT_TRUE(ep.exppeaks(2).wascorrect);
  EXPECT_FALSE(ep.exppeaks(2).correct);
  count_solinpopperres(ep, perres);
  EXPECT_EQ((std::vector<int>{perres(1), perres(2), perres(3)}), (std::vector<int>{0, 0, 0}));
  // A file that cannot be opened is reported and the program goes on.
  std::filesystem::remove("inpop.txt");
  std::filesystem::create_directory("inpop.txt");
  testsupport::capture c3;
  eval_solinpop(ep);
  EXPECT_NE(c3.stop().find("*** ERROR: Output file \"inpop.txt\" cannot be opened."),
            std::string::npos);
  msgdata::erflag = false;
  del_allexppeaks(ep);
  std::filesystem::current_path(cwd);
}

TEST(Exppeaks, AssignedPeaksPerSpectrum) {
  // Coherences 1 and 2 sit on their reference frequencies, 3 does not.
  Array<atom_class::atom> cohs{"cohs"};
  alo(cohs, 3, 0);
  for (int k = 1; k <= 3; ++k) {
    atom_class::atom& c = cohs(k);
    c.state = 1;
    c.freq = 8.0;
    c.tol = 0.03;
    atom_class::set_reffreq(c, k < 3 ? 8.02 : 8.2);
  }
  allexppeaks ep;
  handmade(ep, {{1, 2}, {1, 3}, {1, 2}, {2, 1}}, 2);
  ep.specend(1) = 3;
  ep.exppeaks(4).specid = 2;
  for (int k = 1; k <= 4; ++k) {
    exppeak_class::set_cohpointer(ep.exppeaks(k), &cohs);
    ep.exppeaks(k).state = k == 3 ? 2 : 1;  // peak 3 is waiting
  }
  ep.exppeaks(2).resspan = 3;
  ep.exppeaks(4).resspan = 4;
  Array2<int> t{"t"};
  check_peakassspec(ep, t);
  ASSERT_EQ(t.extent(1), 2);
  EXPECT_EQ((std::vector<int>{t(1, 1), t(1, 2), t(1, 3), t(1, 4)}), (std::vector<int>{2, 1, 1, 0}));
  EXPECT_EQ((std::vector<int>{t(2, 1), t(2, 2), t(2, 3), t(2, 4)}), (std::vector<int>{1, 1, 1, 1}));
  int n = 0;
  exppeak_class::cohs_match2(ep.exppeaks(2), n);
  EXPECT_EQ(n, 1);
  del_allexppeaks(ep);
}

TEST(Exppeaks, ProjectionOverlap) {
  // Spectrum 1: peaks 1..3, spectrum 2: peaks 4..6, three dimensions each, with coherence
  // numbers near 5000: keys as one integer would leave 32 bits.
  allexppeaks ep;
  handmade(ep, {{4999, 4998, 7},
                {4999, 4998, 8},
                {4997, 4998, 9},
                {4998, 4999, 4999},
                {4998, 4997, 5},
                {4998, 4999, 4998}},
           2);
  ep.specend(1) = 3;
  for (int k = 4; k <= 6; ++k) ep.exppeaks(k).specid = 2;
  Array<int> specs{"specs"};
  ialo(specs, 2, 0);
  specs(1) = 1;
  specs(2) = 2;
  // Project spectrum 1 on dimensions (1, 2) and spectrum 2 on (2, 1).
  Array2<int> dims{"dims"};
  ialo2(dims, 2, 2, 0, 0);
  dims(1, 1) = 1;
  dims(1, 2) = 2;
  dims(2, 1) = 2;
  dims(2, 2) = 1;
  Array2<int> r{"r"};
  get_intersectionprojection(ep, specs, dims, 5000, r);
  // Keys of 1: (4999, 4998), (4997, 4998); of 2: (4999, 4998), (4997, 4998).
  EXPECT_EQ(r(1, 2), 2);
  EXPECT_EQ(r(1, 1), 2);
  EXPECT_EQ(r(2, 1), 0);
  EXPECT_EQ(r(2, 2), 0);
  // Three dimensions of 9999 coherences: (43, 9497, 7297) and (1, 1, 1) written as one
  // integer in base 10^4 differ by exactly 2^32, so 32-bit keys would merge them.
  handmade(ep, {{1, 1, 1}, {43, 9497, 7297}, {1, 1, 1}});
  ialo(specs, 1, 0);
  ialo2(dims, 1, 3, 0, 0);
  specs(1) = 1;
  for (int j = 1; j <= 3; ++j) dims(1, j) = j;
  get_intersectionprojection(ep, specs, dims, 9999, r);
  EXPECT_EQ(r(1, 1), 2);
  del_allexppeaks(ep);
}

}  // namespace
}  // namespace korva
