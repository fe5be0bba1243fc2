// X-PLOR atom selections over a small hand-filled molecule with pseudo atoms: the keywords in
// any order and case, segment identifiers, name patterns resolved to one atom or to the
// smallest covering pseudo atom, the failures and their message by mode.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "../support/capture.h"
#include "../support/handmol.h"
#include "base/msg.h"
#include "core/korvadata_molecule.h"
#include "core/names.h"
#include "io/xplor.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::capture;

// Residue 12: 1 N, 2 H, 3 CA, 4 HA, 5 CB, 6 HB2, 7 HB3, 8 QB. Residue 3: 9 N, 10 HA.
// Residue 5: 11 QQG (ahead of the methyls it covers), 12-14 HG11-HG13, 15 QG1, 16-18
// HG21-HG23, 19 QG2. Residue B7: 20 HA. Residue 9: 21-31 HX1-HX11, 32 QX over all eleven,
// 33 HY1, 34 HY2 and two pseudo atoms over both, 35 QY and 36 QZ.
class XplorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clrerr();
    clrres();
    std::vector<testsupport::handatom> r9;
    for (int k = 1; k <= 11; ++k) r9.push_back({"HX" + std::to_string(k)});
    for (const char* n : {"QX", "HY1", "HY2", "QY", "QZ"}) r9.push_back({n, n[0] == 'Q' ? 0 : 1});
    testsupport::handmol({
        {"SER", "12",
         {{"N", 7}, {"H"}, {"CA", 6}, {"HA"}, {"CB", 6}, {"HB2"}, {"HB3"}, {"QB", 0}},
         {}},
        {"GLY", "3", {{"N", 7}, {"HA"}}, {}},
        {"VAL", "5",
         {{"QQG", 0}, {"HG11"}, {"HG12"}, {"HG13"}, {"QG1", 0}, {"HG21"}, {"HG22"}, {"HG23"},
          {"QG2", 0}},
         {}},
        {"GLY", "B7", {{"HA"}}, {}},
        {"UNK", "9", r9, {}},
    });
    ialo(nqa, na, 0);
    nqa.fill(0);
    ialo2(iqa, 11, na, 0, 0);
    auto members = [](int q, std::initializer_list<int> m) {
      for (int a : m) iqa(++nqa(q), q) = a;
    };
    members(8, {6, 7});
    members(11, {12, 13, 14, 16, 17, 18});
    members(15, {12, 13, 14});
    members(19, {16, 17, 18});
    members(32, {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31});
    members(35, {33, 34});
    members(36, {34, 33});
  }
  void TearDown() override {
    clrerr();
    clrres();
  }
};

TEST_F(XplorTest, SelectionsResolved) {
  struct c {
    std::string text;
    int atom;  // 0: not resolved
  } cases[] = {
      {"resid 12 and name HB#", 8},    // the methylene pseudo atom
      {"resid 12 and name HB2", 6},
      {"RESIDUE 12 AND NAME HB%", 8},
      {"residu 12 and name hb+", 8},
      {"resid 12 and name \"HA\"", 4},
      {"name HA and resid 3", 10},      // the order of the parts does not matter
      {"segid A and resid 12 and name HB3", 7},  // A12 finds 12
      {"segid \"B\" and resid 7 and name HA", 20},
      {"resid 7 and name HA", 0},       // the segment is part of the number
      {"resid 5 and name HG1#", 15},    // three methyl protons
      {"resid 5 and name HG*", 11},     // both methyl groups
      {"resid 5 and name HG%3", 11},    // one proton of each: only QQG covers them
      {"resid 12 and name H*", 0},      // no pseudo atom covers H, HA, HB2 and HB3
      {"resid 9 and name HX1#", 32},    // three matches
      {"resid 9 and name HX#", 0},      // eleven matches
      {"resid 9 and name HY#", 35},     // the first of two covering pseudo atoms
      {"resid 12 and name HB2 or resid 3 and name HA", 6},  // the first of each
      {"resid 3 and resid 12 and name HA", 10},
      {"resid 12 and name QB", 8},
      {"resid 12 and name HB", 0},      // patterns are no look-ups with alternatives
      {"", 0},
      {"name HA", 0},                   // no residue
      {"resid x12 and name HA", 0},     // not an integer
      {"resid 12.0 and name HA", 0},
      {"resid 99999999999 and name HA", 0},
      {"resid 12 and name", 0},         // a keyword without a value
      {"name HA and resid", 0},
      {"resid 99 and name HA", 0},      // no such residue
      {"resid 12", 0},                  // no name
      {"resid 12 and name ZZ", 0},
      {"resi 12 and name HA", 0},       // too short for the keyword
      {"name HA" + std::string(200, ' ') + "resid 3", 0},  // beyond the 200 characters
  };
  for (const c& t : cases) EXPECT_EQ(iaxp(t.text, 2), t.atom) << t.text;
}

TEST_F(XplorTest, FailureReportedByMode) {
  const std::string text = "resid 99 and name ha";
  for (int mode : {0, 1, 2, 3}) {
    clrerr();
    capture c;
    EXPECT_EQ(iaxp(text, mode), 0);
    std::string out = c.stop();
    const char* want[] = {"*** ERROR: Illegal atom selection \"resid 99 and name ha\".\n",
                          "*** WARNING: Illegal atom selection \"resid 99 and name ha\".\n", "",
                          ""};
    EXPECT_EQ(out, want[mode]) << "mode " << mode;
    EXPECT_EQ(haverr(), mode == 0) << "mode " << mode;
  }
  // A resolved selection prints nothing; its residue becomes the one iresid remembers.
  capture c;
  EXPECT_EQ(iaxp("segid A and resid 12 and name HA", 0), 4);
  EXPECT_EQ(c.stop(), "");
  EXPECT_EQ(namedata::prvnum, "A12");
}

}  // namespace
}  // namespace korva
