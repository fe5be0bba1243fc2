// The coordinate writer on a small hand-filled molecule: PDB records in both forms with
// their TER records and serial numbers, DG lines with bond partners, the SEQRES lists, and
// the disulfide bonds of the SSBOND and CONECT records.
#include "io/putcor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/coormol.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/units.h"
#include "core/korvadata_settings.h"
#include "io/coorfmt.h"

namespace korva {
namespace {

using testsupport::coormol;
using testsupport::handres;
using testsupport::place;

constexpr int iu = 1;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

class PutCor : public testing::Test {
 protected:
  void SetUp() override {
    msgdata::infos = 3;
    msgdata::erflag = false;
  }
  void TearDown() override { units::close(iu); }
  // What the calls in f write to a file.
  template <class F>
  std::vector<std::string> written(F f) {
    std::string file = dir.file("out");
    EXPECT_TRUE(units::open(iu, file, units::mode::write));
    f();
    units::close(iu);
    return lines(testsupport::slurp(file));
  }
  Array<bool> all() {
    Array<bool> m("mask");
    lalo(m, korvadata::na, 0);
    m.fill(true);
    return m;
  }
  testsupport::tempdir dir;
};

// Two residues of chain 1 and one of chain 2: ALA 1 (N, CA, CB, HB2), GLY 2 (N, CA), and
// SER B3 (N, CA).
void threeres() {
  coormol({{"ALA", "1", {{"N", 7}, {"CA", 6}, {"CB", 6}, {"HB2", 1}}, {}},
           {"GLY", "2", {{"N", 7}, {"CA", 6}}, {}},
           {"SER", "B3", {{"N", 7}, {"CA", 6}}, {}}},
          {{1, 2}, {2, 3}, {3, 4}, {2, 5}, {5, 6}, {6, 7}, {7, 8}}, {1, 1, 2});
  for (int a = 1; a <= korvadata::na; ++a) place(a, 0, a, -a, 0.5 * a);
}

TEST_F(PutCor, PdbRecordsWithTerAfterEachChain) {
  threeres();
  Array<bool> m = all();
  auto out = written([&] { putcor(iu, 4, m, 0.0, {.ter = true}); });
  ASSERT_EQ(out.size(), 10u);
  // ATOM, serial I7, blank, name field, residue name in 4, residue field in 6, 3X, 3F8.3,
  // occupancy F6.2, extra digits.
  EXPECT_EQ(out[0], "ATOM      1  N   ALA A   1       1.000  -1.000   0.500  1.00  0.00");
  EXPECT_EQ(out[3].substr(0, 30), "ATOM      4  HB2 ALA A   1    ");
  EXPECT_EQ(out[5], "ATOM      6  CA  GLY A   2       6.000  -6.000   3.000  1.00  0.00");
  EXPECT_EQ(out[6], "TER       7      GLY A   2") << "the chain ends";
  EXPECT_EQ(out[7].substr(0, 27), "ATOM      8  N   SER B   3 ") << "serials run on after TER";
  EXPECT_EQ(out[9], "TER      10      SER B   3");
  // Without ter only the last atom is followed by TER.
  out = written([&] { putcor(iu, 4, m, 0.0); });
  ASSERT_EQ(out.size(), 9u);
  EXPECT_EQ(out[6].substr(0, 11), "ATOM      7");
  EXPECT_EQ(out[8], "TER       9      SER B   3");
}

// A structure whose diastereotopic pairs are swapped is written with every atom at its own
// position under its library name, whatever its swap map says; the swapped form writes each
// name where the structure's assignment puts it: the two methylene protons exchange their
// positions, and a swapped pair of methyl groups takes its carbons along, so that each group
// stays whole.
TEST_F(PutCor, SwappedPairsWrittenAtTheirOwnPlacesOrUnderTheirAssignedNames) {
  using namespace korvadata;
  // LEU 1: CB (1), HB2 (2), HB3 (3), CG (4), CD1 (5), HD11 (6), CD2 (7), HD21 (8).
  coormol({{"LEU", "1",
            {{"CB", 6}, {"HB2", 1}, {"HB3", 1}, {"CG", 6}, {"CD1", 6}, {"HD11", 1}, {"CD2", 6},
             {"HD21", 1}},
            {}}},
          {{1, 2}, {1, 3}, {1, 4}, {4, 5}, {5, 6}, {4, 7}, {7, 8}});
  for (int a = 1; a <= na; ++a) place(a, 0, a, 0.0, 0.0);
  ialo(iah, na, 0);
  iah.fill(0);
  iah(2) = iah(3) = 1;
  iah(6) = 5;
  iah(8) = 7;
  ASSERT_GE(ias.size(), na);
  for (int a = 1; a <= na; ++a) ias(a) = a;
  auto x = [](const std::string& line) { return std::stod(line.substr(30, 8)); };
  Array<bool> m = all();
  for (bool sw : {false, true}) {
    auto out = written([&] { putcor(iu, 3, m, 0.0, {.swapped = sw}); });
    ASSERT_EQ(out.size(), 9u);
    for (int a = 1; a <= na; ++a) EXPECT_EQ(x(out[a - 1]), a) << "identity map: atom " << a;
  }
  ias(2) = 3;
  ias(3) = 2;
  ias(6) = 8;
  ias(8) = 6;
  auto out = written([&] { putcor(iu, 3, m, 0.0); });
  ASSERT_EQ(out.size(), 9u);
  for (int a = 1; a <= na; ++a) EXPECT_EQ(x(out[a - 1]), a) << "own places: atom " << a;
  out = written([&] { putcor(iu, 3, m, 0.0, {.swapped = true}); });
  ASSERT_EQ(out.size(), 9u);
  const double want[] = {1, 3, 2, 4, 7, 8, 5, 6};
  for (int a = 1; a <= na; ++a) {
    std::string nm = out[a - 1].substr(12, 4);
    nm.erase(0, nm.find_first_not_of(' '));
    nm.erase(nm.find_last_not_of(' ') + 1);
    EXPECT_EQ(nm, anamo(a));
    EXPECT_EQ(x(out[a - 1]), want[a - 1]) << "swapped: atom " << a;
  }
  for (int a = 1; a <= na; ++a) ias(a) = a;
}

TEST_F(PutCor, BfactorFormAndOldNames) {
  threeres();
  Array<bool> m = all();
  m(1) = false;
  auto out = written([&] { putcor(iu, 3, m, 20.0, {.old = true}); });
  ASSERT_EQ(out.size(), 8u);
  // The first written atom takes serial 1; HB2 bonded to CB is written 2HB.
  EXPECT_EQ(out[0], "ATOM      1  CA  ALA A   1       2.000  -2.000   1.000  1.00 20.00" +
                        std::string(10, ' ') + " C");
  EXPECT_EQ(out[2].substr(12, 5), "2HB  ");
  EXPECT_EQ(out[2].substr(76, 2), " H");
  EXPECT_EQ(rdname(out[2].substr(12, 5)), "HB2");
}

TEST_F(PutCor, DgLinesWithBondPartnersWritten) {
  threeres();
  Array<bool> m = all();
  m(3) = false;  // CB: its partners see 0 for it
  auto out = written([&] { putcor(iu, 2, m, 0.0); });
  ASSERT_EQ(out.size(), 7u);
  // I5, 1X, A5, A6, 1X, A5, 3F11.4, 4I6.
  EXPECT_EQ(out[1], std::string("    2") + " " + "CA   " + "     1" + " " + "ALA  " +
                        "     2.0000" + "    -2.0000" + "     1.0000" + "     1" + "     0" +
                        "     4" + "     0");
  EXPECT_EQ(out[2].substr(0, 12), "    3 HB2   ") << "serials count the written atoms";
  EXPECT_EQ(out[2].substr(56), "     0     0     0     0");
  EXPECT_EQ(out[6].substr(0, 17), std::string("    7") + " " + "CA   " + "    B3");
}

// A position that its fields cannot carry (not finite, or beyond F8.3 in PDB records and
// F11.4 in DG lines) would stand as NaN or asterisks, which no reader takes back: the writer
// gives an error at that atom and writes no further atoms, and the next call writes nothing.
TEST_F(PutCor, CoordinatesThatTheFieldCannotCarryAreAnError) {
  struct row {
    int form;
    double x;
    bool ok;
  };
  const row rows[] = {{3, 9999.999, true},  {3, 10000.0, false},   {3, -999.999, true},
                      {3, -1000.0, false},  {4, std::nan(""), false}, {3, HUGE_VAL, false},
                      {2, 999999.9999, true}, {2, 1.0e7, false},    {1, -HUGE_VAL, false}};
  for (const row& c : rows) {
    threeres();
    korvadata::coo(1, 5) = c.x;  // N of GLY 2, the fifth atom
    Array<bool> m = all();
    msgdata::erflag = false;
    testsupport::capture cap;
    auto out = written([&] {
      putcor(iu, c.form, m, 0.0);
      putcor(iu, c.form, m, 0.0);
    });
    const std::string msg = cap.stop();
    SCOPED_TRACE("form " + std::to_string(c.form) + ", x " + std::to_string(c.x));
    EXPECT_EQ(haverr(), !c.ok);
    if (c.ok) {
      EXPECT_GE(out.size(), 16u);
      continue;
    }
    EXPECT_EQ(out.size(), 4u) << "the atoms before it only";
    EXPECT_NE(msg.find("Coordinates of atom N 2 cannot be written."), std::string::npos) << msg;
  }
  msgdata::erflag = false;
}

// The residue field of a PDB record holds one chain letter before the number: a residue
// number with a longer prefix is an error rather than a field that its reader refuses.
TEST_F(PutCor, ResiduePrefixLongerThanTheChainLetterIsAnError) {
  coormol({{"ALA", "ABCDE1", {{"N", 7}, {"CA", 6}}, {}}}, {{1, 2}});
  for (int a = 1; a <= korvadata::na; ++a) place(a, 0, a, 0.0, 0.0);
  Array<bool> m = all();
  testsupport::capture cap;
  auto out = written([&] { putcor(iu, 4, m, 0.0); });
  const std::string msg = cap.stop();
  EXPECT_TRUE(haverr());
  EXPECT_TRUE(out.empty());
  EXPECT_NE(msg.find("Residue number \"ABCDE1\" cannot be written in PDB format."),
            std::string::npos)
      << msg;
  msgdata::erflag = false;
  coormol({{"ALA", "B1234", {{"N", 7}}, {}}}, {});
  place(1, 0, 1.0, 0.0, 0.0);
  m = all();
  out = written([&] { putcor(iu, 4, m, 0.0); });
  EXPECT_FALSE(haverr());
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].substr(21, 5), "B1234") << "one letter and four digits fit";
}

TEST_F(PutCor, HeaderOfOneStructureAndEnd) {
  threeres();
  Array<bool> m = all();
  auto out = written([&] {
    pdbhed(iu, 1, m, "3.97", 4);
    pdbend(iu, false);
  });
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].substr(0, 50), "HEADER    STRUCTURE FROM KORVA 3.97" + std::string(15, ' '));
  EXPECT_EQ(out[0].size(), 66u);
  EXPECT_EQ(out[0].substr(52, 1), "-");
  EXPECT_EQ(out[0].substr(56, 1), "-");
  EXPECT_EQ(out[0].substr(59), "   1PDB");
  EXPECT_EQ(out[1], "EXPDTA    NMR, 1 STRUCTURE");
  EXPECT_EQ(out[2], "REMARK  99 B-FACTOR COLUMN STORES ADDITIONAL COORDINATE DIGITS.");
  EXPECT_EQ(out[3], "END");
  out = written([&] { pdbhed(iu, 0, m, "3.97", 3); });
  ASSERT_EQ(out.size(), 2u) << "no REMARK 99 without extra digits";
  EXPECT_EQ(out[1], "EXPDTA    NMR");
  out = written([&] { pdbhed(iu, 20, m, "3.97", 4, {.details = true}); });
  EXPECT_EQ(out[1], "EXPDTA    NMR, 20 STRUCTURES");
  int n99 = 0;
  for (auto& l : out) {
    if (l.rfind("REMARK  99", 0) == 0) ++n99;
    if (l.rfind("REMARK 210 CONFORMERS, NUMBER SUBMITTED", 0) == 0)
      EXPECT_EQ(l, "REMARK 210 CONFORMERS, NUMBER SUBMITTED    : 20");
  }
  EXPECT_EQ(n99, 2);
  EXPECT_EQ(out.back(), "SCALE3      0.000000  0.000000  1.000000        0.00000");
  // The swapped form says so in two REMARK 99 lines, after the extra-digit line if any.
  const std::string sw1 =
      "REMARK  99 DIASTEREOTOPIC ATOMS ARE NAMED BY THE STEREOSPECIFIC ASSIGNMENT";
  const std::string sw2 = "REMARK  99 OF EACH MODEL, NOT BY THE COVALENT GEOMETRY OF THE LIBRARY.";
  out = written([&] { pdbhed(iu, 1, m, "3.97", 4, {.swapped = true}); });
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[2], "REMARK  99 B-FACTOR COLUMN STORES ADDITIONAL COORDINATE DIGITS.");
  EXPECT_EQ(out[3], sw1);
  EXPECT_EQ(out[4], sw2);
  out = written([&] { pdbhed(iu, 1, m, "3.97", 3, {.swapped = true}); });
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[2], sw1);
  EXPECT_EQ(out[3], sw2);
}

// SEQRES of the residues with a written atom: 14 residues of chain A in records of 13, a
// residue without written atom restarting the list, a chain of its own.
TEST_F(PutCor, SeqresRecords) {
  std::vector<handres> res;
  for (int r = 1; r <= 14; ++r)
    res.push_back({r % 2 ? "ALA" : "GLYC", std::to_string(r), {{"CA", 6}}, {}});
  res.push_back({"SER", "15", {{"CA", 6}}, {}});
  res.push_back({"THR", "16", {{"CA", 6}}, {}});
  res.push_back({"VAL", "17", {{"CA", 6}}, {}});
  res.push_back({"LYS", "B1", {{"CA", 6}}, {}});
  coormol(res);
  Array<bool> m = all();
  auto seqres = [&] {
    std::vector<std::string> s;
    for (auto& l : written([&] { pdbhed(iu, 1, m, "3.97", 3, {.details = true}); }))
      if (l.rfind("SEQRES", 0) == 0) s.push_back(l);
    return s;
  };
  auto s = seqres();
  ASSERT_EQ(s.size(), 3u);
  // (A,I4,1X,A,I5,2X,13(A3,1X)): the first three characters of each name.
  EXPECT_EQ(s[0], "SEQRES   1 A   17  ALA GLY ALA GLY ALA GLY ALA GLY ALA GLY ALA GLY ALA");
  EXPECT_EQ(s[1], "SEQRES   2 A   17  GLY SER THR VAL");
  EXPECT_EQ(s[2], "SEQRES   1 B    1  LYS");
  m(16) = false;  // THR 16
  s = seqres();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0], "SEQRES   1 A    1  VAL") << "the list restarts after THR 16";
  EXPECT_EQ(s[1], "SEQRES   1 B    1  LYS");
}

// Three cysteine sulfurs within bonding distance of each other and a fourth far away: the
// closest pair is bonded, every sulfur in one pair at most.
TEST_F(PutCor, DisulfidesPairEachSulfurOnce) {
  std::vector<handres> res;
  for (int r = 1; r <= 4; ++r)
    res.push_back({"CYSS", std::to_string(r), {{"CB", 6}, {"SG", 16}}, {}});
  coormol(res, {{1, 2}, {3, 4}, {5, 6}, {7, 8}});
  const double sx[4] = {0.0, 2.0, 1.0, 30.0};
  const double sy[4] = {0.0, 0.0, 1.9, 0.0};
  for (int r = 0; r < 4; ++r) {
    place(2 * r + 1, 0, sx[r], sy[r], 1.5);
    place(2 * r + 2, 0, sx[r], sy[r], 0.0);
  }
  Array2<int> pairs("pairs");
  int np = -1;
  sspair(pairs, np);  // no structure selected: the current structure
  ASSERT_EQ(np, 1);
  EXPECT_EQ(pairs(1, 1), 2);
  EXPECT_EQ(pairs(2, 1), 4);

  Array<bool> m = all();
  auto out = written([&] {
    pdbhed(iu, 1, m, "3.97", 4, {.details = true});
    putcor(iu, 4, m, 0.0);
    pdbend(iu, true);
  });
  std::vector<std::string> ss, con;
  for (auto& l : out) {
    if (l.rfind("SSBOND", 0) == 0) ss.push_back(l);
    if (l.rfind("CONECT", 0) == 0) con.push_back(l);
  }
  // (A,I4,1X,2A,1X,A,4X,2A,1X,A) and (A,2I5) with the serials of the ATOM records.
  ASSERT_EQ(ss.size(), 1u);
  EXPECT_EQ(ss[0], "SSBOND   1 CYS A    1    CYS A    2");
  ASSERT_EQ(con.size(), 2u);
  EXPECT_EQ(con[0], "CONECT    2    4");
  EXPECT_EQ(con[1], "CONECT    4    2");
  EXPECT_EQ(out.back(), "END");

  // Over selected structures, the mean distance decides: in structure 1 sulfur 3 is
  // nearest to sulfur 1.
  copstr(0, 1);
  place(6, 1, 0.0, 1.9, 0.0);
  korvadata::nsstr = 1;
  ialo(korvadata::isstr, 1, 0);
  korvadata::isstr(1) = 1;
  sspair(pairs, np);
  korvadata::nsstr = 0;
  ASSERT_EQ(np, 1);
  EXPECT_EQ(pairs(2, 1), 6);
}

}  // namespace
}  // namespace korva
