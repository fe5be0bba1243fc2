// The selection language over a small hand-filled molecule: terms and operators, names,
// patterns and residue words, the class keywords, the shift filters, named selections,
// random thinning, and selections evaluated inside the expressions of another selection.
#include <gtest/gtest.h>

#include <string>

#include "../support/selmol.h"
#include "../support/store.h"
#include "base/msg.h"
#include "core/korvadata.h"
#include "core/select.h"
#include "core/selectdata.h"
#include "lang/hooks.h"
#include "lang/vars.h"

namespace korva {
namespace {

using testsupport::allbut;
using testsupport::at;
using testsupport::names;

class SelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    inivar();
    clrerr();
    testsupport::selmol();
  }
  void TearDown() override { clrerr(); }

  static std::string sel(std::string_view text, int mode = 1) {
    Array<bool> m{"m"};
    bool err = false;
    select(text, m, mode, err);
    EXPECT_FALSE(err) << text;
    return names(m, mode);
  }
};

const std::string gly = "N:2 H:2 CA:2 HA2:2 HA3:2 QA:2 C:2 O:2";

TEST_F(SelectTest, TermsAndOperators) {
  const std::string all = allbut("");
  const struct {
    const char* text;
    std::string want;
  } rows[] = {
      {"*", all},
      {"", all},
      {"   ", all},
      {"+", all},  // an empty term selects everything
      {"CA +", all},
      {"- CA", ""},  // an operator first: the empty result loses the CA atoms
      {"CA", "CA:1 CA:2 CA:3"},
      {"CA CB 1..2", "CA:1 CB:1 CA:2"},
      {"1..2 CB CA", "CA:1 CB:1 CA:2"},  // the order inside a term does not matter
      {"2", gly},
      {"H* @VAL", "H:3 HA:3 HB:3 HG11:3 HG12:3 HG13:3 HG21:3 HG22:3 HG23:3"},
      {"CA + 2", "CA:1 " + gly + " CA:3"},
      {"CA - 2", "CA:1 CA:3"},
      {"CA / 1..2", "CA:1 CA:2"},
      {"! CA", allbut("CA:1 CA:2 CA:3")},
      {"CA ! HA", allbut("HA:1 HA:3")},  // "!" discards the result before it
      {"CA = HA", "HA:1 HA:3"},
      {"CA + HA - 3", "CA:1 HA:1 CA:2"},  // folded from the left without precedence
      {"CA+CB", ""},                       // operators must stand alone
      {"C? 3", "CA:3 CB:3"},
      {"*1 3", "CG1:3 HG11:3 QG1:3 HG21:3"},
      {"~HN", "H:3"},     // library name
      {"HN", ""},
      {"&PSEUD", "QB:1 QA:2 QG1:3 QG2:3 QQG:3"},  // atom type
      {"@GLY", gly},
      {"@~GLYL", gly},  // library residue name
      {"@GLYL", ""},
      {"O @FIRST", "O:1"},
      {"O @first", "O:1 O:3"},  // the first residue of each chain
      {"O @LAST", "O:3"},
      {"O @last", "O:2 O:3"},
      {"O :2", "O:2"},  // a colon starts a residue list
      {"O 2..", "O:2 O:3"},
      {"O ..2", "O:1 O:2"},
      {"O 2,3", "O:2 O:3"},
      {"O 3..2", ""},
      {"ca", ""},  // case counts
  };
  for (const auto& r : rows) EXPECT_EQ(sel(r.text), r.want) << "\"" << r.text << "\"";
}

TEST_F(SelectTest, AtomKeywords) {
  const struct {
    const char* text;
    const char* want;
  } rows[] = {
      {"HEAVY", "N:1 CA:1 CB:1 C:1 O:1 N:2 CA:2 C:2 O:2 N:3 CA:3 CB:3 CG1:3 CG2:3 C:3 O:3"},
      {"HYDROGEN 2", "H:2 HA2:2 HA3:2"},
      {"PSEUDO", "QB:1 QA:2 QG1:3 QG2:3 QQG:3"},
      {"CARBON 1", "CA:1 CB:1 C:1"},
      {"NITROGEN OXYGEN 2", "N:2 O:2"},
      {"SULFUR PHOSPHOR", ""},
      {"AMIDE", "N:1 H:1 N:2 H:2 N:3 H:3"},
      {"NH3", ""},
      {"HYDROXYL", "O:1 O:2 O:3"},
      {"ASSIGNED", "H:1 CA:1 HA:1 H:2 H:3"},
      {"ASSIGNED2", "H:1 CA:1 HA:1 H:2 H:3"},  // without peak lists the first shift list
      {"WITHCOORD 2", "N:2 H:2 CA:2 HA2:2 HA3:2 QA:2 C:2"},
      {"WITHCOORDALL 2", "N:2 H:2 CA:2 HA2:2 HA3:2 QA:2 C:2"},  // no selected structures
      {"SELECTED 2", gly.c_str()},
      {"RENAMED", "H:3"},
      {"HBOUND 1", "N:1 CA:1 CB:1"},
      {"CBOUND 1", "N:1 CA:1 HA:1 CB:1 HB1:1 HB2:1 HB3:1 QB:1 C:1 O:1"},
      {"NBOUND 1", "H:1 CA:1 C:1"},  // C of ALA is bonded to N of GLY
      {"OBOUND", "C:1 C:2 C:3"},
      {"SELBOUND", ""},  // nothing is folded before the first term
      {"CA + SELBOUND",
       "N:1 CA:1 HA:1 CB:1 C:1 N:2 CA:2 HA2:2 HA3:2 C:2 N:3 CA:3 HA:3 CB:3 C:3"},
      {"METHYLENE", "CA:2 HA2:2 HA3:2 QA:2"},
      {"METHINE", "CA:1 HA:1 CA:3 HA:3 CB:3 HB:3"},
      {"METHYL",
       "CB:1 HB1:1 HB2:1 HB3:1 QB:1 CG1:3 HG11:3 HG12:3 HG13:3 QG1:3 CG2:3 HG21:3 HG22:3 "
       "HG23:3 QG2:3 QQG:3"},
      {"BB 3", "N:3 H:3 CA:3 HA:3 C:3 O:3"},
      {"BACKBONE", "N:1 CA:1 C:1 N:2 CA:2 C:2 N:3 CA:3"},
      {"Heavy", ""},  // keywords are compared exactly
      {"shift=8.0..9.0", "H:1 H:2"},
      {"shift=8.2..8.5", "H:1 H:2"},  // bounds included
      {"shift=* HA", "HA:1"},
      {"shift=8 2..3", ""},
      {"shift=..8 1", "HA:1"},
      {"tolerance=0.03", "H:2"},
      {"shift=8.0..9.0 tolerance=0.02..0.02", "H:1"},  // filters are joined by "and"
  };
  for (const auto& r : rows) EXPECT_EQ(sel(r.text), r.want) << "\"" << r.text << "\"";
  korvadata::asel(at("N", 2)) = false;
  EXPECT_EQ(sel("SELECTED 2"), "H:2 CA:2 HA2:2 HA3:2 QA:2 C:2 O:2");
  // The selected structures count too.
  korvadata::nsstr = 1;
  ialo(korvadata::isstr, 1, 0);
  korvadata::isstr(1) = 1;
  ralo2l(korvadata::coo, 3, 0, 2 * korvadata::na, 0, 0);
  for (int c = korvadata::na + 1; c <= 2 * korvadata::na; ++c) korvadata::coo(1, c) = 0.0;
  korvadata::coo(1, korvadata::na + at("N", 2)) = -2.0e8;
  EXPECT_EQ(sel("WITHCOORDALL 2"), "H:2 CA:2 HA2:2 HA3:2 QA:2 C:2");
  EXPECT_EQ(sel("WITHCOORD 2"), "N:2 H:2 CA:2 HA2:2 HA3:2 QA:2 C:2");
}

TEST_F(SelectTest, AngleSelections) {
  const struct {
    const char* text;
    const char* want;
  } rows[] = {
      {"*", "PHI:1 PSI:1 PHI:2 PSI:2 PHI:3 CHI1:3 CHI21:3"},
      {"PHI PSI 2..3", "PHI:2 PSI:2 PHI:3"},
      {"~CHI*", "CHI1:3 CHI21:3"},
      {"~CHI2", "CHI21:3"},
      {"CHI2", ""},
      {"&PSI", "PSI:1 PSI:2"},  // "&" on current angle names
      {"HEAVY", "PSI:1 PHI:2 PSI:2 PHI:3 CHI1:3"},
      {"METHYL", "CHI21:3"},
      {"WITHCOORD", "PHI:1 PSI:1 PHI:2 PSI:2 PHI:3 CHI1:3 CHI21:3"},
      {"RENAMED", "CHI21:3"},
      {"SELECTED 1", "PHI:1 PSI:1"},
      {"HYDROGEN", ""},  // atom keywords are names that no angle bears
      {"BB PHI", "PHI:1 PHI:2 PHI:3"},
      {"shift=* PSI", "PSI:1 PSI:2"},  // a name word here
      {"PHI - @first", "PHI:2"},
  };
  for (const auto& r : rows) EXPECT_EQ(sel(r.text, 2), r.want) << "\"" << r.text << "\"";
}

TEST_F(SelectTest, NamedSelections) {
  Array<bool> m{"m"};
  bool err = false;
  select("O", m, 1, err);
  savsel("CA", m, 1);
  savsel("HEAVY", m, 1);
  // Before the first reset of the named selections their names are not looked up.
  EXPECT_EQ(sel("CA"), "CA:1 CA:2 CA:3");
  recsel("CA", m, 1, err);
  EXPECT_TRUE(err);
  delsel("*", 0);
  select("O", m, 1, err);
  savsel("CA", m, 1);
  savsel("HEAVY", m, 1);
  EXPECT_EQ(sel("CA 1..2"), "O:1 O:2");  // the saved selection instead of the name
  EXPECT_EQ(sel("CA HA 1"), "HA:1 O:1");
  EXPECT_EQ(sel("HEAVY 1"), "N:1 CA:1 CB:1 C:1 O:1");  // the keyword wins
  EXPECT_EQ(sel("CA", 2), "");  // atom selections are no angle selections
  Array<bool> r{"r"};
  recsel("CA", r, 1, err);
  EXPECT_FALSE(err);
  EXPECT_EQ(names(r), "O:1 O:2 O:3");
  recsel("CB", r, 1, err);
  EXPECT_TRUE(err);
  EXPECT_EQ(names(r), "O:1 O:2 O:3");  // left alone
}

TEST_F(SelectTest, BadRangesAndExpressionsAreErrorsThatKeepTheSeed) {
  setvar("seed", "4711", 0);
  for (const char* text : {"shift=9.0..8.0", "shift=x+", "shift=..", "tolerance=(1",
                           "CA random=1+", "CA random="}) {
    Array<bool> m{"m"};
    bool err = false;
    select(text, m, 1, err);
    EXPECT_TRUE(err) << text;
    clrerr();
  }
  EXPECT_EQ(korvadata::iseed, 4711);
  EXPECT_EQ(getval("seed"), "4711");
}

TEST_F(SelectTest, RandomThinningKeepsAFractionAndAdvancesTheSeed) {
  EXPECT_EQ(sel("random=0.5 CA"), "CA:1 CA:2 CA:3");  // not the last word: no thinning
  EXPECT_EQ(sel("CA random=0"), "");
  EXPECT_EQ(sel("CA random=1"), "CA:1 CA:2 CA:3");
  EXPECT_EQ(sel("1..2 random=0.5"), "");  // the random word is a name word of its term
  EXPECT_EQ(sel("CA random=-0.5"), "");

  setvar("seed", "12345", 0);
  const std::string a = sel("* 1..2 random=0.5");
  const std::string seed1 = getval("seed");
  EXPECT_NE(seed1, "12345");
  EXPECT_EQ(std::to_string(korvadata::iseed), seed1);
  Array<bool> m{"m"};
  bool err = false;
  select("* 1..2 random=0.5", m, 1, err);
  int k = 0;
  for (int i = 1; i <= korvadata::na; ++i) {
    if (!m(i)) continue;
    ++k;
    EXPECT_LE(korvadata::iar(i), 2);
  }
  EXPECT_EQ(k, 10);  // nint(0.5 times the 19 atoms of residues 1 and 2)
  setvar("seed", "12345", 0);
  EXPECT_EQ(sel("* 1..2 random=0.5"), a);  // the same seed, the same subset
  EXPECT_EQ(getval("seed"), seed1);
  EXPECT_EQ(sel("XY* random=0.5"), "");  // no atom bears that name: the seed is stored
  EXPECT_NE(getval("seed"), seed1);
}

// An expression inside a selection may evaluate another selection (matchatom): the outer
// evaluation keeps its own text, masks and term.
TEST_F(SelectTest, SelectionsNestInsideTheirExpressions) {
  EXPECT_EQ(sel("H shift=7.0+matchatom(3,'CA')..9.0"), "H:1 H:2");
  EXPECT_EQ(sel("H shift=7.0+matchatom(3,'2,3')..9.0 2..3"), "H:2 H:3");
  EXPECT_EQ(sel("H shift=8.0..8.0+matchatom(2,'shift=8.1..8.3')"), "H:1 H:2");
  EXPECT_EQ(sel("CA + HA 1 random=matchatom(1,'N')"), "CA:1 HA:1 CA:2 CA:3");
  setvar("seed", "777", 0);
  const std::string plain = sel("CA + O random=0.5");
  setvar("seed", "777", 0);
  EXPECT_EQ(sel("CA + O random=0.5*matchatom(19,'O')"), plain);
}

}  // namespace
}  // namespace korva
