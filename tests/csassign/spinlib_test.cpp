// The spin library and the sequence of the chemical-shift assignment: the classes of atom
// names as one table, the spin groups numbered and refused, and the sequence with its
// report and score windows, on fixture T and on sequences of the standard library.
#include "csassign/spinlib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/libdir.h"
#include "base/asntools.h"
#include "csafix.h"

namespace korva {
namespace {

using namespace reslib_class;
using namespace sequence_class;
using testsupport::run;

TEST(AtomNames, BackboneDistanceAndEquivalence) {
  struct {
    const char* name;
    int bb;  // backbone distance class
    int eq;  // name equivalence class
  } cases[] = {
      {"CA", 0, 2},   {"QA", 0, 2},   {"HA", 0, 2},   {"HA2", 0, 2},  {"HA3", 0, 2},
      {"QB", 2, 3},   {"HB2", 2, 3},  {"HB3", 2, 3},  {"CG1", 3, 3},  {"HG12", 3, 3},
      {"CG", 3, 3},   {"HD21", 4, 3}, {"NE2", 5, 3},  {"HE", 5, 3},   {"HZ", 6, 3},
      {"NH1", 7, 3},  {"HH11", 7, 3}, {"O", 8, 9},    {"HN", 8, 9},   {"H", 0, 1},
      {"N", 0, 9},    {"C", 0, 9},    {"QMD", 4, 4},  {"N    ", 0, 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(atomlib_class::bbdistance(c.name), c.bb) << c.name;
    EXPECT_EQ(atomlib_class::equiv(c.name), c.eq) << c.name;
  }
  EXPECT_TRUE(atomlib_class::test_equivname("QA", "HA2"));
  EXPECT_FALSE(atomlib_class::test_equivname("H", "N"));
}

// A library of n types named T1..Tn without the central store behind it.
reslib made(int n) {
  reslib lib;
  lib.ntypes = n;
  salo(lib.names, n, 0);
  ialo(lib.groupid, n, 0);
  for (int k = 1; k <= n; ++k) lib.names(k) = "T" + std::to_string(k);
  return lib;
}

TEST(SpinLibrary, GroupNumbers) {
  reslib lib = made(6);
  make_groupid(lib);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(lib.groupid(k), k);
  // One group of the types 3 and 5.
  salo2(lib.groups, 6, 6, 0, 0);
  lib.groups(1, 1) = "T3";
  lib.groups(1, 2) = "T5";
  lib.ngroups = 1;
  make_groupid(lib);
  const std::vector<int> want = {2, 3, 1, 4, 1, 5};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(lib.groupid(k), want[k - 1]) << k;
  EXPECT_EQ(get_equivid(lib, 3), 1);
}

TEST(SpinLibrary, UnknownSpinType) {
  reslib lib = made(2);
  lib.groupid(2) = 0;
  testsupport::capture c;
  msgdata::erflag = false;
  EXPECT_EQ(get_equivid(lib, 2), 0);
  EXPECT_TRUE(haverr());
  EXPECT_NE(c.stop().find("*** ERROR: Unknown spin type"), std::string::npos);
  msgdata::erflag = false;
}

class SpinLibraryT : public testsupport::csafix {};

// What setspinlib spinlist=... does: the list split at commas into one group.
std::string setspinlib(reslib& lib, const std::string& list, bool& ok) {
  Array<std::string> m{"m"};
  string_class::split(list, ',', m, 5);
  msgdata::erflag = false;
  testsupport::capture c;
  add_group(lib, m, ok);
  return c.stop();
}

// A group of no members.
std::string addempty(reslib& lib, bool& ok) {
  Array<std::string> m{"m"};
  salo(m, 0, 0);
  msgdata::erflag = false;
  testsupport::capture c;
  add_group(lib, m, ok);
  return c.stop();
}

TEST_F(SpinLibraryT, GroupsAddedAndRefused) {
  preamble();
  reslib lib;
  init_reslib(lib);
  ASSERT_EQ(lib.ntypes, 5);
  EXPECT_EQ(lib.nres, 3);
  bool ok = true;
  msgdata::infos = 3;
  std::string out = setspinlib(lib, "ASP,ASN", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(out, "    group of 2 as added to spin library\n");
  struct {
    const char* list;
    const char* error;
  } refused[] = {
      {"ASP,ASN", "*** ERROR: Overlapping spin groups"},
      {"LEU,XYZ", "*** ERROR: Residue not in library XYZ"},
      {"ASP,XYZ", "*** ERROR: Overlapping spin groups"},
  };
  msgdata::infos = 3;
  for (const auto& r : refused) {
    ok = true;
    out = setspinlib(lib, r.list, ok);
    EXPECT_FALSE(ok) << r.list;
    EXPECT_TRUE(haverr()) << r.list;
    EXPECT_NE(out.find(r.error), std::string::npos) << r.list << "\n" << out;
    EXPECT_EQ(lib.ngroups, 1) << r.list;
  }
  make_groupid(lib);
  // ALA GLY LEU ASP ASN: ASP and ASN in group 1, the others from 2 in library order.
  const std::vector<int> want = {2, 3, 4, 1, 1};
  for (int t = 1; t <= 5; ++t) EXPECT_EQ(lib.groupid(t), want[t - 1]) << get_resname(lib, t);
  msgdata::erflag = false;
}

TEST_F(SpinLibraryT, TableFullAndEmptyGroup) {
  preamble();
  reslib lib;
  init_reslib(lib);
  bool ok = true;
  msgdata::infos = 3;
  // An empty group takes a number that no type gets.
  EXPECT_EQ(addempty(lib, ok), "    group of 0 as added to spin library\n");
  EXPECT_TRUE(ok);
  EXPECT_EQ(setspinlib(lib, "ALA", ok), "    group of 1 as added to spin library\n");
  make_groupid(lib);
  EXPECT_EQ(lib.groupid(1), 2);  // ALA
  for (int t = 2; t <= 5; ++t) EXPECT_EQ(lib.groupid(t), t + 1);
  // More members than types, and more groups than the table holds, are refused.
  ok = true;
  setspinlib(lib, "GLY,LEU,ASP,ASN,GLY,GLY", ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(lib.ngroups, 2);
  for (int g = 0; g < 3; ++g) addempty(lib, ok);
  ok = true;
  addempty(lib, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(lib.ngroups, 5);
  msgdata::erflag = false;
}

TEST_F(SpinLibraryT, NoSequenceLeavesItUnbuilt) {
  run("read lib tiny");
  reslib lib;
  init_reslib(lib);
  EXPECT_EQ(lib.ntypes, 0);
  EXPECT_EQ(lib.nres, 0);
}

// The sequence and its report at level 4 on fixture T.
class SequenceT : public testsupport::csafix {
 protected:
  std::string build(sequence& seq) {
    reslib lib;
    init_reslib(lib);
    make_groupid(lib);
    testsupport::capture c;
    init_sequence(seq, lib);
    return c.stop();
  }
};

TEST_F(SequenceT, Report) {
  preamble();
  sequence seq;
  EXPECT_EQ(build(seq), " \n    Sequence: 3 residues\n    1 ALA GLY LEU\n");
  ASSERT_EQ(seq.nres, 3);
  EXPECT_EQ(seq.resname(2), "GLY");
  EXPECT_EQ(seq.resnum(3), "3");
  EXPECT_EQ(seq.spintype(3), 3);
  EXPECT_EQ(seq.varscore(1), static_cast<double>(0.2f));
  int first = 7, last = 7;
  get_atomsres(seq, 2, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, -1);
  msgdata::infos = 3;
  EXPECT_EQ(build(seq), " \n    Sequence: 3 residues\n");
}

TEST_F(SequenceT, LinesOfTenAndNone) {
  struct {
    int n;
    std::vector<std::string> lines;  // the report lines after the empty one
  } cases[] = {
      {0, {"    Sequence: 0 residues", "    1"}},
      {1, {"    Sequence: 1 residues", "    1 GLY"}},
      {10, {"    Sequence: 10 residues", "    1 GLY GLY GLY GLY GLY GLY GLY GLY GLY GLY"}},
      {11,
       {"    Sequence: 11 residues", "    1 GLY GLY GLY GLY GLY GLY GLY GLY GLY GLY",
        "    11 GLY"}},
  };
  for (const auto& c : cases) {
    std::string text;
    for (int r = 1; r <= c.n; ++r) text += "GLY " + std::to_string(r) + "\n";
    {
      std::ofstream f(dir.file("n.seq"));
      f << text;
    }
    run("read lib tiny");
    if (c.n > 0)
      ASSERT_EQ(run("read seq " + dir.file("n.seq")).find("ERROR"), std::string::npos);
    else
      korvadata::nr = 0;
    sequence seq;
    const std::vector<std::string> got = testsupport::lines(build(seq));
    ASSERT_EQ(got.size(), c.lines.size() + 1) << c.n;
    for (std::size_t k = 0; k < c.lines.size(); ++k) EXPECT_EQ(got[k + 1], c.lines[k]) << c.n;
  }
}

TEST(Sequence, ScoreWindowsAndAverages) {
  struct {
    std::vector<double> s, w;
  } cases[] = {
      {{4.0}, {4.0}},  // one residue keeps its own score, reading no residue 0 or 2
      {{1.0, 3.0}, {2.0, 2.0}},
      {{3.0, 6.0, 0.0, 3.0}, {4.5, 3.0, 3.0, 1.5}},
  };
  for (const auto& c : cases) {
    sequence seq;
    const int n = static_cast<int>(c.s.size());
    seq.nres = n;
    ralo(seq.score, n, 0);
    ralo(seq.score3, n, 0);
    for (int r = 1; r <= n; ++r) seq.score(r) = c.s[r - 1];
    calc_score3res(seq);
    for (int r = 1; r <= n; ++r) EXPECT_DOUBLE_EQ(seq.score3(r), c.w[r - 1]) << n << " " << r;
  }
  sequence seq;
  seq.nres = 1;
  ralo(seq.score, 1, 0);
  ralo(seq.avgscore, 1, 0);
  ralo(seq.varscore, 1, 0);
  seq.score(1) = 3.0;
  seq.avgscore(1) = 1.0;
  seq.varscore(1) = static_cast<double>(0.2f);
  update_avgscore(seq);
  EXPECT_TRUE(seq.avgon);
  EXPECT_EQ(seq.avgscore(1), 3.0);
  const double keep = 1.0 - static_cast<double>(0.1f);  // the weight of the old variance
  EXPECT_DOUBLE_EQ(seq.varscore(1), keep * static_cast<double>(0.2f));
  update_avgscore(seq);
  EXPECT_DOUBLE_EQ(seq.avgscore(1), 3.0);
  EXPECT_DOUBLE_EQ(seq.varscore(1), keep * keep * static_cast<double>(0.2f));
  std::string line;
  salo(seq.resname, 1, 0);
  seq.resname(1) = "GLY";
  print_res(seq, 1, line);
  EXPECT_EQ(line, "  1 GLY  ");
}

}  // namespace
}  // namespace korva
