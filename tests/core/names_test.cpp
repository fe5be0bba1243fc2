// The name look-ups over a small hand-filled molecule: atoms with their H and Q
// alternatives, torsion angles in residue order, residues by number text with the "A" rule and
// the messages that repeat only once, the names of pseudo atoms in foreign formats, and the
// order of atom pairs.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/handmol.h"
#include "base/msg.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/names.h"

namespace korva {
namespace {

using testsupport::capture;
using testsupport::handmol;

class NamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clrerr();
    clrres();
    korvadata::ipseud = 0;
  }
  void TearDown() override {
    clrerr();
    clrres();
    korvadata::ipseud = 0;
  }
};

// Residue 1: a methylene with its pseudo atom but no HB; residue 2: HB, no QB; residue 3:
// a direct match behind an alternative (QG before HG); residue 4: the atom order decides
// between alternatives (QQG before QG); residue 5: the hydrogens of pseudo atoms QD1, QQD.
void alternatives() {
  handmol({
      {"SER", "1", {{"N", 7}, {"CA", 6}, {"HB2"}, {"HB3"}, {"QB", 0}}, {}},
      {"GLY", "2", {{"N", 7}, {"HB"}, {"CA", 6}}, {}},
      {"THR", "3", {{"QG", 0}, {"HG"}, {"CAXYZ", 6}}, {}},
      {"VAL", "4", {{"QQG", 0}, {"QG", 0}, {"CB", 6}}, {}},
      {"LEU", "5", {{"HD1"}, {"HD"}, {"CG", 6}}, {}},
  });
}

TEST_F(NamesTest, AtomsByNameAndAlternative) {
  alternatives();
  struct c {
    const char* name;
    int res;
    int atom;  // 0: not found
  } cases[] = {
      {"HB", 1, 5},      // only the pseudo atom QB stands for HB
      {"HB2", 1, 3},
      {"HB2   ", 1, 3},  // trailing blanks are insignificant
      {"hb2", 1, 0},     // case counts
      {"QB", 2, 7},      // QB finds HB
      {"HG", 3, 10},     // the direct match wins over QG at a lower index
      {"HG", 4, 12},     // QQG comes before QG: the atom order decides
      {"QD1", 5, 15},
      {"QQD", 5, 16},
      {"CAXYZ", 3, 11},
      {"CAXYZW", 3, 0},  // longer than a name: never a direct match
      {"CA", 4, 0},      // no alternatives for other first letters
      {"N", 2, 6},       // the residue's own atoms only
      {"N", 3, 0},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(std::string(k.name) + " in residue " + std::to_string(k.res));
    EXPECT_EQ(iatom(k.name, k.res, 2), k.atom);
    EXPECT_FALSE(haverr());
  }
}

// Messages of a name not found: error for mode 0, warning for 1, nothing for other modes.
TEST_F(NamesTest, NotFoundByMode) {
  alternatives();
  handmol({{"ALA", "12", {{"N", 7}, {"H"}}, {"PHI", "PSI"}}});
  struct c {
    int mode;
    bool err;
    const char* out;
  } cases[] = {
      {0, true, "*** ERROR: Illegal %s name \"%s\" for residue ALA 12.\n"},
      {1, false, "*** WARNING: Illegal %s name \"%s\" for residue ALA 12.\n"},
      {2, false, ""},
      {-1, false, ""},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.mode);
    auto want = [&](const char* kind, const char* name) {
      char buf[200];
      std::snprintf(buf, sizeof buf, k.out, kind, name);
      return std::string(buf);
    };
    clrerr();
    capture c1;
    EXPECT_EQ(iatom("CA ", 1, k.mode), 0);
    EXPECT_EQ(c1.stop(), want("atom", "CA"));
    EXPECT_EQ(haverr(), k.err);
    clrerr();
    capture c2;
    EXPECT_EQ(iangle("CHI1", 1, k.mode), 0);
    EXPECT_EQ(c2.stop(), want("angle", "CHI1"));
    EXPECT_EQ(haverr(), k.err);
  }
}

// The angles are found through their residue-order positions: after a renumbering that puts
// the rotatable positions 2 and 3 first, the index range of a residue holds other angles.
TEST_F(NamesTest, AnglesInResidueOrder) {
  using namespace korvadata;
  handmol({{"ALA", "1", {{"N", 7}}, {"PHI", "PSI"}}, {"ALA", "2", {{"N", 7}}, {"PHI", "PSI"}}});
  const int num[] = {0, 3, 1, 2, 4};  // new number of the angle at position p
  const char* name[] = {"", "PSI", "PHI", "PHI", "PSI"};
  for (int p = 1; p <= 4; ++p) {
    idord(p) = num[p];
    dnam(p) = name[p];
    idr(p) = 0;  // not read by the look-up
  }
  EXPECT_EQ(iangle("PHI", 1, 2), 3);
  EXPECT_EQ(iangle("PSI", 1, 2), 1);
  EXPECT_EQ(iangle("PHI", 2, 2), 2);
  EXPECT_EQ(iangle("PSI   ", 2, 2), 4);
  EXPECT_EQ(iangle("OMEGA", 2, 2), 0);
}

// A residue number text, or the text without a leading "A"; the first residue that matches
// in either way is taken.
TEST_F(NamesTest, ResiduesByNumber) {
  struct c {
    const char* what;
    std::initializer_list<const char*> nums;
    const char* text;
    int res;
  } cases[] = {
      {"plain", {"1", "2", "12"}, "12", 3},
      {"the A rule", {"1", "2", "12"}, "A12", 3},
      {"12 before A12", {"12", "A12"}, "A12", 1},
      {"A12 before 12", {"A12", "12"}, "A12", 1},
      {"12 is not A12", {"A12", "B12"}, "12", 0},
      {"chain prefix", {"A12", "B12"}, "B12", 2},
      {"suffix", {"52", "52A"}, "52A", 2},
      {"trailing blanks", {"7"}, "7  ", 1},
      {"absent", {"1", "2"}, "3", 0},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<testsupport::handres> r;
    for (const char* t : k.nums) r.push_back({"ALA", t, {{"N", 7}}, {}});
    handmol(r);
    EXPECT_EQ(iresid(k.text, "*", 2), k.res);
  }
}

// The messages of iresid over a run of calls: a repeated (number, name) pair warns once, a
// wrong name is never an error, and a number absent under mode 1 warns once for consecutive
// calls with the same number, under mode 0 every time.
TEST_F(NamesTest, ResidueMessagesRepeatOnce) {
  handmol({{"ALA", "12", {{"N", 7}}, {}}, {"GLY", "13", {{"N", 7}}, {}}});
  const char* wrong = "*** WARNING: Wrong name \"SER\" for residue ALA 12.\n";
  const char* abs1 = "*** WARNING: Illegal residue number 99.\n";
  const char* abs0 = "*** ERROR: Illegal residue number 99.\n";
  struct c {
    const char* num;
    const char* name;
    int mode;
    int res;
    const char* out;
    bool err;
  } calls[] = {
      {"12", "SER", 1, 1, wrong, false},
      {"12", "SER", 1, 1, "", false},   // the same pair again
      {"12", "SER ", 0, 1, "", false},  // the same pair, by its trimmed text
      {"12", "ALA", 1, 1, "", false},   // right name
      {"12", "SER", 0, 1, wrong, false},  // after another pair; under mode 0 still a warning
      {"A12", "SER", 1, 1, "*** WARNING: Wrong name \"SER\" for residue ALA 12.\n", false},
      {"12", "*", 1, 1, "", false},
      {"12", "SER", 2, 1, "", false},   // silent, but remembered
      {"12", "SER", 1, 1, "", false},
      {"13", "SER", -1, 2, "*** WARNING: Wrong name \"SER\" for residue GLY 13.\n", false},
      {"99", "ALA", 1, 0, abs1, false},
      {"99", "GLY", 1, 0, "", false},   // same number: no second warning
      {"99", "GLY", 0, 0, abs0, true},  // mode 0: an error every time
      {"99", "GLY", 0, 0, abs0, true},
      {"98", "GLY", 1, 0, "*** WARNING: Illegal residue number 98.\n", false},
      {"99", "GLY", 2, 0, "", false},
      {"99", "GLY", 1, 0, "", false},   // 99 was the previous number
      {"99", "GLY", 3, 0, "", false},
  };
  int k = 0;
  for (auto& s : calls) {
    SCOPED_TRACE("call " + std::to_string(++k));
    clrerr();
    capture c;
    EXPECT_EQ(iresid(s.num, s.name, s.mode), s.res);
    EXPECT_EQ(c.stop(), s.out);
    EXPECT_EQ(haverr(), s.err);
  }
}

// Clearing the remembered pair makes the next call report as the first one of a run, the
// blank number text included (no remembered value may stand for "nothing yet").
TEST_F(NamesTest, ClearedResidueMemory) {
  handmol({{"ALA", "12", {{"N", 7}}, {}}});
  const char* wrong = "*** WARNING: Wrong name \"SER\" for residue ALA 12.\n";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    clrres();
    capture c;
    EXPECT_EQ(iresid("12", "SER", 1), 1);
    EXPECT_EQ(iresid("12", "SER", 1), 1);
    EXPECT_EQ(c.stop(), wrong);
  }
  clrres();
  capture c;
  EXPECT_EQ(iresid("", "", 1), 0);
  EXPECT_EQ(iresid("", "", 1), 0);
  EXPECT_EQ(c.stop(), "*** WARNING: Illegal residue number .\n");
}

// Names of pseudo atoms in foreign formats under the settings of "pseudo"; real atoms and the
// settings 0 and 1 keep every name.
TEST_F(NamesTest, PseudoAtomNames) {
  handmol({{"LEU", "5",
            {{"QB", 0}, {"QQD", 0}, {"QD1", 0}, {"MX", 0}, {"QD211", 0}, {"QB2"}, {"HB2"}},
            {}}});
  struct c {
    int atom;
    int len;
    const char* names[4];  // under the settings 0 to 3
  } cases[] = {
      {1, 5, {"QB", "QB", "HB", "HB*"}},
      {2, 5, {"QQD", "QQD", "HD", "HD*"}},
      {3, 5, {"QD1", "QD1", "HD1", "HD1*"}},
      {4, 5, {"MX", "MX", "MX", "MX*"}},      // no Q: only the "*"
      {5, 5, {"QD211", "QD211", "HD211", "HD211"}},  // no room for the "*"
      {5, 6, {"QD211", "QD211", "HD211", "HD211*"}},
      {3, 3, {"QD1", "QD1", "HD1", "HD1"}},
      {2, 2, {"QQ", "QQ", "H", "H*"}},
      {6, 5, {"QB2", "QB2", "QB2", "QB2"}},   // a real atom
      {7, 5, {"HB2", "HB2", "HB2", "HB2"}},
  };
  for (auto& k : cases) {
    for (int s = 0; s <= 3; ++s) {
      SCOPED_TRACE("atom " + std::to_string(k.atom) + ", length " + std::to_string(k.len) +
                   ", setting " + std::to_string(s));
      korvadata::ipseud = s;
      std::string out = "junk";
      pseutr(k.atom, out, k.len);
      EXPECT_EQ(out, k.names[s]);
    }
  }
}

// The canonical order of an atom pair: lower rigid unit first, within a unit lower index.
TEST_F(NamesTest, PairOrder) {
  handmol({{"ALA", "1", {{"N", 7, 0}, {"CA", 6, 2}, {"C", 6, 1}, {"O", 8, 1}, {"H", 1, -1}}, {}}});
  struct c {
    int a, b, a1, b1;
  } cases[] = {
      {3, 2, 3, 2},  // units 1, 2: ordered though the index is higher
      {2, 3, 3, 2},
      {4, 3, 3, 4},  // one unit: by index
      {3, 4, 3, 4},
      {3, 3, 3, 3},
      {1, 5, 5, 1},  // unit -1 before unit 0
  };
  for (auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.a) + "," + std::to_string(k.b));
    int a = k.a, b = k.b;
    sorta(a, b);
    EXPECT_EQ(a, k.a1);
    EXPECT_EQ(b, k.b1);
  }
}

}  // namespace
}  // namespace korva
