// The reports of an assignment: the histogram bins, the indicator and mark symbols, the
// cluster labels and the connection picture, the peak-list rows, the greedy projection
// matching, the coordinate records, the projection words, and on fixture T the long-range
// row of the peak-list table and the claimant count of the expected-peak listing.
#include "csassign/reports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "csafix.h"
#include "csaprob.h"
#include "csassign/analyze.h"
#include "csassign/assigncs.h"
#include "base/text.h"
#include "csassign/register.h"

namespace korva {
namespace {

using eval_class::mdb;
using testsupport::asn;
using testsupport::run;
using eval_class::mdc;

TEST(Reports, HistogramBins) {
  struct row {
    const char* what;
    int bin, want;
  };
  const row rows[] = {
      {"connect 1.0", mdb(1.0, 20), 20},
      {"connect 0.0", mdb(0.0, 20), 1},
      {"connect 0.5", mdb(0.5, 20), 10},  // 19 x 0.5 + 1 = 10.5
      {"clsize 0", mdb(mdc(0 / 10.0, 3.0), 20), 10},
      {"clsize 29", mdb(mdc(29 / 10.0, 3.0), 20), 19},
      {"clsize 30", mdb(mdc(30 / 10.0, 3.0), 20), 20},
      {"clsize 300", mdb(mdc(300 / 10.0, 3.0), 20), 20},
      {"pscore -5", mdb(mdc(-5.0, 3.0), 20), 1},
      {"local 1.5", mdb(1.5, 20), 20},  // an atom in two dimensions of one expected peak
      {"local 2.0", mdb(2.0, 20), 20},
      {"local -0.2", mdb(-0.2, 20), 1},
  };
  for (const row& r : rows) EXPECT_EQ(r.bin, r.want) << r.what;
  EXPECT_DOUBLE_EQ(mdc(1.5, 3.0), 0.75);
}

TEST(Reports, IndicatorsAndMarks) {
  EXPECT_EQ(eval_class::devindicator(2.0), ' ');  // exactly two spreads: no mark
  EXPECT_EQ(eval_class::devindicator(2.5), '+');
  EXPECT_EQ(eval_class::devindicator(3.0), '+');
  EXPECT_EQ(eval_class::devindicator(3.5), '*');
  EXPECT_EQ(eval_class::degenindicator(50.0f), ' ');
  EXPECT_EQ(eval_class::degenindicator(6.0f / 10.0f * 100.0f), '+');
  EXPECT_EQ(eval_class::degenindicator(10.0f / 10.0f * 100.0f), '*');
  EXPECT_EQ(eval_class::refmark(false, 3), "?");
  EXPECT_EQ(eval_class::refmark(true, 0), "M");
  EXPECT_EQ(eval_class::refmark(true, 9), "E9");
  EXPECT_EQ(eval_class::refmark(true, 10), "E*");
  EXPECT_EQ(assigncs::markbfactor('T'), 4.0);
  EXPECT_EQ(assigncs::markbfactor('M'), 1.0);
  EXPECT_EQ(assigncs::markbfactor('F'), 0.0);
  EXPECT_EQ(assigncs::markbfactor('N'), 2.0);
  EXPECT_EQ(assigncs::markbfactor(' '), 2.0);
}

TEST(Reports, ClusterLabels) {
  using joins = std::vector<std::pair<int, int>>;
  // Joins in either order label the cluster with its smallest member.
  EXPECT_EQ(eval_class::cluster_labels({true, true, true, true}, joins{{3, 2}, {2, 1}}),
            (std::vector<int>{1, 1, 1, 4}));
  EXPECT_EQ(eval_class::cluster_labels({true, true, true, true}, joins{{4, 3}, {2, 1}, {3, 2}}),
            (std::vector<int>{1, 1, 1, 1}));
  // A join with an inactive coherence moves the whole cluster to label 0, which stays.
  EXPECT_EQ(eval_class::cluster_labels({true, true, true, false}, joins{{1, 2}, {2, 3}, {3, 4}}),
            (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(eval_class::cluster_labels({true, true, false, true}, joins{{1, 3}, {4, 1}}),
            (std::vector<int>{0, 2, 0, 0}));
  EXPECT_EQ(eval_class::cluster_labels({true, false}, joins{}), (std::vector<int>{1, 0}));
}

TEST(Reports, ConnectionRows) {
  struct row {
    std::vector<int> label, minsize;
    const char *row1, *row2;
  };
  const row rows[] = {
      {{4, 4, 4}, {2, 5, 9}, ">-<", "+  "},
      {{4, 4, 4, 7, 9, 9}, {5, 5, 5, 1, 4, 20}, ">-<.><", "   ++ "},
      {{0, 3, 0}, {5, 5, 5}, "*.*", "   "},
  };
  for (const row& r : rows) {
    Array<int> label{"label"}, minsize{"minsize"};
    alo(label, static_cast<int>(r.label.size()), 0);
    alo(minsize, static_cast<int>(r.minsize.size()), 0);
    for (int i = 1; i <= label.size(); ++i) label(i) = r.label[i - 1], minsize(i) = r.minsize[i - 1];
    std::string a, b;
    eval_class::connection_rows(label, minsize, a, b);
    EXPECT_EQ(a, r.row1);
    EXPECT_EQ(b, r.row2);
  }
}

TEST(Reports, PeakListRows) {
  eval_class::peakrow w;
  w.name = "hsqc";
  w.e = w.a = w.n = w.b = 3;
  EXPECT_EQ(eval_class::peakrowline(w, false, false, true),
            "hsqc             3     3(100.00%%)      3      3(100.00%%)  1.00");
  eval_class::peakrow v;
  v.name = "a name longer than twelve";
  v.e = 20, v.a = 10, v.m = 5, v.r = 18, v.p = 17, v.n = 16, v.b = 8;
  EXPECT_EQ(eval_class::peakrowline(v, true, true, true),
            "a name longe    20       2       1    10( 50.00%%)     5( 25.00%%)     16      "
            "8( 50.00%%)  1.25");
  v.name = "Longrange";
  EXPECT_EQ(eval_class::peakrowline(v, true, false, false),
            "Longrange       20       2       1    10( 50.00%%)");
  eval_class::peakrow none;  // no peaks at all: the shares are 0
  none.name = "x";
  EXPECT_EQ(eval_class::peakrowline(none, false, false, true),
            "x                0     0(  0.00%%)      0      0(  0.00%%)  0.00");
  // "Path", I3, "(", F4.2, "):", 10 blanks, I5, 10 blanks, F6.2.
  const std::string ten(10, ' ');
  EXPECT_EQ(eval_class::pathline(2, 0.0, 0, 0), "Path   2 (0.00):" + ten + "    0" + ten + "  0.00");
  EXPECT_EQ(eval_class::pathline(1, 0.85, 4, 3), "Path   1 (0.85):" + ten + "    4" + ten + " 75.00");
}

TEST(Reports, ProjectionMatchingByLevels) {
  using cands = std::vector<std::vector<std::pair<int, double>>>;
  // Peak 1's nearer candidate is the only candidate of peak 2, which is matched first.
  EXPECT_EQ(eval_class::match_levels(cands{{{1, 0.1}, {2, 0.5}}, {{1, 0.3}}}),
            (std::vector<int>{2, 1}));
  // Ties go to the first candidate.
  EXPECT_EQ(eval_class::match_levels(cands{{{3, 0.2}, {1, 0.2}, {2, 0.4}}}),
            (std::vector<int>{3}));
  // A level that matched repeats: peak 2 loses its candidate 1 to peak 1 and then has one
  // left, which it takes before peak 3 (two candidates) is seen at level 2.
  EXPECT_EQ(eval_class::match_levels(cands{{{1, 0.5}}, {{1, 0.1}, {2, 0.9}}, {{2, 0.1}, {3, 0.2}}}),
            (std::vector<int>{1, 2, 3}));
  // No candidates: nothing matched.
  EXPECT_EQ(eval_class::match_levels(cands{{}, {}}), (std::vector<int>{0, 0}));
}

TEST(Reports, CoordinateRecord) {
  const double x[3] = {1.5, -2.25, 10.0};
  const std::string r = assigncs::pdbrecord(1, "HD11", "LEU", "12", x, 4.0);
  EXPECT_EQ(r.size(), 66u);
  EXPECT_EQ(r.substr(0, 30), "ATOM      1  HD11LEU A12      ");
  EXPECT_EQ(r.substr(30), "   1.500  -2.250  10.000  1.00  4.00");
}

TEST(Reports, ProjectionWords) {
  auto words = [](std::initializer_list<std::string> w) { return testsupport::wordsof(w); };
  struct row {
    Array<std::string> lists, dims;
    bool ok;
    std::vector<int> table;  // row by row
  };
  row rows[] = {
      {words({"N15", "C13"}), words({"1+2", "1+3"}), true, {1, 2, 1, 3}},
      {words({"N15"}), words({"2+x+0"}), true, {2, -1, 0}},
      {words({"hsqc", "hsqc"}), words({"1+2"}), false, {}},  // a word per list
      {words({"a", "b"}), words({"1+2", "1"}), false, {}},    // unequal pieces
  };
  for (row& r : rows) {
    Array2<int> dims{"dims"};
    msgdata::erflag = false;
    testsupport::capture out;
    const bool ok = assigncs::projection_dims(r.lists, r.dims, dims);
    out.stop();
    EXPECT_EQ(ok, r.ok);
    EXPECT_EQ(haverr(), !r.ok);
    if (!ok) continue;
    std::vector<int> t;
    for (int i = 1; i <= dims.extent(1); ++i)
      for (int j = 1; j <= dims.extent(2); ++j) t.push_back(dims(i, j));
    EXPECT_EQ(t, r.table);
  }
  msgdata::erflag = false;
}

class ReportsT : public testsupport::csafix {
 protected:
  void SetUp() override {
    csafix::SetUp();
    regcsa();
    msgdata::infos = msgdata::infof = 3;
    preamble();
    asn({"init"});
    EXPECT_EQ(run("read prot tiny").find("ERROR"), std::string::npos);
    asn({"initdata"});
    asn({"freqassign"});
  }
  void TearDown() override {
    assigncs::asn_clean();
    csafix::TearDown();
  }
  static std::string statistics() {
    testsupport::capture c;
    eval_class::make_statisticsasspeaks(assigncs::data, "");
    return c.stop();
  }
};

TEST_F(ReportsT, LongRangeRowOnlyWithLongRangePeaks) {
  ASSERT_EQ(assigncs::cmd.callstatus, 3);
  std::string out = statistics();
  EXPECT_EQ(out.find("Longrange"), std::string::npos) << out;
  EXPECT_NE(out.find("    ALL              3     3(100.00%)      3      3(100.00%)  1.00\n"),
            std::string::npos)
      << out;
  assigncs::data.exppeaks.exppeaks(2).resspan = 3;  // residues 1 to 4 apart
  out = statistics();
  EXPECT_NE(out.find("    hsqc             3     3(100.00%)      3      3(100.00%)  1.00\n"
                     "    Longrange        1     1(100.00%)\n"
                     "    ALL              3"),
            std::string::npos)
      << out;
}

TEST_F(ReportsT, ClaimantsCountUpToNine) {
  assigncs::data.spectra.spectra(1).nassexp(1) = 12;
  Array<bool> all{"all"};
  alo(all, korvadata::na, 0);
  all.fill(true);
  testsupport::capture c;
  eval_class::print_exppeaks(assigncs::data, all);
  const std::string out = c.stop();
  EXPECT_NE(out.find("1.00   ?A9\n"), std::string::npos) << out;
  EXPECT_NE(out.find("1.00   ?A1\n"), std::string::npos) << out;
  // A list that no spectrum has: only the empty line.
  Array<std::string> none = testsupport::wordsof({"nolist"});
  testsupport::capture d;
  eval_class::print_exppeaks(assigncs::data, all, &none);
  EXPECT_EQ(d.stop(), " \n");
}

// Columns 6 and 7 of the atom table count the assignment the table shows, whether or not it
// has been scored: after freqassign every atom of T has its one expected peak assigned
// (100 per cent); a second claimant on measured peak 1 makes the peak of its two atoms
// degenerate (100 per cent, indicator 4 '*') and leaves the others at 0.
TEST_F(ReportsT, AtomTableCountsTheAssignmentWithoutScoring) {
  ASSERT_EQ(assigncs::cmd.callstatus, 3);
  assigncs::data.spectra.spectra(1).nassexp(1) = 2;
  testsupport::capture c;
  eval_class::print_atominfo(assigncs::data);
  const std::string out = c.stop();
  // The atom number, indicator 4, columns 6 and 7.
  const std::regex row("\\n    :( +[0-9]+).{42}(.). +([0-9]+) +([0-9]+) +[0-9]+ +[0-9]+ +"
                       "-?[0-9.]+");
  int rows = 0, degen = 0;
  for (std::sregex_iterator m(out.begin(), out.end(), row), end; m != end; ++m) {
    ++rows;
    EXPECT_EQ((*m)[3].str(), "100") << (*m)[0];
    const bool d = (*m)[4].str() == "100";
    degen += d;
    EXPECT_EQ((*m)[4].str(), d ? "100" : "0") << (*m)[0];
    EXPECT_EQ((*m)[2].str(), d ? "*" : " ") << (*m)[0];
  }
  EXPECT_EQ(rows, assigncs::data.atoms.ncoh) << out;
  EXPECT_EQ(degen, 2) << out;
}

}  // namespace
}  // namespace korva

namespace korva {
namespace {

// 2K2E with the shifts of BMRB entry 15702 (reference and given) and its four noise-free
// simulated lists, assigned from the given shifts: analyze with every option runs, its
// peak-list table counts per list the expected peaks placed, and test.pdb holds the atoms of
// the structure at the coordinates of the entry.
class Reports2k2e : public testsupport::csafix {
 protected:
  void SetUp() override {
    csafix::SetUp();
    regcsa();
    msgdata::infos = msgdata::infof = 3;
    std::filesystem::current_path(KORVA_SOURCE_DIR "/tests/data/csa/2k2e");
    ASSERT_EQ(run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR"),
              std::string::npos);
  }
  void TearDown() override {
    assigncs::asn_clean();
    csafix::TearDown();
  }
};

TEST_F(Reports2k2e, AnalyzeAfterFreqassign) {
  const std::string bmrb = "read bmrb " KORVA_SOURCE_DIR "/tests/data/bmrb/bmr15702.str";
  for (const std::string& s :
       {std::string("read pdb " KORVA_SOURCE_DIR "/tests/data/pdb/2k2e_1.pdb unknown=skip"),
        std::string("read peaks N15HSQC.2k2e_exact.peaks"),
        std::string("read peaks HNCO.2k2e_exact.peaks append"),
        std::string("read peaks HNCACB.2k2e_exact.peaks append"),
        std::string("read peaks CBCACONH.2k2e_exact.peaks append")})
    ASSERT_EQ(run(s).find("ERROR"), std::string::npos) << s;
  bool first = true;
  for (const char* t : {"N15HSQC", "HNCO", "HNCACB", "CBCACONH"}) {
    testsupport::spectrum(first ? std::initializer_list<std::string>{t}
                                : std::initializer_list<std::string>{t, "append"});
    ASSERT_FALSE(haverr()) << t;
    first = false;
  }
  asn({"init", "eval"});
  ASSERT_EQ(run(bmrb + " reference").find("ERROR"), std::string::npos);
  ASSERT_EQ(run(bmrb).find("ERROR"), std::string::npos);
  asn({"initdata"});
  asn({"freqassign"});
  asn({"eval"});
  ASSERT_EQ(assigncs::cmd.callstatus, 3);
  std::filesystem::current_path(dir.path());
  const std::string out = asn({"analyze", "distribution", "overlap", "writeass", "atominfo",
                               "peakpaths", "writepdb", "score"});
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out.substr(0, 2000);
  const assigndata_class::assigndata& d = assigncs::data;
  ASSERT_EQ(d.spectra.nspec, 4);
  int placed = 0;
  for (int k = 1; k <= 4; ++k) {
    const std::string& name = d.spectra.spectra(k).name;
    int n = 0, e = 0;
    for (int i = 1; i <= d.exppeaks.nexp; ++i) {
      if (d.exppeaks.exppeaks(i).specid != k) continue;
      ++e;
      n += d.exppeaks.exppeaks(i).state == 1;
    }
    placed += n;
    // The row: name, #Expected, noRef, noPeak, Assigned(...).
    const std::regex row("\n    " + name + " +([0-9]+) +[0-9]+ +[0-9]+ +([0-9]+)\\(");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, row)) << name;
    EXPECT_EQ(std::stoi(m[1]), e) << name;
    EXPECT_EQ(std::stoi(m[2]), n) << name;
  }
  EXPECT_GT(placed, 900);
  // Every record of test.pdb at the coordinates its atom has in the entry.
  std::map<std::string, std::string> entry;  // residue and coordinates: atom name
  {
    std::ifstream in(KORVA_SOURCE_DIR "/tests/data/pdb/2k2e_1.pdb");
    for (std::string l; std::getline(in, l);)
      if (l.rfind("ATOM", 0) == 0 && l.size() >= 54)
        entry[std::string(ltrim(rtrim(l.substr(22, 4)))) + "|" + l.substr(30, 24)] =
            l.substr(12, 4);
  }
  std::ifstream pdb("test.pdb");
  int records = 0, found = 0;
  for (std::string l; std::getline(pdb, l);) {
    ++records;
    EXPECT_EQ(l.size(), 66u);
    // Atom names follow the library's naming, so an atom is found by its residue and place.
    if (entry.count(std::string(ltrim(rtrim(l.substr(22, 4)))) + "|" + l.substr(30, 24))) ++found;
  }
  int atoms = 0;
  for (int a = 1; a <= korvadata::na; ++a)
    atoms += korvadata::iael(a) != 0 && std::abs(korvadata::coo(1, a)) < 1.0e8;
  EXPECT_EQ(records, atoms);
  EXPECT_EQ(found, records);
}

}  // namespace
}  // namespace korva
