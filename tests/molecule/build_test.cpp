// Building the molecule: the atom map across residues, chain-end angles and bonds, the
// overlap-atom rules with their warning and errors, and the state after a failure.
#include "molecule/build.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/library.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/printarg.h"
#include "core/korvadata.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::bbtype;
using testsupport::capture;
using testsupport::ltype;

constexpr double pi = 3.141592653589793;

// The backbone type with its leading overlap atoms renamed.
ltype renamed(const std::string& name, const char* c, const char* o, const char* ca) {
  ltype t = bbtype(name);
  t.atm[0].name = c;
  t.atm[1].name = o;
  t.atm[2].name = ca;
  return t;
}

// A linker of three dummy atoms, without overlap atoms after it.
ltype linker() {
  ltype t{"RESID", "LNK", 4, 6, {}, {}};
  const char* names[] = {"Z1", "Z2", "Z3", "D1", "D2", "D3"};
  for (int a = 0; a < 6; ++a)
    t.atm.push_back({names[a], "DUMMY", 1.0 * a, 0.5 * a * a, 0.0, {0, 0, 0, 0}, 0});
  t.atm[3].con = {5, 0, 0, 0};
  t.atm[4].con = {4, 6, 0, 0};
  t.atm[5].con = {5, 0, 0, 0};
  return t;
}

// A cap whose own atoms begin at position 1: it can only stand first.
ltype cap() {
  return {"RESID",
          "ACE",
          1,
          3,
          {},
          {{"CH3", "C_ALI", 0.0, 0.0, 0.0, {2, 0, 0, 0}, 0},
           {"C", "C_BYL", 1.5, 0.0, 0.0, {1, 3, 4, 0}, 0},
           {"O", "O_BYL", 2.1, 1.0, 0.0, {2, 0, 0, 0}, 0},
           {"N", "N_AMI", 2.2, -1.2, 0.0, {2, 0, 0, 0}, 0}}};
}

class Build : public testing::Test {
 protected:
  void SetUp() override {
    msgdata::infos = msgdata::infof = 3;
    msgdata::erflag = false;
    msgdata::icrank = 0;
    printdata::narg = 0;
    ltype oth = bbtype("TNS");
    oth.key = "OTHER";
    ltype ald = renamed("ALD", "XC", "XO", "XCA");
    ald.ang[2].last = 13;
    ltype bad = bbtype("BAD");
    bad.atm[5].con = {4, 7, 14, 0};
    testsupport::library({bbtype("ALA"), renamed("ALB", "C'", "O'", "CA'"),
                          renamed("ALC", "XC", "XO", "XCA"), ald, linker(), cap(), oth, bad});
    testsupport::nomol();
  }
  void TearDown() override { msgdata::erflag = false; }
  // Builds the sequence of the names, numbered 1, 2, ...; returns what it printed.
  static std::string run(const std::vector<std::string>& names) {
    nr = static_cast<int>(names.size());
    salo(rnam, nr, 0);
    salo(rnum, nr, 0);
    lalo(cis, nr, 0);
    for (int r = 1; r <= nr; ++r) {
      rnam(r) = names[r - 1];
      rnum(r) = std::to_string(r);
      cis(r) = false;
    }
    msgdata::erflag = false;
    capture cap;
    build();
    return cap.stop();
  }
};

TEST_F(Build, ThreeResiduesJoinedThroughTheirOverlapAtoms) {
  EXPECT_EQ(run({"ALA", "ALA", "ALA"}), "");
  ASSERT_FALSE(haverr());
  ASSERT_EQ(na, 27);
  // The first residue keeps no OMEGA (its second atom precedes the residue).
  ASSERT_EQ(nd, 11);
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(ifira(r), 9 * r - 8) << r;
    EXPECT_EQ(ifird(r), r == 1 ? 1 : 4 * r - 4) << r;
  }
  // Residue 1: the leading overlap atoms lie before the chain, the trailing N is the next
  // residue's first atom; residue 2 finds C, O and CA of residue 1 by name.
  std::vector<int> j1, j2;
  for (int a = 1; a <= 13; ++a) {
    j1.push_back(joffst(a, 1));
    j2.push_back(joffst(a, 2));
  }
  EXPECT_EQ(j1, (std::vector<int>{0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(j2, (std::vector<int>{8, 9, 3, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));

  // Angles in residue order: PHI, CHI1, PSI of residue 1, then OMEGA, PHI, CHI1, PSI.
  const char* names[] = {"PHI", "CHI1", "PSI", "OMEGA", "PHI", "CHI1", "PSI"};
  for (int d = 1; d <= 7; ++d) EXPECT_EQ(dnam(d), names[d - 1]) << d;
  EXPECT_EQ(idr(1), 1);
  EXPECT_EQ(idr(4), 2);
  EXPECT_EQ(idr(11), 3);
  struct {
    int d, a1, a2, a3, a4, last;
    double val, invbl;
  } angs[] = {
      {1, 0, 1, 3, 8, 28, -1.0472421695949305, 0.6813612575873179},    // PHI 1: no C before
      {2, 1, 3, 4, 5, 7, -1.0466493206441012, 0.6538483755561006},     // CHI1 1 moves to QB
      {3, 1, 3, 8, 10, 28, 2.6198017928283783, 0.6636679473376627},    // PSI 1
      {4, 3, 8, 10, 12, 28, pi, 0.7524136072228317},                   // OMEGA 2
      {11, 19, 21, 26, 28, 28, 2.6198017928283783, 0.6636679473376627},  // PSI 3: no N after
  };
  for (auto& c : angs) {
    SCOPED_TRACE(c.d);
    EXPECT_EQ(ida(1, c.d), c.a1);
    EXPECT_EQ(ida(2, c.d), c.a2);
    EXPECT_EQ(ida(3, c.d), c.a3);
    EXPECT_EQ(ida(4, c.d), c.a4);
    EXPECT_EQ(lda(c.d), c.last);
    EXPECT_NEAR(dval0(c.d), c.val, 1e-12);
    EXPECT_NEAR(dinvbl(c.d), c.invbl, 1e-12);
  }
  EXPECT_EQ(mdihat, 1);
  EXPECT_EQ(ndihat, 13);
  // The base of the tree and the identity order.
  EXPECT_EQ(ida(2, -1), -1);
  EXPECT_EQ(ida(3, -1), 0);
  EXPECT_EQ(ida(2, 0), 0);
  EXPECT_EQ(ida(3, 0), 1);
  EXPECT_EQ(lda(-1), 28);
  EXPECT_EQ(lda(0), 28);
  for (int p = 0; p <= nd; ++p) EXPECT_EQ(idord(p), p);

  // Atoms: names, residues, elements, pseudo atoms, labels; bonds inside the chain only.
  EXPECT_EQ(anam(10), "N");
  EXPECT_EQ(anamo(16), "QB");
  EXPECT_EQ(iar(10), 2);
  EXPECT_EQ(iael(16), 0);
  EXPECT_EQ(iael(1), 7);
  EXPECT_EQ(iaq(5), 7);
  EXPECT_EQ(iaq(1), 0);
  EXPECT_EQ(ihbond(2), 1);       // amide hydrogen: donor class
  EXPECT_EQ(ihbond(9), -1);      // carbonyl oxygen: acceptor class
  EXPECT_EQ(ihbond(3), 100003);  // no class: its own label
  EXPECT_DOUBLE_EQ(arad0(1), 1.3);
  EXPECT_DOUBLE_EQ(amass(27), 1.0);
  EXPECT_EQ(rnaml(2), "ALA");
  struct {
    int a, n, b1, b2, b3;
  } bonds[] = {
      {1, 2, 2, 3, 0},    // N of the first residue: no carbon before it
      {10, 3, 8, 11, 12},  // N of residue 2 bound to C of residue 1
      {26, 2, 21, 27, 0},  // C of the last residue: no nitrogen after it
  };
  for (auto& b : bonds) {
    SCOPED_TRACE(b.a);
    EXPECT_EQ(nbond(b.a), b.n);
    EXPECT_EQ(ibond(1, b.a), b.b1);
    EXPECT_EQ(ibond(2, b.a), b.b2);
    EXPECT_EQ(ibond(3, b.a), b.b3);
    EXPECT_EQ(ibond(4, b.a), 0);
  }
  // The reset made the current structure for the new molecule.
  EXPECT_EQ(coo.ubound(2), na);
  EXPECT_EQ(dval.lbound(), -6);
  EXPECT_EQ(dval.ubound(), nd);
}

TEST_F(Build, ChainEndAnglesOfOneTwoAndThreeResidues) {
  // An extra angle about CA-O: its third atom is the last own atom, so a last residue drops it.
  ltype t = bbtype("ALA");
  t.ang.push_back({"TAIL", {6, 11, 12, 13}, 0});
  testsupport::library({t});
  struct {
    int n, nd;
    const char* first;  // names of the first residue's angles
  } cases[] = {{1, 3, "PHI CHI1 PSI"}, {2, 8, "PHI CHI1 PSI TAIL"}, {3, 13, "PHI CHI1 PSI TAIL"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.n);
    ASSERT_EQ(run(std::vector<std::string>(c.n, "ALA")), "");
    EXPECT_EQ(nd, c.nd);
    std::string names;
    for (int p = ifird(1); p < ifird(2); ++p) names += (names.empty() ? "" : " ") + dnam(p);
    EXPECT_EQ(names, c.first);
    EXPECT_EQ(ndihat, 13);
  }
}

TEST_F(Build, OverlapRulesWarningsAndErrors) {
  struct {
    std::vector<std::string> seq;
    const char* out;
    int m1, m2, m3;  // atoms standing for the overlap atoms of residue 2
  } cases[] = {
      // Same names as read.
      {{"ALA", "ALA"}, "", 8, 9, 3},
      // Names of the predecessor's own leading overlap atoms.
      {{"ALA", "ALB"},
       "*** WARNING: Differently named overlap atoms for residues \"ALA\" and \"ALB\".\n", 8, 9,
       3},
      // The last three atoms of special element: a residue after a linker.
      {{"LNK", "ALA"},
       "*** WARNING: Differently named overlap atoms for residues \"LNK\" and \"ALA\".\n", 1, 2,
       3},
      // The fixed tail: the last three positions, beyond the last atom an angle moves.
      {{"ALC", "ALB"},
       "*** WARNING: Differently named overlap atoms for residues \"ALC\" and \"ALB\".\n", 8, 9,
       10},
      // The tail is moved by an angle of the predecessor: no rule applies.
      {{"ALD", "ALB"},
       "*** ERROR: Overlap atoms C', O', CA' not found for residue \"ALD\".\n", 0, 0, 0},
      // Own atoms from position 1 build at the start of the chain only.
      {{"ACE", "ALA"},
       "*** WARNING: Differently named overlap atoms for residues \"ACE\" and \"ALA\".\n", 2, 3,
       4},
      {{"ALA", "ACE"},
       "*** WARNING: Differently named overlap atoms for residues \"ALA\" and \"ACE\".\n"
       "*** ERROR: Mismatch between residue ACE2 and its predecessor.\n",
       0, 0, 0},
      // No residue type of that name, or only an entry of another kind, or a broken one.
      {{"ALA", "XYZ"}, "*** ERROR: Illegal residue type \"XYZ\".\n", 0, 0, 0},
      {{"TNS"}, "*** ERROR: Illegal residue type \"TNS\".\n", 0, 0, 0},
      {{"BAD"}, "*** ERROR: Illegal residue type \"BAD\".\n", 0, 0, 0},
      {{}, "*** ERROR: No residues in sequence.\n", 0, 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.seq.empty() ? "" : c.seq.back());
    EXPECT_EQ(run(c.seq), c.out);
    if (c.m1 == 0) {
      EXPECT_TRUE(haverr());
      EXPECT_EQ(na, 0);
      EXPECT_EQ(nd, 0);
      EXPECT_FALSE(anam.allocated());
      continue;
    }
    EXPECT_FALSE(haverr());
    EXPECT_EQ(joffst(1, 2), c.m1);
    EXPECT_EQ(joffst(2, 2), c.m2);
    EXPECT_EQ(joffst(3, 2), c.m3);
  }
}

TEST_F(Build, FailureAfterAMoleculeLeavesNone) {
  ASSERT_EQ(run({"ALA", "ALA"}), "");
  ASSERT_EQ(na, 18);
  run({"ALA", "ALD", "ALB"});
  EXPECT_TRUE(haverr());
  EXPECT_EQ(na, 0);
  EXPECT_EQ(nd, 0);
  EXPECT_FALSE(iar.allocated());
  EXPECT_FALSE(ida.allocated());
  // The sequence itself survives.
  EXPECT_EQ(nr, 3);
  EXPECT_EQ(rnam(2), "ALD");
}

}  // namespace
}  // namespace korva
