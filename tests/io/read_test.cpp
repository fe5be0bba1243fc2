// The read and reinitialize commands around their readers, over a dipeptide of the standard
// library: the reset of each data group, the bookkeeping after the reader and the summaries;
// a format whose reader lies in a higher layer and has not registered leaves the data
// untouched.
#include "io/read.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/store.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/printarg.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "io/angfile.h"
#include "io/readers.h"

namespace korva {
namespace {

using namespace korvadata;

class Read : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    msgdata::infos = msgdata::infof = 4;
    msgdata::erflag = false;
    msgdata::icrank = msgdata::iploop = 0;
    msgdata::iured = msgdata::iured0 = 0;
    printdata::narg = 0;
    rdhook = {};
    dshook = {};
    put("f.dat", "data\n");
    ASSERT_EQ(run({"lib", KORVA_SOURCE_DIR "/data/lib/standard.lib"}).find("ERROR"),
              std::string::npos);
    put("t.seq", "ALA 1\nGLY 2\n");
    ASSERT_EQ(run({"seq", dir.file("t.seq")}).find("ERROR"), std::string::npos);
    ndco = naco = ncco = nrdc = ncsa = npcs = 0;
    npeaks = npkl = 0;
    nsstr = 0;
    tf = 0.0;
    i0styp = 1;
  }
  void TearDown() override {
    rdhook = {};
    msgdata::erflag = false;
    msgdata::infos = msgdata::infof = 3;
  }

  // Writes a file of the test directory; its full name.
  std::string put(const std::string& name, const std::string& text) {
    std::FILE* f = std::fopen(dir.file(name).c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return dir.file(name);
  }

  // Runs read with the words; what it printed, with the test directory as "D".
  std::string run(std::vector<std::string> words, bool reinitialize = false) {
    Array<std::string> w{"w"};
    salo(w, static_cast<int>(words.size()), 0);
    for (std::size_t k = 0; k < words.size(); ++k) w(static_cast<int>(k + 1)) = words[k];
    msgdata::erflag = false;
    testsupport::capture cap;
    if (reinitialize)
      reinit(w, static_cast<int>(words.size()));
    else
      readf(w, static_cast<int>(words.size()));
    std::string out = cap.stop();
    for (std::size_t p; (p = out.find(dir.path())) != std::string::npos;)
      out.replace(p, dir.path().size(), "D");
    return out;
  }
  std::string file() const { return dir.file("f.dat"); }

  testsupport::tempdir dir;
};

TEST_F(Read, ActionsTheFileCannotName) {
  EXPECT_EQ(run({dir.file("f.SEQ")}), "*** ERROR: Input file \"D/f.SEQ\" cannot be opened.\n");
  std::rename(file().c_str(), dir.file("f.SEQ").c_str());
  EXPECT_EQ(run({dir.file("f.SEQ")}), "*** ERROR: Unknown file type \"SEQ\".\n");
  EXPECT_TRUE(msgdata::erflag);
}

// A format whose reader is not there is reported before its data group is reset.
TEST_F(Read, MissingReadersChangeNothing) {
  run({"upl", put("a.upl", "1 ALA HA 2 GLY H 5.0\n")});
  ASSERT_EQ(ndco, 1);
  ncsa = 1;
  EXPECT_EQ(run({"csa", file()}), "*** ERROR: The file type \"csa\" is not available.\n");
  EXPECT_EQ(ncsa, 1);
  EXPECT_EQ(ndco, 1);
  // An option the action does not know is an error before that.
  EXPECT_EQ(run({"upl", file(), "rigid"}), "*** ERROR: Illegal parameter \"rigid\".\n");
  EXPECT_EQ(ndco, 1);
}

// Reading one kind of distance limit replaces that kind only; lower limits are negated.
TEST_F(Read, DistanceLimitsOfEachKind) {
  // Restraint 1 with bound 5, restraint 2 with bound 4 and a further assignment.
  const std::string two =
      put("two.upl", "1 ALA HA 2 GLY H 5.0\n1 ALA HA 2 GLY HA2 4.0\n1 ALA HA 2 GLY HA3 0.0\n");
  EXPECT_EQ(run({"upl", two}),
            "    Distance restraint file \"D/two.upl\" read, 2 upper limits, 3 assignments.\n"
            "    Total: 2 distance restraints, 3 assignments.\n"
            "    Total: 1 unambiguous distance restraint.\n");
  run({"lol", put("a.lol", "1 ALA HA 2 GLY H 3.0\n1 ALA HA 2 GLY HA2 0.0\n")});
  ASSERT_EQ(ndco, 5);
  EXPECT_EQ(dco(4), -3.0);
  EXPECT_EQ(dco(5), 0.0);
  const std::string one = put("one.upl", "1 ALA HA 2 GLY H 6.0\n");
  EXPECT_EQ(run({"upl", one}),
            "    Distance restraint file \"D/one.upl\" read, 1 upper limit, 1 assignment.\n"
            "    Total: 2 distance restraints, 3 assignments.\n"
            "    Total: 1 unambiguous distance restraint.\n");
  // The lower limit moved to the front, the new upper limit behind it.
  ASSERT_EQ(ndco, 3);
  const double bounds[3] = {-3.0, 0.0, 6.0};
  const int groups[3] = {2, -1, 1};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(dco(i), bounds[i - 1]) << i;
    EXPECT_EQ(indco(i), groups[i - 1]) << i;
  }
  run({"lol", one, "append"});
  EXPECT_EQ(ndco, 4);
  EXPECT_EQ(dco(1), -3.0);
  EXPECT_EQ(dco(3), 6.0);
  EXPECT_EQ(dco(4), -6.0);
}

TEST_F(Read, StructuresIntoTheBundle) {
  // The conformers of a file: the current structure under headers with their target values.
  units::open(1, dir.file("body"), units::mode::write);
  putang(1, "", false);
  units::close(1);
  std::string body;
  {
    std::FILE* f = std::fopen(dir.file("body").c_str(), "r");
    for (int c; (c = std::fgetc(f)) != EOF;) body += static_cast<char>(c);
    std::fclose(f);
  }
  auto conformers = [&](std::vector<const char*> fs) {
    std::string t;
    for (const char* f : fs) t += std::string("# f = ") + f + "\n" + body;
    return put("s.ang", t);
  };
  const std::string three = conformers({"1.5", "2.25", "3.0"});
  EXPECT_EQ(run({"ang", three}),
            "    Flexible structure 1 read, f = 1.5.\n"
            "    Flexible structure 2 read, f = 2.25.\n"
            "    Flexible structure 3 read, f = 3.0.\n"
            "    Angle file \"D/s.ang\" read, 3 flexible conformers.\n");
  EXPECT_EQ(nsstr, 3);
  EXPECT_EQ(tf, 1.5);  // structure 1 is the current one
  // With append the new ones follow the last structure with a target value, also past a
  // free slot; the selection keeps the structures before them.
  target(2) = -1.0;
  isstr(1) = 3;
  isstr(2) = 1;
  nsstr = 2;
  run({"ang", conformers({"7.0"}), "append"});
  EXPECT_EQ(nsstr, 3);
  EXPECT_EQ(isstr(3), 4);
  EXPECT_EQ(target(3), 3.0);
  EXPECT_EQ(target(4), 7.0);
  EXPECT_EQ(target(2), -1.0);
  // Without append the bundle is filled from the start; the selection of a structure
  // beyond those read goes.
  run({"ang", conformers({"8.0"})});
  EXPECT_EQ(nsstr, 1);
  EXPECT_EQ(isstr(1), 1);
  EXPECT_EQ(target(1), 8.0);
  EXPECT_EQ(target(3), -1.0);
  EXPECT_EQ(target(4), -1.0);
  // The N-th structure becomes the current one and the bundle stays.
  const std::string pair = conformers({"1.0", "2.0"});
  EXPECT_EQ(run({"ang", pair, "structure=2"}),
            "    Flexible structure \"D/s.ang\" read, f = 2.0.\n");
  EXPECT_EQ(tf, 2.0);
  EXPECT_EQ(target(1), 8.0);
  EXPECT_EQ(run({"ang", pair, "structure=3"}),
            "*** ERROR: Angle file does not contain enough structures.\n");
  // A line the reader cannot read stops the reading with its error.
  EXPECT_EQ(run({"ang", put("bad.ang", "# f = 1.0\n1 ALA PHI\n")}),
            "*** ERROR: Cannot read line 2:\n" + std::string(11, ' ') + "1 ALA PHI\n");
}

// Two unassigned peaks of a two-dimensional list.
const char* twopeaks =
    "# Number of dimensions 2\n"
    "      1   4.300   8.310 1 U   1.000E+05  0.000E+00 e 0     0     0\n"
    "      2   4.100   8.200 1 U   1.000E+05  0.000E+00 e 0     0     0\n";

TEST_F(Read, PeakLists) {
  const std::string pk = put("p.peaks", twopeaks);
  // A two-dimensional list that names no spectrum type is taken as a NOESY of H1 and H2.
  EXPECT_EQ(run({"peaks", pk}),
            "    Peak list \"D/p.peaks\" read, 2 peaks, 0 assignments.\n"
            "    Spectrum type: NOESY\n"
            "    Dimension 1: H1 (4.10..4.30 ppm)\n"
            "    Dimension 2: H2 (8.20..8.31 ppm)\n"
            "    Total: 2 peaks, 0 assignments.\n");
  ASSERT_EQ(npkl, 1);
  EXPECT_EQ(pklnam(1), pk);
  EXPECT_TRUE(aobs(4, 1));
  const std::string bad = put("bad.peaks", "# Number of dimensions 2\n"
                                            "      1   4.300   x 1 U   1.000E+05  0.000E+00 e 0"
                                            "     0     0\n");
  EXPECT_NE(run({"peaks", bad, "append"}).find("ERROR"), std::string::npos);
  EXPECT_EQ(npkl, 1) << "a list that cannot be read is no list";
  run({"peaks", pk, "append"});
  EXPECT_EQ(npkl, 2);
  EXPECT_EQ(npeaks, 4);
  // Without append every earlier list goes.
  run({"peaks", pk});
  EXPECT_EQ(npkl, 1);
  EXPECT_EQ(npeaks, 2);
}

TEST_F(Read, ShiftListsOverThePeakLists) {
  const std::string pk = put("p.peaks", twopeaks);
  run({"peaks", pk});
  run({"peaks", pk, "append"});
  run({"peaks", pk, "append"});
  ASSERT_EQ(npkl, 3);
  const int ha = iatom("HA", 1, 0);
  ASSERT_GT(ha, 0);
  const std::string one = put("one.prot", "1 1.000 0.0 HA 1\n");
  EXPECT_EQ(run({"prot", one}), "    Chemical shift list \"D/one.prot\" read, 1 chemical shift.\n");
  for (int l = 1; l <= 3; ++l) {
    EXPECT_EQ(shift(ha, l), 1.0) << l;
    EXPECT_EQ(iprotr(ha, l), noprot) << l;
    EXPECT_EQ(cslnam(l), one) << l;
  }
  // With append the shifts wait for the next list.
  run({"prot", put("four.prot", "1 4.000 0.0 HA 1\n"), "append", "reference"});
  EXPECT_EQ(npkl, 3);
  EXPECT_TRUE(refcsl);
  EXPECT_EQ(shift(ha, 3), 1.0);
  run({"peaks", pk, "append"});
  EXPECT_EQ(npkl, 4);
  EXPECT_EQ(shift(ha, 4), 4.0);
  EXPECT_EQ(shiftr(ha, 4), 4.0);
}

TEST_F(Read, LibraryReplacesTheSequence) {
  std::FILE* f = std::fopen(dir.file("x.lib").c_str(), "w");
  std::fputs("ATOMTYPES\n 1 C_ALI 1.5 0 6\n 2 C_ALI 1.6 0 6\n", f);
  std::fclose(f);
  EXPECT_EQ(run({"lib", dir.file("x")}), "    Library file \"D/x.lib\" read, 0 residue types.\n");
  EXPECT_EQ(nr, 0);
  EXPECT_EQ(nattyp, 1);
  // A failed read without append leaves no library, and so no sequence.
  nr = 1;
  f = std::fopen(dir.file("x.lib").c_str(), "w");
  std::fputs("ATOMTYPES\n 1 C_ALI 1.5 0\n", f);
  std::fclose(f);
  run({dir.file("x.lib")});
  EXPECT_EQ(nattyp, 0);
  EXPECT_EQ(nr, 0);
}

// The molecule built again from the sequence, with the links of the sequence only.
TEST_F(Read, Reinitialize) {
  const int na0 = na;
  ASSERT_EQ(nlink0, 0);
  nlink = 5;
  EXPECT_EQ(run({}, true), "    Sequence re-initialized, 2 residues.\n");
  EXPECT_EQ(nlink, nlink0);
  EXPECT_EQ(na, na0);
  nr = 0;
  EXPECT_EQ(run({}, true), "");
  EXPECT_FALSE(msgdata::erflag);
}

}  // namespace
}  // namespace korva
