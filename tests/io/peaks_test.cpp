// Peak list files over a molecule of the standard library (serine 15 to leucine 18, with a
// shift list of glycine 16 and alanine 17): XEASY lists read with the filter, the weight,
// tags, the options and names as assignments, lines that cannot be read leaving the store as
// it was, NMRView lines with several possibilities and their record, ANSIG lines; the writers'
// tags, a peak whose first row is not selected, the assignment file's heavy atoms, and the
// one-letter codes and bonded atoms the writers use.
#include "io/peaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "core/spectradata.h"
#include "io/putpik.h"
#include "io/register.h"

namespace korva {
namespace {

using namespace korvadata;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// The 54 columns of a 2-dimensional XEASY peak line before its assignments.
std::string pkline(int n, double v = 1.0e5, char mode = 'e') {
  char b[80];
  std::snprintf(b, sizeof b, "%7d   8.310   3.950 1 U %11.3E  0.000E+00 %c 0", n, v, mode);
  return b;
}
const std::string cont(54, ' ');
const std::string hd2 = "# Number of dimensions 2\n";

class Peaks : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::store();
    regio();
  }
  void SetUp() override {
    msgdata::infos = msgdata::infof = 3;
    msgdata::erflag = false;
    cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ASSERT_EQ(run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR"),
              std::string::npos);
    put("t.seq", "SER 15\nGLY 16\nALA 17\nLEU 18\n");
    put("t.prot",
        "1 8.310 0 H 16\n2 108.9 0 N 16\n3 3.950 0 HA2 16\n4 8.120 0 H 17\n"
        "5 123.4 0 N 17\n6 4.300 0 HA 17\n7 1.400 0 QB 17\n");
    ASSERT_EQ(run("read seq t").find("ERROR"), std::string::npos);
    ASSERT_EQ(run("read prot t").find("ERROR"), std::string::npos);
  }
  void TearDown() override {
    std::filesystem::current_path(cwd);
    msgdata::erflag = false;
  }
  static std::string run(const std::string& s) { return testsupport::run(s); }
  void put(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
  // Reads text as the peak list t.peaks (t.xpk with xpk) with the options.
  std::string read(const std::string& text, const std::string& opt = "", bool xpk = false) {
    const std::string f = xpk ? "t.xpk" : "t.peaks";
    put(f, text);
    return run("read " + f + (opt.empty() ? "" : " " + opt));
  }
  std::string written(const std::string& file) { return testsupport::slurp(file); }
  int atom(int r, const char* name) {
    for (int a = ifira(r); a < ifira(r + 1); ++a)
      if (anam(a) == name) return a;
    return 0;
  }
  testsupport::tempdir dir;
  std::filesystem::path cwd;
};

TEST_F(Peaks, FilteredCommentRemovesOnlyThePeakDirectlyBeforeIt) {
  const std::string out = read(hd2 + pkline(1) + "     1     3\n# noise peak\n" + pkline(2) +
                                   "     4     6\n# other\n# noise again\n",
                               "filter=*noise*,");
  EXPECT_NE(out.find("1 peaks filtered out."), std::string::npos) << out;
  ASSERT_EQ(npeaks, 1);
  EXPECT_EQ(npk(1), 2);
}

TEST_F(Peaks, ContinuationRowsShareTheOnceScaledVolumeAndReadTheirOwnTags) {
  read(hd2 + pkline(5) + "     1     3 #QU 0.85 #SUP 0.40 #MAP 17\n" + cont +
           "     4     6 #VC\n" + cont + "     1     6 #VC 0.25\n",
       "weight=2.0");
  ASSERT_EQ(npeaks, 3);
  EXPECT_EQ(inpk(1), 3);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(npk(r), 5);
    EXPECT_DOUBLE_EQ(vol(r), 2.0e5);
    EXPECT_DOUBLE_EQ(ppm(2, r), 3.95);
  }
  EXPECT_DOUBLE_EQ(qf(1), 0.85);
  EXPECT_DOUBLE_EQ(suppik(1), 0.40);
  EXPECT_EQ(ipmap(1), 17);
  EXPECT_DOUBLE_EQ(qf(2), 1.0);  // a tag in the last word has no value
  EXPECT_DOUBLE_EQ(volcon(2), 1.0);
  EXPECT_DOUBLE_EQ(volcon(3), 0.25);
  EXPECT_EQ(ipa(1, 3), atom(2, "H"));
  EXPECT_EQ(ipa(2, 3), atom(3, "HA"));
}

TEST_F(Peaks, OptionsDropPeaksAndTheirContinuationLines) {
  struct cse {
    const char* opt;
    std::vector<int> numbers;  // peak number of every row read
  };
  // Peak 1 integrated "-" and assigned, peak 2 unassigned with an assigned continuation,
  // peak 3 with dimension 2 unassigned.
  const std::string text = hd2 + pkline(1, 1.0e5, '-') + "     1     3\n" + pkline(2) +
                           "     0     0\n" + cont + "     4     6\n" + pkline(3) +
                           "     4     0\n";
  for (const cse& c : std::vector<cse>{{"", {1, 2, 2, 3}},
                                       {"integrated", {2, 2, 3}},
                                       {"assigned", {1}},
                                       {"assigned integrated", {}}}) {
    SCOPED_TRACE(c.opt);
    read(text, c.opt);
    ASSERT_FALSE(msgdata::erflag);
    ASSERT_EQ(npeaks, static_cast<int>(c.numbers.size()));
    for (int r = 1; r <= npeaks; ++r) EXPECT_EQ(npk(r), c.numbers[r - 1]);
  }
  read(text);
  EXPECT_EQ(iparef(1, 1), 0);  // integrated "-": no reference assignment
  EXPECT_EQ(iparef(1, 2), 0);
  EXPECT_EQ(iparef(1, 3), atom(3, "H"));
}

TEST_F(Peaks, NamesNumbersAndUnknownNumbers) {
  const std::string out =
      read(hd2 + pkline(1) + " HA.17 ?\n" + pkline(2) + "     1    99\n" + cont + "  99  98\n");
  EXPECT_EQ(ipa(1, 1), atom(3, "HA"));
  EXPECT_EQ(ipa(2, 1), 0);
  EXPECT_EQ(ipa(1, 2), atom(2, "H"));
  EXPECT_EQ(ipa(2, 2), 0);
  // Once per line.
  const std::string w = "Assignment of peak 2 not found in chemical shift list.";
  std::size_t n = 0;
  for (std::size_t p = out.find(w); p != std::string::npos; p = out.find(w, p + 1)) ++n;
  EXPECT_EQ(n, 2u) << out;
}

TEST_F(Peaks, LineThatCannotBeReadLeavesTheStoreAsItWas) {
  read(hd2 + pkline(1) + "     1     3\n");
  ASSERT_EQ(npeaks, 1);
  for (const std::string& bad :
       {pkline(2) + "     1\n",                  // 2 nd + 6 words
        pkline(2) + "     1  HA17\n",            // a name without its full stop
        pkline(2) + "     1  .17\n",             // nothing before it
        pkline(2) + "     1  4x\n",              // a number that does not parse
        pkline(2) + "     1     3 #QU high\n",   // a tag value that does not parse
        cont + "    1     3\n"}) {               // a continuation line first
    SCOPED_TRACE(bad);
    const std::string out = read(hd2 + bad + pkline(3) + "     1     3\n", "append");
    EXPECT_NE(out.find("Cannot read line 2:"), std::string::npos) << out;
    EXPECT_EQ(npeaks, 1);
    EXPECT_EQ(npkl, 1);
  }
  EXPECT_NE(read("\n" + hd2).find("Illegal number of dimensions."), std::string::npos);
}

TEST_F(Peaks, GuessedThreeDimensionalListIsStoredWholeAndNamesTrueLines) {
  const std::string h = "# Number of dimensions 3\n";
  const std::string p1 = "      1   4.300   8.310 108.900 1 U   1.000E+05  0.000E+00 e 0     0     0     0\n";
  const std::string p2 = "      2   4.300   8.310 108.900 1 U   1.000E+05  0.000E+00 e 0     6     1     2\n";
  read(h + p1 + p2);
  ASSERT_EQ(npeaks, 2);
  EXPECT_EQ(iperm(1, 1), 1);
  EXPECT_EQ(iperm(2, 1), 2);
  EXPECT_EQ(iperm(3, 1), 3);
  EXPECT_EQ(ipa(3, 2), atom(2, "N"));
  EXPECT_DOUBLE_EQ(ppm(3, 1), 108.9);
  const std::string out = read(h + p1 + p2 + "      3   4.300\n");
  EXPECT_NE(out.find("Cannot read line 4:"), std::string::npos) << out;
}

const std::string xpkhead =
    "label dataset sw sf\nH1 H2 N2\nnoesy.nv\n{6000.0} {6000.0} {2000.0}\n"
    "{600.13} {600.13} {60.8}\n"
    "H1.L  H1.P  H1.W  H1.B  H2.L  H2.P  H2.W  H2.B  N2.L  N2.P  N2.W  N2.B  vol  int  stat  "
    "comment  flag0\n";

TEST_F(Peaks, NmrviewPossibilitiesBecomeRowsOfOnePeak) {
  const std::string out = read(
      xpkhead + "3 {17.HA 16.HA2} 4.3 0.01 0.02 {17.H 16.H} 8.2 0.03 0.04 {17.N 17.N} 120.0 "
                "0.05 0.06 1000.0 2000.0 0 {#TOLERANCE 0.01 0.02 0.3} 5\n"
                "4 {17.HA 16.HA2} 4.3 0.0 0.0 {17.H} 8.2 0.0 0.0 {17.N} 120.0 0.0 0.0 "
                "1000.0 2000.0 -1 {} 0\n",
      "intensity killed", true);
  // Possibility 2 has the nitrogen of alanine 17 under the proton of glycine 16.
  EXPECT_NE(out.find("Inconsistency for assignment possibility 2 of peak 3."), std::string::npos)
      << out;
  EXPECT_EQ(out.find("possibility 1"), std::string::npos) << out;
  EXPECT_NE(out.find("1 peaks filtered out."), std::string::npos) << out;
  ASSERT_EQ(npeaks, 2);
  EXPECT_EQ(inpk(1), 2);
  EXPECT_EQ(ipa(1, 2), atom(2, "HA2"));
  EXPECT_EQ(ipa(2, 2), atom(2, "H"));
  EXPECT_DOUBLE_EQ(vol(2), 2000.0);
  EXPECT_FALSE(nvpeak(2).volcol);
  EXPECT_DOUBLE_EQ(nvpeak(2).volread, 1000.0);
  EXPECT_EQ(nvpeak(2).flag0, 5);
  EXPECT_FLOAT_EQ(nvpeak(2).bound[2], 0.06f);
  EXPECT_DOUBLE_EQ(tolpkl(3, 1), 0.3);
  // One line for the peak; the volume column gives back the volume column as read.
  ASSERT_EQ(run("write xpk o").find("ERROR"), std::string::npos);
  const auto w = lines(written("o.xpk"));
  ASSERT_EQ(w.size(), 7u);
  EXPECT_EQ(w[6],
            "      3 {17.HA 16.HA2}   4.300  0.010  0.020 {17.H 16.H}   8.200  0.030  0.040 "
            "{17.N 17.N} 120.000  0.050  0.060    1000.000   2000.000  0  5");
  // Read back, the file gives the same two rows and record.
  run("read o.xpk");
  ASSERT_EQ(npeaks, 2);
  EXPECT_EQ(inpk(1), 2);
  EXPECT_EQ(ipa(1, 2), atom(2, "HA2"));
  EXPECT_EQ(ipa(3, 1), atom(3, "N"));
  EXPECT_DOUBLE_EQ(vol(1), 1000.0);
  EXPECT_DOUBLE_EQ(nvpeak(2).intread, 2000.0);
  EXPECT_EQ(lab(3, 1), "N2");
}

TEST_F(Peaks, NmrviewLabelsThatCannotBeRead) {
  for (const char* lbl : {"{A12.HA}", "{.HA}"}) {
    SCOPED_TRACE(lbl);
    const std::string out = read(xpkhead + "1 " + std::string(lbl) +
                                     " 4.3 0 0 {17.H} 8.2 0 0 {17.N} 120 0 0 1 1 0 {} 0\n",
                                 "", true);
    EXPECT_NE(out.find("Cannot read line 7:"), std::string::npos) << out;
  }
  const std::string out = read(
      xpkhead + "1 {?} 4.3 0 0 {17.H} 8.2 0 0 {17.N} 120 0 0 1 1 0 {TOLERANCE 0.1 0.2} 0\n",
      "", true);
  EXPECT_NE(out.find("Cannot read line 7:"), std::string::npos) << out;
}

// Lists without an assigned peak take the letter code of their labels as their format.
TEST_F(Peaks, NmrviewLabelsGiveTheLetterCode) {
  struct cse {
    const char* labels;
    const char* type;  // the spectrum type, or the text of the error
    std::vector<int> perm;
  };
  for (const cse& c : std::vector<cse>{
           {"H1 H2", "NOESY", {1, 2}},
           {"N HN", "NOESY", {2, 1}},
           {"H1 H2 N2", "N15NOESY", {1, 2, 3}},
           {"1H 15N 1H", "Illegal peak list format \"hnh\".", {}}}) {
    SCOPED_TRACE(c.labels);
    const int nd = static_cast<int>(std::count(c.labels, c.labels + std::strlen(c.labels), ' ')) + 1;
    std::string names, line = "1";
    for (int i = 1; i <= nd; ++i) {
      const std::string d = "D" + std::to_string(i);
      names += d + ".L  " + d + ".P  " + d + ".W  " + d + ".B  ";
      line += " {?} 1.0 0 0";
    }
    const std::string out =
        read("label dataset sw sf\n" + std::string(c.labels) + "\nx\n{1}\n{1}\n" + names +
                 "vol  int  stat  flag0\n" + line + " 1 1 0 0\n",
             "", true);
    if (c.perm.empty()) {
      EXPECT_NE(out.find(c.type), std::string::npos) << out;
      continue;
    }
    ASSERT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_EQ(spectradata::spec(ipspec(1)).name, c.type);
    for (int i = 1; i <= nd; ++i) EXPECT_EQ(iperm(i, 1), c.perm[i - 1]) << i;
  }
}

TEST_F(Peaks, AnsigUnknownAtomStopsTheReadUnderModeError) {
  std::string l = "      8310000    108900000      4300000 100000000000";
  l += std::string(66, ' ') + "  16  16  17GLY GLY ALA H   N   XX  \n";
  const std::string text = "ANSIG\n      3\n#SPECTRUM N15NOESY H1 H2 N2\n" + l;
  EXPECT_NE(read(text).find("Cannot read line 4:"), std::string::npos);
  EXPECT_EQ(npkl, 0);
  const std::string out = read(text, "unknown=skip");
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_EQ(npkl, 1);
  EXPECT_EQ(npeaks, 0);
}

// A peak of two rows with every tag set, written in both XEASY modes.
TEST_F(Peaks, WriterTagsAndRowsWhoseFirstRowIsNotSelected) {
  read(hd2 + pkline(1) + "     1     3\n" + cont + "     4     6\n");
  ASSERT_EQ(npeaks, 2);
  volcon(1) = 0.5;
  qf(1) = 0.85;
  suppik(1) = 0.85;
  ipmap(1) = 12;
  run("write peaks o");
  auto w = lines(written("o.peaks"));
  ASSERT_EQ(w.size(), 7u);
  EXPECT_EQ(w[5], pkline(1) + "     1     3 #VC 0.50000 #QU 0.850 #SUP  0.85 #MAP     12");
  EXPECT_EQ(w[6], cont + "     4     6");
  run("write peaks o reference");
  w = lines(written("o.peaks"));
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[5], pkline(1) + "     1     3 #QU 0.850 #SUP  0.85 #MAP     12");
  psel(1) = false;
  const std::string out = run("write peaks o");
  EXPECT_NE(out.find("XEASY peak list \"o.peaks\" written, 0 peaks, 1 assignment."), std::string::npos)
      << out;
  w = lines(written("o.peaks"));
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[5], pkline(1) + "     4     6");
  // Read back, the file of both rows gives the peak's values again.
  psel(1) = true;
  run("write peaks o");
  run("read o.peaks");
  ASSERT_EQ(npeaks, 2);
  EXPECT_EQ(inpk(1), 2);
  EXPECT_DOUBLE_EQ(volcon(1), 0.5);
  EXPECT_DOUBLE_EQ(qf(1), 0.85);
  EXPECT_DOUBLE_EQ(suppik(1), 0.85);
  EXPECT_EQ(ipmap(1), 12);
  EXPECT_DOUBLE_EQ(volcon(2), 1.0);
  EXPECT_EQ(ipa(2, 2), atom(3, "HA"));
}

// The XEASY and NMRView readers take peak numbers from 0 to 9999999 (seven digits): a write
// that would give them another number is refused and leaves the file as it was. Sparky
// lists are not read and keep any number; an unselected peak is not written and stops
// nothing.
TEST_F(Peaks, PeakNumbersTheReadersRefuseAreNotWritten) {
  struct cse {
    int number;
    bool selected;
    const char* stmt;
    const char* file;
    bool refused;
  };
  for (const cse& c : std::vector<cse>{{-1, true, "write peaks o", "o.peaks", true},
                                       {-1, true, "write peaks o names", "o.peaks", true},
                                       {-1, true, "write peaks o append", "o.peaks", true},
                                       {-1, true, "write xpk o", "o.xpk", true},
                                       {10000000, true, "write peaks o", "o.peaks", true},
                                       {10000000, true, "write xpk o", "o.xpk", true},
                                       {-1, true, "write sparky o", "o.sparky", false},
                                       {-1, false, "write peaks o", "o.peaks", false}}) {
    read(hd2 + pkline(1) + "     1     3\n" + pkline(2) + "     4     6\n");
    ASSERT_EQ(npeaks, 2);
    npk(2) = c.number;
    psel(2) = c.selected;
    put(c.file, "old\n");
    const std::string out = run(c.stmt);
    const std::string err = "*** ERROR: Cannot write peak " + std::to_string(c.number) +
                            " of peak list \"t.peaks\": peak numbers in a peak list file go "
                            "from 0 to 9999999.";
    EXPECT_EQ(haverr(), c.refused) << c.stmt << " " << c.number << "\n" << out;
    EXPECT_EQ(out.find(err) != std::string::npos, c.refused) << c.stmt << "\n" << out;
    EXPECT_EQ(written(c.file) == "old\n", c.refused) << c.stmt << " " << c.number;
  }
  // The bounds themselves are written and read back.
  read(hd2 + pkline(1) + "     1     3\n" + pkline(2) + "     4     6\n");
  npk(1) = 0;
  npk(2) = 9999999;
  std::string out = run("write peaks o");
  out += run("read o.peaks");
  ASSERT_FALSE(haverr()) << out;
  ASSERT_EQ(npeaks, 2);
  EXPECT_EQ(npk(1), 0);
  EXPECT_EQ(npk(2), 9999999);
}

TEST_F(Peaks, AssignmentFileGivesTheHeavyAtomsOfTheProtons) {
  // Dimension 3 stored as the HA of alanine 17: the file names the nitrogen under dimension 2.
  read("# Number of dimensions 3\n#SPECTRUM N15NOESY H1 H2 N2\n"
       "      1   4.300   8.310 108.900 1 U   1.000E+05  0.000E+00 e 0     6     1     6\n");
  ASSERT_EQ(npeaks, 1);
  ASSERT_EQ(ipa(3, 1), atom(3, "HA"));
  run("write assign o");
  const auto w = lines(written("o.assign"));
  ASSERT_EQ(w.size(), 9u);
  EXPECT_EQ(w[4], "   Uncertainties:    0.020   0.020   0.400");
  EXPECT_EQ(w[7], "#      1");
  EXPECT_EQ(w[8], "              6       1       2");
}

TEST(Rcode, OneLetterCodes) {
  const std::vector<std::pair<const char*, char>> cases = {
      {"GLY", 'G'}, {"RADE", 'A'}, {"CYSS", 'C'}, {"HIST", 'H'}, {"XYZ", 'X'},
      {"U", 'U'},   {"URA", 'U'},  {"A", 'A'},    {"ADE", 'A'},  {"", 'X'}};
  for (const auto& [name, code] : cases) EXPECT_EQ(rcode(name), code) << name;
}

TEST_F(Peaks, BondedAtomOfAHydrogenIsItsHeavyAtomWhateverTheElement) {
  const int h = atom(2, "H"), n = atom(2, "N"), ca = atom(2, "CA");
  EXPECT_EQ(iaob(h, 6), n);
  EXPECT_EQ(iaob(ca, 7), n);
  EXPECT_EQ(iaob(n, 1), h);
  EXPECT_EQ(iaob(0, 1), 0);
}

}  // namespace
}  // namespace korva
