// The result files of the assignment on fixture T (the assignment list file read back and
// its refusals, the atom information, expected-peak and correctness files, the reference
// shift table), the write and read actions, and the residue-clash and connectivity analyses
// on problems made by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/asntools.h"
#include "base/numfmt.h"
#include "base/timers.h"
#include "base/msgdata.h"
#include "csafix.h"
#include "csaprob.h"
#include "csassign/assigncs.h"
#include "csassign/connect.h"
#include "csassign/evalops.h"
#include "csassign/register.h"
#include "csassign/writefiles.h"

namespace korva {
namespace {

using testsupport::asn;
using testsupport::run;

std::string slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// Fixture T after init, read prot tiny and initdata, every expected peak on the measured
// peak of its own residue (the peaks lie in residue order), written into a fresh directory.
class ResultsT : public testsupport::csacmd {
 protected:
  void problem() {
    tinyproblem();
    if (HasFatalFailure()) return;
    assigndata_class::assigndata& d = assigncs::data;
    ASSERT_EQ(d.exppeaks.nexp, 3);
    target.assign(4, 0);
    for (int e = 1; e <= 3; ++e)
      target[e] = d.atoms.cohs(d.exppeaks.exppeaks(e).cohs(1)).res;
    testsupport::assignall(d, target);
    assigndata_class::save_best(d);
    std::filesystem::current_path(dir.path());
  }
  std::vector<int> best() const {
    std::vector<int> v;
    const assigndata_class::assigndata& d = assigncs::data;
    for (int i = 1; i <= d.best.extent(1); ++i) v.push_back(d.best(i, 2));
    return v;
  }
  std::vector<int> target;
};

TEST_F(ResultsT, AssignmentFileReadBackAndItsRefusals) {
  problem();
  assigndata_class::assigndata& d = assigncs::data;
  asn({"write", "ass"});
  EXPECT_FALSE(haverr());
  std::string good;
  for (int e = 1; e <= 3; ++e) good += fmti(e, 6) + "  " + fmti(target[e], 6) + "\n";
  ASSERT_EQ(slurp("asn.txt"), good);
  EXPECT_EQ(target[1], 1);  // so the first line reads "     1       1"
  const std::vector<int> before = best();
  bool ok = false;
  writefiles_class::read_ass(d, "asn.txt", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(best(), before);
  // Each of these leaves best as it was; the read action reports it and changes nothing.
  const std::vector<std::string> bad = {
      "     1       1\n     2       2\n",                                        // one less
      good + "     4       1\n",                                                   // one more
      good + "\n",                                                             // empty line
      "     1       1\n     2     abc\n     3       3\n",                        // letters
      "     2       2\n     1       1\n     3       3\n",                        // out of order
      "     1       1\n     2       4\n     3       3\n",                        // peak 4 of 3
      "     1       1\n     2      -1\n     3       3\n",                        // negative
  };
  // A replaced best, so that a failure leaving it "as it was" shows.
  d.best(2, 2) = 0;
  const std::vector<int> kept = best();
  for (const std::string& text : bad) {
    spit("asn.txt", text);
    msgdata::erflag = false;
    writefiles_class::read_ass(d, "asn.txt", ok);
    EXPECT_FALSE(ok) << text;
    EXPECT_EQ(best(), kept) << text;
    const std::string out = asn({"read", "assign"});
    EXPECT_NE(out.find("*** ERROR: assignment and list incompatible"), std::string::npos) << out;
    EXPECT_EQ(best(), kept) << text;
    EXPECT_EQ(assigncs::cmd.callstatus, 2) << text;
    for (int e = 1; e <= 3; ++e) EXPECT_EQ(d.exppeaks.exppeaks(e).asspeak, target[e]);
  }
  // A missing file: its own error and nothing else.
  std::filesystem::remove("asn.txt");
  const std::string out = asn({"read", "assign"});
  EXPECT_NE(out.find("*** ERROR: File not found asn.txt"), std::string::npos) << out;
  EXPECT_EQ(out.find("incompatible"), std::string::npos) << out;
  EXPECT_EQ(assigncs::cmd.callstatus, 2);
  EXPECT_EQ(best(), kept);
  // Without the option assign read does nothing.
  EXPECT_EQ(asn({"read"}), "");
  EXPECT_FALSE(haverr());
}

TEST_F(ResultsT, WriteActionFiles) {
  problem();
  const auto names = [] {
    std::vector<std::string> v;
    for (const auto& f : std::filesystem::directory_iterator(".")) v.push_back(f.path().filename());
    std::sort(v.begin(), v.end());
    return v;
  };
  asn({"write"});
  EXPECT_TRUE(names().empty());  // no options, no files
  asn({"write", "outname=run1", "prot", "ass", "info"});
  EXPECT_FALSE(haverr());
  EXPECT_EQ(names(), (std::vector<std::string>{"run1.prot", "run1.txt", "run1_info.txt"}));
  // The shift list carries the assigned frequencies of the three peaks.
  const std::string prot = slurp("run1.prot");
  for (const char* f : {"8.200", "100.000", "115.000", "130.000"})
    EXPECT_NE(prot.find(f), std::string::npos) << prot;
  // The atom information: (I6, 1X, A4, 2X, I4, 5(1X, F7.2)) with the values of a fresh
  // problem (mean 0.5, variance 0.2, stability 1, no resets, no cluster value).
  const std::vector<std::string> info = lines(slurp("run1_info.txt"));
  const assigndata_class::assigndata& d = assigncs::data;
  ASSERT_EQ(static_cast<int>(info.size()), d.atoms.ncoh);
  const atom_class::atom& c1 = d.atoms.cohs(1);
  std::string name4 = c1.name.substr(0, 4);
  name4.resize(4, ' ');
  EXPECT_EQ(info[0], "     1 " + name4 + "     1    0.50    0.20    1.00    0.00    0.00");
  // A name of 30 characters is kept whole.
  const std::string longname = "results_of_the_final_run_v2_ab";
  ASSERT_EQ(longname.size(), 30u);
  asn({"write", "outname=" + longname, "ass"});
  EXPECT_TRUE(std::filesystem::exists(longname + ".txt"));
}

// The write action writes the assignment list, the atom information and the shift list in
// this order and stops at the first it cannot write: with a directory in the way of one
// name the error names that file, the files before it are written and those after it not.
TEST_F(ResultsT, WriteActionOrderAndItsFirstFailure) {
  problem();
  namespace fs = std::filesystem;
  const std::string files[3] = {"run1.txt", "run1_info.txt", "run1.prot"};
  for (int blocked = 0; blocked < 3; ++blocked) {
    for (const std::string& f : files) fs::remove_all(f);
    fs::create_directory(files[blocked]);
    const std::string out = asn({"write", "outname=run1", "prot", "ass", "info"});
    EXPECT_NE(out.find("*** ERROR: Output file \"" + files[blocked] + "\" cannot be opened."),
              std::string::npos)
        << out;
    for (int k = 0; k < 3; ++k)
      if (k != blocked) EXPECT_EQ(fs::is_regular_file(files[k]), k < blocked) << files[k] << " " << blocked;
    // The atom information's name is printed when that file is reached.
    EXPECT_EQ(out.find(" run1_info.txt\n") != std::string::npos, blocked >= 1) << out;
  }
  for (const std::string& f : files) fs::remove_all(f);
  const std::string out = asn({"write", "outname=run1", "prot", "ass", "info"});
  EXPECT_FALSE(haverr()) << out;
  const std::size_t info = out.find(" run1_info.txt\n");
  ASSERT_NE(info, std::string::npos) << out;
  EXPECT_GT(out.find("Chemical shift list \"run1.prot\" written"), info) << out;
  EXPECT_EQ(lines(slurp("run1.txt")).size(), 3u);
}

// The expected-peak file against the reference shifts (ref.prot: every H at 8.2, the N of
// ALA, GLY, LEU at 100, 115, 130): ALA on its own peak, GLY on LEU's peak, LEU unplaced with
// its reference N moved to 140, where no peak lies. No scoring ran: every score is 0.00.
TEST_F(ResultsT, ExpectedPeaksAgainstTheReference) {
  refproblem("hsqc", "HSQC", "ref", "tiny");
  if (HasFatalFailure()) return;
  assigndata_class::assigndata& d = assigncs::data;
  ASSERT_EQ(d.exppeaks.nexp, 3);
  int of[4] = {0, 0, 0, 0};  // the expected peak of each residue
  for (int e = 1; e <= 3; ++e) of[d.atoms.cohs(d.exppeaks.exppeaks(e).cohs(1)).res] = e;
  std::vector<int> target(4, 0);
  target[of[1]] = 1;
  target[of[2]] = 3;
  testsupport::assignall(d, target);
  for (int c = d.sequence.firstcoh(3); c <= d.sequence.lastcoh(3); ++c)
    if (d.atoms.cohs(c).name == "N") d.atoms.cohs(c).reffreq.val = 140.0;
  std::filesystem::current_path(dir.path());
  writefiles_class::write_exppeaks(d);
  const std::vector<std::string> got = lines(slurp("hsqc.expeaks.asn"));
  const auto name = [&](int e) {
    std::string n;
    exppeak_class::get_exppeakname(d.exppeaks.exppeaks(e), d.atoms.cohs, n, 100);
    return std::string(rtrim(n));
  };
  const auto head = [&](int e) {
    return fmti(e, 5) + " " + name(e) + fmtf(d.exppeaks.exppeaks(e).pexist, 5, 2);
  };
  std::vector<std::string> want(3);
  // Both dimensions match; one peak around the reference; alone on its peak; all match.
  want[of[1] - 1] = head(of[1]) + " (   0.00=    0.00= )     0.00   E1A1   =";
  // H matches, N does not; LEU's expected peak is the reference one of the peak it holds.
  want[of[2] - 1] = head(of[2]) + " (   0.00=    0.00! )     0.00   E1A1   ! " + name(of[3]);
  // Unplaced, no peak around its reference.
  want[of[3] - 1] = head(of[3]) + "   M";
  EXPECT_EQ(got, want);
}

TEST_F(ResultsT, ExpectedPeaksAndCorrectness) {
  problem();
  assigndata_class::assigndata& d = assigncs::data;
  writefiles_class::write_exppeaks(d);
  const std::vector<std::string> ep = lines(slurp("hsqc.expeaks.asn"));
  ASSERT_EQ(ep.size(), 3u);
  for (int k = 1; k <= 3; ++k) {
    std::string name;
    exppeak_class::get_exppeakname(d.exppeaks.exppeaks(k), d.atoms.cohs, name, 100);
    const std::string& l = ep[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(l.substr(0, 6 + name.size()), fmti(k, 5) + " " + name) << l;
    // No reference shifts: "?", the peak alone on its measured peak, no match.
    EXPECT_TRUE(l.size() > 7 && l.substr(l.size() - 7) == "?A1   !") << l;
  }
  d.nrcorrect = 2;
  d.pcorrect = 66.666;
  d.score = 0.5;
  writefiles_class::write_correct(d, 1);
  writefiles_class::write_correct(d, 2, "", 17);
  EXPECT_EQ(slurp("correct.txt"), "   1     2  66.67  0.5000\n   2     2  66.67  0.5000      17\n");
  writefiles_class::write_correct(d, 3, "run");
  EXPECT_EQ(slurp("run_stat_corr.txt"), "   3     2  66.67  0.5000\n");
}

// The driver's evaluation-and-statistics step on its own: the generation is j div gengap,
// 0 before the evolutionary search has set gengap.
TEST_F(ResultsT, CorrectnessStepOfTheDriverOnItsOwn) {
  problem();
  assigndata_class::assigndata& d = assigncs::data;
  assigncs::cmd.filenam = "run";
  assigncs::cmd.starttime = iwall();
  assigncs::cmd.j = 7;
  for (int gap : {2, 0}) {
    assigncs::cmd.gengap = gap;
    testsupport::capture cap;
    assigncs::asn_writecplot();
    cap.stop();
    ASSERT_FALSE(haverr());
  }
  const std::vector<std::string> v = lines(slurp("run_stat_corr.txt"));
  ASSERT_EQ(v.size(), 2u);
  const std::string rest = fmti(d.nrcorrect, 6) + fmtf(d.pcorrect, 7, 2) + fmtf(d.score, 8, 4);
  EXPECT_EQ(v[0].substr(0, 4 + rest.size()), "   3" + rest);
  EXPECT_EQ(v[1].substr(0, 4 + rest.size()), "   0" + rest);
  EXPECT_EQ(v[0].size(), 4 + rest.size() + 8);
  assigncs::cmd.gengap = 0;
  assigncs::cmd.j = 1;
}

TEST_F(ResultsT, ReferenceTable) {
  problem();
  spit("tab.txt", "|1|120.50\n|x1|99.0\n|2|-|-\n\n|0|50.0\n");
  const std::string out = asn({"readtable", "file=tab.txt"});
  EXPECT_NE(out.find("Res:   2 |N    120.500\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Illegal residue number in line 2 of table \"tab.txt\"."),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Res:   3\n"), std::string::npos) << out;  // "-" gives nothing
  EXPECT_EQ(out.find("Res:   1"), std::string::npos) << out;     // after the empty line
  // The shift list: the N of residue 2 at 120.5, the five others without a reference.
  int n999 = 0, nref = 0;
  const assigndata_class::assigndata& d = assigncs::data;
  for (int i = 1; i <= d.atoms.ncoh; ++i) {
    const atom_class::atom& c = d.atoms.cohs(i);
    std::string a4 = c.name.substr(0, 4);
    a4.resize(4, ' ');
    const std::string want = fmti(i, 6) + " " + (c.res == 2 && c.name == "N" ? "120.500" : "999.000") +
                             "  0.000 " + a4 + "  " + std::to_string(c.res) + "\n";
    EXPECT_NE(out.find(want), std::string::npos) << want << out;
    (c.res == 2 && c.name == "N" ? nref : n999) += 1;
  }
  EXPECT_EQ(nref, 1);
  EXPECT_EQ(n999, 5);
  // A missing table.
  const std::string miss = asn({"readtable", "file=none.txt"});
  EXPECT_NE(miss.find("*** ERROR: File not found none.txt"), std::string::npos) << miss;
}

TEST_F(ResultsT, ClashesOfFixtureT) {
  problem();
  testsupport::capture c;
  assigndata_class::find_ambiguous(assigncs::data);
  const std::string out = c.stop();
  EXPECT_NE(out.find("    Residue clashes (at least 4 atoms)\n    1 ALA\n    2 GLY\n    3 LEU\n"),
            std::string::npos)
      << out;
}

// A problem made by hand for the analyses: nres residues of m hydrogens each, all at 8.0 ppm,
// and 1D expected peaks of one spectrum placed on chosen measured peaks.
struct handproblem {
  assigndata_class::assigndata d;
  int m = 0;
  handproblem(int nres, int m_, const std::vector<std::string>& names) : m(m_) {
    sequence_class::sequence& s = d.sequence;
    s.nres = nres;
    alo(s.resnum, nres, 0);
    alo(s.resname, nres, 0);
    alo(s.firstcoh, nres, 0);
    alo(s.lastcoh, nres, 0);
    alo(d.atoms.cohs, nres * m, 0);
    d.atoms.ncoh = nres * m;
    for (int r = 1; r <= nres; ++r) {
      s.resnum(r) = std::to_string(r);
      s.resname(r) = r <= static_cast<int>(names.size()) && !names[r - 1].empty() ? names[r - 1] : "ALA";
      s.firstcoh(r) = (r - 1) * m + 1;
      s.lastcoh(r) = r * m;
      for (int k = 1; k <= m; ++k) {
        atom_class::atom& c = d.atoms.cohs((r - 1) * m + k);
        c.id = (r - 1) * m + k;
        c.res = r;
        c.element = 1;
        c.tol = 0.03;
        c.freq = 8.0;
      }
    }
  }
  int coh(int r, int k) const { return (r - 1) * m + k; }
  // One expected peak per coherence in cohs, placed on peak p.
  void place(const std::vector<int>& cohs, int p, double pexist = 1.0) {
    const int e = ++n;
    alo(d.exppeaks.exppeaks, e, 0);
    d.exppeaks.nexp = e;
    exppeak_class::exppeak& x = d.exppeaks.exppeaks(e);
    x.id = e;
    x.specid = 1;
    x.ndim = static_cast<int>(cohs.size());
    x.asspeak = p;
    x.pexist = pexist;
    x.active = true;
    alo(x.cohs, x.ndim, 0);
    for (int k = 1; k <= x.ndim; ++k) {
      x.cohs(k) = cohs[static_cast<std::size_t>(k - 1)];
      if (k == 1 || x.cohs(k) != x.cohs(1)) atom_class::add_exppeak(d.atoms.cohs(x.cohs(k)), e);
    }
  }
  // Each of the coherences k = 1..count of residues i and j on peaks of their own pair.
  void clash(int i, int j, int count) {
    for (int k = 1; k <= count; ++k) {
      ++peak;
      for (int r : {i, j}) place({coh(r, k)}, peak);
    }
  }
  int n = 0, peak = 0;
};

TEST(Clashes, ReportLineOfThePartsExample) {
  std::vector<std::string> names(90);
  names[11] = "LEU";
  names[44] = "GLY";
  handproblem h(90, 5, names);
  h.clash(12, 45, 5);
  h.clash(11, 44, 1);
  h.clash(13, 46, 1);
  h.clash(12, 80, 4);  // 11/79 and 13/81 clash not
  h.clash(12, 60, 3);  // a count of 3 is not shown
  testsupport::capture c;
  assigndata_class::find_ambiguous(h.d);
  const std::string out = c.stop();
  EXPECT_NE(out.find("\n    12 LEU * 45 GLY (5) | 80 ALA (4)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n    45 GLY * 12 LEU (5)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n    80 ALA | 12 LEU (4)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n    60 ALA\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n    11 ALA\n"), std::string::npos) << out;
}

TEST(Clashes, LongLinesAreCutAtTheBuffer) {
  // Residue 1 clashes four times with each of 60 residues: a line far beyond 300 characters.
  handproblem h(61, 4, {});
  for (int j = 2; j <= 61; ++j) h.clash(1, j, 4);
  testsupport::capture c;
  assigndata_class::find_ambiguous(h.d);
  const std::string out = c.stop();
  const std::size_t at = out.find("\n    1 ALA");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string line = out.substr(at + 5, out.find('\n', at + 1) - at - 5);
  EXPECT_LE(line.size(), 300u) << line;
  EXPECT_GT(line.size(), 250u) << line;
}

TEST(Connectivity, UnambiguousPeaksConnect) {
  handproblem h(1, 5, {});
  atom_class::atom& c1 = h.d.atoms.cohs(1);
  for (int x : {2, 3}) peaklist_class::add_peak(c1.neighbours, x);
  ralo(c1.neighcnt, 2, 0);
  // Coherence 5 is the stereo partner of 3.
  h.d.atoms.cohs(3).twinid = 5;
  h.d.atoms.cohs(5).twinid = 3;
  alo(h.d.spectra.spectra, 1, 0);
  h.d.spectra.nspec = 1;
  spec_class::spec& s = h.d.spectra.spectra(1);
  alo(s.nassexp, 3, 0);
  alo(s.assexp, 3, 0);
  s.nassexp.fill(0);
  auto put = [&](std::vector<int> cohs, int p, double pexist) {
    h.place(cohs, p, pexist);
    int pos = 0;
    peaklist_class::add_peakend(s.assexp(p), h.n, pos);
    h.d.exppeaks.exppeaks(h.n).asspos = pos;
    s.nassexp(p) += 1;
  };
  put({1, 2, 3}, 1, 0.9);
  peaklist_class::peaklist list;
  assigndata_class::find_connneigh(h.d, c1, list);
  EXPECT_EQ(peaklist_class::get_size2(list), 2);
  EXPECT_NEAR(c1.neighcnt(1), 0.3, 1e-12);
  EXPECT_NEAR(c1.neighcnt(2), 0.3, 1e-12);
  // A co-occupant with 3 replaced by its twin 5 keeps the peak unambiguous; one with a
  // coherence of another pattern (4) blocks the whole peak, the agreeing dimensions too.
  put({1, 2, 5}, 1, 0.5);
  peaklist_class::peaklist l2;
  assigndata_class::find_connneigh(h.d, c1, l2);
  EXPECT_NEAR(c1.neighcnt(1), 0.3 + 0.5 / 3, 1e-12);
  put({1, 2, 4}, 1, 0.5);
  peaklist_class::peaklist l3;
  assigndata_class::find_connneigh(h.d, c1, l3);
  EXPECT_EQ(peaklist_class::get_size2(l3), 0);
  EXPECT_EQ(c1.neighcnt(1), 0.0);
  EXPECT_EQ(c1.neighcnt(2), 0.0);
  // Without the condition on the measured peak every placed peak connects, added on top.
  assigndata_class::find_connneigh3(h.d, c1, l3);
  EXPECT_NEAR(c1.neighcnt(1), 0.3 + 0.5 / 3 + 0.5 / 3, 1e-12);
  EXPECT_NEAR(c1.neighcnt(2), 0.3, 1e-12);
  // The shared measured peaks of coherences 1 and 2: three expected peaks each on peak 1.
  int na = 0, nb = 0, nc = 0;
  peaklist_class::peaklist others;
  assigndata_class::get_comass(h.d, c1, h.d.atoms.cohs(2), na, nb, nc, others);
  EXPECT_EQ(na, 3);
  EXPECT_EQ(nb, 3);
  EXPECT_EQ(nc, 3);
  // Further coherences of those peaks among 1's neighbours: 3 (the twin 5 and 4 are none).
  EXPECT_EQ(peaklist_class::get_size2(others), 1);
  EXPECT_EQ(peaklist_class::see_id(others, 1), 3);
}

}  // namespace
}  // namespace korva

namespace korva {
namespace {

using ResultsDeathTest = ResultsT;

// In safe mode a written name with a directory part is fatal before anything is opened.
TEST_F(ResultsDeathTest, SafeModeRefusesNamesOutside) {
  problem();
  std::filesystem::create_directory("sub");
  std::filesystem::current_path("sub");
  asn({"init", "outname=../x"});
  ASSERT_EQ(assigncs::cmd.callstatus, 1);
  const std::string fatal = "\\*\\*\\* FATAL ERROR: Restricted filename with \"\\.\\.\" is illegal\\.";
  for (const char* opt : {"ass", "info"}) {
    EXPECT_DEATH(
        {
          testsupport::stdout_to_stderr();
          msgdata::safe = true;
          msgdata::safdir = "/opt/lib";
          Array<std::string> w = testsupport::wordsof({"write", opt});
          setcmd("assigncs");
          assigncs::asscs("assigncs", w, w.size());
        },
        fatal);
  }
  EXPECT_TRUE(std::filesystem::is_empty("."));
  EXPECT_FALSE(std::filesystem::exists("../x.txt"));
  EXPECT_FALSE(std::filesystem::exists("../x_info.txt"));
}

}  // namespace
}  // namespace korva
