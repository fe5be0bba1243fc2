// Chemical shift list files over a molecule of the standard library: prot and NMRView lists
// read with their messages by unknown mode, missing shifts, atoms given twice, the comparison
// of read ... add, renumbered new atoms, methyl protons moved to their pseudo atom, the
// shift-entry list; the prot writer's layout, wide residue numbers, and a list over the twenty
// amino acids with the archive's average shifts written and read back unchanged.
#include "io/prot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/stdlib.h"
#include "../support/store.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/printarg.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "core/spectradata.h"
#include "io/getlib.h"
#include "io/getseq.h"
#include "molecule/iniseq.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::capture;

constexpr int iu = 10;

class Shifts : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::store();
    testsupport::quiet();
    ASSERT_EQ(testsupport::stdlib(iu), "");
    ASSERT_FALSE(haverr());
  }
  void SetUp() override {
    msgdata::infos = msgdata::infof = 3;
    msgdata::erflag = false;
    seqnc("ALA 1 GLY 2 LEU 3 VAL :A1234\n");
  }
  // The molecule of a sequence file's text, set up as read seq does.
  void seqnc(const std::string& text) {
    ASSERT_TRUE(units::open(iu, file("t.seq", text), units::mode::read));
    capture cap;
    getseq(iu, 0);
    if (!haverr()) iniseq();
    const std::string out = cap.stop();
    units::close(iu);
    ASSERT_FALSE(haverr()) << out;
  }
  std::string file(const std::string& name, const std::string& text) {
    std::ofstream(dir.file(name)) << text;
    return dir.file(name);
  }
  // Reads a shift list text into list 1; what it printed.
  std::string read(const std::string& text, int mode = 0, bool add = false, int form = 1,
                   bool multiple = false, double dev = 1.0e10) {
    EXPECT_TRUE(units::open(iu, file("t.prot", text), units::mode::read));
    msgdata::erflag = false;
    capture cap;
    count = -1;
    getpro(iu, form, add, dev, mode, 1, multiple, false, count);
    std::string out = cap.stop();
    units::close(iu);
    return out;
  }
  // List 1 (or the shift-entry list) as written.
  std::string write(bool multiple = false) {
    EXPECT_TRUE(units::open(iu, dir.file("w.prot"), units::mode::write));
    msgdata::erflag = false;
    wcount = -1;
    putpro(iu, 1, 1, "", multiple, wcount);
    units::close(iu);
    return testsupport::slurp(dir.file("w.prot"));
  }
  static int atm(const char* name, const char* res) {
    int r = iresid(res, "*", 2);
    return r < 1 ? 0 : iatom(name, r, 2);
  }
  // The atoms with an entry, as "name res:entry:shift" items in atom order.
  static std::string list() {
    std::string s;
    for (int a = 1; a <= na; ++a)
      if (iprot(a, 1) != noprot) {
        std::ostringstream o;
        o << anam(a) << " " << rnum(iar(a)) << ":" << iprot(a, 1) << ":" << shift(a, 1);
        if (dshift(a, 1) != 0.0) o << ":" << dshift(a, 1);
        s += (s.empty() ? "" : ", ") + o.str();
      }
    return s;
  }
  int count = 0, wcount = 0;
  testsupport::tempdir dir;
};

TEST_F(Shifts, ReadByMode) {
  const std::string twice = "Atom HA of ALA 1 occurs twice in the proton list.\n";
  struct {
    const char* text;
    int mode, form;
    const char* out;
    bool err;
    int count;
    const char* list;
  } cases[] = {
      // Four lines, one atom doubled and one without shift.
      {"1 8.196 0.570 H 1\n2 4.237 . HA 1\n3 4.400 0.020 HA 1\n4 999.000 0.000 CB 1\n", 1, 1,
       "*** WARNING: Atom HA of ALA 1 occurs twice in the proton list.\n", false, 2,
       "H 1:1:8.196:0.57, HA 1:2:4.237, CB 1:-4:999"},
      {"1 8.196 0.570 H 1\n2 4.237 . HA 1\n3 4.400 0.020 HA 1\n4 999.000 0.000 CB 1\n", 2, 1,
       "", false, 2, "H 1:1:8.196:0.57, HA 1:2:4.237, CB 1:-4:999"},
      {"1 8.196 0.570 H 1\n2 4.237 . HA 1\n3 4.400 0.020 HA 1\n4 999.000 0.000 CB 1\n", 0, 1,
       "*** ERROR: Atom HA of ALA 1 occurs twice in the proton list.\n", true, 2,
       "H 1:1:8.196:0.57, HA 1:2:4.237"},
      // A missing shift is replaced by a later line without a message, and does not replace
      // a shift.
      {"12 999.000 0.000 HA 1\n13 4.250 0.010 HA 1\n", 0, 1, "", false, 1, "HA 1:13:4.25:0.01"},
      {"13 4.250 0.010 HA 1\n12 999.000 0.000 HA 1\n", 0, 1, "", false, 1, "HA 1:13:4.25:0.01"},
      // Comments, tabs, more words than the columns, wide residue numbers.
      {"# list\n\n 5\t3.9 0.0 HA2 2 extra words # c\n7 0.9 0.0 QG1 A1234\n", 0, 1, "", false,
       2, "HA2 2:5:3.9, QG1 A1234:7:0.9"},
      // Unreadable lines by mode.
      {"1 8.1 0.02 H\n2 4.2 0.0 HA 1\n", 0, 1,
       "*** ERROR: Cannot read line 1:\n           1 8.1 0.02 H\n", true, 0, ""},
      {"1 8.1 0.02 H\n2 4.2 0.0 HA 1\n", 1, 1,
       "*** WARNING: Cannot read line 1:\n             1 8.1 0.02 H\n", false, 1, "HA 1:2:4.2"},
      {"1 8,1 0.02 H 1\nx 4.2 0.0 HA 1\n2 4.2 0.0 HA 1\n", 2, 1, "", false, 1, "HA 1:2:4.2"},
      // Unknown residues and atoms by mode.
      {"1 8.1 0.0 H 9\n2 4.2 0.0 HA 1\n", 0, 1, "*** ERROR: Illegal residue number 9.\n", true, 0,
       ""},
      {"1 8.1 0.0 XX 1\n2 4.2 0.0 HA 1\n", 2, 1, "", false, 1, "HA 1:2:4.2"},
      // A missing shift is looked up silently.
      {"1 999.0 0.0 XX 1\n2 4.2 0.0 HA 1\n", 0, 1, "", false, 1, "HA 1:2:4.2"},
      // NMRView: the atom's own index is its entry.
      {"1.HA 4.24 0.5\n3.HB2 1.61\nA1234.HB 1.99\n", 0, 3, "", false, 3, "*"},
      {"1.HA 4.24\n1.HA 4.3\n", 1, 3,
       "*** WARNING: Atom HA of ALA 1 occurs twice in the proton list.\n", false, 1, "*"},
      {"1HA 4.24\n", 0, 3, "*** ERROR: Cannot read line 1:\n           1HA 4.24\n", true, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read(c.text, c.mode, false, c.form), c.out) << c.text;
    EXPECT_EQ(haverr(), c.err) << c.text;
    if (!c.err) EXPECT_EQ(count, c.count) << c.text;
    if (std::string(c.list) != "*") EXPECT_EQ(list(), c.list) << c.text;
  }
}

// Names skipped silently leave nothing behind for the next message.
TEST_F(Shifts, ManyUnknownNamesSkipped) {
  std::string text;
  for (int i = 1; i <= 40; ++i)
    text += std::to_string(i) + " 1.0 0.0 XX" + std::to_string(i) + " 1\n";
  EXPECT_EQ(read(text + "41 4.2 0.0 HA 1\n", 2), "");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(read("1 4.2 0.0 HA 1\n1 4.3 0.0 HA 1\n", 1),
            "*** WARNING: Atom HA of ALA 1 occurs twice in the proton list.\n");
}

TEST_F(Shifts, NmrviewEntriesAreAtomIndices) {
  EXPECT_EQ(read("1.HA 4.24 0.5\n3.HB2 1.61\nA1234.HB 999.0\n", 0, false, 3), "");
  EXPECT_EQ(count, 2);
  const int ha = atm("HA", "1"), hb2 = atm("HB2", "3"), hb = atm("HB", "A1234");
  EXPECT_EQ(iprot(ha, 1), ha);
  EXPECT_EQ(iprot(hb2, 1), hb2);
  EXPECT_EQ(iprot(hb, 1), -hb);
  EXPECT_EQ(dshift(ha, 1), 0.0);
  EXPECT_EQ(shift(hb2, 1), 1.61);
}

// The Part's example tolerances: 0.02 for a proton and 0.4 for a carbon, unless a deviation
// of the file or of the list is larger or the deviation option is given.
TEST_F(Shifts, AddComparesAndRenumbers) {
  ASSERT_EQ(read("1 4.200 0.000 HA 1\n2 52.000 0.000 CA 1\n3 8.000 0.000 H 2\n"
                 "4 1.000 0.100 HB A1234\n"),
            "");
  EXPECT_EQ(read("9 4.230 0.000 HA 1\n"      // 0.03 beyond the proton tolerance
                 "9 52.310 0.000 CA 1\n"     // within 0.4
                 "9 8.000 0.000 H 2\n"       // equal
                 "9 1.060 0.000 HB A1234\n"  // within its stored deviation 0.1
                 "2 45.000 0.000 CA 2\n"     // new atom, its number used: 4 + 1
                 "20 3.900 0.000 HA2 2\n",   // new atom with a free number
                 0, true),
            "    Deviation of   -0.030 ppm in atom HA    ALA    1\n"
            "    1 significant deviations, average deviation 0.100 ppm.\n"
            "    Median deviation for 3 H shifts: -0.030 ppm (33.3% outside)\n"
            "    Median deviation for 1 C shifts: -0.310 ppm (0.0% outside)\n");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(list(),
            "CA 1:2:52, HA 1:1:4.2, H 2:3:8, CA 2:5:45, HA2 2:20:3.9, HB A1234:4:1:0.1");
  // The deviation option replaces the tolerances.
  EXPECT_EQ(read("1 4.300 0.000 HA 1\n", 0, true, 1, false, 0.5),
            "    0 significant deviations, average deviation 0.100 ppm.\n"
            "    Median deviation for 1 H shifts: -0.100 ppm (0.0% outside)\n");
}

TEST_F(Shifts, MedianOfAnEvenCountAndAtomsOutside) {
  ASSERT_EQ(read("1 50.0 0.0 CA 1\n2 50.0 0.0 CA 2\n3 50.0 0.0 CA 3\n4 50.0 0.0 CA A1234\n"),
            "");
  msgdata::infos = 2;
  EXPECT_EQ(read("1 49.9 0 CA 1\n2 49.8 0 CA 2\n3 49.7 0 CA 3\n4 48.6 0 CA A1234\n", 0, true),
            "");
  msgdata::infos = 3;
  EXPECT_EQ(read("1 49.9 0 CA 1\n2 49.8 0 CA 2\n3 49.7 0 CA 3\n4 48.6 0 CA A1234\n", 0, true),
            "    Deviation of    1.400 ppm in atom CA    VALA1234\n"
            "    1 significant deviations, average deviation 0.500 ppm.\n"
            "    Median deviation for 4 C shifts: 0.250 ppm (25.0% outside)\n");
}

// Three methyl protons under one entry end up on the methyl pseudo atom; a pseudo atom with
// a shift next to one of its protons is reported.
TEST_F(Shifts, MethylProtonsToThePseudoAtom) {
  const int hb1 = atm("HB1", "1"), hb2 = atm("HB2", "1"), hb3 = atm("HB3", "1"),
            qb = atm("QB", "1");
  ASSERT_TRUE(hb1 && hb2 && hb3 && qb);
  ASSERT_EQ(nqa(qb), 3);
  EXPECT_EQ(read("7 1.356 0.245 HB1 1\n7 1.356 0.245 HB2 1\n7 1.356 0.245 HB3 1\n"), "");
  EXPECT_EQ(list(), "QB 1:7:1.356:0.245");
  EXPECT_EQ(read("7 1.356 0.0 QB 1\n8 1.3 0.0 HB2 1\n"),
            "*** WARNING: Inconsistency in chemical shift list 1 for ALA 1: QB 1.356, HB2 "
            "1.300\n");
  EXPECT_FALSE(haverr());
  // The larger pseudo atom of two methyl groups names each methyl pseudo atom once; the
  // pseudo atoms are examined in atom order.
  EXPECT_EQ(read("1 0.75 0 QQD 3\n2 0.754 0 QD1 3\n3 0.735 0 QD2 3\n4 0.7 0 HD21 3\n"),
            "*** WARNING: Inconsistency in chemical shift list 1 for LEU 3: QD2 0.735, HD21 "
            "0.700\n"
            "*** WARNING: Inconsistency in chemical shift list 1 for LEU 3: QQD 0.750, QD1 "
            "0.754, HD21 0.700, QD2 0.735\n");
}

TEST_F(Shifts, MultipleEntriesPerAtom) {
  ASSERT_EQ(read("1 4.20 0.0 HA 1\n"), "");
  EXPECT_EQ(read("1 4.25 0.01 HA 1\n2 4.30 0.0 HA 1\n3 8.0 0.0 XX 1\n9 1.0 0.0 HB A1234\n", 2,
                 false, 1, true),
            "");
  EXPECT_EQ(count, 3);
  ASSERT_EQ(ncu, 3);
  EXPECT_EQ(iacu(1), atm("HA", "1"));
  EXPECT_EQ(iacu(2), atm("HA", "1"));
  EXPECT_EQ(cu(2), 4.30);
  EXPECT_EQ(dcu(1), 0.01);
  EXPECT_EQ(iacu(3), atm("HB", "A1234"));
  EXPECT_EQ(list(), "HA 1:1:4.2");  // the list stays
  const std::string ha = std::to_string(atm("HA", "1")), hb = std::to_string(atm("HB", "A1234"));
  auto i6 = [](const std::string& s) { return std::string(6 - s.size(), ' ') + s; };
  EXPECT_EQ(write(true), i6(ha) + "   4.250   0.010 HA       1\n" + i6(ha) +
                             "   4.300   0.000 HA       1\n" + i6(hb) +
                             "   1.000   0.000 HB   A1234\n");
  EXPECT_EQ(wcount, 3);
}

TEST_F(Shifts, WriterLayout) {
  seqnc("ALA 1 GLY 2 LEU 3 VAL 999\n");
  ASSERT_EQ(read("1 8.196 0.570 H 1\n2 4.237 . HA 1\n4 999.000 0.000 CB 1\n"
                 "12 -1.25 0 QD1 3\n123456 3.9 0.0 HA2 2\n7 62.5 0 CA 999\n"),
            "");
  // (I6,2F8.3,1X,A5,A4), in atom order, a missing shift with its positive number.
  EXPECT_EQ(write(), "     1   8.196   0.570 H       1\n"
                     "     2   4.237   0.000 HA      1\n"
                     "     4 999.000   0.000 CB      1\n"
                     "123456   3.900   0.000 HA2     2\n"
                     "    12  -1.250   0.000 QD1     3\n"
                     "     7  62.500   0.000 CA    999\n");
  EXPECT_EQ(wcount, 5);
  // Only the selected atoms.
  asel.fill(false);
  asel(atm("HA", "1")) = true;
  EXPECT_EQ(write(), "     2   4.237   0.000 HA      1\n");
  asel.fill(false);
  EXPECT_EQ(write(), "");
  EXPECT_EQ(wcount, 0);
}

// A residue number longer than four characters widens the residue field for every line.
TEST_F(Shifts, WideResidueNumbersReadBack) {
  seqnc("ALA A1234 GLY 123456 LEU 3\n");
  ASSERT_EQ(read("1 4.2 0 HA A1234\n2 3.9 0 HA2 123456\n3 0.7 0 QD1 3\n"), "");
  EXPECT_EQ(write(), "     1   4.200   0.000 HA    A1234\n"
                     "     2   3.900   0.000 HA2  123456\n"
                     "     3   0.700   0.000 QD1       3\n");
  const std::string before = list();
  ASSERT_EQ(read(testsupport::slurp(dir.file("w.prot"))), "");
  EXPECT_EQ(list(), before);
}

// A shift or deviation of eight characters or more would run into the field before it:
// such a number keeps a blank before it and the line reads back as written.
TEST_F(Shifts, FullFieldsStayApartAndReadBack) {
  seqnc("ALA 1 GLY 2\n");
  ASSERT_EQ(read("1 -900.5 1000.25 HA 1\n2 12345.678 0 HA2 2\n"), "");
  EXPECT_EQ(write(), "     1 -900.500 1000.250 HA      1\n"
                     "     2 12345.678   0.000 HA2     2\n");
  const std::string before = list();
  ASSERT_EQ(read(testsupport::slurp(dir.file("w.prot"))), "");
  EXPECT_EQ(list(), before);
}

// A value too long for a word of the reader (20 characters) is written in the exponent form
// with three significant digits, the one a word still holds whole in fixed form as it is:
// written, read back and written again, the file is the same and the value kept. A shift
// beyond 900 ppm marks an atom without a shift and is written back as stored.
TEST_F(Shifts, TooWideValuesRoundTrip) {
  seqnc("ALA 1\n");
  struct {
    const char *shf, *dev;  // as read first
    const char* line;       // as written
    double x, d;            // as read back
  } cases[] = {
      {"1e20", "0", "     1  1.00E+20   0.000 HA      1", 1.0e20, 0.0},
      {"1e300", "0", "     1  1.00+300   0.000 HA      1", 1.0e300, 0.0},
      {"-1e20", "0", "     1 -1.00E+20   0.000 HA      1", -1.0e20, 0.0},
      {"123456789012345678", "0", "     1  1.23E+17   0.000 HA      1", 1.23e17, 0.0},
      {"4.237", "1e20", "     1   4.237  1.00E+20 HA      1", 4.237, 1.0e20},
      {"4.237", "0.02", "     1   4.237   0.020 HA      1", 4.237, 0.02},
      // The edges: the field filled, and a word of 20 characters in fixed form.
      {"9999.999", "0", "     1 9999.999   0.000 HA      1", 9999.999, 0.0},
      {"1234567890123456", "-999999999999999", "     1 1234567890123456.000 "
       "-999999999999999.000 HA      1", 1234567890123456.0, -999999999999999.0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(read(std::string("1 ") + c.shf + " " + c.dev + " HA 1\n"), "") << c.shf;
    const std::string w1 = write();
    EXPECT_EQ(w1, c.line + std::string("\n")) << c.shf;
    ASSERT_EQ(read(w1), "") << c.shf;
    const int ha = atm("HA", "1");
    EXPECT_EQ(shift(ha, 1), c.x) << c.shf;
    EXPECT_EQ(dshift(ha, 1), c.d) << c.shf;
    EXPECT_EQ(iprot(ha, 1), std::abs(c.x) > shfmax ? -1 : 1) << c.shf;
    EXPECT_EQ(write(), w1) << c.shf;
  }
}

// The twenty amino acids with the archive's average shifts and their standard deviations
// (methyl groups M... as the pseudo atoms Q...), written and read back: every entry, shift
// and deviation as before. Residue numbers of one to six characters.
TEST_F(Shifts, TwentyAminoAcidsRoundTrip) {
  std::map<std::string, std::vector<std::vector<std::string>>> avg;
  std::ifstream f(KORVA_SOURCE_DIR "/tests/data/bmrb/aa_filt.csv");
  ASSERT_TRUE(f.good());
  std::string line;
  std::getline(f, line);
  while (std::getline(f, line)) {
    std::vector<std::string> col;
    std::stringstream ss(line);
    std::string c;
    while (std::getline(ss, c, ',')) col.push_back(c);
    if (col.size() >= 7) avg[col[0]].push_back(col);
  }
  const char* names[] = {"ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE",
                         "LEU", "LYS", "MET", "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL"};
  for (const char* nums : {"1", "99990"}) {
    std::string seq = names[0] + std::string(" ") + nums;
    for (int i = 1; i < 20; ++i) seq += std::string(" ") + names[i];
    seqnc(seq + "\n");
    ASSERT_EQ(nr, 20);
    for (int a = 1; a <= na; ++a) {
      iprot(a, 1) = noprot;
      shift(a, 1) = noshft;
      dshift(a, 1) = 0.0;
    }
    int id = 0;
    for (int r = 1; r <= nr; ++r)
      for (const auto& col : avg[rnam(r)]) {
        std::string an = col[1][0] == 'M' ? "Q" + col[1].substr(1) : col[1];
        int a = iatom(an, r, 2);
        if (a < 1 || anam(a) != an) continue;
        id += 3;  // entry numbers need not follow each other
        iprot(a, 1) = id;
        shift(a, 1) = std::stod(col[5]);
        dshift(a, 1) = col[6].empty() ? 0.0 : std::stod(col[6]);
      }
    EXPECT_GT(id / 3, 200) << "shifts of the twenty";
    const std::string before = list();
    write();
    EXPECT_EQ(wcount, id / 3);
    ASSERT_EQ(read(testsupport::slurp(dir.file("w.prot"))), "");
    EXPECT_EQ(count, id / 3);
    EXPECT_EQ(list(), before) << nums;
  }
}

}  // namespace
}  // namespace korva
