// Secondary structure from backbone hydrogen bonds, on polyalanines of the standard library:
// a helix built from its torsion angles, and strands whose backbone atoms are placed by hand
// on a flat grid, so that every hydrogen bond of a case is one the case intends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/bbgrid.h"
#include "../support/capture.h"
#include "../support/selmol.h"
#include "analysis/dssp.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "io/getlib.h"
#include "io/getseq.h"
#include "molecule/gener.h"
#include "molecule/iniseq.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::at;
using testsupport::capture;

class Dssp : public testsupport::BackboneGrid {
 protected:
  struct result {
    std::string sheet, bridges, chir, summary, turns, out;
  };
  static result run(int minimum, int mode) {
    result r;
    capture cap;
    dssp(minimum, mode, r.sheet, r.bridges, r.chir, r.summary, r.turns);
    r.out = cap.stop();
    return r;
  }
  // The report line with the given label, without its indentation ("" when absent).
  static std::string line(const std::string& out, const std::string& label) {
    for (std::size_t p = 0; p < out.size();) {
      std::size_t e = out.find('\n', p);
      std::string l = out.substr(p, e - p);
      if (l.rfind("    " + label.substr(0, label.find_last_not_of(' ') + 1), 0) == 0)
        return l.substr(4);
      p = e == std::string::npos ? out.size() : e + 1;
    }
    return "";
  }
};

// The energy rule on one donor and one acceptor, N-H...O=C on a line with d = r(O,H):
// E = 27.888 (1/(d+1) + 1/(d+1.23) - 1/d - 1/(d+2.23)) is -2.61 at 2.0 A, -0.54 at 4.0 A
// and -0.48 at 4.2 A; residues next to each other never bond.
TEST_F(Dssp, EnergyRule) {
  peptide(4);
  struct {
    int acc, don;
    double d;
    bool bond;
  } cases[] = {{1, 3, 2.0, true}, {1, 3, 4.0, true}, {1, 3, 4.2, false}, {3, 1, 2.0, true},
               {2, 3, 2.0, false}, {3, 2, 2.0, false}, {1, 4, 2.0, true}};
  for (auto& c : cases) {
    for (int r = 1; r <= nr; ++r) park(r, 1);
    put(at("N", c.don), 1, 0.0, 0.0, 0.0);
    put(at("H", c.don), 1, 1.0, 0.0, 0.0);
    put(at("O", c.acc), 1, 1.0 + c.d, 0.0, 0.0);
    put(at("C", c.acc), 1, 2.23 + c.d, 0.0, 0.0);
    EXPECT_EQ(kshb(at("C", c.acc), at("N", c.don), 1), c.bond)
        << c.acc << " -> " << c.don << " at " << c.d;
  }
  EXPECT_FALSE(kshb(0, at("N", 3), 1));
  EXPECT_FALSE(kshb(at("C", 1), -1, 1));
}

// A bond present in 3 of 10 selected structures holds for minimum 3, not for 4; a structure
// where the hydrogen has no coordinates does not count for it.
TEST_F(Dssp, MinimumCountOverTheSelection) {
  peptide(4, 10, 10);
  const int c = at("C", 1), o = at("O", 1), n = at("N", 4), h = at("H", 4);
  for (int s = 1; s <= 10; ++s) {
    for (int r = 1; r <= nr; ++r) park(r, s);
    const double d = s <= 3 ? 2.0 : 4.5;
    put(n, s, 0.0, 0.0, 0.0);
    put(h, s, 1.0, 0.0, 0.0);
    put(o, s, 1.0 + d, 0.0, 0.0);
    put(c, s, 2.23 + d, 0.0, 0.0);
  }
  EXPECT_TRUE(kshb(c, n, 1));
  EXPECT_TRUE(kshb(c, n, 3));
  EXPECT_FALSE(kshb(c, n, 4));
  // Two atoms without coordinates lie on one another; that is no bond.
  put(h, 2, undefx, undefx, undefx);
  put(o, 2, undefx, undefx, undefx);
  EXPECT_FALSE(kshb(c, n, 3));
  EXPECT_TRUE(kshb(c, n, 2));
}

// Twelve residues at PHI -57 and PSI -47: every C=O bonds the N-H four residues on, so the
// 4-turns start at 1..8, two consecutive starts make residues 2..11 helix; the CA trace
// turns right-handed and bends by more than 70 degrees at every residue.
TEST_F(Dssp, AlphaHelix) {
  peptide(12);
  angles(-57.0, -47.0, 1);
  auto r = run(1, dsspmode::classic);
  EXPECT_EQ(line(r.out, "4-turn   : "), "4-turn   : >>>>XXXX<<<<");
  EXPECT_EQ(line(r.out, "Summary  : "), "Summary  :  HHHHHHHHHH");
  EXPECT_EQ(line(r.out, "Chirality: "), "Chirality:  +++++++++");
  EXPECT_EQ(line(r.out, "Bend     : "), "Bend     :   SSSSSSSS");
  EXPECT_EQ(line(r.out, "Sequence : "), "Sequence : AAAAAAAAAAAA");
  EXPECT_NE(r.out.find("\n               1   5     12\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;
  EXPECT_EQ(r.summary, " HHHHHHHHHH ");
  EXPECT_EQ(r.turns.substr(12, 12), ">>>>XXXX<<<<");

  // The three-state style prints the compact line alone.
  r = run(1, dsspmode::psipred);
  EXPECT_EQ(r.out, "    CHHHHHHHHHHC\n");
  EXPECT_EQ(r.summary, "CHHHHHHHHHHC");
  // The silent style prints nothing and gives the results.
  r = run(1, dsspmode::silent);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.summary, " HHHHHHHHHH ");
  EXPECT_EQ(r.chir, " +++++++++  ");
}

// A hairpin: strands 1-5 and 8-12 antiparallel, residue 1 across 12; 1, 3 and 5 bond both
// ways to 12, 10 and 8, the pairs between them are bridged by their neighbours' bonds. The
// bond of 5 to 8 is a 3-turn. An isolated pair 14/20 forms a second sheet.
TEST_F(Dssp, HairpinAndIsolatedBridge) {
  peptide(20);
  for (int r = 1; r <= nr; ++r) park(r, 1);
  strand(1, 5, 1, 0.0, 0.0, 0.0, 1, 1);
  strand(8, 12, 1, 4 * rise, dy, 0.0, -1, -1);
  grid(14, 1, 60.0, 0.0, 0.0, 1, 1);
  grid(20, 1, 60.0, dy, 0.0, -1, -1);
  auto r = run(1, dsspmode::classic);
  EXPECT_EQ(line(r.out, "Sheet    : "), "Sheet    : AAAAA  AAAAA B     B");
  EXPECT_EQ(line(r.out, "Bridge1  : "), "Bridge1  : AAAAA  AAAAA B     B");
  EXPECT_EQ(line(r.out, "3-turn   : "), "3-turn   :     >33<");
  EXPECT_EQ(line(r.out, "Summary  : ").substr(11, 12), "EEEEETTEEEEE");
  EXPECT_EQ(r.summary[13], 'B');
  EXPECT_EQ(r.summary[19], 'B');

  // The simple style: strand residues "B", isolated bridges "b", blank lines left out.
  r = run(1, dsspmode::simple);
  EXPECT_EQ(r.out,
            "    Sheet    : AAAAA  AAAAA B     B\n"
            "    Bridge1  : AAAAA  AAAAA B     B\n"
            "    3-turn   :     >33<\n"
            "    Summary  : BBBBB  BBBBB b     b\n"
            "    Sequence : AAAAAAAAAAAAAAAAAAAA\n"
            "               1   5   10   15   20\n");
  r = run(1, dsspmode::psipred);
  EXPECT_EQ(r.out, "    EEEEECCEEEEECECCCCCE\n");
}

// Ladders 1-3/17-19 and 5-7/10-12 with one extra residue (4) on the first strand and four
// (13-16) on the second are one ladder over a bulge: "-" marks the bulge in the bridge line
// except in the classic style, and all of it is strand.
TEST_F(Dssp, BulgeJoinsLadders) {
  peptide(19);
  for (int r = 1; r <= nr; ++r) park(r, 1);
  // The ladders lie one residue place apart on the grid.
  strand(1, 3, 1, -rise, 0.0, 0.0, 1, 1);
  strand(5, 7, 1, 3 * rise, 0.0, 0.0, 1, 1);
  strand(10, 12, 1, 5 * rise, dy, 0.0, -1, -1);
  strand(17, 19, 1, rise, dy, 0.0, -1, -1);
  auto r = run(1, dsspmode::normal);
  EXPECT_EQ(line(r.out, "Sheet    : "), "Sheet    : AAAAAAA  AAAAAAAAAA");
  EXPECT_EQ(line(r.out, "Bridge1  : "), "Bridge1  : AAA-AAA  AAA----AAA");
  EXPECT_EQ(line(r.out, "Bridge2  : "), "Bridge2  :");
  EXPECT_EQ(line(r.out, "Summary  : "), "Summary  : EEEEEEEttEEEEEEEEEE");
  EXPECT_EQ(line(r.out, "5-turn   : "), "5-turn   :");
  r = run(1, dsspmode::classic);
  EXPECT_EQ(line(r.out, "Bridge1  : "), "Bridge1  : AAAAAAA  AAAAAAAAAA");
  EXPECT_EQ(line(r.out, "Summary  : "), "Summary  : EEEEEEETTEEEEEEEEEE");
}

// The middle strand 1-5 faces two strands above it (8-12 and 15-19, apart in depth) and
// one below (22-26): residues 2, 3 and 4 find three bridges, and the third, the one to the
// strand below, is dropped with a warning.
TEST_F(Dssp, ThirdBridgeDropped) {
  peptide(26);
  for (int r = 1; r <= nr; ++r) park(r, 1);
  strand(1, 5, 1, 0.0, 0.0, 0.0, 1, 1);
  strand(8, 12, 1, 4 * rise, dy, 2.2, -1, -1);
  strand(15, 19, 1, 4 * rise, dy, -2.2, -1, -1);
  strand(22, 26, 1, 4 * rise, -dy, 0.0, -1, -1);
  auto r = run(1, dsspmode::classic);
  const std::string warn = "*** WARNING: More than two bridges for ALA   ";
  EXPECT_EQ(r.out.substr(0, 3 * (warn.size() + 3)),
            warn + "2.\n" + warn + "3.\n" + warn + "4.\n");
  EXPECT_EQ(line(r.out, "Sheet    : "), "Sheet    : AAAAA  AAAAA  AAAAA");
  EXPECT_EQ(line(r.out, "Bridge1  : "), "Bridge1  : AAAAA  AAAAA  BBBBB");
  EXPECT_EQ(line(r.out, "Bridge2  : "), "Bridge2  : BBBBB");
}

// The C=O of residue 1 accepts from the N-H of 4 and of 5 (2.9 A away, 30 degrees either
// side of its axis): a 3-turn and a 4-turn from 1, so residues 2 to 4 are in a turn.
TEST_F(Dssp, TurnsOfTwoLengths) {
  peptide(6);
  for (int r = 1; r <= nr; ++r) park(r, 1);
  put(at("C", 1), 1, -1.23, 0.0, 0.0);
  put(at("O", 1), 1, 0.0, 0.0, 0.0);
  const double c = std::cos(30.0 * deg), s = std::sin(30.0 * deg);
  for (int r : {4, 5}) {
    const double y = r == 4 ? s : -s;
    put(at("N", r), 1, 2.9 * c, 2.9 * y, 0.0);
    put(at("H", r), 1, 1.9 * c, 1.9 * y, 0.0);
  }
  auto r = run(1, dsspmode::normal);
  EXPECT_EQ(line(r.out, "3-turn   : "), "3-turn   : >33<");
  EXPECT_EQ(line(r.out, "4-turn   : "), "4-turn   : >444<");
  EXPECT_EQ(line(r.out, "5-turn   : "), "5-turn   :");
  EXPECT_EQ(line(r.out, "Summary  : "), "Summary  :  ttt");
  r = run(1, dsspmode::classic);
  EXPECT_EQ(line(r.out, "Summary  : "), "Summary  :  TTT");
  EXPECT_EQ(r.turns, ">33<  >444<       ");
  // Turns are no code of the simple style.
  r = run(1, dsspmode::simple);
  EXPECT_EQ(line(r.out, "Summary  : "), "Summary  :");
}

// The sequence line shows the amino-acid residues and, as ".", up to three others after
// each: the C-terminal type (its C carries two oxygens) and the linkers. The ruler numbers
// the first residue of each run of amino acids; the last ones would touch their neighbours.
TEST_F(Dssp, SequenceLineAndRuler) {
  peptide({"ALA", "ALA", "ALAC", "LL", "LL", "LL", "LL", "LL", "ALAN", "ALA"}, 1, 1, false);
  auto r = run(1, dsspmode::simple);
  EXPECT_EQ(line(r.out, "Sequence : "), "Sequence : AA...AA");
  EXPECT_NE(r.out.find("\n               1    9\n"), std::string::npos) << r.out;
}

// No selected structure is an error; backbone atoms without coordinates in the current
// structure are reported and not used.
TEST_F(Dssp, FailuresAndMissingCoordinates) {
  peptide(12);
  angles(-57.0, -47.0, 1);
  nsstr = 0;
  auto r = run(1, dsspmode::classic);
  EXPECT_EQ(r.out, "*** ERROR: No structures selected.\n");
  EXPECT_TRUE(haverr());
  clrerr();
  nsstr = 1;
  put(at("O", 6), 0, undefx, undefx, undefx);
  put(at("N", 10), 0, undefx, undefx, undefx);
  r = run(1, dsspmode::classic);
  const std::string warns =
      "*** WARNING: Missing coordinates for O ALA 6.\n"
      "*** WARNING: Missing coordinates for N ALA 10.\n";
  EXPECT_EQ(r.out.substr(0, warns.size()), warns);
  // C=O of 6 and N-H of 10 gone, and with them the one 4-turn at 6, from 6 to 10.
  EXPECT_EQ(line(r.out, "4-turn   : "), "4-turn   : >>>>X<XX<4<<");
  // The three-state style does not test coordinates.
  r = run(1, dsspmode::psipred);
  EXPECT_EQ(r.out.find("WARNING"), std::string::npos);
}

TEST(Translate, FirstOccurrenceAndCarry) {
  std::string t = " tTqH";
  translt_psi(" tTHE", "CCCHE", 1, t, 5);
  EXPECT_EQ(t, "CCCCH");  // q, not in the table, takes T's position
  t = "q";
  translt_psi("ab", "xy", 2, t, 1);
  EXPECT_EQ(t, "y");
}

}  // namespace
}  // namespace korva
