// Expected peaks over peptides of the standard library with spectrum types written here: the
// enumeration rules of the transfer paths as a table of cases counted by hand, the order of a
// list's block and its duplicates, filing into a list that is not the last, the copies' peak
// list (observable atoms, no fixed peaks at unknown positions), and on PDB entry 2K2E the
// counts of four library types and of a through-space type against direct counts over the
// molecule's bonds and the models' distances.
#include "nmr/expik.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/libdir.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/text.h"
#include "lang/vars.h"
#include "core/korvadata.h"
#include "core/spectradata.h"
#include "molecule/atoms.h"
#include "molecule/geom.h"
#include "nmr/genpik.h"
#include "nmr/expops.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::run;
namespace sd = spectradata;

// Runs a statement of the spectrum (or, with the first word "atoms", the atoms) command from
// its words; returns what it printed and leaves the error flag as the command left it.
std::string cmd(std::initializer_list<std::string> words) {
  Array<std::string> w{"w"};
  salo(w, static_cast<int>(words.size()), 0);
  int n = 0;
  bool at = false;
  for (const std::string& s : words) {
    if (n == 0 && !at && s == "atoms") {
      at = true;
      continue;
    }
    w(++n) = s;
  }
  msgdata::erflag = false;
  testsupport::capture c;
  if (at)
    atoms("atoms", w, n);
  else
    sd::genpik("spectrum", w, n);
  return c.stop();
}

// The spectrum types of the tests: two-dimensional types of one position, of an amide
// HSQC, of two bonds between aliphatic protons, of aliphatic H-C pairs and of two paths for
// the same peaks; three-dimensional chains across the peptide bond, with branches, and one
// through space.
const char* const library =
    "SPECTRUM ONE  H1 H2\n 1.0  H1:H_AMI\n"
    "SPECTRUM HSQC  HN N\n 1.0  HN:H_AMI  N:N_AMI\n"
    "SPECTRUM TWOB  H1 H2\n 1.0  H1:H_ALI  C_ALI  H2:H_ALI\n"
    "SPECTRUM HC  H C\n 1.0  H:H_ALI  C:C_ALI\n"
    "SPECTRUM TWOP  HN N\n 0.5  HN:H_AMI  N:N_AMI\n 0.8  HN:H_AMI  N:N_AMI  C_ALI\n"
    "SPECTRUM COCA  H N C\n 1.0  H:H_AMI  N:N_AMI  C_BYL  C:C_ALI\n"
    "SPECTRUM BRANCH  H N C\n 1.0  H:H_AMI  N:N_AMI  (C_ALI)  C:C_BYL\n"
    "SPECTRUM DEADBR  H N C\n 1.0  H:H_AMI  N:N_AMI  (C_XXX)  C:C_BYL\n"
    "SPECTRUM INBR  H N C\n 1.0  H:H_AMI  N:N_AMI  (C:C_ALI)  C_BYL\n"
    "SPECTRUM NCA  H N C\n 1.0  H:H_AMI  N:N_AMI  C:C_ALI\n"
    "SPECTRUM NOE3  H1 H2 N2\n 1.0  H1:H_AMI  ~5.0  H2:H_AMI  N2:N_AMI\n";

class Expik : public testsupport::libdir {
 protected:
  void SetUp() override {
    libdir::SetUp();
    if (HasFatalFailure()) return;
    file("t.lib", library);
    ASSERT_EQ(run("read lib t.lib append").find("ERROR"), std::string::npos);
    seq("ALA 1\nALA 2\nALA 3\nALA 4\n");
  }
  void TearDown() override {
    sd::del_exppeaks();
    libdir::TearDown();
  }

  // The first atom of residue r named name.
  static int atom(int r, const std::string& name) {
    for (int a = ifira(r); a < ifira(r + 1); ++a)
      if (anam(a) == name) return a;
    return 0;
  }
  // The atoms of expected peak i in its dimensions.
  static std::vector<int> atomsof(int i) {
    const sd::expikrec& e = sd::expik(i);
    return std::vector<int>(e.atom.begin(), e.atom.begin() + e.ndim);
  }
};

// Each case counts the expected peaks of one make on ALA 1-4 by the rules of the paths:
// bonds N-H, N-CA, CA-HA, CA-CB, CA-C, CB-HB1/2/3, C-O and C-N of the next residue.
TEST_F(Expik, EnumerationRules) {
  struct {
    const char* what;
    std::vector<std::string> make;
    const char* subst;  // atoms marked for their pseudo atoms, or nullptr
    int want;
  } cases[] = {
      // Both dimensions of a one-position path observe its atom: one peak per amide proton.
      {"one position", {"ONE"}, nullptr, 4},
      {"one bond", {"HSQC"}, nullptr, 4},
      // HA-CA-HA repeats an atom; the methyl protons give the 6 ordered pairs of 3.
      {"distinct atoms along the path", {"TWOB"}, nullptr, 24},
      // Every pair of methyl protons becomes (QB, QB), one peak per residue.
      {"substituted methyl protons", {"TWOB"}, "HB*", 4},
      {"H-C pairs", {"HC"}, nullptr, 16},
      {"H-C pairs, substituted", {"HC"}, "HB*", 8},
      // A selected methyl proton admits its pseudo atom when it is marked.
      {"dimension selection, substituted", {"HC", "H=HB1"}, "HB*", 4},
      {"dimension selection", {"HC", "H=HB1"}, nullptr, 4},
      {"dimension selection of residues", {"HC", "H=HA 2..3", "C=CA 3..4"}, nullptr, 1},
      // The carbonyl before residue 1 is missing: residues 2 to 4.
      {"across the peptide bond", {"COCA"}, nullptr, 3},
      {"a branch that is assigned", {"BRANCH"}, nullptr, 3},
      {"a branch that cannot be assigned", {"DEADBR"}, nullptr, 0},
      {"a dimension inside a branch", {"INBR"}, nullptr, 3},
      {"the same dimension without the branch", {"NCA"}, nullptr, 4},
      // The second path adds only duplicates.
      {"two paths, one set of peaks", {"TWOP"}, nullptr, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sd::qasel.fill(false);
    if (c.subst) cmd({"atoms", "substitute", std::string("selection=") + c.subst});
    ASSERT_FALSE(haverr());
    Array<std::string> w{"w"};
    salo(w, static_cast<int>(c.make.size()), 0);
    for (std::size_t i = 0; i < c.make.size(); ++i) w(static_cast<int>(i) + 1) = c.make[i];
    msgdata::erflag = false;
    testsupport::capture cap;
    sd::genpik("spectrum", w, static_cast<int>(c.make.size()));
    const std::string out = cap.stop();
    EXPECT_FALSE(haverr()) << out;
    EXPECT_EQ(sd::expik.allocated() ? sd::nexp : 0, c.want) << out;
  }
}

// Peaks that two paths make alike keep the first path's weight and run; the second path
// reports its growth, none.
TEST_F(Expik, DuplicatesKeepTheEarliestRun) {
  EXPECT_EQ(cmd({"TWOP"}),
            "    4 expected peaks generated for peak list \"TWOP\" of spectrum type \"TWOP\".\n"
            "    0 expected peaks generated for peak list \"TWOP\" of spectrum type \"TWOP\".\n");
  ASSERT_EQ(sd::nexp, 4);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(sd::expik(i).ptrans, 0.5);
    EXPECT_EQ(sd::expik(i).path, 1);
    EXPECT_EQ(sd::expik(i).call, 1);
    EXPECT_EQ(sd::expik(i).pobserve, 1.0);
  }
}

// An observation probability of at most the smallest normal double leaves the atom out; one
// just above it stays, and the peak's probability is the product.
TEST_F(Expik, Observability) {
  const int h2 = atom(2, "H"), n3 = atom(3, "N");
  sd::pobs(h2) = DBL_MIN;
  sd::pobs(n3) = 0.5;
  cmd({"HSQC"});
  ASSERT_EQ(sd::nexp, 3);
  sd::pobs(h2) = 4 * DBL_MIN;
  cmd({"HSQC"});
  ASSERT_EQ(sd::nexp, 4);
  for (int i = 1; i <= 4; ++i) {
    const std::vector<int> a = atomsof(i);
    const double want = a[0] == h2 ? 4 * DBL_MIN : a[1] == n3 ? 0.5 : 1.0;
    EXPECT_EQ(sd::expik(i).pobserve, want);
  }
}

// The sort key is dimensions 3, 4, 2, 1 and then 5 to 8; in another mode the list.
TEST_F(Expik, SortOrder) {
  Array<sd::expikrec> e{"e"};
  alo(e, 5, 0);
  const std::array<int, 4> at[] = {{1, 2, 3, 4}, {2, 1, 3, 4}, {9, 9, 1, 9}, {1, 1, 3, 5}, {5, 1, 3, 4}};
  for (int i = 1; i <= 5; ++i) {
    for (int d = 0; d < 4; ++d) e(i).atom[d] = at[i - 1][d];
    e(i).list = 6 - i;
  }
  sd::quicksortep(e, 1, 1, 5);
  // Keys (3, 4, 2, 1): (1,9,9,9) (3,4,1,2) (3,4,1,5) (3,4,2,1) (3,5,1,1).
  const int want[] = {3, 2, 5, 1, 4};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(e(i).list, 6 - want[i - 1]) << i;
  sd::quicksortep(e, 2, 1, 5);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(e(i).list, i);
}

// Filing into the first of two lists moves the second list's block, keeps both contiguous,
// and reports the growth after duplicates; the duplicate keeps the earlier run.
TEST_F(Expik, FilingIntoAListBeforeTheLast) {
  Array2<bool> sel{"sel"};
  lalo2(sel, 8, na, 0, 0);
  sel.fill(true);
  auto cands = [](std::vector<std::pair<int, int>> v) {
    sd::pkls c;
    for (auto [a, b] : v) {
      sd::adjust_pkls(c, 2, c.n + 1);
      c.c(c.n).atom[0] = a;
      c.c(c.n).atom[1] = b;
      c.c(c.n).weight = a;
      c.c(c.n).path = 1;
    }
    return c;
  };
  int k = 0;  // the HSQC type, only named here
  for (int j = 1; j <= sd::nspec; ++j)
    if (rtrim(sd::spec(j).name) == "HSQC") k = j;
  ASSERT_GT(k, 0);
  testsupport::capture cap;
  EXPECT_EQ(sd::fill_expik(cands({{5, 6}, {1, 2}}), "A", k, 2, sel), 2);
  EXPECT_EQ(sd::fill_expik(cands({{7, 8}}), "B", k, 2, sel), 1);
  EXPECT_EQ(sd::fill_expik(cands({{3, 4}, {1, 2}, {3, 4}}), "A", k, 2, sel), 1);
  // No atom selected: nothing filed, nothing printed.
  sel.fill(false);
  EXPECT_EQ(sd::fill_expik(cands({{9, 10}}), "B", k, 2, sel), 0);
  EXPECT_EQ(cap.stop(),
            "    2 expected peaks generated for peak list \"A\" of spectrum type \"HSQC\".\n"
            "    1 expected peak generated for peak list \"B\" of spectrum type \"HSQC\".\n"
            "    1 expected peak generated for peak list \"A\" of spectrum type \"HSQC\".\n");
  ASSERT_EQ(sd::nplists, 2);
  ASSERT_EQ(sd::nexp, 4);
  EXPECT_EQ(sd::explists(1).last, 3);
  EXPECT_EQ(sd::explists(2).last, 4);
  // List A sorted by dimension 2, then 1: (1,2) of run 1, (3,4) of run 3, (5,6) of run 1.
  const int want[][4] = {{1, 1, 2, 1}, {1, 3, 4, 3}, {1, 5, 6, 1}, {2, 7, 8, 2}};
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sd::expik(i).list, want[i - 1][0]);
    EXPECT_EQ(atomsof(i), (std::vector<int>{want[i - 1][1], want[i - 1][2]}));
    EXPECT_EQ(sd::expik(i).call, want[i - 1][3]);
    EXPECT_EQ(sd::expik(i).ptrans, want[i - 1][1]);
  }
  EXPECT_EQ(sd::expik.size(), 4);
}

// A copy is a peak list in which every atom is observable; the expected peaks made from it
// are fixed only where every position of the row is known.
TEST_F(Expik, CopiesAndFixedPeaks) {
  file("t.prot", "1 8.1 0.0 H 1\n2 121.0 0.0 N 1\n3 8.2 0.0 H 2\n4 122.0 0.0 N 2\n"
                 "5 8.3 0.0 H 3\n6 123.0 0.0 N 3\n7 8.4 0.0 H 4\n");
  ASSERT_EQ(run("read prot t.prot").find("ERROR"), std::string::npos);
  cmd({"HSQC"});
  EXPECT_EQ(cmd({"HSQC", "action=copy", "list=plain"}),
            "    4 expected peaks copied to list plain\n");
  EXPECT_EQ(cmd({"HSQC", "action=copy", "list=sim", "shifts=prot"}),
            "    4 expected peaks copied to list sim\n");
  ASSERT_EQ(npkl, 2);
  ASSERT_EQ(npeaks, 8);
  for (int l = 1; l <= 2; ++l)
    for (int a = 1; a <= na; ++a) EXPECT_TRUE(aobs(a, l)) << l << " " << a;
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(ppm(1, r), nopos);
  // N of residue 4 has no shift: its position stays unknown.
  for (int r = 5; r <= 8; ++r) {
    EXPECT_EQ(ppm(1, r), shift(ipa(1, r), 1));
    EXPECT_EQ(ppm(2, r), r < 8 ? shift(ipa(2, r), 1) : nopos);
  }
  cmd({"plain", "file=plain"});
  ASSERT_FALSE(haverr());
  cmd({"sim", "file=sim", "append"});
  ASSERT_FALSE(haverr());
  ASSERT_EQ(sd::nplists, 2);
  std::set<int> fixed;
  for (int i = 1; i <= sd::nexp; ++i)
    if (sd::expik(i).peak != 0) fixed.insert(sd::expik(i).peak);
  EXPECT_EQ(fixed, (std::set<int>{5, 6, 7}));
  // A position of 999.0 counts as unknown as well.
  ppm(1, 6) = noshft;
  cmd({"sim", "file=sim"});
  fixed.clear();
  for (int i = 1; i <= sd::nexp; ++i)
    if (sd::expik(i).peak != 0) fixed.insert(sd::expik(i).peak);
  EXPECT_EQ(fixed, (std::set<int>{5, 7}));
  // Taken from another list, the peaks are never fixed and weigh their volume.
  vol(5) = 0.25;
  cmd({"plain", "file=sim"});
  for (int i = 1; i <= sd::nexp; ++i) EXPECT_EQ(sd::expik(i).peak, 0);
  EXPECT_EQ(sd::expik(1).ptrans, 0.25);
}

// A make whose parameters or structures fail changes nothing; one that runs starts afresh.
TEST_F(Expik, FailedMakeKeepsTheLists) {
  cmd({"HSQC"});
  cmd({"ONE", "append"});
  ASSERT_EQ(sd::nplists, 2);
  for (auto w : {std::vector<std::string>{"HSQC", "HX=H"}, {"NOE3"}, {"HSQC", "HN=shift=9..8"},
                 {"HSQC", "probability=0"}, {"HSQC", "file=nolist"}}) {
    Array<std::string> a{"a"};
    salo(a, static_cast<int>(w.size()), 0);
    for (std::size_t i = 0; i < w.size(); ++i) a(static_cast<int>(i) + 1) = w[i];
    msgdata::erflag = false;
    testsupport::capture cap;
    sd::genpik("spectrum", a, static_cast<int>(w.size()));
    cap.stop();
    EXPECT_TRUE(haverr()) << w[0] << " " << w.back();
    EXPECT_EQ(sd::nplists, 2);
    EXPECT_EQ(sd::nexp, 8);
  }
  cmd({"ONE"});
  EXPECT_EQ(sd::nplists, 1);
  EXPECT_EQ(sd::nexp, 4);
}

// The peptide's own coordinates as one structure: every ordered pair of amide protons within
// 5 A, its nitrogen in the third dimension, the diagonal included unless skipped.
TEST_F(Expik, ThroughSpace) {
  ASSERT_EQ(run("write pdb x").find("ERROR"), std::string::npos);
  ASSERT_EQ(run("read pdb x.pdb").find("ERROR"), std::string::npos);
  ASSERT_EQ(nsstr, 1);
  std::set<std::vector<int>> want;
  for (int r = 1; r <= 4; ++r)
    for (int s = 1; s <= 4; ++s) {
      const int h1 = atom(r, "H"), h2 = atom(s, "H");
      if (cdist(h1, h2, isstr(1)) <= 5.0) want.insert({h1, h2, atom(s, "N")});
    }
  EXPECT_EQ(want.size(), 14u);
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip);
    if (skip) cmd({"NOE3", "skipdiagonal"});
    else cmd({"NOE3"});
    std::set<std::vector<int>> got;
    for (int i = 1; i <= sd::nexp; ++i) got.insert(atomsof(i));
    EXPECT_EQ(static_cast<int>(got.size()), sd::nexp);
    std::set<std::vector<int>> w = want;
    if (skip)
      for (int r = 1; r <= 4; ++r) w.erase({atom(r, "H"), atom(r, "H"), atom(r, "N")});
    EXPECT_EQ(got, w);
  }
}

// The filing steps on their own: the key order, the list look-up, the room after a block
// and the duplicate removal of one list.
TEST_F(Expik, FilingStepsOnTheirOwn) {
  const int want[8] = {3, 4, 2, 1, 5, 6, 7, 8};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(sd::perm(k), want[k - 1]);
  std::array<int, sd::maxdim> a{}, b{};
  // Equal in dimensions 3 and 4: dimension 2 decides before dimension 1.
  a = {9, 1, 2, 0, 0, 0, 0, 0};
  b = {1, 9, 2, 0, 0, 0, 0, 0};
  EXPECT_TRUE(sd::smaller2(a, b));
  EXPECT_FALSE(sd::smaller2(b, a));
  b = a;
  EXPECT_FALSE(sd::smaller2(a, b));
  b[4] = 1;  // dimension 5 comes after the first four
  EXPECT_TRUE(sd::smaller2(a, b));
  sd::expikrec e1, e2;
  e1.atom = a;
  e2.atom = b;
  EXPECT_TRUE(sd::less(e1, e2));
  EXPECT_FALSE(sd::less(e2, e1));

  sd::nexp = 0;
  EXPECT_EQ(sd::get_listnr("A", 2), 1);
  EXPECT_EQ(sd::find_listnr("B "), 0);
  sd::move_exp(1, 3);
  for (int i = 1; i <= 3; ++i) sd::expik(i) = sd::expikrec{1, {5 - i % 2, 7}, 2, 0.1, 1.0, 1.0,
                                                          -1.0, 1, i, 0};
  EXPECT_EQ(sd::get_listnr("B", 2), 2);
  EXPECT_EQ(sd::find_listnr("B "), 2);
  sd::move_exp(2, 1);
  sd::expik(4) = sd::expikrec{2, {8, 8}, 2, 0.1, 1.0, 1.0, -1.0, 1, 4, 0};
  // Two more for list A go between the blocks.
  sd::move_exp(1, 2);
  EXPECT_EQ(sd::nexp, 6);
  EXPECT_EQ(sd::explists(1).last, 5);
  EXPECT_EQ(sd::explists(2).last, 6);
  EXPECT_EQ(sd::expik(6).atom[0], 8);
  sd::expik(4) = sd::expikrec{1, {4, 7}, 2, 0.1, 1.0, 1.0, -1.0, 1, 0, 0};
  sd::expik(5) = sd::expikrec{1, {6, 7}, 2, 0.1, 1.0, 1.0, -1.0, 1, 5, 0};
  sd::quicksortep(sd::expik, 1, 1, 5);
  // Atoms (4, 7) of the calls 1, 3 and 0: the smallest call stays, in the run's first slot.
  EXPECT_EQ(sd::remove_doublepeaks(1), 2);
  EXPECT_EQ(sd::nexp, 4);
  EXPECT_EQ(sd::explists(1).last, 3);
  EXPECT_EQ(sd::explists(2).last, 4);
  const int calls[4] = {0, 2, 5, 4};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(sd::expik(i).call, calls[i - 1]) << i;
  EXPECT_EQ(sd::expik.size(), 4);
}

// The enumeration alone gives the candidates that make files; sorted, they stand in the
// order of the list's block.
TEST_F(Expik, EnumerationAloneAndTheCandidateSort) {
  int k = 0;
  for (int j = 1; j <= sd::nspec; ++j)
    if (rtrim(sd::spec(j).name) == "HC") k = j;
  ASSERT_GT(k, 0);
  sd::pkls c;
  sd::makexppath(k, 1, c);
  ASSERT_EQ(c.n, 16);
  for (int i = 1; i <= c.n; ++i) EXPECT_EQ(c.c(i).path, 1);
  sd::sort_peaksatoms(c);
  cmd({"HC"});
  ASSERT_EQ(sd::nexp, 16);
  for (int i = 1; i <= 16; ++i)
    EXPECT_EQ(atomsof(i), (std::vector<int>{c.c(i).atom[0], c.c(i).atom[1]})) << i;
}

// The through-space lists of makexpdist are those the make builds.
TEST_F(Expik, NeighbourListsOfTheOtherForm) {
  ASSERT_EQ(run("write pdb x").find("ERROR"), std::string::npos);
  ASSERT_EQ(run("read pdb x.pdb").find("ERROR"), std::string::npos);
  int k = 0;
  for (int j = 1; j <= sd::nspec; ++j)
    if (rtrim(sd::spec(j).name) == "NOE3") k = j;
  ASSERT_GT(k, 0);
  sd::mknoes(sd::spec(k).path(1), 1);
  std::vector<std::vector<int>> first;
  for (int a = 1; a <= na; ++a) {
    first.emplace_back();
    for (int i = 1; i <= peaklist_class::get_size2(sd::noes(a)); ++i)
      first.back().push_back(peaklist_class::see_id(sd::noes(a), i));
  }
  sd::makexpdist(sd::spec(k).path(1), 1);
  int total = 0;
  for (int a = 1; a <= na; ++a) {
    std::vector<int> l;
    for (int i = 1; i <= peaklist_class::get_size2(sd::noes(a)); ++i)
      l.push_back(peaklist_class::see_id(sd::noes(a), i));
    EXPECT_EQ(l, first[static_cast<std::size_t>(a - 1)]) << a;
    total += static_cast<int>(l.size());
  }
  EXPECT_GT(total, 0);
  sd::del_noes();
}

// The copy, the listing and the two file layouts of a list of HSQC peaks.
TEST_F(Expik, CopyListingAndFiles) {
  cmd({"HSQC"});
  ASSERT_EQ(sd::nexp, 4);
  testsupport::capture cap;
  sd::copy_topeaklist("HSQC", "plain", false);
  sd::copy_topeaklist("NONE", "other", false);
  EXPECT_EQ(cap.stop(), "    4 expected peaks copied to list plain\n"
                        "*** ERROR: Cannot copy peaks. No expected peaks for \"NONE\"\n");
  clrerr();
  ASSERT_EQ(npkl, 1);
  EXPECT_EQ(pklnam(1), "plain");
  EXPECT_EQ(ipa(1, 1), sd::expik(1).atom[0]);

  testsupport::capture lst;
  sd::print_peaks();
  std::string want;
  for (int i = 1; i <= 4; ++i) {
    const sd::expikrec& e = sd::expik(i);
    std::ostringstream o;
    o << "    " << std::setw(5) << iar(e.atom[0]) << std::setw(5) << 1;
    for (int d = 0; d < 8; ++d) o << std::setw(7) << e.atom[static_cast<std::size_t>(d)];
    o << std::setw(5) << 1 << "\n";
    want += o.str();
  }
  EXPECT_EQ(lst.stop(), want);

  sd::expik(2).ptrans = 0.5;
  testsupport::capture wr;
  sd::expikf(1, "e1.txt");
  sd::expikfgar(1, "e2.txt");
  EXPECT_EQ(wr.stop(), "    4 expected peaks written to file \"e1.txt\".\n"
                       "    4 expected peaks written to file \"e2.txt\".\n");
  std::ifstream f1("e1.txt"), f2("e2.txt");
  std::string l1, l2;
  std::getline(f1, l1);
  std::getline(f1, l1);
  std::getline(f2, l2);
  std::getline(f2, l2);
  EXPECT_NE(l1.find(" p(exist)=  0.5000 call=   1"), std::string::npos) << l1;
  EXPECT_NE(l2.find(" p(exist)=  0.5000 imp=  1.0000 nrEq=   1"), std::string::npos) << l2;
  EXPECT_EQ(l1.substr(0, 6), "     2");
}

// A shift list from the library statistics: the mean shifts, or normal deviates about them
// from the given seed.
TEST_F(Expik, ShiftListFromTheStatistics) {
  int m = 0, first = 0;
  for (int a = na; a >= 1; --a)
    if (ncstat(a) > 0) ++m, first = a;
  ASSERT_GT(m, 0);
  for (int rnd : {0, 17}) {
    Array<std::string> w{"w"};
    salo(w, 2, 0);
    w(1) = "random=" + std::to_string(rnd);
    w(2) = "file=s.prot";
    int n = 2;
    testsupport::capture cap;
    sd::makprotls(w, n);
    const std::string out = cap.stop();
    ASSERT_FALSE(haverr()) << out;
    EXPECT_EQ(out, rnd == 0 ? "    Makeprotls... Generates proton list based on  chemical shift "
                              "table.\n    Makeprotls... AVERAGE CHEMICAL SHIFTS USED.\n"
                            : "    Makeprotls... Generates proton list based on  chemical shift "
                              "table.\n    Makprotls... RANDOM CHEMICAL SHIFTS USED.\n"
                              "    Makprotls... Random numbers generated withseed 17\n");
    std::ifstream f("s.prot");
    std::string line;
    int lines = 0;
    double x1 = 0.0;
    while (std::getline(f, line))
      if (++lines == 1) x1 = std::stod(line.substr(6, 8));
    EXPECT_EQ(lines, m);
    if (rnd == 0)
      EXPECT_NEAR(x1, cstat(1, first), 0.0005);
    else
      EXPECT_NE(getval("seed"), "17");
  }
  EXPECT_EQ(ncu, 0);
}

TEST(ExpectedPseudo, MethylAndAmmoniumProtons) {
  EXPECT_TRUE(sd::ispseu(1, 3, "H_ALI"));
  EXPECT_TRUE(sd::ispseu(1, 3, "H_AMI"));
  EXPECT_FALSE(sd::ispseu(1, 2, "H_ALI"));  // a methylene
  EXPECT_FALSE(sd::ispseu(1, 3, "H_OXY"));
  EXPECT_FALSE(sd::ispseu(6, 3, "C_ALI"));
}

// PDB entry 2K2E with its sequence and the shifts of BMRB entry 15702.
class Expik2k2e : public testsupport::libdir {
 protected:
  void SetUp() override {
    libdir::SetUp();
    if (HasFatalFailure()) return;
    file("n.lib", "SPECTRUM N15NOE5  H1 H2 N2\n 1.000  H1:H*  ~5.0  H2:H*  N2:N*\n");
    ASSERT_EQ(run("read lib n.lib append").find("ERROR"), std::string::npos);
    ASSERT_EQ(run("read pdb " KORVA_SOURCE_DIR "/tests/data/pdb/2k2e.pdb unknown=skip")
                  .find("ERROR"),
              std::string::npos);
    ASSERT_EQ(nr, 158);
    ASSERT_EQ(run("read bmrb " KORVA_SOURCE_DIR "/tests/data/bmrb/bmr15702.str").find("ERROR"),
              std::string::npos);
  }
  void TearDown() override {
    sd::del_exppeaks();
    libdir::TearDown();
  }

  static int type(const std::string& name) {
    for (int k = 1; k <= sd::nspec; ++k)
      if (rtrim(sd::spec(k).name) == name) return k;
    return 0;
  }
  // The walks along the bonds whose atoms match the patterns of a chain path, no atom twice,
  // as the tuples of the atoms its dimensions observe.
  static void walks(const sd::specpath& p, int ndim, std::vector<int>& at,
                    std::set<std::vector<int>>& out) {
    const int q = static_cast<int>(at.size());
    if (q == p.npa) {
      std::vector<int> t;
      for (int d = 1; d <= ndim; ++d) t.push_back(at[p.dimpos(d) - 1]);
      out.insert(t);
      return;
    }
    std::vector<int> next;
    if (q == 0)
      for (int a = 1; a <= na; ++a) next.push_back(a);
    else
      for (int i = 1; i <= nbond(at.back()); ++i) next.push_back(ibond(i, at.back()));
    for (int b : next) {
      if (!match(attyp(iatyp(b)), p.atype(q + 1))) continue;
      if (std::find(at.begin(), at.end(), b) != at.end()) continue;
      at.push_back(b);
      walks(p, ndim, at, out);
      at.pop_back();
    }
  }
};

TEST_F(Expik2k2e, CountsOfTheLibraryTypes) {
  for (const char* name : {"N15HSQC", "HNCO", "HNCACB", "CBCA(CO)NH"}) {
    SCOPED_TRACE(name);
    const int k = type(name);
    ASSERT_GT(k, 0);
    std::set<std::vector<int>> want;
    for (int p = 1; p <= sd::spec(k).npath; ++p) {
      ASSERT_EQ(sd::spec(k).path(p).noeto, 0);
      std::vector<int> at;
      walks(sd::spec(k).path(p), sd::spec(k).ndim, at, want);
    }
    cmd({name});
    ASSERT_FALSE(haverr());
    EXPECT_GT(want.size(), 100u);
    std::set<std::vector<int>> got;
    for (int i = 1; i <= sd::nexp; ++i) {
      std::vector<int> a(sd::expik(i).atom.begin(), sd::expik(i).atom.begin() + sd::expik(i).ndim);
      got.insert(a);
    }
    EXPECT_EQ(static_cast<int>(got.size()), sd::nexp);
    EXPECT_EQ(got, want);
  }
  // The copy lies at the entry's shifts of the peaks' atoms, unknown where the entry has none.
  cmd({"N15HSQC"});
  cmd({"N15HSQC", "action=copy", "list=sim", "shifts=prot"});
  ASSERT_EQ(npeaks, sd::nexp);
  int known = 0;
  for (int r = 1; r <= npeaks; ++r)
    for (int d = 1; d <= 2; ++d) {
      // An atom without a shift takes that of its pseudo atom.
      const int a = ipa(d, r), q = iaq(a);
      const double x = iprot(a, 1) > 0               ? shift(a, 1)
                       : q > 0 && iprot(q, 1) > 0 ? shift(q, 1)
                                                  : nopos;
      EXPECT_EQ(ppm(d, r), x) << r << " " << d;
      known += x != nopos ? 1 : 0;
    }
  EXPECT_GT(known, npeaks);
}

// Over the 20 models the through-space type gives the proton pairs within 5.0 A in at least
// the given number of models, the second proton bonded to a nitrogen, all in the selection.
TEST_F(Expik2k2e, ThroughSpaceOverTheModels) {
  ASSERT_EQ(nsstr, 20);
  cmd({"atoms", "select", "selection=* 30..45"});
  ASSERT_FALSE(haverr());
  for (int smin : {1, 12}) {
    SCOPED_TRACE(smin);
    std::set<std::vector<int>> want;
    for (int a = 1; a <= na; ++a) {
      if (!asel(a) || nqa(a) > 0 || !match(attyp(iatyp(a)), "H*") || coo(1, a) == undefx)
        continue;
      for (int b = 1; b <= na; ++b) {
        if (!asel(b) || nqa(b) > 0 || !match(attyp(iatyp(b)), "H*") || coo(1, b) == undefx)
          continue;
        int n = 0;
        for (int s = 1; s <= nsstr; ++s) n += a == b || cdist(a, b, isstr(s)) <= 5.0 ? 1 : 0;
        if (n < smin) continue;
        for (int i = 1; i <= nbond(b); ++i) {
          const int c = ibond(i, b);
          if (asel(c) && match(attyp(iatyp(c)), "N*")) want.insert({a, b, c});
        }
      }
    }
    cmd({"N15NOE5", "structures=" + std::to_string(smin)});
    ASSERT_FALSE(haverr());
    std::set<std::vector<int>> got;
    for (int i = 1; i <= sd::nexp; ++i)
      got.insert(std::vector<int>(sd::expik(i).atom.begin(), sd::expik(i).atom.begin() + 3));
    EXPECT_EQ(static_cast<int>(got.size()), sd::nexp);
    EXPECT_GT(want.size(), 50u);
    EXPECT_EQ(got, want);
  }
}

}  // namespace
}  // namespace korva
