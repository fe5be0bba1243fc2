// Secondary structure of ubiquitin (tests/data/pdb/1d3z.pdb, 10 models) against the HELIX and
// SHEET records of the same file: per model and as the consensus of the bundle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "analysis/dssp.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "io/register.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::run;

const std::string pdb = KORVA_SOURCE_DIR "/tests/data/pdb/1d3z.pdb";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// Three states per residue 1..76 from the records: "H" helices of class 1 (alpha), "G"
// those of class 5 (3-10), "E" strands; "-" elsewhere.
std::string records() {
  std::string s(76, '-');
  for (auto& l : lines(testsupport::slurp(pdb))) {
    if (l.rfind("HELIX ", 0) == 0) {
      const int a = std::stoi(l.substr(21, 4)), b = std::stoi(l.substr(33, 4));
      const char c = std::stoi(l.substr(38, 2)) == 1 ? 'H' : 'G';
      for (int r = a; r <= b; ++r) s[r - 1] = c;
    } else if (l.rfind("SHEET ", 0) == 0) {
      const int a = std::stoi(l.substr(22, 4)), b = std::stoi(l.substr(33, 4));
      for (int r = a; r <= b; ++r) s[r - 1] = 'E';
    }
  }
  return s;
}

// Summary codes in the records' states: helices of every kind "H" or "G" as they are,
// strands "E", the rest (isolated bridges too) "-".
std::string states(const std::string& summary) {
  std::string s;
  for (char c : summary) s += c == 'H' ? 'H' : c == 'G' || c == 'I' ? 'G' : c == 'E' ? 'E' : '-';
  return s;
}

// Residue r (0-based) lies at an end of an element of s: a neighbour is in another state.
bool atend(const std::string& s, int r) {
  return (r > 0 && s[r - 1] != s[r]) || (r + 1 < static_cast<int>(s.size()) && s[r + 1] != s[r]);
}

class UbqDssp : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    regio();
    msgdata::infos = 3;
    msgdata::erflag = false;
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ASSERT_EQ(run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR"),
              std::string::npos);
    ipseud = 0;
    {
      std::ofstream seq("ubq.seq");
      std::string last;
      int nres = 0;
      for (auto& l : lines(testsupport::slurp(pdb))) {
        if (l.rfind("ENDMDL", 0) == 0) break;
        if (l.rfind("ATOM ", 0) != 0 || l.substr(22, 4) == last) continue;
        last = l.substr(22, 4);
        ++nres;
        seq << rtrim(l.substr(17, 4)) << (nres == 1 ? "N" : nres == 76 ? "C" : "") << "\n";
      }
    }
    run("read seq ubq");
    run("read pdb " + pdb);
    std::filesystem::current_path(cwd);
  }
  void SetUp() override {
    ASSERT_EQ(nr, 76);
    ASSERT_EQ(nsstr, 10);
    msgdata::erflag = false;
  }
  static inline testsupport::tempdir dir;
  std::string sheet, bridges, chir, summary, turns;
};

// Each model alone: every element of the records is found, helices as helices and strands
// as strands, and the states differ only at the ends of elements, where the records count
// the first residue of a helix's first turn and Korva the one after it.
TEST_F(UbqDssp, EachModelAgreesWithTheRecords) {
  const std::string want = records();
  std::vector<int> all(10);
  for (int s = 1; s <= 10; ++s) all[s - 1] = isstr(s);
  for (int s = 1; s <= 10; ++s) {
    SCOPED_TRACE(s);
    nsstr = 1;
    isstr(1) = all[s - 1];
    testsupport::capture cap;
    dssp(1, dsspmode::silent, sheet, bridges, chir, summary, turns);
    EXPECT_EQ(cap.stop(), "");
    const std::string got = states(summary);
    for (int r = 0; r < 76; ++r) {
      if (got[r] != want[r])
        EXPECT_TRUE(atend(want, r) || atend(got, r)) << "residue " << r + 1 << "\n"
                                                      << want << "\n" << got;
    }
    for (int a = 0, b; a < 76; a = b) {
      for (b = a; b < 76 && want[b] == want[a];) ++b;
      if (want[a] == '-') continue;
      const bool helix = want[a] != 'E';
      bool found = false;
      for (int r = a; r < b; ++r)
        found = found || (helix ? got[r] == 'H' || got[r] == 'G' : got[r] == 'E');
      EXPECT_TRUE(found) << "element at " << a + 1 << "\n" << want << "\n" << got;
    }
  }
  nsstr = 10;
  for (int s = 1; s <= 10; ++s) isstr(s) = all[s - 1];
}

// The bundle, bonds present in 6 of the 10 models: one sheet of the five strands, the first
// strand antiparallel to the second and parallel to the last; the isolated bridge between
// 22 and 55 a sheet of its own.
TEST_F(UbqDssp, ConsensusSheet) {
  testsupport::capture cap;
  dssp(6, dsspmode::normal, sheet, bridges, chir, summary, turns);
  const std::string out = cap.stop();
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
  auto all = [&](const std::string& t, int a, int b, char c) {
    for (int r = a; r <= b; ++r)
      if (t[r - 1] != c) return false;
    return true;
  };
  for (auto [a, b] : {std::pair{2, 6}, {12, 16}, {41, 45}, {48, 49}, {66, 71}})
    EXPECT_TRUE(all(sheet, a, b, 'A')) << a << "\n" << out;
  EXPECT_EQ(sheet[21], 'B');
  EXPECT_EQ(sheet[54], 'B');
  EXPECT_TRUE(all(summary, 23, 34, 'H')) << out;
  // Ladder labels: "A" the hairpin 1-7/10-17, "b" the parallel pair of 1-7 and 64-72.
  const std::string c1 = bridges.substr(0, 76), c2 = bridges.substr(76);
  auto has = [&](int a, int b, char c) {
    for (int r = a; r <= b; ++r)
      if (c1[r - 1] == c || c2[r - 1] == c) return true;
    return false;
  };
  EXPECT_TRUE(has(1, 7, 'A') && has(10, 17, 'A')) << out;
  EXPECT_TRUE(has(1, 7, 'b') && has(64, 72, 'b')) << out;
  EXPECT_FALSE(has(10, 17, 'b')) << out;
}

}  // namespace
}  // namespace korva
