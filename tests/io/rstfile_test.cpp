// The torsion-angle restraint reader over a hand-filled molecule (words, types, weights,
// OR groups, the lines it drops and refuses), the limit normalisation, and the grouping
// shared by the coupling, RDC and PCS files: counters from the join markers, and the
// writers' marker, which only a written member after it may earn.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/handmol.h"
#include "base/msg.h"
#include "base/units.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/names.h"
#include "io/acofile.h"
#include "io/ccofile.h"
#include "io/datfil.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::capture;
using testsupport::handmol;

constexpr int iu = 1;
constexpr double pi = std::numbers::pi;
constexpr double deg = 180.0 / pi;

TEST(Aconor, OrderedPairAroundZero) {
  struct tcase {
    double lo, hi;    // stored, degrees in [0, 360)
    double wlo, whi;  // written, degrees
  } const cases[] = {
      {300, 320, -60, -40},    // lowered: its midpoint lies above 180
      {20, 100, 20, 100},      // kept
      {350, 10, -10, 10},      // through 0
      {200, 10, -160, 10},     // through 0, the lower limit moved
      {10, 200, 10, 200},      // midpoint 105: kept
      {170, 190, -190, -170},  // midpoint 180 is lowered by the tolerance
      {10, 350, -350, -10},
      {0, 0, 0, 360},
  };
  for (const tcase& c : cases) {
    double lo = c.lo / deg, hi = c.hi / deg;
    aconor(lo, hi);
    EXPECT_NEAR(lo * deg, c.wlo, 1e-9) << c.lo << " " << c.hi;
    EXPECT_NEAR(hi * deg, c.whi, 1e-9) << c.lo << " " << c.hi;
  }
}

TEST(Groups, CountersFromMarkers) {
  struct tcase {
    std::vector<int> marks;  // 1 a line with the join marker, 0 without, -1 a dropped line
                             // without, -2 a dropped line with it
    std::vector<int> want;   // counters of the lines kept
  } const cases[] = {
      {{1, 1, 0}, {3, -1, -2}},
      {{1, 0, 0}, {2, -1, 1}},
      {{0, 1, 0}, {1, 2, -1}},
      {{1, 1}, {2, -1}},          // the file ends in an open group
      {{1, -1, 0}, {1, 1}},       // the dropped last member closes its group
      {{1, -2, 0}, {2, -1}},      // a dropped middle member leaves it open
      {{-2, 1, 0}, {2, -1}},      // a dropped first member: the rest is a group
  };
  for (const tcase& c : cases) {
    Array<int> cnt("cnt");
    ialo(cnt, static_cast<int>(c.marks.size()), 0);
    int g = 0, k = 0;
    for (int m : c.marks)
      if (m < 0)
        grpdrop(m == -2, g);
      else
        grpadd(cnt, ++k, m == 1, g);
    std::vector<int> got;
    for (int i = 1; i <= k; ++i) got.push_back(cnt(i));
    EXPECT_EQ(got, c.want) << testing::PrintToString(c.marks);
  }
}

TEST(Groups, MarkerOnlyBeforeAWrittenMember) {
  // A group of three, then one alone.
  Array<int> cnt("cnt");
  ialo(cnt, 4, 0);
  const int counts[4] = {3, -1, -2, 1};
  for (int i = 1; i <= 4; ++i) cnt(i) = counts[i - 1];
  struct tcase {
    std::vector<bool> sel;
    std::vector<bool> want;  // marker after entry i
  } const cases[] = {
      {{true, true, true, true}, {true, true, false, false}},
      {{true, true, false, true}, {true, false, false, false}},  // last member not written
      // The middle one is not written; the first keeps its marker for the third.
      {{true, false, true, true}, {true, true, false, false}},
      {{false, false, true, true}, {true, true, false, false}},
  };
  for (const tcase& c : cases) {
    Array<bool> sel("sel");
    lalo(sel, 4, 0);
    for (int i = 1; i <= 4; ++i) sel(i) = c.sel[static_cast<std::size_t>(i - 1)];
    std::vector<bool> got;
    for (int i = 1; i <= 4; ++i) got.push_back(grpnext(cnt, sel, i, 4));
    EXPECT_EQ(got, c.want) << testing::PrintToString(c.sel);
  }
}

TEST(CcoWriter, GroupEndsAtItsLastWrittenMember) {
  testsupport::tempdir dir;
  handmol({{"ALA", "1", {{"H", 1, 1}, {"HA", 1, 1}}, {}},
           {"GLY", "10001", {{"H", 1, 2}, {"HA2", 1, 2}}, {}}});
  salo(anamo, na, 0);
  for (int a = 1; a <= na; ++a) anamo(a) = anam(a);
  ncco = 4;
  alocco(ncco, 0);
  const int counts[4] = {3, -1, -2, 1};
  const bool sel[4] = {true, true, false, true};
  for (int i = 1; i <= ncco; ++i) {
    iccoa(1, i) = i <= 2 ? 1 : 3;
    iccoa(2, i) = i <= 2 ? 2 : 4;
    cco(i) = i;
    tolcco(i) = 2.0;
    weicco(i) = 1.0;
    for (int k = 1; k <= 3; ++k) ckar(k, i) = 0.0;
    incco(i) = counts[i - 1];
    ccosel(i) = sel[i - 1];
  }
  const std::string f = dir.file("o.cco");
  ASSERT_TRUE(units::open(iu, f, units::mode::write));
  int count = 0;
  putcco(iu, false, count);
  units::close(iu);
  std::vector<std::string> got;
  ASSERT_TRUE(units::open(iu, f, units::mode::read));
  for (std::string l; units::getline(iu, l);) got.push_back(l);
  units::close(iu);
  // The third member is not written, so the second ends the group; the residue number
  // field is widened to the five characters of 10001 on every line.
  const std::vector<std::string> want = {
      "    1 ALA   H        1 ALA   HA       1.00    2.00 &",
      "    1 ALA   H        1 ALA   HA       2.00    2.00",
      "10001 GLY   H    10001 GLY   HA2      4.00    2.00",
  };
  EXPECT_EQ(got, want);
  EXPECT_EQ(count, 3);
  ncco = 0;
}

class AcoFile : public testing::Test {
 protected:
  void SetUp() override {
    clrerr();
    clrres();
    handmol({{"ALA", "1", {{"CA", 6, 0}}, {"PHI", "PSI"}},
             {"VAL", "12", {{"CA", 6, 0}}, {"PHI", "PSI", "CHI1"}}});
    naco = 0;
  }
  void TearDown() override {
    units::close(iu);
    naco = 0;
    clrerr();
  }
  // Reads the lines as a restraint file with the given unknown mode; returns the output.
  std::string rd(const std::vector<std::string>& text, int mode = 0, int type = 1) {
    const std::string f = dir.file("t.aco");
    EXPECT_TRUE(units::open(iu, f, units::mode::write));
    for (auto& l : text) units::putline(iu, l, false);
    units::close(iu);
    capture cap;
    EXPECT_TRUE(units::open(iu, f, units::mode::read));
    getaco(iu, mode, type);
    units::close(iu);
    return cap.stop();
  }
  testsupport::tempdir dir;
};

TEST_F(AcoFile, WordsAfterTheLimits) {
  struct tcase {
    std::string line;
    int type;
    double weight;
  } const cases[] = {
      {"12 VAL PHI -60 -40", 1, 1.0},
      {"12 VAL PHI -60 -40 type=2 0.5", 2, 0.5},
      {"12 VAL PHI -60 -40 0.5 type=2", 2, 0.5},
      {"12 VAL PHI -60 -40 type=2 type=3", 3, 1.0},  // the last type word wins
      {"12 VAL PHI -60 -40 2 7 8 9", 1, 2.0},         // later words are ignored
      {"12 VAL PHI -60 -40 1 2 3 x", 1, 1.0},         // as are words past the eighth
      {"12 VAL PHI -60 -40 OR", 1, 1.0},              // "OR" on the last line: no group
  };
  for (const tcase& c : cases) {
    naco = 0;
    rd({c.line});
    EXPECT_FALSE(haverr()) << c.line;
    ASSERT_EQ(naco, 1) << c.line;
    EXPECT_EQ(iactyp(1), c.type) << c.line;
    EXPECT_EQ(weiaco(1), c.weight) << c.line;
    EXPECT_EQ(inaco(1), 1) << c.line;
  }
  // The default type of the read command.
  naco = 0;
  rd({"12 VAL PHI -60 -40"}, 0, 4);
  EXPECT_EQ(iactyp(1), 4);
}

TEST_F(AcoFile, LimitsStoredInTheCircle) {
  rd({"12 VAL PHI -60 -40", "1 ALA PSI 350 10"});
  ASSERT_EQ(naco, 2);
  EXPECT_NEAR(aco(1, 1), 300.0 / deg, 1e-12);
  EXPECT_NEAR(aco(2, 1), 320.0 / deg, 1e-12);
  EXPECT_NEAR(acowid(1), 2.0 / (340.0 / deg), 1e-12);  // forbidden: 340 degrees
  EXPECT_NEAR(acowid(2), 2.0 / (340.0 / deg), 1e-12);  // allowed through 0: 20 degrees
}

TEST_F(AcoFile, Groups) {
  struct tcase {
    std::vector<std::string> lines;
    int mode;
    std::vector<int> want;
  } const cases[] = {
      {{"12 VAL PHI -60 -40 or", "12 VAL PHI 60 90 Or", "12 VAL PSI 0 10", "1 ALA PHI 0 10"},
       0, {3, -1, -2, 1}},
      // A dropped last alternative closes the group; a dropped middle one keeps it open.
      {{"12 VAL PHI -60 -40 or", "12 VAL CHI2 60 90", "1 ALA PHI 0 10"}, 2, {1, 1}},
      {{"12 VAL PHI -60 -40 or", "12 VAL CHI2 60 90 or", "1 ALA PHI 0 10"}, 2, {2, -1}},
      {{"12 VAL PHI -60 -40 or", "7 VAL CHI1 60 90", "1 ALA PHI 0 10"}, 2, {1, 1}},
  };
  for (const tcase& c : cases) {
    naco = 0;
    rd(c.lines, c.mode);
    EXPECT_FALSE(haverr());
    std::vector<int> got;
    for (int i = 1; i <= naco; ++i) got.push_back(inaco(i));
    EXPECT_EQ(got, c.want) << c.lines[1];
  }
  // The first restraint of an appending read starts a group of its own.
  naco = 0;
  rd({"12 VAL PHI -60 -40 or"});
  rd({"12 VAL PSI -60 -40"});
  ASSERT_EQ(naco, 2);
  EXPECT_EQ(inaco(2), 1);
}

TEST_F(AcoFile, RefusedLines) {
  struct tcase {
    std::string line;
    std::string msg;
  } const cases[] = {
      {"12 VAL PHI -60", "Cannot read line 2:"},
      {"12 VAL PHI -60 x", "Cannot read line 2:"},
      {"12 VAL PHI -60 -40 TYPE=2", "Cannot read line 2:"},  // no type word: a bad weight
      {"12 VAL PHI -60 -40 type=x", "Cannot read line 2:"},
      {"12 VAL PHI -180 180", "Upper and lower limit are equal for \"PHI   VAL   12\"."},
      {"12 VAL PHI 0 360", "Upper and lower limit are equal"},
      {"12 VAL CHI2 0 10", "Illegal angle name \"CHI2\""},
  };
  for (const tcase& c : cases) {
    naco = 1;  // as left by an earlier read with append
    aloaco(1, 0);
    clrerr();
    const std::string out = rd({"1 ALA PHI 0 10", c.line});
    EXPECT_TRUE(haverr()) << c.line;
    EXPECT_NE(out.find(c.msg), std::string::npos) << out;
    EXPECT_NE(out.find("Cannot read line 2:"), std::string::npos) << out;
    EXPECT_EQ(naco, 1) << c.line;
  }
}

}  // namespace
}  // namespace korva
