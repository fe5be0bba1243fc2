// The population of solutions of the assignment problem (a slot stored, the choice of
// parents by rank, the best solution, the statistics restarted) and the write-back into the
// central store (peak rows per assigned expected peak, repeated, with a second list, with a
// peak list of no spectrum; the shift lists).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "csassign/asntools.h"
#include "problemfix.h"

namespace korva {
namespace {

using namespace assigndata_class;
using testsupport::atomof;
using testsupport::handpeak;

class PopulationT : public testsupport::problemfix {
 protected:
  // The problem of fixture T with the given shifts, built.
  void built() {
    preamble();
    init();
    read("read prot tiny");
    int state = 0;
    const std::string out = initdata(state);
    ASSERT_EQ(state, 2) << out;
  }
  // Measured peak q of spectrum s takes the expected peaks ids.
  void place(int s, int q, const std::vector<int>& ids) {
    spec_class::spec& sp = data.spectra.spectra(s);
    for (int e : ids) {
      int pos = 0;
      peaklist_class::add_peakend(sp.assexp(q), e, pos);
      sp.nassexp(q) += 1;
      data.exppeaks.exppeaks(e).asspeak = q;
      data.exppeaks.exppeaks(e).asspos = pos;
      data.exppeaks.exppeaks(e).state = 1;
    }
  }
};

TEST_F(PopulationT, SlotStoredInAFreshPopulation) {
  built();
  ASSERT_EQ(data.npop, 100);
  for (int k = 1; k <= data.atoms.ncoh; ++k) data.atoms.cohs(k).score = k;
  for (int r = 1; r <= 3; ++r) data.sequence.score3(r) = 0.5 * r;
  data.exppeaks.exppeaks(3).active = false;
  data.exppeaks.exppeaks(2).asspeak = 3;
  data.score = 12.5;
  double score = 0.0, avg = 0.0;
  save_assignment(data, 1, score, avg);
  EXPECT_EQ(score, 12.5);
  EXPECT_EQ(data.popmean, 0.125);
  EXPECT_EQ(avg, 0.125);
  // Peak 1 holds coherences 1 and 2 (N and H of residue 1), peak 2 coherences 3 and 4.
  EXPECT_EQ(data.popexpscore(1, 1), 3.0);
  EXPECT_EQ(data.popexpscore(2, 1), 7.0);
  EXPECT_EQ(data.popexpscore(3, 1), 0.0);
  EXPECT_EQ(data.popresscore(2, 1), 1.0);
  EXPECT_EQ(data.exppeaks.exppeaks(2).popass(1), 3);
  EXPECT_EQ(data.atoms.cohs(4).popscore(1), 4.0);
  data.score = 7.5;
  save_assignment(data, 2, score, avg);
  EXPECT_EQ(avg, 0.2);
}

TEST_F(PopulationT, BestAndRestartedStatistics) {
  built();
  save_best(data);
  ASSERT_EQ(data.best.extent(1), 3);
  for (int e = 1; e <= 3; ++e) {
    EXPECT_EQ(data.best(e, 1), e);
    EXPECT_EQ(data.best(e, 2), 0);
  }
  data.exppeaks.exppeaks(2).asspeak = 3;
  save_best(data);
  EXPECT_EQ(data.best(2, 2), 3);
  // The statistics start at 0 at every set-up, whatever they held.
  data.resstat1(1) = 5.0;
  data.resstat2(2) = 0.25;
  data.expstat1(3) = 2.0;
  data.expstat2(1) = 1.0;
  data.popscore(1) = 4.0;
  init_populationdata(data, 10);
  EXPECT_EQ(data.npop, 10);
  for (const Array<double>* a :
       {&data.resstat1, &data.resstat2, &data.expstat1, &data.expstat2, &data.popscore})
    for (int i = 1; i <= a->size(); ++i) EXPECT_EQ((*a)(i), 0.0) << a->name() << i;
  EXPECT_EQ(data.resstat1.size(), 3);
  EXPECT_EQ(data.expstat1.size(), 3);
  EXPECT_EQ(data.exppeaks.exppeaks(1).popass.size(), 10);
  EXPECT_EQ(data.atoms.cohs(1).popfreq.size(), 10);
}

TEST(Population, ParentsByRank) {
  assigndata data;
  ralo(data.popscore, 10, 0);
  data.popscore.fill(0.0);
  const double window[] = {1.0, 5.0, 9.0, 2.0, 3.0};  // slots 3..7, the best is slot 5
  for (int i = 0; i < 5; ++i) data.popscore(3 + i) = window[i];
  data.npop = 10;
  select_activeass(data, 4, 3, 7, 2.0, [] { return 0.0; });
  ASSERT_EQ(data.parents.size(), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(data.parents(i), 5);
  select_activeass(data, 2, 3, 7, 2.0, [] { return 0.999999; });
  EXPECT_EQ(data.parents(1), 3);  // the worst
  math_class::set_randseed(3771);
  select_activeass(data, 6, 4, 4, 2.0);
  ASSERT_EQ(data.parents.size(), 6);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(data.parents(i), 4);
  data.parents.release();
}

TEST(Population, RankLaw) {
  // A window of 50 distinct scores in random order; rank m from the top is chosen with
  // probability sqrt(m/50) - sqrt((m-1)/50).
  const int n = 50, draws = 200000;
  assigndata data;
  ralo(data.popscore, n, 0);
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 1);
  std::mt19937 gen(5);
  std::shuffle(order.begin(), order.end(), gen);
  for (int i = 1; i <= n; ++i) data.popscore(i) = order[static_cast<std::size_t>(i - 1)];
  data.npop = n;
  math_class::set_randseed(11);
  select_activeass(data, draws, 1, n, 2.0);
  std::vector<int> count(n + 1, 0);
  for (int i = 1; i <= draws; ++i) {
    const int slot = data.parents(i);
    const int m = n + 1 - static_cast<int>(data.popscore(slot));  // rank from the top
    count[static_cast<std::size_t>(m)] += 1;
  }
  for (int m = 1; m <= n; ++m) {
    const double p = std::sqrt(double(m) / n) - std::sqrt(double(m - 1) / n);
    const double f = double(count[static_cast<std::size_t>(m)]) / draws;
    EXPECT_NEAR(f, p, 5.0 * std::sqrt(p * (1 - p) / draws)) << m;
  }
  EXPECT_NEAR(std::sqrt(1.0 / n), 0.141, 5e-4);
  EXPECT_NEAR(double(count[1]) / draws, 0.141, 0.004);
  EXPECT_NEAR(double(count[n]) / draws, 0.0101, 0.0015);
  data.parents.release();
}

// The central peak rows as a table: list, number, position, atoms, mapped peak, grouping.
struct row {
  int list, number;
  double x, y;
  int a1, a2, map, group;
  bool operator==(const row&) const = default;
};
std::vector<row> table() {
  using namespace korvadata;
  std::vector<row> t;
  for (int i = 1; i <= npeaks; ++i)
    t.push_back({ipkl(i), npk(i), ppm(1, i), ppm(2, i), ipa(1, i), ipa(2, i), ipmap(i), inpk(i)});
  return t;
}

class WritebackT : public PopulationT {
 protected:
  // The problem with ten expected peaks of hsqc: peak k holds H and N of residue
  // (k - 1) mod 3 + 1.
  void tenpeaks() {
    preamble();
    init();
    std::vector<handpeak> peaks;
    for (int k = 1; k <= 10; ++k) {
      const int r = (k - 1) % 3 + 1;
      peaks.push_back({1, {atomof(r, "H"), atomof(r, "N")}});
    }
    testsupport::exppeaks(peaks);
    int state = 0;
    initdata(state);
    ASSERT_EQ(state, 2);
  }
};

TEST_F(WritebackT, RowsPerAssignedExpectedPeak) {
  tenpeaks();
  ASSERT_FALSE(HasFatalFailure());
  place(1, 2, {7, 9});
  set_ipa(data);
  const int h1 = atomof(1, "H"), n1 = atomof(1, "N"), h3 = atomof(3, "H"), n3 = atomof(3, "N");
  const std::vector<row> want = {{1, 1, 8.2, 100.0, 0, 0, 0, 1},
                                 {1, 2, 8.2, 115.0, h1, n1, 7, 2},
                                 {1, 2, 8.2, 115.0, h3, n3, 9, -1},
                                 {1, 3, 8.2, 130.0, 0, 0, 0, 1}};
  EXPECT_EQ(table(), want);
  for (int i = 1; i <= 4; ++i)
    for (int d = 3; d <= 8; ++d) EXPECT_EQ(korvadata::ipa(d, i), 0);
  EXPECT_EQ(data.spectra.spectra(1).peaknr(3), 4);
  // A second write-back gives the same table.
  set_ipa(data);
  EXPECT_EQ(table(), want);
  EXPECT_EQ(korvadata::npeaks, 4);
}

// The volume contributions of the rows of one peak, each a copy of the peak's old row, sum
// to 1; a third alternative of a peak written before shares the peak in thirds.
TEST_F(WritebackT, VolumeContributionsOfAPeakSumTo1) {
  tenpeaks();
  ASSERT_FALSE(HasFatalFailure());
  auto shares = [] {
    std::vector<double> v;
    for (int i = 1; i <= korvadata::npeaks; ++i) v.push_back(korvadata::volcon(i));
    return v;
  };
  place(1, 2, {7, 9});
  set_ipa(data);
  EXPECT_EQ(shares(), (std::vector<double>{1.0, 0.5, 0.5, 1.0}));
  place(1, 2, {4});
  set_ipa(data);
  ASSERT_EQ(korvadata::npeaks, 5);
  EXPECT_EQ(korvadata::inpk(2), 3);
  const double third = 0.5 / 1.5;
  EXPECT_EQ(shares(), (std::vector<double>{1.0, third, third, third, 1.0}));
}

TEST_F(WritebackT, SecondListAndGivenPeaks) {
  preamble();
  read("read peaks hca append");
  ASSERT_FALSE(haverr());
  testsupport::spectrum({"hca", "type=HCA", "append"});
  ASSERT_FALSE(haverr());
  init();
  using spectradata::expik;
  const int n = spectradata::nexp;
  int first2 = 0;
  for (int k = n; k >= 1 && expik(k).list == 2; --k) first2 = k;
  ASSERT_GT(first2, 1);
  ASSERT_GE(n - first2 + 1, 3);
  // The last expected peak of hca is fixed on central row 5, hca's second peak; the one
  // before it names row 2, a peak of hsqc.
  expik(n).peak = 5;
  expik(n - 1).peak = 2;
  int state = 0;
  const std::string out = initdata(state);
  ASSERT_EQ(state, 2) << out;
  const allexppeaks_class::allexppeaks& ep = data.exppeaks;
  EXPECT_EQ(ep.specend(1), first2 - 1);
  EXPECT_EQ(ep.exppeaks(n).givenpeak, 2);
  EXPECT_FALSE(ep.exppeaks(n).active);
  EXPECT_NE(out.find("*** WARNING: Given peak row 2 is no peak of list hca: taken as an "
                     "ordinary expected peak\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(ep.exppeaks(n - 1).givenpeak, 0);
  EXPECT_TRUE(ep.exppeaks(n - 1).active);
  // The given peak on its measured peak and the first hca peak on the other.
  place(2, 2, {n});
  place(2, 1, {first2});
  set_ipa(data);
  ASSERT_EQ(korvadata::npeaks, 5);
  const std::vector<row> t = table();
  auto atoms = [&](int e, int d) {
    return data.atoms.cohs(data.exppeaks.exppeaks(e).cohs(d)).atom_;
  };
  EXPECT_EQ(t[3], (row{2, 1, 1.2, 45.0, atoms(first2, 1), atoms(first2, 2), 1, 1}));
  EXPECT_EQ(t[4], (row{2, 2, 0.8, 45.0, atoms(n, 1), atoms(n, 2), n - (first2 - 1), 1}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t[static_cast<std::size_t>(i)].a1, 0);
}

TEST_F(WritebackT, PeakListOfNoSpectrumSurvives) {
  preamble();
  // noe.peaks: two peaks, read after hsqc; only hsqc has expected peaks.
  const std::filesystem::path noe = std::filesystem::path(dir.path()) / "noe.peaks";
  {
    std::ofstream f(noe);
    f << "# Number of dimensions 2\n#INAME 1 H\n#INAME 2 N\n#SPECTRUM HSQC H N\n"
         "      1   7.100 101.000 1 U   1.000E+05  0.000E+00 e 0     0     0\n"
         "      2   7.300 121.000 1 U   1.000E+05  0.000E+00 e 0     0     0\n";
  }
  read("read peaks " + (std::filesystem::path(dir.path()) / "noe").string() + " append");
  ASSERT_EQ(korvadata::npeaks, 5);
  // Its rows carry atoms as a reader leaves them.
  korvadata::ipa(1, 4) = atomof(1, "H");
  korvadata::ipa(2, 5) = atomof(2, "N");
  const std::vector<row> before = table();
  init();
  int state = 0;
  const std::string out = initdata(state);
  ASSERT_EQ(state, 2) << out;
  EXPECT_FALSE(haverr()) << out;
  for (int q = 1; q <= 3; ++q) place(1, q, {q});
  set_ipa(data);
  std::vector<row> t = table();
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[3], before[3]);
  EXPECT_EQ(t[4], before[4]);
  EXPECT_EQ(t[3].list, 2);
  EXPECT_EQ(t[3].a1, atomof(1, "H"));
  for (int q = 1; q <= 3; ++q) {
    const row& r = t[static_cast<std::size_t>(q - 1)];
    EXPECT_EQ(r.a1, data.atoms.cohs(data.exppeaks.exppeaks(q).cohs(1)).atom_) << q;
    EXPECT_EQ(r.map, q);
    EXPECT_EQ(r.group, 1);
  }
  set_ipa(data);
  EXPECT_EQ(table(), t);
  EXPECT_EQ(korvadata::npkl, 2);
}

TEST_F(WritebackT, ShiftLists) {
  using korvadata::shift;
  preamble();
  read("read peaks hca append");
  testsupport::spectrum({"hca", "type=HCA", "append"});
  init();
  read("read prot tiny");
  int state = 0;
  initdata(state);
  ASSERT_EQ(state, 2);
  ASSERT_GE(shift.extent(2), 2);
  for (int a = 1; a <= shift.extent(1); ++a) shift(a, 2) = 5.5;
  shift(atomof(1, "QB"), 1) = 1.4;  // no coherence: QB is in no expected peak
  const int nc = data.atoms.ncoh;
  for (int k = 1; k <= nc; ++k) data.atoms.cohs(k).freq = k < nc ? 10.0 + k : 999.0;
  allatoms_class::copy_shiftstoppm(data.atoms);
  for (int k = 1; k <= nc; ++k) {
    const int a = data.atoms.cohs(k).atom_;
    EXPECT_EQ(shift(a, 1), k < nc ? 10.0 + k : 999.0) << k;
    EXPECT_EQ(korvadata::iprot(a, 1), k < nc ? a : noprot) << k;
  }
  EXPECT_EQ(shift(atomof(1, "QB"), 1), 999.0);
  EXPECT_EQ(korvadata::iprot(atomof(1, "QB"), 1), noprot);
  for (int a = 1; a <= shift.extent(1); ++a) ASSERT_EQ(shift(a, 2), 5.5) << a;
  // The clearing of init empties every list.
  reset_korvashift();
  for (int l = 1; l <= 2; ++l)
    for (int a = 1; a <= shift.extent(1); ++a) ASSERT_EQ(shift(a, l), 999.0) << a << " " << l;
}

TEST_F(WritebackT, ShiftsOfOneListOnly) {
  built();
  ASSERT_EQ(korvadata::shift.extent(2), 1);
  for (int k = 1; k <= data.atoms.ncoh; ++k) data.atoms.cohs(k).freq = 8.0;
  data.atoms.cohs(data.atoms.cohidx(atomof(1, "N"))).freq = 999.0;
  allatoms_class::copy_shiftstoppm(data.atoms);
  EXPECT_EQ(testsupport::reval("shift(iatom('N 2'),1)"), 8.0);
  EXPECT_EQ(testsupport::reval("shift(iatom('N 1'),1)"), 999.0);
  EXPECT_EQ(testsupport::ieval("nshifts"), 5);
}

}  // namespace
}  // namespace korva
