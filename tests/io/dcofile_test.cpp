// Distance restraint files over a small hand-filled molecule: the line kinds (restraint,
// further assignment, short and prefix lines), weights and tags, the errors and the lines
// dropped for unknown names; the written layout with its tails, the X-PLOR form, the order
// options, and files read back as they were written.
#include "io/dcofile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/handmol.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/units.h"
#include "core/dcogroup.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_structures.h"
#include "core/names.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::capture;
using testsupport::handatom;
using testsupport::handmol;

constexpr int iu = 1;

// One entry as the tests see it.
struct entry {
  int a, b;
  double bound;
  int count;
  double weight = 1.0, sup = 0.0, qf = 1.0, cap = nocap;
  int peak = 0;
  bool operator==(const entry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const entry& e) {
  return os << "(" << e.a << "," << e.b << " bound " << e.bound << " k " << e.count << " w "
            << e.weight << " sup " << e.sup << " qf " << e.qf << " cap " << e.cap << " peak "
            << e.peak << ")";
}

std::vector<entry> store() {
  std::vector<entry> v;
  for (int i = 1; i <= ndco; ++i)
    v.push_back({idcoa(1, i), idcoa(2, i), dco(i), indco(i), weidco(i), supdco(i), qfdco(i),
                 dcocap(i), idcpk(i)});
  return v;
}

class DcoFile : public testing::Test {
 protected:
  void SetUp() override {
    clrerr();
    clrres();
    // Residues 1 MET, 2 LYS, 3 ALA, 12 LEU, 13 ALA, B7 GLY; each residue its own rigid unit,
    // in reverse order for residue 2 and 3 so that sorta has pairs to turn.
    handmol({
        {"MET", "1", {{"N", 7, 1}, {"H", 1, 1}, {"CA", 6, 1}, {"HA", 1, 1}, {"HB2", 1, 1},
                      {"HB3", 1, 1}, {"QB", 0, 1}}, {}},
        {"LYS", "2", {{"N", 7, 3}, {"H", 1, 3}, {"HA", 1, 3}, {"HB2", 1, 3}}, {}},
        {"ALA", "3", {{"H", 1, 2}, {"HA", 1, 2}}, {}},
        {"LEU", "12", {{"HA", 1, 4}, {"HB2", 1, 4}}, {}},
        {"ALA", "13", {{"H", 1, 5}, {"HA", 1, 5}}, {}},
        {"GLY", "B7", {{"HA2", 1, 6}}, {}},
    });
    salo(anamo, na, 0);
    for (int a = 1; a <= na; ++a) anamo(a) = anam(a);
    ndco = 0;
    indcap = 0;
  }
  void TearDown() override {
    units::close(iu);
    clrerr();
    clrres();
    ndco = 0;
  }

  static int at(const std::string& num, const std::string& name) {
    for (int a = 1; a <= na; ++a)
      if (rnum(iar(a)) == num && anam(a) == name) return a;
    ADD_FAILURE() << "no atom " << num << " " << name;
    return 0;
  }

  // Writes lines to a file through the unit table.
  void put(const std::string& file, const std::vector<std::string>& lines) {
    ASSERT_TRUE(units::open(iu, file, units::mode::write));
    for (auto& l : lines) units::putline(iu, l, false);
    units::close(iu);
  }
  std::vector<std::string> lines(const std::string& file) {
    std::vector<std::string> v;
    EXPECT_TRUE(units::open(iu, file, units::mode::read));
    std::string l;
    while (units::getline(iu, l)) v.push_back(l);
    units::close(iu);
    return v;
  }

  // Reads the lines as a restraint file; returns what was printed.
  std::string rd(const std::vector<std::string>& text, int mode = 0, bool ordered = false) {
    const std::string f = dir.file("t.upl");
    put(f, text);
    capture cap;
    EXPECT_TRUE(units::open(iu, f, units::mode::read));
    getdco(iu, mode, ordered);
    units::close(iu);
    return cap.stop();
  }

  // Writes the restraints; returns the lines of the file.
  std::vector<std::string> wr(bool upper = true, bool sorted = false, bool swapped = false,
                              bool xplor = false, bool nocomm = false) {
    const std::string f = dir.file("o.upl");
    EXPECT_TRUE(units::open(iu, f, units::mode::write));
    nrestr = nentr = -1;
    putdco(iu, upper, 1, sorted, swapped, xplor, nocomm, nrestr, nentr);
    units::close(iu);
    return lines(f);
  }

  // Restraints filled in directly: bound and pair per entry, counters from the bounds.
  void fill(const std::vector<entry>& v) {
    ndco = static_cast<int>(v.size());
    alodco(ndco, 0);
    for (int i = 1; i <= ndco; ++i) {
      const entry& e = v[i - 1];
      inidco(i);
      idcoa(1, i) = e.a;
      idcoa(2, i) = e.b;
      dco(i) = e.bound;
      weidco(i) = e.weight;
      supdco(i) = e.sup;
      qfdco(i) = e.qf;
      dcocap(i) = e.cap;
      idcpk(i) = e.peak;
    }
    dcopoi();
  }

  testsupport::tempdir dir;
  int nrestr = 0, nentr = 0;
};

TEST_F(DcoFile, WeightAndTagsByWordCount) {
  const int ha = at("1", "HA"), h = at("2", "H");
  struct c {
    const char* line;
    entry want;
  } cases[] = {
      {"1 MET HA 2 LYS H 4.50 2.0 #peak 17", {ha, h, 4.5, 1, 2.0, 0.0, 1.0, nocap, 17}},
      {"1 MET HA 2 LYS H 4.50 2.0 #peak 17 #SUP 0.8", {ha, h, 4.5, 1, 2.0, 0.8, 1.0, nocap, 17}},
      {"1 MET HA 2 LYS H 4.50 #peak 17 #SUP 0.8", {ha, h, 4.5, 1, 1.0, 0.8, 1.0, nocap, 17}},
      {"1 MET HA 2 LYS H 4.5 #QF 0.25 #CAP 1.5", {ha, h, 4.5, 1, 1.0, 0.0, 0.25, 1.5, 0}},
      // A word that begins with "<" or ">" is no weight; a whole number reads as one.
      {"1 MET HA 2 LYS H 5 >3", {ha, h, 5.0, 1, 1.0, 0.0, 1.0, nocap, 0}},
      {"1 MET HA 2 LYS H 5 3", {ha, h, 5.0, 1, 3.0, 0.0, 1.0, nocap, 0}},
      // "#ASS" is skipped, the tags behind it still count; exponents with E and D.
      {"1 MET HA 2 LYS H 4.5 #ASS x #SUP 1.5e-1", {ha, h, 4.5, 1, 1.0, 0.15, 1.0, nocap, 0}},
      {"1 MET HA 2 LYS H 4.5 2.5D0 #CAP 2", {ha, h, 4.5, 1, 2.5, 0.0, 1.0, 2.0, 0}},
      // A second "#SUP" starts a comment, and the tag behind it is lost with it.
      {"1 MET HA 2 LYS H 4.5 #SUP 0.1 #SUP 0.2 #QF 0.5", {ha, h, 4.5, 1, 1.0, 0.1, 1.0, nocap, 0}},
      // A comment before a tag removes the tag; a tab separates words.
      {"1 MET HA 2 LYS H 4.5 # note #peak 3", {ha, h, 4.5, 1, 1.0, 0.0, 1.0, nocap, 0}},
      {"1\tMET HA 2 LYS H\t4.5", {ha, h, 4.5, 1, 1.0, 0.0, 1.0, nocap, 0}},
      // A weight and all four tags, as the writer makes them: sixteen words.
      {"1 MET HA 2 LYS H 4.5 2.0 #peak 9 #SUP 1 #QF 0.5 #CAP 3",
       {ha, h, 4.5, 1, 2.0, 1.0, 0.5, 3.0, 9}},
      // Words beyond the sixteenth are ignored: here the value of "#SUP".
      {"1 MET HA 2 LYS H 4.5 <a b c d e f g h #SUP 1", {ha, h, 4.5, 1}},
  };
  for (auto& k : cases) {
    ndco = 0;
    std::string out = rd({k.line});
    EXPECT_EQ(out, "") << k.line;
    ASSERT_EQ(ndco, 1) << k.line;
    EXPECT_EQ(store()[0], k.want) << k.line;
  }
}

TEST_F(DcoFile, TagWordOrValueIsNoWeight) {
  // Counted by the words alone, word 8 would be the weight: here it is the value of "#SUP" on
  // a line without bound, and the tag word "#ASS" behind a bound.
  std::string out =
      rd({"1 MET HA 2 LYS H 4.5", "1 MET HB2 2 LYS H #SUP 0.8", "1 MET HB3 2 LYS H 3.0 #ASS #peak 4"});
  EXPECT_EQ(out, "");
  ASSERT_EQ(ndco, 3);
  EXPECT_EQ(weidco(2), 1.0);
  EXPECT_EQ(supdco(2), 0.8);
  EXPECT_EQ(weidco(3), 1.0);
  EXPECT_EQ(idcpk(3), 4);
}

TEST_F(DcoFile, AmbiguousRestraintsShortAndPrefixLines) {
  rd({"# upper limits", "", "12 LEU", "HA 13 ALA H 4.5 #peak 5 #QF 0.5 #SUP 0.3",
      "HB2 13 ALA H 0 #peak 6 #QF 0.9 #SUP 0.4", "12 LEU HA 13 ALA HA", "   ",
      "1 MET HA 2 LYS H 3.0", "HB2 2 LYS H 0.0", "QB 2 LYS HA 3.5 1.5"});
  EXPECT_FALSE(haverr());
  const int l12a = at("12", "HA"), l12b = at("12", "HB2"), a13h = at("13", "H"),
            a13a = at("13", "HA");
  // The further entries take peak and quality factor of their first entry, and keep their
  // own weight and support.
  std::vector<entry> want = {
      {l12a, a13h, 4.5, 3, 1.0, 0.3, 0.5, nocap, 5},
      {l12b, a13h, 0.0, -1, 1.0, 0.4, 0.5, nocap, 5},
      {l12a, a13a, 0.0, -2, 1.0, 0.0, 0.5, nocap, 5},
      {at("1", "HA"), at("2", "H"), 3.0, 2},
      {at("1", "HB2"), at("2", "H"), 0.0, -1},
      // The prefix now is 1 MET, from the short line before; QB stands for itself.
      {at("1", "QB"), at("2", "HA"), 3.5, 1, 1.5},
  };
  EXPECT_EQ(store(), want);
}

TEST_F(DcoFile, PairsInSortaOrderUnlessOrdered) {
  // Residue 2 lies in rigid unit 3, residue 3 in unit 2: the pair 2-3 turns round.
  const int k2 = at("2", "H"), a3 = at("3", "H");
  rd({"2 LYS H 3 ALA H 4.0", "3 ALA H 2 LYS H 4.0", "2 LYS N 2 LYS H 2.0", "2 LYS H 2 LYS N 2.0"});
  EXPECT_EQ(idcoa(1, 1), a3);
  EXPECT_EQ(idcoa(2, 1), k2);
  EXPECT_EQ(idcoa(1, 2), a3);
  EXPECT_EQ(idcoa(1, 4), at("2", "N"));
  ndco = 0;
  rd({"2 LYS H 3 ALA H 4.0"}, 0, true);
  EXPECT_EQ(idcoa(1, 1), k2);
  EXPECT_EQ(idcoa(2, 1), a3);
}

TEST_F(DcoFile, RefusedLinesLeaveTheCountOfTheCall) {
  struct c {
    std::vector<std::string> text;
    const char* msg;  // printed before the line's own message, if any
    int nline;
    const char* shown = nullptr;  // the line as reported, when not the last one given
  } cases[] = {
      // A further assignment as the first line read, also with restraints present.
      {{"1 MET HA 2 LYS H 0", "1 MET HA 2 LYS H 4.0"}, "Illegal ambiguous distance restraint.", 1,
       "1 MET HA 2 LYS H 0"},
      {{"1 MET HA 2 LYS H"}, "Illegal ambiguous distance restraint.", 1},
      {{"1 MET HA 2 LYS H 4.0", "1 MET HA 2 LYS H -1.0"}, "Negative distance bound.", 2},
      {{"1 MET HA 2 LYS H 4,0"}, nullptr, 1},
      {{"1 MET HA 2 LYS H 4.0 x1"}, nullptr, 1},
      {{"1 MET HA 2 LYS H 4.0 #peak 1.5"}, nullptr, 1, "1 MET HA 2 LYS H 4.0 @peak 1.5"},
      {{"1 MET HA 2 LYS H 4.0 #QF a"}, nullptr, 1, "1 MET HA 2 LYS H 4.0 @QF a"},
      {{"1 MET HA 2"}, nullptr, 1},
      // Five words without a prefix, and a short line whose fifth word is no bound.
      {{"HA 13 ALA H 4.5"}, nullptr, 1},
      {{"12 LEU", "HA 13 ALA H X"}, nullptr, 2},
      {{"1 MET HA 2 LYS HX 4.0"}, "Illegal atom name \"HX\" for residue LYS 2.", 1},
      {{"1 MET HA 9 LYS H 4.0"}, "Illegal residue number 9.", 1},
  };
  for (auto& k : cases) {
    fill({{at("3", "H"), at("3", "HA"), 2.5, 1}});
    clrres();
    std::string out = rd(k.text);
    EXPECT_TRUE(haverr()) << k.text.back();
    clrerr();
    EXPECT_EQ(ndco, 1) << k.text.back();
    EXPECT_EQ(dco(1), 2.5);
    std::string want;
    if (k.msg) want = std::string("*** ERROR: ") + k.msg + "\n";
    const std::string shown = k.shown ? k.shown : k.text.back();
    want += "*** ERROR: Cannot read line " + std::to_string(k.nline) + ":\n           " +
            shown + "\n";
    EXPECT_EQ(out, want);
  }
}

TEST_F(DcoFile, ShownLineHasItsTagsProtectedAndCommentRemoved) {
  std::string out = rd({"1 MET HA 2 LYS H 4.0 #SUP x # remark"});
  EXPECT_EQ(out, "*** ERROR: Cannot read line 1:\n           1 MET HA 2 LYS H 4.0 @SUP x\n");
}

TEST_F(DcoFile, DroppedRestraintTakesItsFurtherAssignmentsAlong) {
  const std::vector<std::string> text = {
      "1 MET HA 2 LYS H 3.0",
      "1 MET HA 2 LYS HX 4.0",  // unknown atom: dropped
      "1 MET HB2 2 LYS H 0",    // its further assignments go with it
      "1 MET HB3 2 LYS H",
      "1 MET HA 3 ALA H 5.0",
      "1 MET HB2 3 ALA HX 0",   // a further assignment dropped alone
      "1 MET HB3 3 ALA H 0",    // still joins 5.0
      "1 MET HA 9 LYS H 6.0",   // unknown residue: dropped
      "HB2 2 LYS HA 0.0",       // short further line of it: dropped too
  };
  const std::vector<entry> want = {
      {at("1", "HA"), at("2", "H"), 3.0, 1},
      {at("1", "HA"), at("3", "H"), 5.0, 2},
      {at("1", "HB3"), at("3", "H"), 0.0, -1},
  };
  std::string out = rd(text, 1);
  EXPECT_FALSE(haverr());
  EXPECT_EQ(store(), want);
  EXPECT_EQ(out,
            "*** WARNING: Illegal atom name \"HX\" for residue LYS 2.\n"
            "*** WARNING: Illegal atom name \"HX\" for residue ALA 3.\n"
            "*** WARNING: Illegal residue number 9.\n");
  ndco = 0;
  clrres();
  out = rd(text, 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(store(), want);
}

TEST_F(DcoFile, DroppedFirstRestraintLeavesNoOrphan) {
  // The further assignments of a dropped first restraint would otherwise stand first.
  std::string out = rd({"1 MET HA 2 LYS HX 4.0", "1 MET HB2 2 LYS H 0", "1 MET HA 3 ALA H 5.0"}, 2);
  EXPECT_FALSE(haverr());
  EXPECT_EQ(store(), (std::vector<entry>{{at("1", "HA"), at("3", "H"), 5.0, 1}}));
}

TEST_F(DcoFile, AppendedEntriesAndTheCapFlag) {
  fill({{at("3", "H"), at("3", "HA"), 2.5, 1, 1.0, 0.0, 1.0, 2.0}});
  rd({"1 MET HA 2 LYS H 3.0", "1 MET HB2 2 LYS H 0"});
  EXPECT_EQ(ndco, 3);
  EXPECT_EQ(indco(2), 2);
  EXPECT_EQ(indcap, 1);  // the old entry's cap counts
  ndco = 0;
  rd({"1 MET HA 2 LYS H 3.0"});
  EXPECT_EQ(indcap, 0);
  ndco = 0;
  rd({"1 MET HA 2 LYS H 3.0 #CAP 9.9e9"});
  EXPECT_EQ(indcap, 1);
}

TEST_F(DcoFile, WrittenLayout) {
  const int ha = at("1", "HA"), h = at("2", "H");
  struct c {
    entry e;
    const char* line;
  } cases[] = {
      {{ha, h, 4.5, 0}, "  1 MET  HA      2 LYS  H       4.50"},
      {{ha, h, 4.5, 0, 2.0, 0.8, 0.5, 1.0, 17},
       "  1 MET  HA      2 LYS  H       4.50  2.00E+00  #peak 17 #SUP 0.80 #QF 0.50 #CAP 1.00"},
      {{ha, h, 4.5, 0, 1.0, 0.8}, "  1 MET  HA      2 LYS  H       4.50 #SUP  0.80"},
      {{ha, h, 4.5, 0, 1.0, 0.0, 0.5}, "  1 MET  HA      2 LYS  H       4.50  #QF  0.50"},
      {{ha, h, 4.5, 0, 1.0, 0.8, 0.5}, "  1 MET  HA      2 LYS  H       4.50 #SUP  0.80 #QF 0.50"},
      {{ha, h, 4.5, 0, 0.5, 0.8}, "  1 MET  HA      2 LYS  H       4.50  5.00E-01 #SUP 0.80"},
      {{ha, h, 4.5, 0, 1.0, 0.0, 1.0, nocap, 3}, "  1 MET  HA      2 LYS  H       4.50            #peak 3"},
      // Values too wide for their fields are written whole, apart from the text before.
      {{ha, h, 12345.678, 0, 1.0, 123.0}, "  1 MET  HA      2 LYS  H     12345.68 #SUP 123.00"},
      {{ha, h, 4.5, 0, 1.0, 0.0, 1.0, nocap, 1234567890},
       "  1 MET  HA      2 LYS  H       4.50            #peak 1234567890"},
  };
  for (auto& k : cases) {
    fill({k.e});
    EXPECT_EQ(wr(), std::vector<std::string>{k.line});
    EXPECT_EQ(nrestr, 1);
    EXPECT_EQ(nentr, 1);
  }
  // nocomments drops the tags but not the weight.
  fill({cases[1].e});
  EXPECT_EQ(wr(true, false, false, false, true),
            std::vector<std::string>{"  1 MET  HA      2 LYS  H       4.50  2.00E+00"});
}

TEST_F(DcoFile, FurtherAssignmentLines) {
  fill({{at("1", "HA"), at("2", "H"), 4.5, 0, 1.0, 0.8, 1.0, nocap, 17},
        {at("1", "HB2"), at("2", "H"), 0.0, 0, 2.0, 0.3, 0.5, 2.0, 17},
        {at("1", "HB3"), at("2", "H"), 0.0, 0, 1.0, 0.4}});
  // Peak, quality factor and cap only on the restraint line; each support at the column of
  // the restraint line's "#SUP", or behind the entry's own weight.
  EXPECT_EQ(wr(), (std::vector<std::string>{
                      "  1 MET  HA      2 LYS  H       4.50            #peak 17 #SUP 0.80",
                      "  1 MET  HB2     2 LYS  H       0.00  2.00E+00" + std::string(11, ' ') +
                          "#SUP 0.30",
                      "  1 MET  HB3     2 LYS  H       0.00" + std::string(21, ' ') + "#SUP 0.40"}));
  EXPECT_EQ(nrestr, 1);
  EXPECT_EQ(nentr, 3);
}

TEST_F(DcoFile, WidthFollowsTheLongestResidueNumber) {
  rnum(6) = "B1007";
  fill({{at("1", "HA"), at("B1007", "HA2"), 4.5, 0}});
  EXPECT_EQ(wr(), std::vector<std::string>{"    1 MET  HA    B1007 GLY  HA2     4.50"});
}

TEST_F(DcoFile, XplorForm) {
  fill({{at("1", "HA"), at("2", "H"), 4.5, 0, 2.0, 0.8},
        {at("1", "HB2"), at("B7", "HA2"), 0.0, 0},
        {at("1", "HA"), at("3", "H"), -3.0, 0}});
  EXPECT_EQ(wr(true, false, false, true),
            (std::vector<std::string>{
                "assign (resid 1     and name HA   ) (resid 2     and name H    )"
                "    4.50    4.50    0.00",
                "    or (resid 1     and name HB2  ) (segid B     and resid 7     and name HA2  )"}));
  EXPECT_EQ(wr(false, false, false, true),
            (std::vector<std::string>{"assign (resid 1     and name HA   ) (resid 3     and name H    )"
                                      "    3.00    0.00  987.00"}));
  EXPECT_EQ(nrestr, 1);
}

TEST_F(DcoFile, SelectionKindAndOrder) {
  const int m1 = at("1", "HA"), m2 = at("1", "HB2"), k1 = at("2", "H"), k2 = at("2", "HA");
  fill({{k1, k2, 5.0, 0},     // 1: key (k1, k2)
        {k2, m2, 4.0, 0},     // 2: ambiguous; key (m1, k1) from its second assignment
        {k1, m1, 0.0, 0},     // 3
        {m1, k1, 3.0, 0},     // 4: the same key as restraint 2
        {m1, k2, -2.0, 0}});  // 5: a lower limit
  const std::vector<std::string> storeord = wr();
  EXPECT_EQ(storeord.size(), 4u);
  EXPECT_EQ(nrestr, 3);
  EXPECT_EQ(nentr, 4);
  const std::vector<std::string> srt = wr(true, true);
  ASSERT_EQ(srt.size(), 4u);
  // Restraints 2 and 4 share the smallest key; 2 keeps its two lines together.
  EXPECT_EQ(srt[3], storeord[0]);
  if (srt[0] == storeord[3]) {
    EXPECT_EQ(srt[1], storeord[1]);
    EXPECT_EQ(srt[2], storeord[2]);
  } else {
    EXPECT_EQ(srt[0], storeord[1]);
    EXPECT_EQ(srt[1], storeord[2]);
    EXPECT_EQ(srt[2], storeord[3]);
  }
  // Lower limits: only restraint 5, its bound as an absolute value.
  EXPECT_EQ(wr(false), std::vector<std::string>{"  1 MET  HA      2 LYS  HA      2.00"});
  // A selected further entry whose first entry is not selected: a restraint line with the
  // first entry's bound and tags.
  dcosel(1) = dcosel(2) = false;
  weidco(2) = 3.0;
  const std::vector<std::string> part = wr();
  ASSERT_EQ(part.size(), 2u);
  EXPECT_EQ(part[0], "  1 MET  HA      2 LYS  H       4.00  3.00E+00");
  EXPECT_EQ(nrestr, 2);
  // Nothing listed: an empty file and no counts.
  for (int i = 1; i <= ndco; ++i) dcosel(i) = false;
  EXPECT_TRUE(wr().empty());
  EXPECT_EQ(nrestr, 0);
  EXPECT_EQ(nentr, 0);
}

TEST_F(DcoFile, SwappedWritesTheAtomsWhosePositionsAreUsed) {
  const int b2 = at("1", "HB2"), b3 = at("1", "HB3"), h = at("2", "H");
  fill({{b2, h, 4.0, 0}});
  ialo(ias, na, 0);
  for (int a = 1; a <= na; ++a) ias(a) = a;
  ias(b2) = b3;
  ias(b3) = b2;
  EXPECT_EQ(wr(), std::vector<std::string>{"  1 MET  HB2     2 LYS  H       4.00"});
  EXPECT_EQ(wr(true, false, true), std::vector<std::string>{"  1 MET  HB3     2 LYS  H       4.00"});
  ias.release();
}

TEST_F(DcoFile, WrittenFileReadsBackAsItWas) {
  const std::vector<entry> v = {
      {at("1", "HA"), at("2", "H"), 4.5, 3, 2.0, 0.8, 0.5, 1.25, 17},
      {at("1", "HB2"), at("2", "H"), 0.0, -1, 0.5, 0.3, 0.5, nocap, 17},
      {at("1", "QB"), at("2", "H"), 0.0, -2, 1.0, 0.0, 0.5, nocap, 17},
      {at("12", "HA"), at("13", "H"), 6.0, 1},
      {at("13", "HA"), at("B7", "HA2"), 1234.5, 1, 1.0, 150.0, 1.0, 3.0, 1234567890},
      {at("3", "H"), at("2", "HB2"), 3.25, 1, 1.0, 0.0, -12.5},
  };
  fill(v);
  wr();
  EXPECT_EQ(nrestr, 4);
  ndco = 0;
  const std::vector<std::string> text = lines(dir.file("o.upl"));
  rd(text);
  EXPECT_FALSE(haverr());
  EXPECT_EQ(store(), v);
}

}  // namespace
}  // namespace korva
