// The set action of the atoms command over the hand-filled molecule: properties by
// expressions, residue numbers and chain identifiers, the random share and undefined
// coordinates.
#include "molecule/atomset.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "../support/atomcmd.h"
#include "../support/handmol.h"
#include "../support/selmol.h"
#include "base/limits.h"
#include "base/msgdata.h"
#include "core/korvadata.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::at;

// Adds to the shared command fixture the per-atom properties that the set action writes, each with
// a simple starting value from which the expected results can be worked out by hand.
class AtomSetTest : public testsupport::atomtest {
 protected:
  void SetUp() override {
    // The base must run first: na and iael are needed for the allocations and the loop below.
    atomtest::SetUp();
    for (auto* a : {&arad, &arad0, &amass, &spectradata::pobs}) ralo(*a, na, 0);
    ialo(iavgrp, na, 0);
    for (int a = 1; a <= na; ++a) {
      // arad0 keeps the starting radius, which "radius=*" brings back after arad has been changed.
      arad0(a) = arad(a) = iael(a) == 1 ? 1.0 : 1.7;
      amass(a) = 1.0;
      iavgrp(a) = 1;
    }
    spectradata::pobs.fill(1.0);
    // The calibration test needs acal unallocated, so that the command has to create it.
    acal.release();
    ndco = 0;
  }
  void TearDown() override {
    atomtest::TearDown();
    msgdata::infos = msgdata::infof = 3;
    npkl = 0;
  }

  static std::string run(std::initializer_list<const char*> ws) {
    return testsupport::atomcmd("set", ws);
  }
};

TEST_F(AtomSetTest, ExpressionsOverTheSelectedAtoms) {
  EXPECT_EQ(run({"H", "shift=shift+0.25", "tolerance=0.05", "observability=observability/4"}),
            "    Chemical shift of 3 atoms set.\n"
            "    Chemical shift tolerance of 3 atoms set.\n"
            "    Observation probability of 3 atoms set.\n");
  // An expression may use the parameter's own name for the atom's present value: 8.5 + 0.25 = 8.75
  // here, and 1.0 / 4 = 0.25 for the observability.
  EXPECT_DOUBLE_EQ(shift(at("H", 2), 1), 8.75);
  EXPECT_DOUBLE_EQ(dshift(at("H", 3), 1), 0.05);
  EXPECT_DOUBLE_EQ(spectradata::pobs(at("H", 1)), 0.25);
  EXPECT_DOUBLE_EQ(shift(at("HA", 1), 1), 4.3);  // not selected
  // A shift set by value does not enter the shift list; none takes it out.
  EXPECT_EQ(run({"HB", "shift=8.0"}), "    Chemical shift of 1 atom set.\n");
  EXPECT_EQ(shift(at("HB", 3), 1), 8.0);
  EXPECT_EQ(iprot(at("HB", 3), 1), noprot);
  EXPECT_EQ(run({"HA 1", "shift=none", "tolerance=none"}),
            "    Chemical shift of 1 atom removed.\n"
            "    Chemical shift tolerance of 1 atom removed.\n");
  // Removal writes the marker noshft for a shift but plain 0.0 for a tolerance.
  EXPECT_EQ(shift(at("HA", 1), 1), noshft);
  EXPECT_EQ(iprot(at("HA", 1), 1), noprot);
  EXPECT_EQ(dshift(at("HA", 1), 1), 0.0);

  EXPECT_EQ(run({"CB", "radius=radius+0.3", "vdwgroup=vdwgroup*2"}),
            "    Radius of 2 atoms set.\n    Van der Waals group of 2 atoms set.\n");
  EXPECT_DOUBLE_EQ(arad(at("CB", 3)), 2.0);
  EXPECT_EQ(iavgrp(at("CB", 1)), 2);
  // These special words restore defaults instead of being evaluated: the radius returns from 2.0
  // to the 1.7 in arad0, and the group from 2 to 1.
  EXPECT_EQ(run({"CB", "radius=*", "vdwgroup=bundle"}),
            "    Radius of 2 atoms set.\n    Van der Waals group of 2 atoms set.\n");
  EXPECT_DOUBLE_EQ(arad(at("CB", 3)), 1.7);
  EXPECT_EQ(iavgrp(at("CB", 1)), 1);

  // A failed expression stops the action; what came before it in the fixed order stays.
  EXPECT_EQ(run({"CB", "vdwgroup=2.5", "radius=3.0", "shift=1.0"}),
            "    Radius of 2 atoms set.\n*** ERROR: Illegal function \"2.5\".\n");
  // Radius is handled before the group and shift after it, whatever the order of the words. So 3.0
  // stays, the fractional group number fails, and the shift is never set.
  EXPECT_DOUBLE_EQ(arad(at("CB", 1)), 3.0);
  EXPECT_EQ(shift(at("CB", 1), 1), noshft);
  EXPECT_EQ(run({"XX", "radius=3.0"}), "    No atoms selected.\n");
}

TEST_F(AtomSetTest, CalibrationWithoutPeakListKeepsTheShifts) {
  ASSERT_FALSE(acal.allocated());
  EXPECT_EQ(run({"H", "calibration=2.0E5"}), "    Calibration constant of 3 atoms set.\n");
  // Storing a calibration constant makes room for one column without counting a peak list.
  EXPECT_EQ(npkl, 0);
  EXPECT_EQ(acal(at("H", 2), 1), 2.0e5);
  // Atoms outside the selection get zero in the newly made table, not leftover memory.
  EXPECT_EQ(acal(at("HA", 1), 1), 0.0);
  // The shift list of peak list 1 read before any peak list is still there.
  EXPECT_EQ(shift(at("H", 2), 1), 8.5);
  // The entries of the shift list and the tolerances must survive the allocation too.
  EXPECT_EQ(iprot(at("CA", 1), 1), 4);
  EXPECT_EQ(iprot(at("CB", 1), 1), noprot);
  EXPECT_EQ(dshift(at("CA", 1), 1), 0.4);
  EXPECT_EQ(run({"H 2", "calibration=none"}), "    Calibration constant of 1 atom removed.\n");
  EXPECT_EQ(acal(at("H", 2), 1), 0.0);
  EXPECT_EQ(acal(at("H", 3), 1), 2.0e5);
}

TEST_F(AtomSetTest, ResidueNumbers) {
  // The expression acts on the digits alone, and the letters around them are kept: "A12b" gives 12
  // + 100 = 112 and so "A112b". In the last case 99999 * 10 = 999990 makes "A999990", whose first
  // six characters are the old name again.
  const struct {
    const char* before;
    const char* expr;
    const char* after;
  } cases[] = {
      {"A12b", "residue+100", "A112b"},
      {"12", "residue-20", "-8"},
      {"X", "7", "X7"},             // no digits: the number is appended
      {"A99999", "residue*10", "A99999"},  // cut to six characters
  };
  for (auto& c : cases) {
    rnum(1) = c.before;
    // One atom of the residue renumbers all of it.
    EXPECT_EQ(run({"HB1", (std::string("residue=") + c.expr).c_str()}),
              "    Residue number of 1 atom set.\n")
        << c.before;
    EXPECT_EQ(rnum(1), c.after) << c.before << " " << c.expr;
  }
  rnum(1) = "1";
  EXPECT_EQ(run({"HB1", "residue=residue+"}), "*** ERROR: Illegal function \"residue+\".\n");
  // An expression that cannot be evaluated leaves the number as it was.
  EXPECT_EQ(rnum(1), "1");
}

TEST_F(AtomSetTest, ChainIdentifiers) {
  // A letter replaces or supplies the prefix and keeps a suffix, while "*" drops the suffix. A
  // plus sign shifts numbers that do not rise above the previous residue: 1 after 5 becomes 101,
  // or 11 with "+10". After 150 one step of 100 gives 101, still too low, so a second makes 201.
  const struct {
    const char* chain;
    std::vector<const char*> before, after;
  } cases[] = {
      {"B", {"12", "A13", "14c"}, {"B12", "B13", "B14c"}},
      {"none", {"B12", "A13", "14c"}, {"12", "13", "14c"}},
      {"*", {"B12", "A13", "14c"}, {"A12", "A13", "A14"}},
      {"+", {"5", "1", "2"}, {"5", "101", "102"}},
      {"+10", {"5", "1", "2"}, {"5", "11", "12"}},
      {"+0", {"150", "1", "3"}, {"150", "201", "203"}},  // 0 means 100
  };
  for (auto& c : cases) {
    // The vectors count from 0 and the residues from 1.
    for (int r = 1; r <= 3; ++r) rnum(r) = c.before[r - 1];
    EXPECT_EQ(run({"*", (std::string("chain=") + c.chain).c_str()}),
              "    Chain identifier of 38 atoms set.\n")
        << c.chain;
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(rnum(r), c.after[r - 1]) << c.chain << " " << r;
  }
  // Only residues with a selected atom are rewritten.
  for (int r = 1; r <= 3; ++r) rnum(r) = std::to_string(r);
  // HA2 occurs in residue 2 alone, and the message counts atoms, not residues.
  EXPECT_EQ(run({"HA2", "chain=C"}), "    Chain identifier of 1 atom set.\n");
  EXPECT_EQ(rnum(1), "1");
  EXPECT_EQ(rnum(2), "C2");
  EXPECT_EQ(rnum(3), "3");
  // The offset must be a number to its end; a trailing letter is refused before any residue is
  // rewritten.
  EXPECT_EQ(run({"*", "chain=+1x"}), "*** ERROR: Illegal residue number offset \"+1x\".\n");
  EXPECT_EQ(rnum(2), "C2");
}

TEST_F(AtomSetTest, ChainLettersAdvanceAfterTwoLinkerResidues) {
  // Linker residues hold no atom of a chemical element.
  testsupport::handmol({{"ALA", "1", {{"CA", 6}, {"HA"}}, {}},
                        {"LL5", "2", {{"L1", 900}, {"Q1", 0}}, {}},
                        {"LL5", "3", {{"L1", 900}}, {}},
                        {"ALA", "4", {{"CA", 6}}, {}},
                        {"ALA", "5", {{"CA", 6}}, {}}});
  // The new molecule has 7 atoms and 5 residues, so the tables sized by na and nr are made again.
  lalo(asel, na, 0);
  asel.fill(true);
  ialo(ichain, nr, 0);
  ialo(irlev, nr, 0);
  selectdata::slinit = true;
  EXPECT_EQ(run({"*", "chain=*"}), "    Chain identifier of 7 atoms set.\n");
  // The letter changes at the second linker residue in a row: residue 2 still belongs to A, and
  // residue 3 opens B.
  const char* want[] = {"A1", "A2", "B3", "B4", "B5"};
  for (int r = 1; r <= nr; ++r) EXPECT_EQ(rnum(r), want[r - 1]) << r;
}

TEST_F(AtomSetTest, RandomShareAndUndefinedCoordinates) {
  // Columns 1 to na hold the current coordinates, and atom a of structure s is in column a + s *
  // na, which gives room for two structures.
  ralo2l(coo, 3, 0, na * 3, 0, 0);
  for (int c = 0; c <= na * 3; ++c) coo(1, c) = 1.0;
  nsstr = 1;
  ialo(isstr, 2, 0);
  // Structure 2 is the one selected, so structure 1 can show that unselected ones are left alone.
  isstr(1) = 2;
  // Kept for comparison, as drawing a random share must not advance the global seed, unlike the
  // sampling of gyration pairs.
  const int seed = iseed;
  // Seven atoms, half of them: 3.5 rounds to 4.
  EXPECT_EQ(run({"CA CB HA2 HA3", "random=0.5", "undefined"}),
            "    Coordinates of 4 atoms set undefined.\n");
  EXPECT_EQ(iseed, seed);
  int cur = 0, str2 = 0;
  for (int a = 1; a <= na; ++a) {
    cur += coo(1, a) == undefx ? 1 : 0;
    str2 += coo(1, a + 2 * na) == undefx ? 1 : 0;
  }
  // The number of atoms is checked, not which ones were drawn.
  EXPECT_EQ(cur, 4);
  // Without "all" the change stops at the current coordinates, even though structure 2 is
  // selected.
  EXPECT_EQ(str2, 0);
  // A share of 0 is valid and picks no atom.
  EXPECT_EQ(run({"HA2", "random=0", "undefined"}),
            "    Coordinates of 0 atoms set undefined.\n");
  EXPECT_EQ(run({"HA2", "undefined", "all"}), "    Coordinates of 1 atom set undefined.\n");
  EXPECT_EQ(coo(1, at("HA2", 2)), undefx);
  // With "all" the selected structure is changed along with the current coordinates.
  EXPECT_EQ(coo(1, at("HA2", 2) + 2 * na), undefx);
  EXPECT_EQ(coo(1, at("HA2", 2) + na), 1.0);  // structure 1 is not selected
  // The count is global, so it is put back for the tests that follow.
  nsstr = 0;
}

}  // namespace
}  // namespace korva
