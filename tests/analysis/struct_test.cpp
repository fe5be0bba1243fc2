// The structures command on a small hand-made bundle: selection, insertion, copies, deletion,
// mean structure and radius of gyration, and the parameters of the analyses.
#include "analysis/struct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/coormol.h"
#include "../support/library.h"
#include "../support/store.h"
#include "analysis/register.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "lang/params.h"

namespace korva {
namespace {

using namespace korvadata;

// Runs "structures ..." (without the command word); returns what it printed.
std::string run(const std::string& stmt) {
  Array<std::string> w("words");
  salo(w, 50, 0);
  int n = 0;
  split(stmt, w, n, 50);
  msgdata::erflag = false;
  paramdata::prefix.clear();
  testsupport::capture out;
  structs("structures", w, n);
  return out.stop();
}

std::vector<int> selected() {
  std::vector<int> v;
  for (int k = 1; k <= nsstr; ++k) v.push_back(isstr(k));
  return v;
}

int nstr() { return target.ubound(); }

class Structures : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    regana();
    msgdata::infos = msgdata::infof = 3;
    msgdata::erflag = false;
    std::vector<testsupport::handatom> atoms;
    for (int a = 1; a <= 5; ++a) atoms.push_back({"C" + std::to_string(a), 6});
    testsupport::coormol({{"ALA", "1", atoms, {}}});
    ralo(adisp, na, 0);
  }
  // The hand-filled molecule goes with the case: it lacks what a built one has.
  void TearDown() override {
    msgdata::infos = msgdata::infof = 3;
    msgdata::erflag = false;
    testsupport::nomol();
  }
  // Stored structures with these target values (negative: a free slot), each atom of
  // structure s at (s, a, target), the current structure at (0, a, 0); none selected.
  void bundle(const std::vector<double>& t) {
    const int n = static_cast<int>(t.size());
    alostr(0, 0);
    alostr(n, 0);
    for (int s = 0; s <= n; ++s) {
      if (s > 0) target(s) = t[s - 1];
      for (int a = 1; a <= na; ++a) testsupport::place(a, s, s, a, s > 0 ? t[s - 1] : 0.0);
    }
    ssel.fill(false);
    nsstr = 0;
    tf = 0.0;
  }
  // The first coordinate of atom 1 of structure s, which names the structure it came from.
  double from(int s) { return coo(1, 1 + na * s); }
};

TEST_F(Structures, SelectCombinesRangesWithTheSelection) {
  bundle({1, 2, 3, -1, 5, 6});
  struct step {
    const char* stmt;
    const char* out;
    std::vector<int> sel;
  };
  const step steps[] = {
      {"select", "    5 structures selected.\n", {1, 2, 3, 5, 6}},
      {"select 2 5", "    2 structures selected.\n", {2, 5}},
      {"select + 3..5", "    3 structures selected.\n", {2, 3, 5}},
      {"select - 2", "    2 structures selected.\n", {3, 5}},
      {"select / 1..3", "    1 structure selected.\n", {3}},
      {"select ! 1", "    4 structures selected.\n", {2, 3, 5, 6}},
      {"select !", "    5 structures selected.\n", {1, 2, 3, 5, 6}},
      {"select /", "    0 structures selected.\n", {}},
      {"select 2-3", "    2 structures selected.\n", {2, 3}},
      {"select +3..5", "    2 structures selected.\n", {2, 3}},
      {"select 0", "*** ERROR: Illegal structure range.\n", {2, 3}},
      {"select 5..7", "*** ERROR: Illegal structure range.\n", {2, 3}},
      {"select 4..2", "*** ERROR: Illegal structure range.\n", {2, 3}},
      {"select 1 ..", "*** ERROR: Illegal structure range.\n", {2, 3}},
      {"select 2*3", "    1 structure selected.\n", {6}},
      {"select * 4", "    5 structures selected.\n", {1, 2, 3, 5, 6}},
      {"select 5..", "    2 structures selected.\n", {5, 6}},
      {"select ..2", "    2 structures selected.\n", {1, 2}},
  };
  for (const step& s : steps) {
    EXPECT_EQ(run(s.stmt), s.out) << s.stmt;
    EXPECT_EQ(selected(), s.sel) << s.stmt;
  }
  // The free slot is marked like any other, but never in the list.
  EXPECT_TRUE(ssel(4) == false);
  run("select 4");
  EXPECT_TRUE(ssel(4));
  EXPECT_EQ(nsstr, 0);
}

TEST_F(Structures, ClearLeavesFreeSlotsAndKeepsTheCurrentStructure) {
  bundle({1, 2, 3, 4, 5});
  run("select 2 5");
  EXPECT_EQ(run("clear"), "    2 structures deleted.\n");
  EXPECT_EQ(nsstr, 0);
  ASSERT_EQ(nstr(), 4);
  EXPECT_EQ(target(2), -1.0);
  EXPECT_EQ(run("select"), "    3 structures selected.\n");
  EXPECT_EQ(selected(), (std::vector<int>{1, 3, 4}));
  for (int s : {1, 3, 4}) EXPECT_EQ(from(s), s);
  // An emptied bundle keeps the current structure as it was.
  tf = 12.5;
  i0styp = 1;
  ias(1) = 3;
  EXPECT_EQ(run("clear all"), "    3 structures deleted.\n");
  EXPECT_EQ(nstr(), 0);
  EXPECT_EQ(nsstr, 0);
  for (int a = 1; a <= na; ++a) EXPECT_EQ(coo(2, a), a);
  EXPECT_EQ(tf, 12.5);
  EXPECT_EQ(i0styp, 1);
  EXPECT_EQ(ias(1), 3);
  EXPECT_EQ(run("clear"), "    0 structures deleted.\n");
}

TEST_F(Structures, InsertPlacesTheCurrentStructureByTarget) {
  struct cse {
    std::vector<double> before;
    double tf;
    std::vector<double> after;  // target values afterwards
    int at;                     // slot of the current structure, 0 none
  };
  const cse cases[] = {
      {{2, 4, 6}, 1.0, {1, 2, 4, 6}, 1},
      {{2, 4, 6}, 5.0, {2, 4, 5, 6}, 3},
      {{2, 4, 6}, 6.0, {2, 4, 6}, 0},
      {{2, 4, 6}, 9.0, {2, 4, 6}, 0},
      {{2, -1, 6}, 7.0, {2, 7, -1, 6}, 2},
      {{}, 1.0, {}, 0},
  };
  for (const cse& c : cases) {
    bundle(c.before);
    run("select");
    const std::vector<int> sel = selected();
    tf = c.tf;
    EXPECT_EQ(run("insert"), "") << c.tf;
    ASSERT_EQ(nstr(), static_cast<int>(c.after.size())) << c.tf;
    for (int s = 1; s <= nstr(); ++s) {
      EXPECT_EQ(target(s), c.after[s - 1]) << c.tf << " slot " << s;
      // Slots keep their structures before the place, move up by one after it.
      const int old = c.at == 0 || s < c.at ? s : s == c.at ? 0 : s - 1;
      EXPECT_EQ(from(s), old) << c.tf << " slot " << s;
    }
    EXPECT_EQ(selected(), sel) << "the list of selected structures stays";
  }
}

TEST_F(Structures, CopyRefusesStructuresOutsideTheBundle) {
  bundle({1, 2, 3});
  struct cse {
    const char* stmt;
    const char* out;
  };
  const cse refused[] = {
      {"copy from=-1 to=2",
       "*** ERROR: Illegal value \"-1\" for parameter \"from\". It takes an integer of at least 0.\n"},
      {"copy from=1 to=-3",
       "*** ERROR: Illegal value \"-3\" for parameter \"to\". It takes an integer of at least 0.\n"},
      {"copy from=1 to=5", "*** ERROR: Illegal value \"5\" for parameter \"to\".\n"},
      {"copy from=1 to=2000000000",
       "*** ERROR: Illegal value \"2000000000\" for parameter \"to\".\n"},
      {"copy from=1", "*** ERROR: Missing parameter \"to\".\n"},
  };
  for (const cse& c : refused) {
    EXPECT_EQ(run(c.stmt), c.out) << c.stmt;
    EXPECT_EQ(nstr(), 3) << c.stmt;
    for (int s = 0; s <= 3; ++s) EXPECT_EQ(from(s), s) << c.stmt;
  }
  EXPECT_EQ(run("copy from=9 to=1"), "");
  EXPECT_EQ(from(1), 1);
  EXPECT_EQ(run("copy from=1 to=4"), "");
  ASSERT_EQ(nstr(), 4);
  EXPECT_EQ(from(4), 1);
  EXPECT_EQ(target(4), 1.0);
  EXPECT_EQ(run("copy from=2 to=0"), "");
  EXPECT_EQ(from(0), 2);
  EXPECT_EQ(tf, 2.0);
}

TEST_F(Structures, CopiesOfTheCurrentStructureGiveAMeanAtRmsdZero) {
  bundle({});
  const double p[5][3] = {{0, 0, 0}, {1.5, 0, 0}, {2.1, 1.3, 0}, {1.2, 2.4, 0.7}, {-0.4, 1.9, 1.6}};
  for (int a = 1; a <= na; ++a) testsupport::place(a, 0, p[a - 1][0], p[a - 1][1], p[a - 1][2]);
  i0styp = 1;
  for (const char* s : {"copy from=0 to=1", "copy from=0 to=2", "copy from=1 to=3"})
    EXPECT_EQ(run(s), "") << s;
  EXPECT_EQ(run("select"), "    3 structures selected.\n");
  EXPECT_EQ(run("mean"), "    Mean structure calculated; RMSD 0.00 A.\n");
  EXPECT_EQ(i0styp, 2);
  for (int a = 1; a <= na; ++a)
    for (int x = 1; x <= 3; ++x) EXPECT_NEAR(coo(x, a), p[a - 1][x - 1], 1e-6);
  // One structure gives no mean: the value -1 is printed as it is.
  run("select 1");
  EXPECT_EQ(run("mean"), "    Mean structure calculated; RMSD -1.00 A.\n");
}

TEST_F(Structures, RadiusLeavesOutAtomsWithoutCoordinates) {
  bundle({1, 2});
  // Five atoms around the origin at 1 A in structure 1 and at 2 A in structure 2: radii
  // sqrt(4/5) and twice that.
  const double p[5][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 0}};
  for (int s = 1; s <= 2; ++s)
    for (int a = 1; a <= 5; ++a)
      testsupport::place(a, s, s * p[a - 1][0] + 3, s * p[a - 1][1] - 1, s * p[a - 1][2] + 7);
  run("select");
  EXPECT_EQ(run("radius"), "    Radius of gyration: 1.34 +/- 0.45 A\n");
  msgdata::infos = 4;
  EXPECT_EQ(run("radius"),
            "    Radius of gyration of structure 1:   0.89 A\n"
            "    Radius of gyration of structure 2:   1.79 A\n"
            "    Radius of gyration: 1.34 +/- 0.45 A\n");
  msgdata::infos = 3;
  // An atom without a position in structure 2 is left out there only.
  testsupport::place(5, 2, undefx, undefx, undefx);
  EXPECT_EQ(run("radius"),
            "*** WARNING: Coordinates of 1 selected atom missing, left out of the radius of "
            "gyration.\n"
            "    Radius of gyration: 1.45 +/- 0.55 A\n");
  asel.fill(false);
  EXPECT_EQ(run("radius"), "*** WARNING: No atoms selected.\n");
  EXPECT_FALSE(haverr());
}

TEST_F(Structures, ActionsCheckTheirParametersAndTheSelection) {
  bundle({1, 2});
  // The tables over the bundle need selected structures.
  EXPECT_EQ(run("hbonds"), "*** ERROR: No structures selected.\n");
  // Without a selected structure sort has nothing to recompute.
  EXPECT_EQ(run("sort"), "");
  run("select");
  EXPECT_EQ(run("list mean"), "*** ERROR: Illegal parameter \"mean\".\n");
  EXPECT_EQ(run("violate delete=-1"), "*** ERROR: Illegal value \"-1\" for parameter \"delete\". It "
                                      "takes a real number of at least 0.0.\n");
  for (const char* a : {"calibrate", "peakvolumes", "calibrate more words"}) {
    EXPECT_EQ(run(a), "") << a;
    EXPECT_FALSE(haverr()) << a;
  }
  EXPECT_EQ(run("insert extra"), "*** ERROR: Illegal parameter \"extra\".\n");
  EXPECT_EQ(run("clear some"), "*** ERROR: Illegal parameter \"some\".\n");
  EXPECT_EQ(nstr(), 2);
}

}  // namespace
}  // namespace korva
