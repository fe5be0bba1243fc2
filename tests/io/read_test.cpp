// The read and reinitialize commands around their readers: stand-in readers in the slots
// show the reset of each data group, the bookkeeping after the reader and the summaries; an
// empty slot leaves the data untouched.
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
#include "core/korvadata.h"
#include "io/readers.h"

namespace korva {
namespace {

using namespace korvadata;

// What the stand-in readers add.
struct dcoent {
  double bound;
  int group;
};
std::vector<dcoent> newdco;
std::vector<double> structs;  // target values of the structures of a file
bool failread = false;

void fakedco(int, int, bool) {
  for (const dcoent& e : newdco) {
    alodco(ndco + 1, 0);
    inidco(++ndco);
    dco(ndco) = e.bound;
    indco(ndco) = e.group;
  }
}

// One structure per call: its target value as f, its number in the first coordinate.
void fakeang(int, double& f, int& line, int) {
  if (failread) {
    errmsg("Stand-in reader failed.");
    return;
  }
  f = structs[line];
  coo(1, 1) = line + 1;
  ++line;
  if (line >= static_cast<int>(structs.size())) line = -1;
}

void fakepik(int, int, const std::string&, const std::string&, double, bool, bool, bool, bool) {
  if (failread) {
    errmsg("Stand-in reader failed.");
    return;
  }
  // Two peaks of the new list, the first with two alternatives, both assigned.
  const int n0 = npeaks;
  alopik(n0 + 3, 0);
  for (int i = n0 + 1; i <= n0 + 3; ++i) {
    inipik(i);
    ipkl(i) = npkl;
    ipa(1, i) = 1;
    ipa(2, i) = i == n0 + 3 ? 0 : 2;
  }
  npk(n0 + 1) = npk(n0 + 2) = 1;
  inpk(n0 + 1) = 2;
  inpk(n0 + 2) = -1;
  npk(n0 + 3) = 2;
  npeaks = n0 + 3;
  ndim(npkl) = 2;
}

// Shift 1.0 * list for atom 1 of the list it is given.
void fakepro(int, int, bool, double, int, int list, bool, bool, int& count) {
  iprot(1, list) = 1;
  shift(1, list) = 1.0 * list;
  count = 1;
}

int nbuild = 0;
void fakebuild() {
  ++nbuild;
  EXPECT_EQ(nlink, nlink0);
  nlink = 7;
}
void fakeini() { EXPECT_EQ(nlink, nlink0); }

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
    failread = false;
    // A library of one type and a molecule of 4 atoms and 2 angles.
    naa = 1;
    nattyp = maxdih = maxat = 0;
    spectradata::nspec = 0;
    alolib(0, 1, 0, 0, 0);
    nr = 1;
    na = 4;
    nd = 2;
    dstroy();
    ndco = naco = ncco = nrdc = ncsa = npcs = 0;
    npeaks = npkl = 0;
    nsstr = 0;
    tf = 0.0;
    i0styp = 1;
    std::FILE* f = std::fopen(dir.file("f.dat").c_str(), "w");
    std::fputs("data\n", f);
    std::fclose(f);
  }
  void TearDown() override { rdhook = {}; }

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
  newdco = {{5.0, 1}};
  rdhook.getdco = fakedco;
  run({"upl", file()});
  ASSERT_EQ(ndco, 1);
  rdhook = {};
  struct {
    std::vector<std::string> words;
    const char* type;
  } cases[] = {
      {{"upl", file()}, "upl"},       {{"lol", file(), "append"}, "lol"},
      {{"aco", file()}, "aco"},       {{"cco", file()}, "cco"},
      {{"rdc", file()}, "rdc"},       {{"csa", file()}, "csa"},
      {{"pcs", file()}, "pcs"},       {{"xplor", file()}, "xplor"},
      {{"peaks", file()}, "peaks"},   {{"xpk", file()}, "xpk"},
      {{"prot", file()}, "prot"},     {{"bmrb", file()}, "bmrb"},
      {{"nmrview", file()}, "nmrview"}, {{"nef", file()}, "nef"},
      {{"seq", file()}, "seq"},       {{"ang", file()}, "ang"},
      {{"cor", file(), "rigid"}, "cor"}, {{"pdb", file(), "bfactor"}, "pdb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(run(c.words),
              std::string("*** ERROR: The file type \"") + c.type + "\" is not available.\n");
    EXPECT_EQ(ndco, 1);
    EXPECT_EQ(npkl, 0);
  }
  // An option the action does not know is an error before that.
  EXPECT_EQ(run({"upl", file(), "rigid"}), "*** ERROR: Illegal parameter \"rigid\".\n");
}

// Reading one kind of distance limit replaces that kind only; lower limits are negated.
TEST_F(Read, DistanceLimitsOfEachKind) {
  rdhook.getdco = fakedco;
  newdco = {{5.0, 1}, {4.0, 2}, {0.0, -1}};
  EXPECT_EQ(run({"upl", file()}),
            "    Distance restraint file \"D/f.dat\" read, 2 upper limits, 3 assignments.\n"
            "    Total: 2 distance restraints, 3 assignments.\n"
            "    Total: 1 unambiguous distance restraint.\n");
  newdco = {{3.0, 2}, {0.0, -1}};
  run({"lol", file()});
  ASSERT_EQ(ndco, 5);
  EXPECT_EQ(dco(4), -3.0);
  EXPECT_EQ(dco(5), 0.0);
  newdco = {{6.0, 1}};
  EXPECT_EQ(run({"upl", file()}),
            "    Distance restraint file \"D/f.dat\" read, 1 upper limit, 1 assignment.\n"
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
  run({"lol", file(), "append"});
  EXPECT_EQ(ndco, 4);
  EXPECT_EQ(dco(1), -3.0);
  EXPECT_EQ(dco(3), 6.0);
  EXPECT_EQ(dco(4), -6.0);
}

TEST_F(Read, StructuresIntoTheBundle) {
  rdhook.getang = fakeang;
  structs = {1.5, 2.25, 3.0};
  EXPECT_EQ(run({"ang", file()}),
            "    Flexible structure 1 read, f = 1.5.\n"
            "    Flexible structure 2 read, f = 2.25.\n"
            "    Flexible structure 3 read, f = 3.0.\n"
            "    Angle file \"D/f.dat\" read, 3 flexible conformers.\n");
  EXPECT_EQ(nsstr, 3);
  EXPECT_EQ(tf, 1.5);  // structure 1 is the current one
  EXPECT_EQ(coo(1, 1), 1.0);
  // With append the new ones follow the last structure with a target value, also past a
  // free slot; the selection keeps the structures before them.
  target(2) = -1.0;
  isstr(1) = 3;
  isstr(2) = 1;
  nsstr = 2;
  structs = {7.0};
  run({"ang", file(), "append"});
  EXPECT_EQ(nsstr, 3);
  EXPECT_EQ(isstr(3), 4);
  EXPECT_EQ(target(3), 3.0);
  EXPECT_EQ(target(4), 7.0);
  EXPECT_EQ(target(2), -1.0);
  // Without append the bundle is filled from the start; the selection of a structure
  // beyond those read goes.
  structs = {8.0};
  run({"ang", file()});
  EXPECT_EQ(nsstr, 1);
  EXPECT_EQ(isstr(1), 1);
  EXPECT_EQ(target(1), 8.0);
  EXPECT_EQ(target(3), -1.0);
  EXPECT_EQ(target(4), -1.0);
  // The N-th structure becomes the current one and the bundle stays.
  structs = {1.0, 2.0};
  EXPECT_EQ(run({"ang", file(), "structure=2"}),
            "    Flexible structure \"D/f.dat\" read, f = 2.0.\n");
  EXPECT_EQ(coo(1, 1), 2.0);
  EXPECT_EQ(target(1), 8.0);
  EXPECT_EQ(run({"ang", file(), "structure=3"}),
            "*** ERROR: Angle file does not contain enough structures.\n");
  failread = true;
  EXPECT_EQ(run({"ang", file()}), "*** ERROR: Stand-in reader failed.\n");
}

TEST_F(Read, PeakLists) {
  rdhook.getpik = fakepik;
  EXPECT_EQ(run({"peaks", file()}),
            "    Peak list \"D/f.dat\" read, 2 peaks, 2 assignments.\n"
            "    Total: 2 peaks, 2 assignments.\n");
  ASSERT_EQ(npkl, 1);
  EXPECT_EQ(pklnam(1), file());
  EXPECT_TRUE(aobs(4, 1));
  run({"xpk", file(), "append"});
  EXPECT_EQ(npkl, 2);
  EXPECT_EQ(npeaks, 6);
  failread = true;
  run({"peaks", file(), "append"});
  EXPECT_EQ(npkl, 2);
  // Without append every earlier list goes.
  failread = false;
  run({"peaks", file()});
  EXPECT_EQ(npkl, 1);
  EXPECT_EQ(npeaks, 3);
}

TEST_F(Read, ShiftListsOverThePeakLists) {
  rdhook.getpik = fakepik;
  rdhook.getpro = fakepro;
  run({"peaks", file()});
  run({"peaks", file(), "append"});
  run({"peaks", file(), "append"});
  ASSERT_EQ(npkl, 3);
  EXPECT_EQ(run({"prot", file()}), "    Chemical shift list \"D/f.dat\" read, 1 chemical shift.\n");
  for (int l = 1; l <= 3; ++l) {
    EXPECT_EQ(shift(1, l), 1.0) << l;
    EXPECT_EQ(iprotr(1, l), noprot) << l;
    EXPECT_EQ(cslnam(l), file()) << l;
  }
  // With append the shifts wait for the next list.
  run({"prot", file(), "append", "reference"});
  EXPECT_EQ(npkl, 3);
  EXPECT_TRUE(refcsl);
  EXPECT_EQ(shift(1, 3), 1.0);
  run({"peaks", file(), "append"});
  EXPECT_EQ(npkl, 4);
  EXPECT_EQ(shift(1, 4), 4.0);
  EXPECT_EQ(shiftr(1, 4), 4.0);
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

TEST_F(Read, Reinitialize) {
  nlink0 = 2;
  nlink = 5;
  EXPECT_EQ(run({}, true), "*** ERROR: Building the molecule is not available.\n");
  rdhook.build = fakebuild;
  rdhook.iniseq = fakeini;
  nbuild = 0;
  EXPECT_EQ(run({}, true), "    Sequence re-initialized, 1 residue.\n");
  EXPECT_EQ(nbuild, 1);
  nr = 0;
  EXPECT_EQ(run({}, true), "");
  EXPECT_FALSE(msgdata::erflag);
  EXPECT_EQ(nbuild, 1);
}

}  // namespace
}  // namespace korva
