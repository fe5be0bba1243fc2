// Assignments without a search on fixture T: the expected peaks placed from the given
// frequencies and the best solution replayed (through the freqassign and read actions), and
// the permutation of atom frequencies within residues.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/asntools.h"
#include "base/msgdata.h"
#include "csafix.h"
#include "csaprob.h"
#include "csassign/assigncs.h"
#include "csassign/fromfreq.h"
#include "csassign/register.h"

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

class FromfreqT : public testsupport::csacmd {
 protected:
  // The tiny problem, then into the fresh directory for the files the test writes.
  void problem() {
    tinyproblem();
    if (HasFatalFailure()) return;
    std::filesystem::current_path(dir.path());
  }
  // Whether the assignment search is built (its record then knows its problem).
  static bool searchbuilt() {
    assign_class::assign a;
    msgdata::erflag = false;
    testsupport::capture c;
    assign_class::init_assign(a, assigncs::data);
    (void)c.stop();
    const bool built = a.data != nullptr;
    if (built) assign_class::del_assign(a);
    msgdata::erflag = false;
    return built;
  }
  // The residue of the first coherence of each expected peak and its measured peak.
  static std::vector<std::pair<int, int>> placements() {
    std::vector<std::pair<int, int>> v;
    const assigndata_class::assigndata& d = assigncs::data;
    for (int e = 1; e <= d.exppeaks.nexp; ++e) {
      const exppeak_class::exppeak& x = d.exppeaks.exppeaks(e);
      v.emplace_back(d.atoms.cohs(x.cohs(1)).res, x.asspeak);
    }
    return v;
  }
};

TEST_F(FromfreqT, FrequenciesPlaceEachPeakOnItsResidue) {
  problem();
  if (!searchbuilt()) GTEST_SKIP() << "the assignment search is not built";
  const std::string out = asn({"freqassign"});
  EXPECT_NE(out.find("    assigned from frequencies\n"), std::string::npos) << out;
  EXPECT_FALSE(haverr()) << out;
  EXPECT_EQ(assigncs::cmd.callstatus, 3);
  const std::vector<std::pair<int, int>> want = {{1, 1}, {2, 2}, {3, 3}};
  std::vector<std::pair<int, int>> got = placements();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
  asn({"write", "prot", "ass"});
  const std::string prot = slurp("asn.prot");
  for (const char* f : {"8.200", "100.000", "115.000", "130.000"})
    EXPECT_NE(prot.find(f), std::string::npos) << prot;
  const std::string ass = slurp("asn.txt");
  // The replay gives the same placements and the same file; every peak sits once.
  const std::vector<std::pair<int, int>> before = placements();
  const std::string rd = asn({"read", "assign"});
  EXPECT_NE(rd.find("    assignment from file asn.txt\n"), std::string::npos) << rd;
  EXPECT_EQ(placements(), before);
  const spec_class::spec& s = assigncs::data.spectra.spectra(1);
  for (int k = 1; k <= s.npeaks; ++k) EXPECT_EQ(s.nassexp(k), 1);
  std::filesystem::remove("asn.txt");
  asn({"write", "ass"});
  EXPECT_EQ(slurp("asn.txt"), ass);
}

// The N tolerance of the spectrum widened to 10 ppm, the given N of ALA 95 (box 85..105:
// peak 1 alone), of GLY 107 (box 97..117: peaks 1 and 2, peak 1 nearer) and of LEU 140 (box
// 130..150: peak 3 exactly on its edge). ALA takes peak 1 first, GLY then peak 2, LEU peak 3.
TEST_F(FromfreqT, MostConstrainedFirstAndBoxEdges) {
  problem();
  if (!searchbuilt()) GTEST_SKIP() << "the assignment search is not built";
  assigndata_class::assigndata& d = assigncs::data;
  d.spectra.spectra(1).tol(2) = 10.0;
  const double n[3] = {95.0, 107.0, 140.0};
  for (int r = 1; r <= 3; ++r)
    for (int c = d.sequence.firstcoh(r); c <= d.sequence.lastcoh(r); ++c)
      if (d.atoms.cohs(c).name == "N") d.atoms.cohs(c).assfreq.val = n[r - 1];
  assign_class::assign a;
  assign_class::init_assign(a, d);
  assign_class::assign_fromfreq(a);
  assign_class::del_assign(a);
  std::vector<std::pair<int, int>> got = placements();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}}));
  // Without the given frequency of LEU's N its peak stays waiting.
  for (int c = d.sequence.firstcoh(3); c <= d.sequence.lastcoh(3); ++c)
    if (d.atoms.cohs(c).name == "N") value_class::reset(d.atoms.cohs(c).assfreq);
  assign_class::init_assign(a, d);
  assign_class::assign_fromfreq(a);
  assign_class::del_assign(a);
  for (const auto& [res, peak] : placements()) EXPECT_EQ(peak, res == 3 ? 0 : res);
}

// A given peak is placed by the start state of every assignment; the replay of the best
// solution does not place it a second time.
TEST_F(FromfreqT, ReplayPlacesGivenPeaksOnce) {
  problem();
  if (!searchbuilt()) GTEST_SKIP() << "the assignment search is not built";
  assigndata_class::assigndata& d = assigncs::data;
  int eleu = 0;
  for (int e = 1; e <= d.exppeaks.nexp; ++e)
    if (d.atoms.cohs(d.exppeaks.exppeaks(e).cohs(1)).res == 3) eleu = e;
  ASSERT_NE(eleu, 0);
  d.exppeaks.exppeaks(eleu).givenpeak = 3;  // as the build marks a peak fixed on a row
  d.exppeaks.exppeaks(eleu).active = false;
  asn({"freqassign"});
  ASSERT_EQ(assigncs::cmd.callstatus, 3);
  ASSERT_EQ(d.best(eleu, 2), 3);
  for (int round = 1; round <= 2; ++round) {
    assign_class::assign a;
    assign_class::init_assign(a, d);
    assign_class::rebuild_assignment(a);
    assign_class::del_assign(a);
    const spec_class::spec& s = d.spectra.spectra(1);
    for (int k = 1; k <= s.npeaks; ++k) {
      EXPECT_EQ(s.nassexp(k), 1) << k;
      EXPECT_EQ(peaklist_class::get_size2(s.assexp(k)), 1) << k;
    }
    EXPECT_EQ(d.exppeaks.exppeaks(eleu).asspeak, 3);
  }
  // The frequency of LEU's N counts its peak once.
  for (int c = d.sequence.firstcoh(3); c <= d.sequence.lastcoh(3); ++c)
    if (d.atoms.cohs(c).name == "N") EXPECT_EQ(d.atoms.cohs(c).nrfreq, 1);
}

// ALA's H has a given frequency and no assigned peak: the identity, the only permutation of
// one name, gives it that frequency back and places its peak (not 999.0 and rejected).
TEST_F(FromfreqT, KeepRestoresGivenFrequencies) {
  problem();
  assigndata_class::assigndata& d = assigncs::data;
  int h = 0;
  for (int c = d.sequence.firstcoh(1); c <= d.sequence.lastcoh(1); ++c)
    if (d.atoms.cohs(c).name == "H") h = c;
  ASSERT_NE(h, 0);
  ASSERT_TRUE(d.atoms.cohs(h).assfreq.isset);
  ASSERT_EQ(d.atoms.cohs(h).freq, 999.0);
  assign_class::assign a;
  a.data = &d;
  Array<std::string> names{"names"};
  string_class::split("H", ',', names, 5);
  msgdata::erflag = false;
  testsupport::capture c;
  assign_class::permute_atoms(a, d.sequence.restype(1), names, 1);
  const std::string out = c.stop();
  EXPECT_NE(out.find("    ALA 1 keep\n"), std::string::npos) << out;
  EXPECT_TRUE(d.atoms.cohs(h).assfreq.isset);
  EXPECT_DOUBLE_EQ(d.atoms.cohs(h).assfreq.val, 8.2);
  int e = 0;
  atom_class::start_peakit(d.atoms.cohs(h));
  atom_class::get_nextpeak(d.atoms.cohs(h), e);
  ASSERT_NE(e, 0);
  EXPECT_EQ(d.exppeaks.exppeaks(e).asspeak, 1);
  EXPECT_EQ(d.exppeaks.exppeaks(e).state, 1);
  EXPECT_DOUBLE_EQ(d.atoms.cohs(h).freq, 8.2);
  // Names the residue lacks: nothing to permute.
  Array<std::string> qd{"qd"};
  string_class::split("QD1,QD2", ',', qd, 5);
  testsupport::capture c2;
  assign_class::permute_atoms(a, d.sequence.restype(3), qd, 1);
  const std::string out2 = c2.stop();
  EXPECT_NE(out2.find("    LEU 3 keep\n"), std::string::npos) << out2;
  assign_class::del_assign(a);
}

TEST_F(FromfreqT, PermutationRefusals) {
  problem();
  struct row {
    std::vector<std::string> words;
    std::string error;
  } rows[] = {
      {{"permutation", "residue=LEU", "atoms=A,B,C,D,E,F,G,H,I", "attribute=frequency"},
       "*** ERROR: More than 8 atoms to permute."},
      {{"permutation", "residue=TRP", "atoms=CD1,CD2", "attribute=neighbour"},
       "*** ERROR: Residue \"TRP\" not in sequence."},
  };
  for (const row& r : rows) {
    Array<std::string> w{"w"};
    salo(w, static_cast<int>(r.words.size()), 0);
    for (std::size_t k = 0; k < r.words.size(); ++k) w(static_cast<int>(k) + 1) = r.words[k];
    msgdata::erflag = false;
    setcmd("assigncs");
    testsupport::capture c;
    assigncs::asscs("assigncs", w, w.size());
    const std::string out = c.stop();
    EXPECT_NE(out.find(r.error), std::string::npos) << out;
    EXPECT_EQ(assigncs::cmd.callstatus, 2);
  }
}

}  // namespace
}  // namespace korva
