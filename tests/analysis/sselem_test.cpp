// Secondary-structure elements: runs of summary codes, turns and helix classes, sheet
// capacities and topology from hand-written sheet and bridge strings, the HELIX, TURN and
// SHEET records and the screen tables, and the registration bonds of a hairpin bundle
// written by the write command.
#include "analysis/sselem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/bbgrid.h"
#include "../support/capture.h"
#include "../support/iocmd.h"
#include "analysis/register.h"
#include "base/msg.h"
#include "base/units.h"
#include "core/dcogroup.h"
#include "core/korvadata.h"
#include "io/register.h"

namespace korva {
namespace {

using namespace korvadata;
using namespace pdb_sec_struct;
using testsupport::at;
using testsupport::capture;

// The (first, last) pairs of row r until the first unset entry.
std::vector<int> row(const Array2<int>& ranges, int r, int nr) {
  std::vector<int> v;
  for (int k = 1; k <= nr && ranges(r, k) != unset; ++k) v.push_back(ranges(r, k));
  return v;
}

// Residue names (ALA) and number texts (prefix followed by 1..n) for the writers.
struct residues {
  Array<std::string> nam{"test_rnam"}, num{"test_rnum"};
  explicit residues(int n, const std::string& prefix = "") {
    salo(nam, n, 0);
    salo(num, n, 0);
    for (int r = 1; r <= n; ++r) {
      nam(r) = "ALA";
      num(r) = prefix + std::to_string(r);
    }
  }
};

// Turn columns of nr residues with marks (column 1..3 for the 3-, 4- and 5-turns, residue,
// character).
struct mark {
  int col, res;
  char ch;
};
std::string turncols(int nr, std::vector<mark> marks) {
  std::string t(3 * nr, ' ');
  for (auto& m : marks) t[(m.col - 1) * nr + m.res - 1] = m.ch;
  return t;
}

TEST(SsElements, RunsOfSummaryCodes) {
  struct {
    std::string summary;
    std::vector<int> rows[5];
  } cases[] = {
      // A single "H" is no helix; two are.
      {" H  HH ", {{5, 6}, {}, {}, {}, {}}},
      // Touching runs of "H" and "G" are both recorded.
      {"HHHHGGG", {{1, 4}, {}, {5, 7}, {}, {}}},
      // Other codes are ignored; a single trailing "E" is no strand.
      {"EEtt IIxE", {{}, {6, 7}, {}, {1, 2}, {3, 4}}},
  };
  for (auto& c : cases) {
    const int nr = static_cast<int>(c.summary.size());
    Array2<int> ranges("ranges");
    analyze_summary(c.summary, nr, ranges);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(row(ranges, r, nr), c.rows[r - 1]) << c.summary << r;
  }
}

// Runs of "t" widened by a turn start before or a turn end after them, where that residue's
// code is blank or "t"; shorter than three residues they are dropped.
TEST(SsElements, TurnsWidenedAndFiltered) {
  constexpr int nr = 8;
  struct {
    std::string summary;
    std::vector<mark> marks;
    std::vector<int> want;
  } cases[] = {
      {"  tt    ", {}, {}},
      {"  tt    ", {{2, 2, '>'}}, {2, 4}},
      {" Htt    ", {{2, 2, '>'}}, {}},  // never widened into a helix
      {"  tt    ", {{1, 5, '<'}}, {3, 5}},
      {"  tt    ", {{1, 5, '>'}}, {}},  // a start after the run does not widen it
      {"  tt    ", {{3, 2, 'X'}, {1, 5, 'X'}}, {2, 5}},
      {"  ttt   ", {}, {3, 5}},
      {"tt  ttt ", {}, {5, 7}},  // the kept turns fill the list from the front
  };
  for (auto& c : cases) {
    Array2<int> ranges("ranges");
    analyze_summary(c.summary, nr, ranges);
    get_turn_info(turncols(nr, c.marks), nr, ranges, c.summary);
    EXPECT_EQ(row(ranges, 5, nr), c.want) << "\"" << c.summary << "\"";
  }
}

TEST(SsElements, HelixClassFromChirality) {
  struct {
    std::string chirality;
    int cls;
  } cases[] = {{"++--", 1}, {"+---", 6}, {"+++-", 1}, {"    ", 1}, {"-x-+", 6}};
  for (auto& c : cases) {
    Array2<int> ranges("ranges");
    analyze_summary("HHHH", 4, ranges);
    Array<int> hc("hc");
    get_helix_chirality(c.chirality, 4, ranges, hc);
    EXPECT_EQ(hc(1), c.cls) << c.chirality;
    EXPECT_EQ(hc(2), c.cls) << c.chirality;
    EXPECT_EQ(hc(3), unset);
  }
}

TEST(SsElements, PushFillsFromTheFrontAndKeepsAFullList) {
  Array<int> s("stack");
  alo(s, 3, 0);
  s.fill(unset);
  for (int v : {7, 8, 9, 10}) push(s, 3, v, unset);
  EXPECT_EQ(s(1), 7);
  EXPECT_EQ(s(2), 8);
  EXPECT_EQ(s(3), 9);
}

TEST(SsElements, SheetCapacities) {
  struct {
    std::string summary, sheet, b1, b2;
    int nsheet, nstrand;
  } cases[] = {
      // No strand: nothing to size.
      {"  HHHH  ", "        ", "        ", "        ", 0, 0},
      // Two strands of ladder A; the isolated bridge residues 15 and 18 count half each.
      {" EEE   EEE    B  B  ", " AAA   AAA    B  B  ", " AAA   AAA    b  b  ",
       "                    ", 1, 2},
      // A strand with three labels is a branch point; the labels reach D.
      {" EEE   EEE    B  B  ", " AAA   BBB    B  B  ", " AAA   AAA    b  b  ",
       "        CD          ", 3, 5},
  };
  for (auto& c : cases) {
    const int nr = static_cast<int>(c.summary.size());
    Array2<int> ranges("ranges");
    analyze_summary(c.summary, nr, ranges);
    const dims d = get_sheet_number(ranges, nr, c.sheet, c.b1 + c.b2);
    EXPECT_EQ(d.nsheet_max, c.nsheet) << c.b1;
    EXPECT_EQ(d.nstrand_max, c.nstrand) << c.b1;
  }
}

// The sheet rows of a summary, sheet and bridge strings as "first-last/sense" items, rows
// separated by " | " (empty rows included).
std::string topology(const std::string& summary, const std::string& sheet, const std::string& b1,
                     const std::string& b2, sheetstore& st) {
  const int nr = static_cast<int>(summary.size());
  Array2<int> ranges("ranges");
  analyze_summary(summary, nr, ranges);
  alloc(st, get_sheet_number(ranges, nr, sheet, b1 + b2));
  bool first = true;
  get_sheet_topology(sheet, b1 + b2, nr, ranges, st, first);
  std::string out;
  for (int s = 1; s <= st.d.nsheet_max; ++s) {
    if (s > 1) out += " | ";
    for (int k = 1; k <= st.d.nstrand_max && st.strands(s, 2 * k - 1).residue != unset; ++k)
      out += (k > 1 ? " " : "") + std::to_string(st.strands(s, 2 * k - 1).residue) + "-" +
             std::to_string(st.strands(s, 2 * k).residue) + "/" +
             std::to_string(st.strands(s, 2 * k - 1).sense);
  }
  return out;
}

TEST(SheetTopology, WalksFromTheEdgeStrand) {
  struct {
    const char* what;
    std::string summary, sheet, b1, b2, want;
  } cases[] = {
      {"antiparallel pair", " EEE   EEE  ", " AAA   AAA  ", " AAA   AAA  ", "            ",
       "2-4/0 8-10/-1"},
      {"parallel pair", " EEE   EEE  ", " AAA   AAA  ", " aaa   aaa  ", "            ",
       "2-4/0 8-10/1"},
      {"three strands, each with the sense of the ladder that led to it",
       " EEE   EEE   EEE  ", " AAA   AAA   AAA  ", " AAA   AAA   bbb  ",
       "       bbb        ", "2-4/0 8-10/-1 14-16/1"},
      {"a label at one residue of a strand does not register the ladder there",
       " EEE   EEE  ", " AAA   AAA  ", " AAA    A   ", "            ", "2-4/0"},
      {"the starting label must continue at the second residue", " EEE   EEE  ",
       " AAA   AAA  ", " A A   AAA  ", "            ", ""},
      {"a bulge mark continues it", " EEE   EEE  ", " AAA   AAA  ", " A-A   AAA  ",
       "            ", "2-4/0 8-10/-1"},
      {"no edge strand: no sheet row", " EEE   EEE  ", " AAA   AAA  ", " AAA   AAA  ",
       " BBB   BBB  ", ""},
      // Label A in two sheets, as after 26 ladders: each sheet has its own ladder A.
      {"one label in two sheets", " EEE   EEE   EEE   EEE  ", " AAA   BBB   AAA   BBB  ",
       " AAA   AAA   AAA   AAA  ", "                        ",
       "2-4/0 14-16/-1 | 8-10/0 20-22/-1"},
      // The middle strand takes part in five ladders, more than its first four places; B, D
      // and E lead nowhere, C to the third strand.
      {"a strand of five ladders", " EE  EEEEEEEEEE  EE ", " AA  AAAAAAAAAA  AA ",
       " AA  AABB        CC ", "     CCDDEE         ", "2-3/0 6-15/-1 18-19/-1 | "},
  };
  for (auto& c : cases) {
    sheetstore st;
    EXPECT_EQ(topology(c.summary, c.sheet, c.b1, c.b2, st), c.want) << c.what;
  }
}

// Strand Y (8-15) is reached from the edge strand Z through ladder A in its first bridge
// column and carries in that column a second ladder C to W: the walk goes on through B, in
// Y's other column, to X, and W starts a further row, the child of the first, which passes
// through Y and X again. The overview letters the branch row with its parent's letter.
TEST(SheetTopology, BifurcatedStrandStartsAFurtherRow) {
  const std::string summary = " EEE   EEEEEEEE    EEE   EEE  ";
  const std::string sheet = " AAA   AAAAAAAA    AAA   AAA  ";
  const std::string b1 = " AAA   AAA  CCC    CCC   BBB  ";
  const std::string b2 = "       BBBBBBBB               ";
  sheetstore st;
  EXPECT_EQ(topology(summary, sheet, b1, b2, st),
            "2-4/0 8-15/-1 26-28/-1 | 20-22/0 8-15/-1 26-28/-1");
  EXPECT_EQ(st.edges(1, 1).parent, unset);
  EXPECT_EQ(st.edges(2, 1).parent, 1);

  const int nr = static_cast<int>(summary.size());
  Array2<int> ranges("ranges");
  analyze_summary(summary, nr, ranges);
  Array<int> hc("hc");
  get_helix_chirality(std::string(nr, ' '), nr, ranges, hc);
  residues res(nr);
  capture cap;
  print_ss_overview(res.num, ranges, hc, st, res.nam, nr);
  EXPECT_EQ(cap.stop(),
            "       Residue Range    Length     Type\n"
            "    " + std::string(48, '-') + "\n"
            "    ALA    2   ALA    4    3       Strand   A  1\n"
            "    ALA    8   ALA   15    8       Strand   A  2\n"
            "    ALA   20   ALA   22    3       Strand   A  1\n"
            "    ALA   26   ALA   28    3       Strand   A  3\n"
            " \n");
}

// Sheet identifiers past the 26 letters take two letters, then three.
TEST(SsRecords, SheetIdentifiers) {
  struct {
    int n;
    const char* id;
  } cases[] = {{1, "A"}, {2, "B"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"},
               {703, "AAA"}};
  for (auto& c : cases) EXPECT_EQ(sheetid(c.n), c.id) << c.n;
}

class SsFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(units::open(iu, dir.file("ss.pdb"), units::mode::write)); }
  // What was written to the unit.
  std::string written() {
    units::close(iu);
    return testsupport::slurp(dir.file("ss.pdb"));
  }
  static constexpr int iu = 11;
  testsupport::tempdir dir;
};

// "H" at residues 5-12 and "G" at 20-22: HELIX records 1 (class 1) and 2 (class 5) with
// their lengths 8 and 3; with more "-" than "+" the alpha helix is of class 6.
TEST_F(SsFile, HelixRecordsAndTable) {
  constexpr int nr = 25;
  std::string summary(nr, ' ');
  for (int r = 5; r <= 12; ++r) summary[r - 1] = 'H';
  for (int r = 20; r <= 22; ++r) summary[r - 1] = 'G';
  Array2<int> ranges("ranges");
  analyze_summary(summary, nr, ranges);
  Array<int> hc("hc");
  get_helix_chirality(std::string(nr, '+'), nr, ranges, hc);
  residues res(nr);
  res.nam(5) = "LYS";
  res.nam(22) = "GLUH";
  write_pdb_helix(res.nam, res.num, nr, ranges, hc, iu, "file");
  const std::string gap(31, ' ');
  EXPECT_EQ(written(),
            "HELIX    1   1 LYS A    5  ALA A   12  1" + gap + "    8\n"
            "HELIX    2   2 ALA A   20  GLU A   22  5" + gap + "    3\n");

  get_helix_chirality(std::string(nr, '-'), nr, ranges, hc);
  capture cap;
  write_pdb_helix(res.nam, res.num, nr, ranges, hc, iu, "scrn");
  EXPECT_EQ(cap.stop(),
            " \n"
            "    Helix    Residue Range     Helix Type  Length\n"
            "    " + std::string(45, '-') + "\n"
            "      1   LYS5       ALA12        alphaL      8\n"
            "      2   ALA20      GLU22        3,10        3\n");
}

// No helix: neither records nor the table, not even its header.
TEST_F(SsFile, NoHelixNoTable) {
  Array2<int> ranges("ranges");
  analyze_summary("  EE  ", 6, ranges);
  Array<int> hc("hc");
  get_helix_chirality("      ", 6, ranges, hc);
  residues res(6);
  capture cap;
  write_pdb_helix(res.nam, res.num, 6, ranges, hc, iu, "scrn");
  write_pdb_helix(res.nam, res.num, 6, ranges, hc, iu, "file");
  EXPECT_EQ(cap.stop(), "");
  EXPECT_EQ(written(), "");
}

// Turn 7 is "T07", turn 100 "100"; a chain prefix is the chain character.
TEST_F(SsFile, TurnIdentifiers) {
  constexpr int nr = 400;
  Array2<int> ranges("ranges");
  alo2(ranges, 5, nr, 0, 0);
  ranges.fill(unset);
  for (int k = 1; k <= 100; ++k) {
    ranges(5, 2 * k - 1) = 4 * k - 3;
    ranges(5, 2 * k) = 4 * k - 1;
  }
  residues res(nr, "C");
  write_pdb_turns(ranges, nr, iu, res.nam, res.num);
  const std::string out = written();
  std::vector<std::string> lines;
  for (std::size_t p = 0, e; (e = out.find('\n', p)) != std::string::npos; p = e + 1)
    lines.push_back(out.substr(p, e - p));
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines[0], "TURN     1 T01 ALA C   1  ALA C   3");
  EXPECT_EQ(lines[6], "TURN     7 T07 ALA C  25  ALA C  27");
  EXPECT_EQ(lines[98], "TURN    99 T99 ALA C 393  ALA C 395");
  EXPECT_EQ(lines[99], "TURN   100 100 ALA C 397  ALA C 399");
}

// A sheet store written by hand: row 1 a three-strand sheet whose second strand has a
// registration, row 2 empty, row 3 a sheet that fills every slot of its row.
void handsheets(sheetstore& st) {
  alloc(st, {3, 3});
  const residue_sense r1[] = {{2, 0}, {5, 0}, {10, -1}, {13, -1}, {20, 1}, {23, 1}};
  for (int p = 1; p <= 6; ++p) st.strands(1, p) = r1[p - 1];
  const residue_sense r3[] = {{30, 0}, {32, 0}, {36, -1}, {38, -1}, {40, 1}, {41, 1}};
  for (int p = 1; p <= 6; ++p) st.strands(3, p) = r3[p - 1];
  st.reg(1, 2) = {11, 4, 'O', 'H'};
}

// Sheets lettered in order whatever their rows; the first strand without registration, the
// others with the sense to the previous one and, where found, the registration bond.
TEST_F(SsFile, SheetRecordsAndTable) {
  sheetstore st;
  handsheets(st);
  residues res(45, "B");
  write_pdb_sheet(st, iu, res.nam, res.num, "file");
  EXPECT_EQ(written(),
            "SHEET    1   A 3 ALA B   2  ALA B   5  0\n"
            "SHEET    2   A 3 ALA B  10  ALA B  13 -1  O  ALA B  11   H  ALA B   4\n"
            "SHEET    3   A 3 ALA B  20  ALA B  23  1\n"
            "SHEET    1   B 3 ALA B  30  ALA B  32  0\n"
            "SHEET    2   B 3 ALA B  36  ALA B  38 -1\n"
            "SHEET    3   B 3 ALA B  40  ALA B  41  1\n");
  capture cap;
  write_pdb_sheet(st, iu, res.nam, res.num, "scrn");
  EXPECT_EQ(cap.stop(),
            " \n"
            "    Sheet  Strand     Residue Range      Orientation\n"
            "    " + std::string(48, '-') + "\n"
            "      A       1    ALAB2      ALAB5\n"
            "      A       2    ALAB10     ALAB13         ap\n"
            "      A       3    ALAB20     ALAB23         p\n"
            " \n"
            "      B       1    ALAB30     ALAB32\n"
            "      B       2    ALAB36     ALAB38         ap\n"
            "      B       3    ALAB40     ALAB41         p\n"
            " \n");
}

// The 27th written sheet is "AA", right-aligned in the field of three.
TEST_F(SsFile, MoreThan26Sheets) {
  sheetstore st;
  alloc(st, {27, 1});
  for (int s = 1; s <= 27; ++s) st.strands(s, 1) = {2 * s, 0}, st.strands(s, 2) = {2 * s + 1, 0};
  residues res(60);
  write_pdb_sheet(st, iu, res.nam, res.num, "file");
  const std::string out = written();
  EXPECT_NE(out.find("SHEET    1   Z 1 ALA A  52  ALA A  53  0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SHEET    1  AA 1 ALA A  54  ALA A  55  0\n"), std::string::npos) << out;
}

// The overview: helices in sequence order with "*" and their running number, strands with
// their sheet and place in it, a strand in no sheet "ud.".
TEST(SsOverview, ElementsInSequenceOrder) {
  constexpr int nr = 40;
  std::string summary(nr, ' ');
  auto set = [&](int a, int b, char c) {
    for (int r = a; r <= b; ++r) summary[r - 1] = c;
  };
  set(2, 4, 'G');
  set(6, 12, 'H');
  for (int a : {15, 20, 25, 30, 35}) set(a, a + 2, 'E');
  Array2<int> ranges("ranges");
  analyze_summary(summary, nr, ranges);
  Array<int> hc("hc");
  get_helix_chirality(std::string(nr, '+'), nr, ranges, hc);
  sheetstore st;
  alloc(st, {2, 2});
  st.strands(1, 1) = {15, 0}, st.strands(1, 2) = {17, 0};
  st.strands(1, 3) = {20, -1}, st.strands(1, 4) = {22, -1};
  st.strands(2, 1) = {30, 0}, st.strands(2, 2) = {32, 0};
  st.strands(2, 3) = {25, 1}, st.strands(2, 4) = {27, 1};
  residues res(nr);
  capture cap;
  print_ss_overview(res.num, ranges, hc, st, res.nam, nr);
  EXPECT_EQ(cap.stop(),
            "       Residue Range    Length     Type\n"
            "    " + std::string(48, '-') + "\n"
            "    ALA    2   ALA    4    3       3,10     *  1\n"
            "    ALA    6   ALA   12    7       alpha    *  2\n"
            "    ALA   15   ALA   17    3       Strand   A  1\n"
            "    ALA   20   ALA   22    3       Strand   A  2\n"
            "    ALA   25   ALA   27    3       Strand   B  2\n"
            "    ALA   30   ALA   32    3       Strand   B  1\n"
            "    ALA   35   ALA   37    3       Strand   ud.\n"
            " \n");
}

// An element 1000 residues or more after the current one is out of reach.
TEST(SsOverview, NextElementWithinReach) {
  constexpr int nr = 1100;
  std::string summary(nr, ' ');
  summary[4] = summary[5] = 'H';
  summary[1004] = summary[1005] = 'H';
  summary[998] = summary[999] = 'E';
  Array2<int> ranges("ranges");
  analyze_summary(summary, nr, ranges);
  Array<int> hc("hc");
  get_helix_chirality(std::string(nr, ' '), nr, ranges, hc);
  int type, first, last;
  get_next_range(ranges, 0, nr, hc, type, first, last, 1, 3);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(first, 5);
  get_next_range(ranges, 5, nr, hc, type, first, last, 1, 3);
  EXPECT_EQ(type, unset);
  EXPECT_EQ(first, unset);
  get_next_range(ranges, 5, nr, hc, type, first, last, 1, 4);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(first, 999);
  EXPECT_EQ(last, 1000);
}

// The registration of each strand after the first: the first bond of the list between it
// and the strand before it, turned so that the current strand comes first.
TEST(Registration, FirstBondOrientedCurrentStrandFirst) {
  sheetstore st;
  alloc(st, {2, 3});
  const residue_sense r1[] = {{1, 0}, {5, 0}, {8, -1}, {12, -1}, {15, 1}, {19, 1}};
  for (int p = 1; p <= 6; ++p) st.strands(1, p) = r1[p - 1];
  // A second strand with sense 0 has none.
  st.strands(2, 1) = {1, 0}, st.strands(2, 2) = {5, 0};
  st.strands(2, 3) = {8, 0}, st.strands(2, 4) = {12, 0};
  Array<hbond_pair> list("list");
  alo(list, 4, 0);
  list(1) = {20, 30, 'H', 'O'};
  list(2) = {3, 10, 'H', 'O'};   // previous strand first
  list(3) = {9, 4, 'H', 'O'};    // a later bond of the same pair of strands
  list(4) = {16, 9, 'H', 'N'};
  extract_relevant_hbonds(list, 4, st);
  auto is = [](const hbond_pair& h, int a, int b, char x, char y) {
    return h.residue_a == a && h.residue_b == b && h.atom_a == x && h.atom_b == y;
  };
  EXPECT_EQ(st.reg(1, 1).residue_a, unset);
  EXPECT_TRUE(is(st.reg(1, 2), 10, 3, 'O', 'H'));
  EXPECT_TRUE(is(st.reg(1, 3), 16, 9, 'H', 'N'));
  EXPECT_EQ(st.reg(2, 2).residue_a, unset);
}

// A hairpin bundle of four structures: strands 1-5 and 8-12 antiparallel, residue 1 across
// 12, 3 across 10 and 5 across 8. In structures 3 and 4 residue 1 lies away, so its bonds
// hold in two of the four and the registration is the first bond of the three quarters:
// the N-H of 3 to the C=O of 10 (hydrogen, then acceptor, in atom order), written with the
// residue of the second strand first. The two turn residues 6 and 7 between the strands
// make no TURN record. Only the records are written, and the distance restraints are as
// before.
class Hairpin : public testsupport::BackboneGrid {
 protected:
  void SetUp() override {
    BackboneGrid::SetUp();
    regio();
    regana();
    peptide(14, 4, 4);
    for (int s = 1; s <= 4; ++s) {
      for (int r = 1; r <= nr; ++r) park(r, s);
      strand(1, 5, s, 0.0, 0.0, 0.0, 1, 1);
      strand(8, 12, s, 4 * rise, dy, 0.0, -1, -1);
      if (s >= 3) park(1, s);
    }
  }
};

TEST_F(Hairpin, WriteOnlyTheRecords) {
  // Two restraints of our own, one of them ambiguous.
  alodco(3, 0);
  for (int i = 1; i <= 3; ++i) inidco(i);
  ndco = 3;
  idcoa(1, 1) = at("CA", 2), idcoa(2, 1) = at("CA", 9), dco(1) = 5.5;
  idcoa(1, 2) = at("CA", 3), idcoa(2, 2) = at("CA", 10), dco(2) = 6.0;
  idcoa(1, 3) = at("CA", 4), idcoa(2, 3) = at("CA", 11), dco(3) = 0.0;
  dcopoi();
  const int atoms[] = {idcoa(1, 1), idcoa(2, 1), idcoa(1, 2), idcoa(2, 2), idcoa(1, 3),
                       idcoa(2, 3)};
  const std::string file = dir.file("hp.pdb");
  const std::string out = testsupport::run("write pdb " + file + " ssf");
  EXPECT_EQ(out, "");
  EXPECT_FALSE(haverr());
  EXPECT_EQ(testsupport::slurp(file),
            "SHEET    1   A 2 ALA A   1  ALA A   5  0\n"
            "SHEET    2   A 2 ALA A   8  ALA A  12 -1  O  ALA A  10   H  ALA A   3\n");
  ASSERT_EQ(ndco, 3);
  const int now[] = {idcoa(1, 1), idcoa(2, 1), idcoa(1, 2), idcoa(2, 2), idcoa(1, 3),
                     idcoa(2, 3)};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(now[k], atoms[k]) << k;
  EXPECT_EQ(dco(1), 5.5);
  EXPECT_EQ(dco(3), 0.0);
  EXPECT_EQ(indco(2), 2);
  EXPECT_EQ(indco(3), -1);
  EXPECT_EQ(dco.ubound(), 3);
}

// With no structure selected the option reports dssp's error and writes nothing; the full
// header of the current structure is written without the records and without an error.
TEST_F(Hairpin, NoSelectedStructure) {
  nsstr = 0;
  const std::string file = dir.file("none.pdb");
  const std::string out = testsupport::run("write pdb " + file + " ssf");
  EXPECT_EQ(out, "*** ERROR: No structures selected.\n");
  EXPECT_EQ(testsupport::slurp(file), "");
  clrerr();
  const std::string full = dir.file("full.pdb");
  EXPECT_EQ(testsupport::run("write pdb " + full + " details"),
            "    PDB coordinate file \"" + full + "\" written.\n");
  EXPECT_FALSE(haverr());
  const std::string text = testsupport::slurp(full);
  EXPECT_NE(text.find("\nSEQRES   1 A   14  ALA"), std::string::npos);
  EXPECT_EQ(text.find("SHEET"), std::string::npos);
}

// The full header of the bundle carries the records between SEQRES and CRYST1.
TEST_F(Hairpin, RecordsInTheFullHeader) {
  const std::string file = dir.file("hp.pdb");
  testsupport::run("write pdb " + file + " all details");
  EXPECT_FALSE(haverr());
  const std::string text = testsupport::slurp(file);
  const auto seqres = text.find("\nSEQRES   2"), sheet = text.find("\nSHEET    1   A 2"),
             cryst = text.find("\nCRYST1");
  ASSERT_NE(sheet, std::string::npos) << text.substr(0, 3000);
  EXPECT_LT(seqres, sheet);
  EXPECT_LT(sheet, cryst);
}

}  // namespace
}  // namespace korva
