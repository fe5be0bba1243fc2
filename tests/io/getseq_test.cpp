// The sequence file: residue numbers given, provisional and with prefixes and suffixes,
// cis markers, unknown names by mode, duplicate numbers, link records, and the state after
// a failed read; the sequence taken from conformer, DG coordinate and PDB files; the file
// written and read back.
#include "io/getseq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "../support/capture.h"
#include "../support/library.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/printarg.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "io/getlib.h"
#include "molecule/gener.h"
#include "molecule/geom.h"
#include "molecule/iniseq.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::bbtype;
using testsupport::capture;

constexpr int iu = 10;

class Seqfile : public testing::Test {
 protected:
  void SetUp() override {
    msgdata::infos = msgdata::infof = 3;
    msgdata::erflag = false;
    msgdata::icrank = 0;
    printdata::narg = 0;
    testsupport::ltype tns = bbtype("TNS");
    tns.key = "OTHER";
    testsupport::library(
        {bbtype("ALA"), bbtype("GLY"), bbtype("SER"), bbtype("PRO"), bbtype("RADE"), tns});
    testsupport::nomol();
  }
  void TearDown() override {
    units::close(iu);
    msgdata::erflag = false;
  }
  std::string write(const std::string& text, const char* name = "t.seq") {
    std::string path = dir.file(name);
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return path;
  }
  // Reads the text as a sequence file with the unknown mode; returns what was printed.
  std::string read(const std::string& text, int mode = 0) {
    EXPECT_TRUE(units::open(iu, write(text), units::mode::read));
    msgdata::erflag = false;
    capture cap;
    getseq(iu, mode);
    std::string out = cap.stop();
    units::close(iu);
    return out;
  }
  std::string extract(const std::string& text, int form, const char* chains = "*",
                      int mode = 0) {
    EXPECT_TRUE(units::open(iu, write(text, "t.str"), units::mode::read));
    msgdata::erflag = false;
    capture cap;
    extseq(iu, form, chains, mode);
    std::string out = cap.stop();
    units::close(iu);
    return out;
  }
  // The sequence as "name number" items, a cis residue with a leading "c".
  static std::string seq() {
    std::string s;
    for (int r = 1; r <= nr; ++r)
      s += (r > 1 ? ", " : "") + std::string(cis(r) ? "c" : "") + rnam(r) + " " + rnum(r);
    return s;
  }
  testsupport::tempdir dir;
};

TEST_F(Seqfile, NumbersNamesAndMessages) {
  const std::string dup5 = "*** ERROR: Duplicate residue number 5.\n";
  struct {
    const char* text;
    int mode;
    const char* out;  // what the read printed
    const char* seq;  // the sequence afterwards; empty: none
  } cases[] = {
      {"ALA GLY SER\n", 0, "", "ALA 1, GLY 2, SER 3"},
      {"ALA 5 GLY SER\n", 0, "", "ALA 5, GLY 6, SER 7"},
      {"ALA\n5\nGLY\nSER 20\nALA\n", 0, "", "ALA 5, GLY 6, SER 20, ALA 21"},
      {"ALA A12 GLY\n", 0, "", "ALA A12, GLY A13"},
      {"ALA 12B GLY\n", 0, "", "ALA 12B, GLY 13B"},
      {"ALA GLY 10\n", 0, "", "ALA 1, GLY 10"},
      {"ALA :A5 GLY :A6\n", 0, "", "ALA A5, GLY A6"},
      {"ALA -2 GLY GLY +7\n", 0, "", "ALA -2, GLY -1, GLY +7"},
      {"ALA 1234567\n", 0, "", "ALA 123456"},
      // Numbers need not follow each other.
      {"ALA 1\nGLY 5\nSER\n", 0, "", "ALA 1, GLY 5, SER 6"},
      // A second word that is no library name is a number, compared as written.
      {"ala gly\n", 0, "", "ALA gly"},
      {"cPRO ALA cGLY\n", 0, "", "cPRO 1, ALA 2, cGLY 3"},
      // Comments, tabs, blank lines and long words.
      {"# seq\n\nALA\t12 # twelve\n  GLY   SERINEANDMORELETTERS\n", 0, "",
       "ALA 12, GLY SERINE"},
      {"ALA 5 GLY 5\n", 0, "*** ERROR: Duplicate residue number 5.\n"
                           "*** ERROR: Cannot read line 1:\n"
                           "           ALA 5 GLY 5\n", ""},
      // A provisional number is tested too, once the residue is complete.
      {"ALA 5 GLY 4 SER\n", 0, "*** ERROR: Duplicate residue number 5.\n"
                               "*** ERROR: Cannot read line 1:\n"
                               "           ALA 5 GLY 4 SER\n", ""},
      {"ALA 2\nGLY 1\nSER\nALA 9\n", 0, "*** ERROR: Duplicate residue number 2.\n"
                                        "*** ERROR: Cannot read line 3:\n"
                                        "           SER\n", ""},
      // A provisional number replaced before the residue is complete is no duplicate.
      {"ALA 6 GLY 5 SER 10\n", 0, "", "ALA 6, GLY 5, SER 10"},
      {"cpro\n", 0, "*** ERROR: Illegal residue name \"CPRO\".\n"
                    "*** ERROR: Cannot read line 1:\n"
                    "           cpro\n", ""},
      {"ALA TNS\n", 0, "*** ERROR: Illegal residue name \"TNS\".\n"
                       "*** ERROR: Cannot read line 1:\n"
                       "           ALA TNS\n", ""},
      // Unknown names left out with a warning or silently; their numbers go with them.
      {"ALA 1\nXYZ 2\nGLY\n", 1, "*** WARNING: Illegal residue name \"XYZ\".\n",
       "ALA 1, GLY 2"},
      {"XYZ 7\nALA 1\nXYZ 2\nGLY\n", 2, "", "ALA 1, GLY 2"},
      {"5 ALA\n", 0, "*** ERROR: Cannot read line 1:\n           5 ALA\n", ""},
      {"ALA link\n", 0, "*** ERROR: Cannot read line 1:\n           ALA link\n", ""},
      {"", 0, "*** ERROR: No residues in sequence.\n", ""},
      {"# nothing\n", 1, "*** ERROR: No residues in sequence.\n", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read(c.text, c.mode), c.out);
    EXPECT_EQ(seq(), c.seq);
    EXPECT_EQ(haverr(), *c.seq == '\0');
    if (*c.seq) {
      EXPECT_EQ(rnam.size(), nr);
      EXPECT_GT(na, 0);
    } else {
      EXPECT_EQ(nr, 0);
      EXPECT_FALSE(rnam.allocated());
      EXPECT_EQ(na, 0);
    }
  }
}

TEST_F(Seqfile, LinkRecords) {
  ASSERT_EQ(read("ALA 1\nGLY 2\nSER 3\n\nlink CB 1 CB 3\nlink O 2 N 1\n"), "");
  ASSERT_EQ(nr, 3);
  ASSERT_EQ(nlink, 2);
  EXPECT_EQ(nlink0, 2);
  EXPECT_EQ(ialink(1, 1), 4);   // CB of residue 1
  EXPECT_EQ(ialink(2, 1), 22);  // CB of residue 3
  EXPECT_EQ(ialink(1, 2), 18);
  EXPECT_EQ(ialink(2, 2), 1);

  struct {
    const char* text;
    const char* out;
  } bad[] = {
      {"ALA 1\nlink CB 1 CB\n", "*** ERROR: Cannot read line 2:\n           link CB 1 CB\n"},
      {"ALA 1\nlink CB 1 CX 1\n", "*** ERROR: Cannot read line 2:\n           link CB 1 CX 1\n"},
      {"ALA 1\nlink CB 1 CB 2\n", "*** ERROR: Cannot read line 2:\n           link CB 1 CB 2\n"},
      // No residue after a link line.
      {"ALA 1\nGLY 2\nlink CB 1 CB 2\nSER 3\n",
       "*** ERROR: Cannot read line 4:\n           SER 3\n"},
      {"ALA 1\nlink CB 1 CB 1\n2\n", "*** ERROR: Cannot read line 3:\n           2\n"},
      {"link CB 1 CB 1\n", "*** ERROR: No residues in sequence.\n"},
  };
  for (auto& c : bad) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read(c.text), c.out);
    EXPECT_EQ(nr, 0);
    EXPECT_EQ(nlink, 0);
    EXPECT_EQ(na, 0);
  }
}

TEST_F(Seqfile, WrittenAndReadBack) {
  ASSERT_EQ(read("ALA A12\ncPRO\nGLY 20B\nSER 12345\n\nlink CB A12 CB 12345\n"), "");
  std::string path = dir.file("o.seq");
  ASSERT_TRUE(units::open(iu + 1, path, units::mode::write));
  putseq(iu + 1, false);
  units::close(iu + 1);
  EXPECT_EQ(testsupport::slurp(path),
            "ALA    A12\ncPRO   A13\nGLY    20B\nSER  12345\n\nlink CB A12 CB 12345\n");
  std::string before = seq();
  int l1 = ialink(1, 1), l2 = ialink(2, 1);
  ASSERT_TRUE(units::open(iu, path, units::mode::read));
  getseq(iu, 0);
  EXPECT_FALSE(haverr());
  EXPECT_EQ(seq(), before);
  ASSERT_EQ(nlink, 1);
  EXPECT_EQ(ialink(1, 1), l1);
  EXPECT_EQ(ialink(2, 1), l2);

  ASSERT_TRUE(units::open(iu + 1, path, units::mode::write));
  putseq(iu + 1, true);
  units::close(iu + 1);
  EXPECT_EQ(testsupport::slurp(path), "ALA    A12\nPRO    A13\nGLY    20B\nSER  12345\n");
}

TEST_F(Seqfile, FromConformerAndCoordinateFiles) {
  struct {
    const char* text;
    int form;
    const char* chains;
    int mode;
    const char* out;
    const char* seq;
  } cases[] = {
      // Conformers: residue lines, continuation lines, the next conformer's header.
      {"# f = 1.0\n 1 ALA  PHI -60.0 PSI 150.0\n      CHI1 60.0\n 2 GLY PHI 80.0 # a comment\n"
       "A3 SER\n# f = 2.0\n 1 ALA PHI 10.0\n",
       0, "*", 0, "", "ALA 1, GLY 2, SER A3"},
      {" 1 ALA\n 2 GLY\n", 0, "*", 0, "", "ALA 1, GLY 2"},
      // DG coordinates: three header lines, then atoms; residue 1 again begins structure 2.
      {"h\nh\nh\n1 N 1 ALA 0.0 0.0 0.0\n2 CA 1 ALA 1.0 0.0 0.0\n3 N 2 GLY 2.0 0.0 0.0\n"
       "4 N 1 ALA 0.0 0.0 0.0\n5 N 3 SER 0.0 0.0 0.0\n",
       1, "*", 0, "", "ALA 1, GLY 2"},
      // PDB: chain letters, the chain A removed when every residue has it.
      {"ATOM      1  N   ALA A   1      0.0 0.0 0.0\nATOM      2  CA  ALA A   1\n"
       "HETATM    3  O   HOH A   2\nATOM      4  N   GLY A   2\nATOM      5  N   SER     3\n"
       "ENDMDL\nATOM      6  N   PRO A   4\n",
       2, "*", 0, "", "ALA 1, GLY 2, SER 3"},
      {"ATOM      1  N   ALA A   1\nATOM      2  N   GLY B   1\nATOM      3  N   SER B   2\n",
       3, "*", 0, "", "ALA A1, GLY B1, SER B2"},
      {"ATOM      1  N   ALA A   1\nATOM      2  N   GLY B   1\nATOM      3  N   SER A   2\n",
       3, "first", 0, "", "ALA 1"},
      {"ATOM      1  N   ALA A   1\nATOM      2  N   GLY B   1\nATOM      3  N   SER B   2\n",
       3, "B", 0, "", "GLY B1, SER B2"},
      {"ATOM      1  N   ALA a   1\nATOM      2  N   GLY A   2\n", 3, "all", 0, "", "GLY 2"},
      // A second model without MODEL records begins with the first residue again.
      {"ATOM      1  N   ALA A   1\nATOM      2  N   GLY A   2\nATOM      3  N   ALA A   1\n"
       "ATOM      4  N   SER A   3\n",
       3, "*", 0, "", "ALA 1, GLY 2"},
      // Four-letter names from columns 18 to 21; unknown names by mode.
      {"ATOM      1  N   RADEA   1\n", 3, "*", 0, "", "RADE 1"},
      {"ATOM      1  N   ALA A   1\nATOM      2  N   HOH A   2\nATOM      3  O   HOH A   2\n"
       "ATOM      4  N   GLY A   3\n",
       3, "*", 1,
       "*** WARNING: Illegal residue name \"HOH\".\n*** WARNING: Illegal residue name \"HOH\".\n",
       "ALA 1, GLY 3"},
      {"ATOM      1  N   ALA A   1\nATOM      2  N   HOH A   2\n", 3, "*", 0,
       "*** ERROR: Illegal residue name \"HOH\".\n*** ERROR: Cannot read line 2:\n"
       "           ATOM      2  N   HOH A   2\n",
       ""},
      {"ATOM      1  N   ALA A   1\nATOM      2  N   GLY A  2x\n", 3, "*", 0,
       "*** ERROR: Cannot read line 2:\n           ATOM      2  N   GLY A  2x\n", ""},
      {"REMARK nothing\n", 3, "*", 0, "*** ERROR: No residues in sequence.\n", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(extract(c.text, c.form, c.chains, c.mode), c.out);
    EXPECT_EQ(seq(), c.seq);
    EXPECT_EQ(haverr(), *c.seq == '\0');
    EXPECT_EQ(nlink, 0);
    for (int r = 1; r <= nr; ++r) EXPECT_FALSE(cis(r));
  }
}

// The standard residue library of the data directory.
class Stdseq : public Seqfile {
 protected:
  void SetUp() override {
    Seqfile::SetUp();
    naa = nattyp = maxdih = maxat = 0;
    spectradata::nspec = 0;
    ASSERT_TRUE(units::open(iu, KORVA_SOURCE_DIR "/data/lib/standard.lib", units::mode::read));
    capture cap;
    getlib(iu, 0);
    cap.stop();
    units::close(iu);
    ASSERT_FALSE(haverr());
  }
};

TEST_F(Stdseq, TwentyAminoAcidsNumbered) {
  EXPECT_EQ(read("ALA A10 ARG ASN ASP CYS GLN GLU GLY HIS ILE\n"
                 "LEU 30 LYS MET PHE PRO SER THR TRP TYR VAL\n"),
            "");
  ASSERT_EQ(nr, 20);
  EXPECT_EQ(seq(),
            "ALA A10, ARG A11, ASN A12, ASP A13, CYS A14, GLN A15, GLU A16, GLY A17, "
            "HIS A18, ILE A19, LEU 30, LYS 31, MET 32, PHE 33, PRO 34, SER 35, THR 36, "
            "TRP 37, TYR 38, VAL 39");
}

// Ubiquitin (the sequence of PDB entry 1D3Z) with its terminal residue types.
constexpr const char* ubiquitin =
    "METN GLN ILE PHE VAL LYS THR LEU THR GLY LYS THR ILE\n"
    "THR LEU GLU VAL GLU PRO SER ASP THR ILE GLU ASN VAL\n"
    "LYS ALA LYS ILE GLN ASP LYS GLU GLY ILE PRO PRO ASP\n"
    "GLN GLN ARG LEU ILE PHE ALA GLY LYS GLN LEU GLU ASP\n"
    "GLY ARG THR LEU SER ASP TYR ASN ILE GLN LYS GLU SER\n"
    "THR LEU HIS LEU VAL LEU ARG LEU ARG GLY GLYC\n";

// Distance and angle of library positions of residue type k.
double libdis(int p, int q, int k) {
  double s = 0.0;
  for (int c = 1; c <= 3; ++c) {
    double x = coord(c, p, k) - coord(c, q, k);
    s += x * x;
  }
  return std::sqrt(s);
}
double libang(int p, int b, int q, int k) {
  double u[3], v[3], uv = 0.0, uu = 0.0, vv = 0.0;
  for (int c = 0; c < 3; ++c) {
    u[c] = coord(c + 1, p, k) - coord(c + 1, b, k);
    v[c] = coord(c + 1, q, k) - coord(c + 1, b, k);
    uv += u[c] * v[c];
    uu += u[c] * u[c];
    vv += v[c] * v[c];
  }
  return std::acos(uv / std::sqrt(uu * vv));
}

TEST_F(Stdseq, UbiquitinBondLengthsAndAnglesAreTheLibrarys) {
  ASSERT_EQ(read(ubiquitin), "");
  ASSERT_EQ(nr, 76);
  iniseq();
  ASSERT_FALSE(haverr());
  // The angles measured over their atoms are those the coordinates were made from.
  const double twopi = 2 * 3.141592653589793;
  for (int d = 1; d <= nd; ++d)
    EXPECT_NEAR(std::remainder(calang(d, 0) - dval(d), twopi), 0.0, 5e-4) << dnam(d) << idr(d);
  // In the conformation of the library the built chain has the library's bonds and bond
  // angles everywhere, across the peptide bonds and around the rings too.
  for (int d = 1; d <= ndfree; ++d) dval(d) = dval0(d);
  gener();
  int nbonds = 0, nangs = 0;
  double dmax = 0.0, amax = 0.0;
  for (int r = 1; r <= nr; ++r) {
    int k = irlib(r);
    for (int p = ifirat(k); p <= lasat(k); ++p) {
      int a = joffst(p, r);
      for (int i = 1; i <= 4; ++i) {
        int ci = icon(i, p, k), b = ci >= 1 ? joffst(ci, r) : 0;
        if (b < 1 || b > na) continue;
        ++nbonds;
        dmax = std::max(dmax, std::abs(cdist(a, b, 0) - libdis(p, ci, k)));
        for (int j = i + 1; j <= 4; ++j) {
          int cj = icon(j, p, k), c = cj >= 1 ? joffst(cj, r) : 0;
          if (c < 1 || c > na) continue;
          ++nangs;
          amax = std::max(amax, std::abs(bang(b, a, c, 0) - libang(ci, p, cj, k)));
        }
      }
    }
  }
  EXPECT_GT(nbonds, 2 * 1200);
  EXPECT_GT(nangs, 1200);
  // Library coordinates carry four decimals (Angstrom; radians for the angles).
  EXPECT_LT(dmax, 5e-4);
  EXPECT_LT(amax, 5e-4);
}

// A disulfide link record: the two sulfurs become each other's partners and carry label 1 in
// layer 1, their carbons -1. The sulfur of the free cysteine carries its hydrogen, so it is
// no free thiol of one partner: every other atom keeps its own label.
TEST_F(Stdseq, DisulfideJoinsTheSulfursInLayerOne) {
  ASSERT_EQ(read("ALA CYSS ALA GLY CYSS CYS\nlink SG 2 SG 5\n"), "");
  iniseq();
  ASSERT_FALSE(haverr());
  const int s2 = iatom("SG", 2, 0), s5 = iatom("SG", 5, 0), s6 = iatom("SG", 6, 0);
  const int c2 = iatom("CB", 2, 0), c5 = iatom("CB", 5, 0);
  ASSERT_EQ(nlink, 1);
  ASSERT_EQ(malik, 1);
  EXPECT_EQ(nbond(s2), 2);
  EXPECT_EQ(ibond(1, s2), c2);
  EXPECT_EQ(ibond(2, s2), s5);
  EXPECT_EQ(nbond(s5), 2);
  EXPECT_EQ(ibond(1, s5), s2);
  EXPECT_EQ(ibond(2, s5), c5);
  EXPECT_EQ(isbond(1, s2), 1);
  EXPECT_EQ(isbond(1, s5), 1);
  EXPECT_EQ(icntct(1, s2), 1);
  EXPECT_EQ(icntct(1, c2), -1);
  EXPECT_EQ(icntct(1, c5), -1);
  EXPECT_EQ(nbond(s6), 2);
  EXPECT_EQ(nalik(s6), 0);
  for (int a = 1; a <= na; ++a)
    if (a != s2 && a != s5) EXPECT_EQ(isbond(1, a), ownlab + a) << a;
}

// A link that would give CA of residue 2 a fifth partner: the set-up fails and no sequence
// remains.
TEST_F(Stdseq, FifthPartnerLeavesNoSequence) {
  ASSERT_EQ(read("ALA CYSS ALA GLY CYSS ALA\nlink CA 2 SG 5\n"), "");
  ASSERT_EQ(nbond(iatom("CA", 2, 0)), 4);
  capture cap;
  iniseq();
  EXPECT_EQ(cap.stop(), "*** ERROR: Too many connectivities for CA\n");
  EXPECT_TRUE(haverr());
  EXPECT_EQ(nr, 0);
  EXPECT_EQ(na, 0);
  EXPECT_EQ(nlink, 0);
}

}  // namespace
}  // namespace korva
