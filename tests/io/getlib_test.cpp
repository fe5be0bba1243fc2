// The residue library reader: sections, names and atom pointers, the chemical-shift table,
// the standard frame, reading with append, and the lines it refuses, each with the library
// left as it was.
#include "io/getlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/store.h"
#include "base/msgdata.h"
#include "base/printarg.h"
#include "base/units.h"
#include "core/korvadata.h"

namespace korva {
namespace {

using namespace korvadata;

constexpr int iu = 1;

const char* const attext =
    "ATOMTYPES    5    0.20\n"
    "   1 PSEUD      0.00    0    0\n"
    "   2 H_AMI      0.95    1    1\n"
    "   3 C_ALI      1.50    0    6\n"
    "   4 N_AMI      1.30    0    7\n"
    "   5 O_BYL      1.35   -1    8\n";

struct atm {
  const char* name;
  const char* type;
  double x, y, z;
  const char* ptrs;  // neighbour and pseudo-atom pointer words
};

// An atom line as the library writer lays it out.
std::string atline(int k, const atm& a) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%4d %-5s%-5s%5d%10.4f%10.4f%10.4f%10.4f    %s", k, a.name,
                a.type, 0, 0.0, a.x, a.y, a.z, a.ptrs);
  return buf;
}

// Glycine: two overlap atoms of the preceding residue, five own atoms, one overlap atom of
// the following one; its coordinates are turned and moved off the standard frame.
const std::vector<atm> glyat = {
    {"C", "C_ALI", 1.0000, 2.0000, 3.0000, "2 3"},
    {"O", "O_BYL", 0.3957, 2.5000, 1.9545, "1"},
    {"N", "N_AMI", 2.3300, 2.2000, 3.0000, "1 4 5"},
    {"H", "H_AMI", 2.8300, 2.3000, 2.1300, "3"},
    {"CA", "C_ALI", 3.0800, 2.4000, 4.2500, "3 - 6"},
    {"C", "C_ALI", 4.5800, 2.6000, 4.2500, "5 7 +N"},
    {"O", "O_BYL", 5.2000, 2.7000, 3.2000, "6"},
    {"N", "N_AMI", 5.2000, 2.8000, 5.4000, "-"},
};

// Alanine with a pseudo atom QB for its one beta proton.
const std::vector<atm> alaat = {
    {"C", "C_ALI", 0.0, 0.0, 0.0, "2 3"},
    {"O", "O_BYL", -0.6, 0.0, -1.0, "1"},
    {"N", "N_AMI", 1.33, 0.0, 0.0, "1 4 5"},
    {"H", "H_AMI", 1.8, 0.0, -0.9, "3"},
    {"CA", "C_ALI", 2.1, 0.0, 1.2, "3 6 8"},
    {"CB", "C_ALI", 3.5, 0.3, 1.1, "5 7"},
    {"HB", "H_AMI", 4.0, 0.5, 2.0, "6 - - - QB"},
    {"C", "C_ALI", 1.5, 0.2, 2.6, "5 10"},
    {"QB", "PSEUD", 4.0, 0.5, 2.0, ""},
    {"N", "N_AMI", 2.2, 0.3, 3.7, "8"},
};

std::string entry(const char* name, const std::vector<atm>& atoms, int ifirat, int lasat,
                  const std::vector<std::string>& angles) {
  char buf[100];
  std::snprintf(buf, sizeof buf, "RESIDUE   %-5s%5d%5d%5d%5d\n", name,
                static_cast<int>(angles.size()), static_cast<int>(atoms.size()), ifirat, lasat);
  std::string s = buf;
  for (std::size_t k = 0; k < angles.size(); ++k) {
    std::snprintf(buf, sizeof buf, "%4d %s\n", static_cast<int>(k + 1), angles[k].c_str());
    s += buf;
  }
  for (std::size_t k = 0; k < atoms.size(); ++k)
    s += atline(static_cast<int>(k + 1), atoms[k]) + "\n";
  return s;
}

std::string gly() {
  return entry("GLY", glyat, 3, 7,
               {"PHI      0    0    0.0000   -C    N   CA    C",
                "PSI      0    0    0.0000    N   CA    C   +N"});
}

std::string ala(const char* name = "ALA") {
  return entry(name, alaat, 3, 9,
               {"PHI      0    0    0.0000   -C    N   CA    C",
                "PSI      0    0    0.0000    N   CA    C   +N    10"});
}

const char* const cstext =
    "CSTABLE    3\n"
    "   1 GLY   CA    120   45.30    1.20   47.00   43.00\n"
    "   2 ALA   CA    300   52.50    2.00   50.00   55.00\n"
    "   3 ALA   N     250  123.00    4.00  119.00  127.00\n";

class Library : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    msgdata::infos = msgdata::infof = 3;
    msgdata::erflag = false;
    msgdata::icrank = msgdata::iploop = 0;
    msgdata::iured = msgdata::iured0 = 0;
    printdata::narg = 0;
    naa = nattyp = maxdih = maxat = 0;
    spectradata::nspec = 0;
    alolib(0, 0, 0, 0, 0);
    corr14 = 0.1;
  }
  void TearDown() override { units::close(iu); }

  // Reads text as a library file (mode as the unknown setting); what it printed.
  std::string read(const std::string& text, int mode = 0) {
    const std::string path = dir.file("t.lib");
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    msgdata::erflag = false;
    EXPECT_TRUE(units::open(iu, path, units::mode::read));
    testsupport::capture cap;
    getlib(iu, mode);
    units::close(iu);
    return cap.stop();
  }

  static int type(const char* name) {
    for (int t = 1; t <= naa; ++t)
      if (aanam(t) == name) return t;
    return 0;
  }

  testsupport::tempdir dir;
};

double dist(int t, int i, int j) {
  double s = 0.0;
  for (int m = 1; m <= 3; ++m) s += std::pow(coord(m, i, t) - coord(m, j, t), 2);
  return std::sqrt(s);
}

double dist(const atm& a, const atm& b) {
  return std::sqrt(std::pow(a.x - b.x, 2) + std::pow(a.y - b.y, 2) + std::pow(a.z - b.z, 2));
}

TEST_F(Library, ReadsAtomTypesEntriesAndStatistics) {
  EXPECT_EQ(read(std::string(attext) + "\n" + gly() + "\n" + ala() + "\n" + cstext), "");
  EXPECT_FALSE(msgdata::erflag);
  ASSERT_EQ(nattyp, 5);
  EXPECT_EQ(attyp(5), "O_BYL");
  EXPECT_EQ(atrad(4), 1.30);
  EXPECT_EQ(iathb(5), -1);
  EXPECT_EQ(iatel(1), 0);
  EXPECT_EQ(corr14, 0.2);
  ASSERT_EQ(naa, 2);
  EXPECT_EQ(maxat, 10);
  EXPECT_EQ(maxdih, 2);
  const int g = type("GLY"), a = type("ALA");
  ASSERT_EQ(g, 1);
  ASSERT_EQ(a, 2);
  EXPECT_EQ(aatyp(g), "RESID");
  EXPECT_EQ(aanaml(a), "ALA");
  EXPECT_EQ(nat(g), 8);
  EXPECT_EQ(ndih(g), 2);
  EXPECT_EQ(ifirat(g), 3);
  EXPECT_EQ(lasat(g), 7);
  EXPECT_EQ(dinaml(2, g), "PSI");
  EXPECT_EQ(atnaml(5, g), "CA");
  // "-C" is the overlap C (1), plain C the own one (6), "+N" the following N (8).
  const int phi[4] = {1, 3, 5, 6}, psi[4] = {3, 5, 6, 8};
  for (int m = 1; m <= 4; ++m) {
    EXPECT_EQ(idihat(m, 1, g), phi[m - 1]) << m;
    EXPECT_EQ(idihat(m, 2, g), psi[m - 1]) << m;
  }
  EXPECT_EQ(ldihat(1, g), 0);
  EXPECT_EQ(ldihat(2, a), 10);
  EXPECT_EQ(iattyp(3, g), 4);
  // Neighbours ascending, a "-" placeholder and the empty places last.
  const int ca[4] = {3, 6, 0, 0}, c6[4] = {5, 7, 8, 0};
  for (int m = 1; m <= 4; ++m) {
    EXPECT_EQ(icon(m, 5, g), ca[m - 1]) << m;
    EXPECT_EQ(icon(m, 6, g), c6[m - 1]) << m;
    EXPECT_EQ(icon(m, 8, g), 0) << m;
  }
  EXPECT_EQ(ipatom(7, a), 9);
  EXPECT_EQ(ipatom(6, a), 0);
  // Statistics of the residue's own atoms; the pair of values kept ascending.
  EXPECT_EQ(ncstab(5, g), 120);
  EXPECT_EQ(cstab(1, 5, g), 45.3);
  EXPECT_EQ(cstab(3, 5, g), 43.0);
  EXPECT_EQ(cstab(4, 5, g), 47.0);
  EXPECT_EQ(ncstab(3, a), 250);
  EXPECT_EQ(ncstab(4, a), 0);
}

TEST_F(Library, EveryTypeEndsInTheStandardFrame) {
  read(std::string(attext) + gly() + ala());
  ASSERT_EQ(naa, 2);
  for (int t = 1; t <= 2; ++t) {
    SCOPED_TRACE(aanam(t));
    const std::vector<atm>& in = t == 1 ? glyat : alaat;
    for (int m = 1; m <= 3; ++m) EXPECT_NEAR(coord(m, 1, t), 0.0, 1e-12);
    EXPECT_GT(coord(1, 3, t), 0.0);
    EXPECT_NEAR(coord(2, 3, t), 0.0, 1e-12);
    EXPECT_NEAR(coord(3, 3, t), 0.0, 1e-12);
    EXPECT_NEAR(coord(2, 2, t), 0.0, 1e-12);
    EXPECT_LT(coord(3, 2, t), 0.0);
    // A rigid motion: every distance as in the file.
    for (int i = 1; i <= nat(t); ++i)
      for (int j = i + 1; j <= nat(t); ++j)
        EXPECT_NEAR(dist(t, i, j), dist(in[i - 1], in[j - 1]), 1e-9) << i << " " << j;
    // Coordinates already in the frame stay there.
    double before[3] = {coord(1, 7, t), coord(2, 7, t), coord(3, 7, t)};
    EXPECT_TRUE(librot(t));
    for (int m = 1; m <= 3; ++m) EXPECT_NEAR(coord(m, 7, t), before[m - 1], 1e-12);
  }
}

// Sections of one kind more than once: each is read with the lines counted for it.
TEST_F(Library, RepeatedSectionsAreEachReadWhole) {
  const std::string text = std::string(attext) +
                           "ATOMTYPES\n"
                           "   1 H_ALI      1.00    0    1\n"
                           "   2 C_ALI      9.99    0    6\n"
                           "   3 S_SUL      1.57    0   16\n"
                           "   4 P_PHO      1.57    0   15\n" +
                           gly() + ala() +
                           "CSTABLE  1\n"
                           "   1 GLY   N     120  110.00    3.00  100.00  120.00\n" + cstext;
  EXPECT_EQ(read(text), "");
  ASSERT_EQ(nattyp, 8);
  EXPECT_EQ(attyp(6), "H_ALI");
  EXPECT_EQ(attyp(8), "P_PHO");
  EXPECT_EQ(atrad(3), 1.50);  // the first definition of C_ALI stays
  EXPECT_EQ(attyp.size(), 8);
  EXPECT_EQ(corr14, 0.2);  // a keyword line without a third word leaves it
  EXPECT_EQ(ncstab(3, 1), 120);
  EXPECT_EQ(ncstab(5, 1), 120);
  EXPECT_EQ(ncstab(3, 2), 250);
}

// A line indented by eight blanks or more is a line of its section like any other.
TEST_F(Library, IndentedLinesCount) {
  std::string text = std::string(attext) + "           6 S_SUL      1.57    0   16\n" + gly() +
                     "CSTABLE    2\n"
                     "   1 GLY   CA    120   45.30    1.20   43.00   47.00\n"
                     "             2 GLY   N     100  118.00    4.00  110.00  126.00\n" +
                     "          " + ala();
  EXPECT_EQ(read(text), "");
  EXPECT_EQ(nattyp, 6);
  EXPECT_EQ(attyp(6), "S_SUL");
  EXPECT_EQ(ncstab(3, 1), 100);
  ASSERT_EQ(naa, 2);
  EXPECT_EQ(nat(2), 10);
}

TEST_F(Library, ChemicalShiftLines) {
  const std::string base = std::string(attext) + ala();
  // Ten words: the sixth value replaces the fourth when column 66 holds a decimal point.
  // The chemical-shift line of the library writer, with what follows its fourth value.
  auto csl = [](const char* res, const char* at, double v3, double v4, const char* more) {
    char buf[120];
    std::snprintf(buf, sizeof buf, "%4d %-5s %-5s%8d%8.2f%8.2f%8.2f%8.2f%s\n", 1, res, at, 200,
                  19.0, 1.5, v3, v4, more);
    return std::string(buf);
  };
  read(base + "CSTABLE    2\n" + csl("ALA", "CB", 5.0, 23.0, "   0.00 9.50") +
       csl("ALA", "CA", 50.0, 54.0, "    0.00   60.00"));
  EXPECT_FALSE(msgdata::erflag);
  EXPECT_EQ(cstab(4, 6, 1), 9.5);
  EXPECT_EQ(cstab(4, 5, 1), 54.0);

  struct {
    const char* line;
    int mode;
    const char* out;
    bool error;
  } cases[] = {
      {"   1 ALA   CB    200   19.00    1.50    5.00   23.00   1.0", 0,
       "*** ERROR: Cannot read line 21:\n"
       "              1 ALA   CB    200   19.00    1.50    5.00   23.00   1.0\n",
       true},
      {"   1 ALA   CB    200   19.00    1.50    5.00   2x.00", 0,
       "*** ERROR: Cannot read line 21:\n"
       "              1 ALA   CB    200   19.00    1.50    5.00   2x.00\n",
       true},
      {"   1 XYZ   CB    200   19.00    1.50    5.00   23.00", 0,
       "*** ERROR: Illegal residue name \"XYZ\" in chemical shift table.\n"
       "*** ERROR: Cannot read line 21:\n"
       "              1 XYZ   CB    200   19.00    1.50    5.00   23.00\n",
       true},
      {"   1 XYZ   CB    200   19.00    1.50    5.00   23.00", 1,
       "*** WARNING: Illegal residue name \"XYZ\" in chemical shift table.\n", false},
      {"   1 XYZ   CB    200   19.00    1.50    5.00   23.00", 2, "", false},
      // The overlap atoms are no atoms of the residue.
      {"   1 ALA   O     200   19.00    1.50    5.00   23.00", 0,
       "*** ERROR: Illegal atom name \"O\" for ALA in chemical shift table.\n"
       "*** ERROR: Cannot read line 21:\n"
       "              1 ALA   O     200   19.00    1.50    5.00   23.00\n",
       true},
      {"   1 ALA   OX    200   19.00    1.50    5.00   23.00", 1,
       "*** WARNING: Illegal atom name \"OX\" for ALA in chemical shift table.\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    SetUp();
    EXPECT_EQ(read(base + "CSTABLE  1\n" + c.line + "\n", c.mode), c.out);
    EXPECT_EQ(msgdata::erflag, c.error);
    EXPECT_EQ(naa, c.error ? 0 : 1);
  }
}

// Skipped lines print nothing and keep no print argument of their unprinted message: a table
// with more unknown names than a message has slots reads in one call.
TEST_F(Library, ManySkippedShiftLinesReadInOneCall) {
  std::string table = "CSTABLE   40\n";
  for (int i = 1; i <= 40; ++i)
    table += "   1 XYZ   CB    200   19.00    1.50    5.00   23.00\n";
  EXPECT_EQ(read(std::string(attext) + ala() + table, 2), "");
  EXPECT_FALSE(msgdata::erflag);
  EXPECT_EQ(naa, 1);
  EXPECT_EQ(printdata::narg, 0);
}

// Lines the reader refuses: the message names the line by its number in the file, blank and
// comment lines counted, and the library is as before the call.
TEST_F(Library, RefusedLinesLeaveTheLibraryAsItWas) {
  // Lines 1 to 6 atom types, 7 a comment, 8 blank, then the entry: its RESIDUE line is 9,
  // the angles 10 and 11, the atoms 12 to 21.
  const std::string head = std::string(attext) + "# alanine\n\n";
  auto edit = [&](int k, const std::string& line) {
    std::string e = ala();
    std::size_t p = 0;
    for (int i = 0; i < k; ++i) p = e.find('\n', p) + 1;
    std::size_t q = e.find('\n', p);
    return head + e.substr(0, p) + line + e.substr(q);
  };
  // The PSI line after the first atom line.
  std::string swapped = ala();
  {
    std::size_t a = swapped.find("   2 PSI"), b = swapped.find('\n', a) + 1;
    std::size_t c = swapped.find('\n', b) + 1;
    swapped = head + swapped.substr(0, a) + swapped.substr(b, c - b) + swapped.substr(a, b - a) +
              swapped.substr(c);
  }
  struct {
    const char* what;
    std::string text;
    const char* out;
  } cases[] = {
      {"atom type", edit(5, "   3 N    N_XXX    0    0.0000    1.3300    0.0000    0.0000    1"),
       "*** ERROR: Illegal atom type \"N_XXX\".\n"
       "*** ERROR: Cannot read line 14:\n"
       "              3 N    N_XXX    0    0.0000    1.3300    0.0000    0.0000    1\n"},
      {"atom type longer than a name",
       edit(5, "   3 N    N_AMIX   0    0.0000    1.3300    0.0000    0.0000    1"),
       "*** ERROR: Illegal atom type \"N_AMIX\".\n"
       "*** ERROR: Cannot read line 14:\n"
       "              3 N    N_AMIX   0    0.0000    1.3300    0.0000    0.0000    1\n"},
      {"numeric pointer beyond the atoms",
       edit(5, "   3 N    N_AMI    0    0.0000    1.3300    0.0000    0.0000    1   11"),
       "*** ERROR: Atom pointer \"11\" beyond the 10 atoms of residue \"ALA\".\n"
       "*** ERROR: Cannot read line 14:\n"
       "              3 N    N_AMI    0    0.0000    1.3300    0.0000    0.0000    1   11\n"},
      {"unknown atom name", edit(2, "   2 PSI      0    0    0.0000    N   CA    C   +CA"),
       "*** ERROR: Illegal atom pointer \"+CA\".\n"
       "*** ERROR: Cannot read line 11:\n"
       "              2 PSI      0    0    0.0000    N   CA    C   +CA\n"},
      {"own name searched among own atoms only",
       edit(1, "   1 PHI      0    0    0.0000    O    N   CA    C"),
       "*** ERROR: Illegal atom pointer \"O\".\n"
       "*** ERROR: Cannot read line 10:\n"
       "              1 PHI      0    0    0.0000    O    N   CA    C\n"},
      {"too few words", edit(1, "   1 PHI      0    0    0.0000   -C    N   CA"),
       "*** ERROR: Cannot read line 10:\n"
       "              1 PHI      0    0    0.0000   -C    N   CA\n"},
      {"bad coordinate", edit(6, "   4 H    H_AMI    0    0.0000    1.8,00    0.0000   -0.9000    3"),
       "*** ERROR: Cannot read line 15:\n"
       "              4 H    H_AMI    0    0.0000    1.8,00    0.0000   -0.9000    3\n"},
      {"pseudo atom of a real atom type",
       edit(9, "   7 HB   H_AMI    0    0.0000    4.0000    0.5000    2.0000    6 - - - CB"),
       "*** ERROR: Wrong pseudoatom pointer in residue \"ALA\".\n"
       "*** ERROR: Cannot read line 18:\n"
       "              7 HB   H_AMI    0    0.0000    4.0000    0.5000    2.0000    6 - - - CB\n"},
      {"own atoms beyond the entry", edit(0, "RESIDUE   ALA      2   10    3   11"),
       "*** ERROR: Illegal own atoms 3..11 of residue \"ALA\" with 10 atoms.\n"
       "*** ERROR: Cannot read line 9:\n"
       "           RESIDUE   ALA      2   10    3   11\n"},
      {"short RESIDUE line", edit(0, "RESIDUE   ALA      2   10    3"),
       "*** ERROR: Cannot read line 9:\n"
       "           RESIDUE   ALA      2   10    3\n"},
      {"collinear frame atoms",
       edit(5, "   3 N    N_AMI    0    0.0000    1.2000    0.0000    2.0000    1 4 5"),
       "*** ERROR: Residue \"ALA\" has no standard frame: its first three atoms lie on one line.\n"
       "*** ERROR: Cannot read line 14:\n"
       "              3 N    N_AMI    0    0.0000    1.2000    0.0000    2.0000    1 4 5\n"},
      {"angle line after an atom line", swapped,
       "*** ERROR: Cannot read line 11:\n"
       "              1 C    C_ALI    0    0.0000    0.0000    0.0000    0.0000    2 3\n"},
      {"bad atom-type radius", head + "ATOMTYPES\n 1 S_SUL 1.5x 0 16\n",
       "*** ERROR: Cannot read line 10:\n"
       "            1 S_SUL 1.5x 0 16\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // An earlier library: one type that must come through unchanged.
    read(std::string(attext) + gly());
    ASSERT_EQ(naa, 1);
    const double x = coord(1, 6, 1);
    EXPECT_EQ(read(c.text), c.out);
    EXPECT_TRUE(msgdata::erflag);
    EXPECT_EQ(naa, 1);
    EXPECT_EQ(nattyp, 5);
    EXPECT_EQ(maxat, 8);
    EXPECT_EQ(aanam.size(), 1);
    EXPECT_EQ(coord(1, 6, 1), x);
  }
}

TEST_F(Library, FramesThatAreUndefined) {
  // Atom 3 on the line through atoms 1 and 2.
  std::vector<atm> line = alaat;
  line[2].x = -1.2;
  line[2].z = -2.0;
  EXPECT_EQ(read(std::string(attext) +
                 entry("ALA", line, 3, 9, {"PHI      0    0    0.0000   -C    N   CA    C"})),
            "*** ERROR: Residue \"ALA\" has no standard frame: its first three atoms lie on one "
            "line.\n"
            "*** ERROR: Cannot read line 11:\n"
            "              3 N    N_AMI    0    0.0000   -1.2000    0.0000   -2.0000    1 4 5\n");
  std::vector<atm> two(alaat.begin(), alaat.begin() + 2);
  two[0].ptrs = "2";
  EXPECT_EQ(read(std::string(attext) + entry("OO", two, 1, 2, {})),
            "*** ERROR: Residue \"OO\" has no standard frame: fewer than three atoms.\n"
            "*** ERROR: Cannot read line 7:\n"
            "           RESIDUE   OO       0    2    1    2\n");
  EXPECT_EQ(naa, 0);
}

TEST_F(Library, AppendKeepsWhatIsPresent) {
  read(std::string(attext) + gly() + "CSTABLE\n   1 GLY   CA    120   45.30    1.20   47.00   43.00\n");
  ASSERT_EQ(naa, 1);
  const double cs = cstab(1, 5, 1);
  // GLY exists: it is skipped with its lines (an entry of another size than the next), and
  // ALA after it is read whole; the GLY statistics of this file are not taken.
  std::vector<atm> small(glyat.begin(), glyat.begin() + 4);
  EXPECT_EQ(read("ATOMTYPES\n   1 C_ALI      9.00    0    6\n   2 S_SUL  1.80 0 16\n" +
                 entry("GLY", small, 3, 4, {}) + ala() + cstext),
            "");
  ASSERT_EQ(naa, 2);
  EXPECT_EQ(nattyp, 6);
  EXPECT_EQ(atrad(3), 1.50);
  EXPECT_EQ(aanam(1), "GLY");
  EXPECT_EQ(nat(1), 8);
  EXPECT_EQ(cstab(1, 5, 1), cs);
  EXPECT_EQ(aanam(2), "ALA");
  EXPECT_EQ(nat(2), 10);
  EXPECT_EQ(ndih(2), 2);
  EXPECT_EQ(ncstab(5, 2), 300);
  EXPECT_EQ(maxat, 10);
}

TEST_F(Library, SectionsOfFreeTextAndSpectrumTypes) {
  const std::string text = "text before the first section\n"
                           "COMMENT\n"
                           "RESIDUES are described below.\n"
                           "KARPLUS\n"
                           "   1 2 3\n" +
                           std::string(attext) + gly() +
                           "SPECTRUM  HSQC  H N\n"
                           "1.0  H:H_AMI N:N_AMI\n"
                           "SPECTRUM  NOESY  H1 H2\n"
                           "\n"
                           "1.0  H1:H_AMI ~6.0 H2:H_AMI\n"
                           "0.5  H1:H_AMI ~6.0 H2:H_AMI\n" +
                           ala();
  EXPECT_EQ(read(text), "");
  EXPECT_FALSE(msgdata::erflag);
  EXPECT_EQ(naa, 2);
  EXPECT_EQ(nat(2), 10);
  // The spectrum types with the path lines counted for each, the blank line skipped.
  ASSERT_EQ(spectradata::nspec, 2);
  EXPECT_EQ(spectradata::spec(1).name, "HSQC");
  EXPECT_EQ(spectradata::spec(1).npath, 1);
  EXPECT_EQ(spectradata::spec(2).npath, 2);
  EXPECT_EQ(spectradata::spec(2).path(2).weight, 0.5);
  // A failure after them drops them again.
  SetUp();
  read(text + "CSTABLE\n   1 XYZ   CB    200   19.00    1.50    5.00   23.00\n");
  EXPECT_EQ(spectradata::nspec, 0);
  EXPECT_EQ(naa, 0);
}

TEST_F(Library, AtomPointers) {
  read(std::string(attext) + ala());
  ASSERT_EQ(naa, 1);
  Array<std::string> names{"names"};
  salo(names, 10, 0);
  for (int k = 1; k <= 10; ++k) names(k) = atnam(k, 1);
  struct {
    const char* word;
    int want;
  } cases[] = {{"-", 0},   {"0", 0},   {"10", 10},   {"-C", 1},  {"-O", 2},
               {"C", 8},   {"+N", 10}, {"N", 3},     {"QB", 9},  {"CAXYZ", -1},
               {"-N", -1}, {"+C", -1}, {"11", -1},   {"O", -1},  {"+", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    testsupport::capture cap;
    EXPECT_EQ(libat(c.word, names, 1), c.want);
    EXPECT_EQ(cap.stop().empty(), c.want >= 0);
  }
}

}  // namespace
}  // namespace korva
