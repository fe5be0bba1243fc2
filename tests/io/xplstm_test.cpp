// X-PLOR restraint statements read over a molecule of the standard library: the distance
// limits of d, d-minus and d-plus with the lower limit as a copy of the restraint, OR
// assignments, statements over several lines, the keywords that open statements, the errors
// of the statement syntax, torsion angles shifted to the library definition, ranges that
// restrict nothing, RDC and CSA statements with and without append.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "../support/libdir.h"
#include "base/msg.h"
#include "core/korvadata.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::run;

// Degrees per radian: the angle limits are stored in radians, and the tests multiply by this to
// compare in degrees.
constexpr double degrad = 57.29577951308232;

// Each test starts from the chain ALA 1, VAL 2, ALA 3, ALA 4, writes its statements to f.xplor and
// compares the printed text and the arrays that the read command fills.
class Xplor : public testsupport::libdir {
 protected:
  void SetUp() override {
    libdir::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the sequence would be read on top of a failed setup.
    if (HasFatalFailure()) return;
    seq("ALA 1\nVAL 2\nALA 3\nALA 4\n");
  }
  // Overwrites f.xplor on every call. The options are joined directly to the file name, so they
  // must begin with a blank.
  std::string read(const std::string& text, const std::string& opts = "") {
    std::ofstream("f.xplor") << text;
    return run("read xplor f.xplor" + opts);
  }
  // The distance entries: "bound atom-atom counter peak" joined by "; ".
  static std::string dist() {
    std::string s;
    // Entries come out in stored order, so the expected strings also fix where the lower limits
    // and the OR assignments are placed.
    for (int i = 1; i <= ndco; ++i) {
      // Default stream formatting keeps six significant digits: an upper limit of 4.0 + 1.0 prints
      // as 5, and a lower one of 4.0 - 2.2 as -1.8.
      std::ostringstream o;
      o << dco(i) << " " << anam(idcoa(1, i)) << rnum(iar(idcoa(1, i))) << "-"
        << anam(idcoa(2, i)) << rnum(iar(idcoa(2, i))) << " " << indco(i) << " " << idcpk(i);
      s += (s.empty() ? "" : "; ") + o.str();
    }
    return s;
  }
};

const std::string info = "    XPLOR restraint file \"f.xplor\" read, ";
const std::string err = "*** ERROR: Cannot read line ";
// The indent of the echoed statement below the error line.
const std::string cont = std::string(11, ' ');
const std::string sel12 = "(resid 1 and name HA) (resid 2 and name H)";

TEST_F(Xplor, DistanceLimits) {
  // The three numbers d, d-minus and d-plus give an upper limit d + d-plus and a lower limit d -
  // d-minus, stored with a negative sign. A lower limit of 0 makes no entry (4.0 - 4.0), nor does
  // an upper one of 1000 (10.0 + 990.0). With OR, the first entry carries the bound and the number
  // of assignments, 3, and the others bound 0 and counters -1 and -2. Lower limits follow after
  // all the upper ones and repeat their peak numbers; after {peak 7} the next statement gets 8.
  struct {
    const char* what;
    std::string text, out, dist;
  } cases[] = {
      {"upper and lower", "assign " + sel12 + " 4.0 2.2 1.0\n",
       info + "2 distance restraints.\n", "5 HA1-H2 1 1; -1.8 HA1-H2 1 1"},
      {"upper only", "assign " + sel12 + " 4.0 4.0 1.0\n", info + "1 distance restraint.\n",
       "5 HA1-H2 1 1"},
      {"lower only", "assign " + sel12 + " 10.0 7.0 990.0\n", info + "1 distance restraint.\n",
       "-3 HA1-H2 1 1"},
      {"no limit", "assign " + sel12 + " 10.0 10.0 990.0\n  or " + sel12 + "\n", "", ""},
      {"assignments and their copy",
       "assign " + sel12 + " 4.0 2.2 1.0\n  or (resid 1 and name HA) (resid 3 and name H)\n"
       "  OR (resid 2 and name HA) (resid 3 and name H)\n",
       info + "6 distance restraints.\n",
       "5 HA1-H2 3 1; 0 HA1-H3 -1 2; 0 HA2-H3 -2 3; -1.8 HA1-H2 3 1; 0 HA1-H3 -1 2; "
       "0 HA2-H3 -2 3"},
      {"over two lines, keywords, comments",
       "! restraints\nset echo off end\nnoe\n  class all\n  a (resid 1 and name HA)\n"
       "  ASSI " + sel12 + "\n   4.0 0.5 0.5 {peak 7} ! first\n"
       "  AS (resid 2 and name HA) {HA} (resid 3 and name H) 3.0 3.0 0.0\nend\n",
       info + "3 distance restraints.\n", "4.5 HA1-H2 1 7; 3 HA2-H3 1 8; -3.5 HA1-H2 1 7"},
      {"a dropped statement drops its OR lines",
       "assign " + sel12 + " 4.0 4.0 1.0\nassign (resid 1 and name XX) (resid 2 and name H)"
       " 4.0 4.0 1.0\n or (resid 2 and name HA) (resid 3 and name H)\n",
       info + "1 distance restraint.\n", "5 HA1-H2 1 1"},
      {"open at the end", "assign " + sel12 + " 4.0 4.0 1.0\nassign " + sel12 + " 4.0\n",
       info + "1 distance restraint.\n", "5 HA1-H2 1 1"},
  };
  for (auto& c : cases) {
    // Emptied by hand so that each expected list shows only what its own case stores; a case that
    // stores nothing must give an empty list.
    ndco = 0;
    // With unknown=skip the unresolved atom XX drops its statement silently instead of ending the
    // read with an error.
    EXPECT_EQ(read(c.text, " unknown=skip"), c.out) << c.what;
    EXPECT_FALSE(haverr()) << c.what;
    EXPECT_EQ(dist(), c.dist) << c.what;
  }
}

TEST_F(Xplor, SyntaxErrorsLeaveTheStore) {
  // This one restraint is the state that each failing read below must leave in place.
  read("assign " + sel12 + " 4.0 4.0 1.0\n");
  ASSERT_EQ(ndco, 1);
  // A valid statement ahead of the faulty one: if reading stored restraints before the whole file
  // was accepted, HA2-H3 would show up in the list.
  const std::string good = "assign (resid 2 and name HA) (resid 3 and name H) 3.0 3.0 0.0\n";
  struct {
    std::string text, out;
  } cases[] = {
      {good + "assign (resid 1 and name HA) x (resid 2 and name H) 1 1 1\n",
       err + "2:\n" + cont + "assign (resid 1 and name HA) x (resid 2 and name H) 1 1 1\n"},
      {good + "assign () (resid 2 and name H) 1 1 1\n",
       err + "2:\n" + cont + "assign () (resid 2 and name H) 1 1 1\n"},
      {good + "assign (resid 1 and name HA)) (resid 2 and name H) 1 1 1\n",
       err + "2:\n" + cont + "assign (resid 1 and name HA)) (resid 2 and name H) 1 1 1\n"},
      {"or " + sel12 + "\n", err + "1:\n" + cont + "or " + sel12 + "\n"},
      {good + "assign " + sel12 + " (resid 3 and name H) 1 1 1\n",
       err + "2:\n" + cont + "assign " + sel12 + " (resid 3 and name H) 1 1 1\n"},
      {good + "assign " + sel12 + " 4.0 2,2 1.0\n",
       "*** ERROR: Illegal value \"2,2\".\n" + err + "2:\n" + cont + "assign " + sel12 +
           " 4.0 2,2 1.0\n"},
      {good + "assign (resid 1 and name XX) (resid 2 and name H) 1 1 1\n",
       "*** ERROR: Illegal atom selection \"RESID 1 AND NAME XX\".\n" + err + "2:\n" + cont +
           "assign (resid 1 and name XX) (resid 2 and name H) 1 1 1\n"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(read(c.text), c.out);
    EXPECT_TRUE(haverr());
    EXPECT_EQ(dist(), "5 HA1-H2 1 1");
  }
}

TEST_F(Xplor, TorsionAngles) {
  const std::string phi3 =
      "(resid 2 and name C) (resid 3 and name N) (resid 3 and name CA) (resid 3 and name C)";
  // The limits are -60 - 20 = -80 and -60 + 20 = -40 degrees, expected one turn higher as 280 and
  // 320.
  EXPECT_EQ(read("assign " + phi3 + " 1.0 -60.0 20.0 2\n"), info + "1 angle restraint.\n");
  ASSERT_EQ(naco, 1);
  EXPECT_EQ(dnam(iacod(1)), "PHI");
  EXPECT_EQ(rnum(idr(iacod(1))), "3");
  EXPECT_NEAR(aco(1, 1) * degrad, 280.0, 1e-9);
  EXPECT_NEAR(aco(2, 1) * degrad, 320.0, 1e-9);
  // The 320 here is what the allowed 40 degrees leave of the full circle, so the value is the
  // inverse of half that remainder, 160 degrees in radians.
  EXPECT_NEAR(acowid(1), 2.0 / (320.0 / degrad), 1e-12);
  EXPECT_EQ(iactyp(1), 1);
  EXPECT_EQ(inaco(1), 1);
  EXPECT_EQ(weiaco(1), 1.0);

  // The amide proton stands anti to the carbonyl carbon before it: the same angle, shifted
  // by about 180 degrees.
  const std::string hphi =
      "(resid 3 and name H) (resid 3 and name N) (resid 3 and name CA) (resid 3 and name C)";
  read("assign " + hphi + " 1.0 -60.0 20.0 2\n");
  ASSERT_EQ(naco, 1);
  EXPECT_EQ(dnam(iacod(1)), "PHI");
  // Lower limit plus the half width of 20 gives the centre of the range, brought into 0 to 360
  // degrees.
  const double mid = std::fmod(aco(1, 1) * degrad + 20.0 + 360.0, 360.0);
  // The given centre of -60 is 300 degrees. As mid stays below 360, only a value near 120 passes;
  // the 2 degrees allow for a proton not exactly anti.
  EXPECT_NEAR(std::abs(mid - 300.0), 180.0, 2.0) << mid;

  // A range of 180 degrees or more restricts nothing; a bond that no angle turns.
  EXPECT_EQ(read("assign " + phi3 + " 1.0 -60.0 180.0 2\n"),
            "*** WARNING: Range of 180.0 degrees on line 1 leaves angle PHI   ALA    3 "
            "unrestricted.\n");
  EXPECT_EQ(naco, 1) << "the restraints stay as they were";
  const std::string fixed =
      "(resid 3 and name HA) (resid 3 and name CA) (resid 3 and name CB) (resid 3 and name HB1)";
  // The same statement is dropped with a warning under unknown=warning, and ends the read with an
  // error by default.
  EXPECT_EQ(read("assign " + fixed + " 1 60 10 2\n", " unknown=warning"),
            "*** WARNING: Unknown angle on line 1.\n");
  EXPECT_EQ(read("assign " + fixed + " 1 60 10 2\n"),
            "*** ERROR: Unknown angle on line 1.\n" + err + "1:\n" + cont + "assign " + fixed +
                " 1 60 10 2\n");
  // These four atoms are no bonded chain: HA 1 is not bound to N 2, nor CA 2 to HA 3. The line is
  // rejected without a message about the angle.
  const std::string loose =
      "(resid 1 and name HA) (resid 2 and name N) (resid 2 and name CA) (resid 3 and name HA)";
  EXPECT_EQ(read("assign " + loose + " 1 60 10 2\n"),
            err + "1:\n" + cont + "assign " + loose + " 1 60 10 2\n");
  // Still the one restraint from the amide proton statement; none of the reads since then replaced
  // it.
  EXPECT_EQ(naco, 1);
}

TEST_F(Xplor, CouplingsAndAnisotropies) {
  // The four tensor axes come first. Residue 500 is not in the sequence, yet the statements are
  // accepted, so these selections need not resolve to atoms.
  const std::string axes =
      "(resid 500 and name OO) (resid 500 and name Z) (resid 500 and name X) "
      "(resid 500 and name Y) ";
  // Two atoms after the axes make an RDC, here with value 3.5 and tolerance 0.2.
  const std::string nh2 = axes + "(resid 2 and name N) (resid 2 and name H) 3.5 0.2\n";
  // Three atoms after the axes make a CSA, here with value 10.5 and tolerance 1.0.
  const std::string csa3 =
      axes + "(resid 3 and name C) (resid 3 and name CA) (resid 3 and name O) 10.5 1.0 0.0\n";
  // One file may mix both kinds; each is counted on a line of its own.
  EXPECT_EQ(read("assign " + nh2 + "assign " + csa3),
            info + "1 rdc restraint.\n" + info + "1 csa restraint.\n");
  ASSERT_EQ(nrdc, 1);
  EXPECT_EQ(anam(irdca(1, 1)) + anam(irdca(2, 1)), "NH");
  EXPECT_EQ(rdc(1), 3.5);
  EXPECT_EQ(tolrdc(1), 0.2);
  EXPECT_EQ(irdct(1), 1);
  EXPECT_GT(rdcsca(1), 0.0);
  ASSERT_EQ(ncsa, 1);
  // The stored order differs from the statement, which names C, CA, O.
  EXPECT_EQ(anam(icsaa(1, 1)) + " " + anam(icsaa(2, 1)) + " " + anam(icsaa(3, 1)), "C O CA");
  EXPECT_EQ(csa(1), 10.5);
  EXPECT_EQ(tolcsa(1), 1.0);

  // With append the tensors stay and the restraints follow the old ones.
  nrten = 1;
  // The tensor counts are set by hand, so the reads below show which of them are kept and which
  // are cleared.
  ntensor = 1;
  read("assign " + nh2 + "assign " + csa3, " append");
  EXPECT_EQ(nrdc, 2);
  EXPECT_EQ(ncsa, 2);
  EXPECT_EQ(nrten, 1);
  EXPECT_EQ(ntensor, 1);
  // A file without couplings leaves them; one with them replaces them and their tensors.
  read("assign " + sel12 + " 4.0 4.0 1.0\n");
  EXPECT_EQ(nrdc, 2);
  EXPECT_EQ(nrten, 1);
  read("assign " + nh2);
  EXPECT_EQ(nrdc, 1);
  EXPECT_EQ(nrten, 0);
  // The file held couplings only, so the anisotropies and the count in ntensor stay while nrten is
  // cleared.
  EXPECT_EQ(ncsa, 2);
  EXPECT_EQ(ntensor, 1);

  // A pair whose distance the torsion angles change.
  const std::string far = axes + "(resid 1 and name HA) (resid 3 and name H) 3.5 0.2\n";
  EXPECT_EQ(read("assign " + far, " unknown=warning"),
            "*** WARNING: Atoms HA ALA 1 and H ALA 3 are not rigidly connected.\n");
  // The only coupling of the file was dropped, and the stored one is not replaced by an empty set.
  EXPECT_EQ(nrdc, 1);
}

}  // namespace
}  // namespace korva
