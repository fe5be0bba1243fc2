// The coordinate reader with the standard library on a small peptide: PDB and DG files
// written by the system read back to their extra digits or to three decimals, structures
// found without MODEL records, chain selections, the flexibility test, missing atoms and
// undefined free angles reported once per file, target values from header lines.
#include "io/getcor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "io/read.h"
#include "io/register.h"
#include "io/write.h"
#include "lang/params.h"
#include "molecule/gener.h"

namespace korva {
namespace {

using testsupport::run;

using namespace korvadata;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

void save(const std::string& file, const std::vector<std::string>& ls) {
  std::ofstream f(file);
  for (auto& l : ls) f << l << '\n';
}

class GetCor : public testing::Test {
 protected:
  static void SetUpTestSuite() { regio(); }
  void SetUp() override {
    msgdata::infos = 3;
    msgdata::erflag = false;
    cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    std::ofstream("pep.seq") << "ALAN LEU PHE SER GLYC\n";
    ASSERT_EQ(run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR"),
              std::string::npos);
    ASSERT_EQ(run("read seq pep"), "    Sequence file \"pep.seq\" read, 5 residues.\n");
    ipseud = 0;
  }
  void TearDown() override {
    std::filesystem::current_path(cwd);
    msgdata::erflag = false;
  }
  // Free torsion angles at random and their coordinates, as a new current structure.
  static void shape(unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-3.1, 3.1);
    for (int d = 1; d <= ndfree; ++d) dval(d) = u(g);
    i0styp = 1;
    gener();
  }
  // The positions of the real atoms (pseudo atoms are placed at the mean of their members
  // as they are read).
  static std::vector<double> xyz() {
    std::vector<double> v;
    for (int a = 1; a <= na; ++a)
      for (int x = 1; x <= 3; ++x)
        if (iael(a) > 0) v.push_back(coo(x, a));
    return v;
  }
  static double maxdev(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) d = std::fmax(d, std::fabs(a[i] - b[i]));
    return d;
  }
  testsupport::tempdir dir;
  std::filesystem::path cwd;
};

TEST_F(GetCor, PdbFileReadBackToItsExtraDigits) {
  shape(1);
  const auto c = xyz();
  EXPECT_EQ(run("write pdb x"), "    PDB coordinate file \"x.pdb\" written.\n");
  struct {
    const char* stmt;
    double within;  // the largest deviation of a coordinate as read
    double beyond;  // ... and one it must exceed, showing what the extra digits carry
  } cases[] = {
      {"read pdb x rigid", 0.000051, 0.0},
      {"read pdb x rigid bfactor", 0.00051, 0.00006},
  };
  for (auto& k : cases) {
    EXPECT_EQ(run(k.stmt), "    PDB coordinate file \"x.pdb\" read, 1 rigid conformer.\n");
    const double d = maxdev(xyz(), c);
    EXPECT_LT(d, k.within) << k.stmt;
    EXPECT_GT(d, k.beyond) << k.stmt;
  }
  // Without the REMARK 99 line the B-factor columns are not read.
  auto l = lines(testsupport::slurp("x.pdb"));
  l.erase(l.begin() + 2);
  ASSERT_EQ(l[2].substr(0, 4), "ATOM");
  save("y.pdb", l);
  run("read pdb y rigid");
  EXPECT_GT(maxdev(xyz(), c), 0.00006);
  EXPECT_LT(maxdev(xyz(), c), 0.00051);
  // Read as it comes, the structure agrees with the library: it is flexible.
  EXPECT_EQ(run("read pdb x"), "    PDB coordinate file \"x.pdb\" read, 1 flexible conformer.\n");
  EXPECT_LT(maxdev(xyz(), c), 0.001);
  EXPECT_EQ(i0styp, 1);
}

TEST_F(GetCor, StructuresWithoutModelRecordsAndTheirTargetValues) {
  for (int s = 1; s <= 3; ++s) {
    shape(10 + s);
    copstr(0, s);
    target(s) = s;
  }
  nsstr = 3;
  ialo(isstr, 3, 0);
  for (int s = 1; s <= 3; ++s) isstr(s) = s;
  run("write pdb b all");
  std::vector<std::string> l;
  for (auto& x : lines(testsupport::slurp("b.pdb")))
    if (x.rfind("MODEL", 0) != 0 && x.rfind("ENDMDL", 0) != 0) l.push_back(x);
  l.insert(l.begin() + 1, "REMARK Structure 3, f = 12.5");
  l.insert(l.begin() + 1, "REMARK Structure 1, f = 2.5");
  save("b.pdb", l);
  msgdata::infos = 4;
  EXPECT_EQ(run("read pdb b"),
            "    Flexible structure 1 read, f = 2.5.\n"
            "    Flexible structure 2 read, f = 0.0.\n"
            "    Flexible structure 3 read, f = 12.5.\n"
            "    PDB coordinate file \"b.pdb\" read, 3 flexible conformers.\n");
  EXPECT_EQ(nsstr, 3);
  // A later file without such lines gives 0 again.
  run("write cor c all");
  EXPECT_EQ(run("read cor c"),
            "    Flexible structure 1 read, f = 0.0.\n"
            "    Flexible structure 2 read, f = 0.0.\n"
            "    Flexible structure 3 read, f = 0.0.\n"
            "    DG coordinate file \"c.cor\" read, 3 flexible conformers.\n");
  // A DG file of one structure carries its target value in its first line.
  tf = 12.5;
  i0styp = 1;
  run("write cor d");
  EXPECT_EQ(run("read cor d"), "    Flexible structure 1 read, f = 12.5.\n"
                               "    DG coordinate file \"d.cor\" read, 1 flexible conformer.\n");
}

TEST_F(GetCor, ChainSelections) {
  shape(3);
  run("write pdb x");
  auto l = lines(testsupport::slurp("x.pdb"));
  // Two models, residues 4 and 5 in chain B; and a copy without chain letters.
  std::vector<std::string> two, blank;
  for (int m = 0; m < 2; ++m)
    for (auto x : l) {
      if (x.rfind("ATOM", 0) == 0 && (x.substr(22, 4) == "   4" || x.substr(22, 4) == "   5"))
        x[21] = 'B';
      if (x.rfind("ATOM", 0) == 0 || m == 0) two.push_back(x);
    }
  for (auto x : l) {
    if (x.rfind("ATOM", 0) == 0) x[21] = ' ';
    blank.push_back(x);
  }
  save("two.pdb", two);
  save("blank.pdb", blank);
  EXPECT_EQ(run("read pdb two new chains=first"),
            "    Sequence read from file \"two.pdb\", 3 residues.\n"
            "    PDB coordinate file \"two.pdb\" read, 1 flexible conformer.\n");
  EXPECT_EQ(rnum(1), "1");
  EXPECT_EQ(run("read pdb two new"),
            "    Sequence read from file \"two.pdb\", 5 residues.\n"
            "    PDB coordinate file \"two.pdb\" read, 2 flexible conformers.\n");
  EXPECT_EQ(rnum(4), "B4");
  // Chain A of a file without chain letters is the whole file.
  EXPECT_EQ(run("read pdb blank new chains=A"),
            "    Sequence read from file \"blank.pdb\", 5 residues.\n"
            "    PDB coordinate file \"blank.pdb\" read, 1 flexible conformer.\n");
  EXPECT_NE(run("read pdb blank new chains=B").find("No residues in sequence."), std::string::npos)
      << "chain B of it is nothing";
}

TEST_F(GetCor, DistortedStructureIsRigidAndKeepsItsPositions) {
  shape(4);
  run("write pdb x");
  auto l = lines(testsupport::slurp("x.pdb"));
  // Shift the x of CZ of PHE 3 by 0.5.
  double x = 0.0;
  for (auto& a : l)
    if (a.rfind("ATOM", 0) == 0 && a.substr(12, 9) == " CZ  PHE ") {
      x = std::stod(a.substr(30, 8)) + 0.5;
      char f[16];
      std::snprintf(f, sizeof f, "%8.3f", x);
      a.replace(30, 8, f);
    }
  save("x.pdb", l);
  const int cz = iatom("CZ", 3, 0);
  ASSERT_GT(cz, 0);
  EXPECT_EQ(run("read pdb x"), "    PDB coordinate file \"x.pdb\" read, 1 rigid conformer.\n");
  EXPECT_NEAR(coo(1, cz), x, 0.0006);
  EXPECT_EQ(i0styp, 2);
  // Forced flexible, it is regenerated from its angles.
  run("read pdb x flexible");
  EXPECT_GT(std::fabs(coo(1, cz) - x), 0.1);
}

TEST_F(GetCor, MissingSideChainAtomReportedOncePerFile) {
  for (int s = 1; s <= 2; ++s) {
    shape(20 + s);
    copstr(0, s);
    target(s) = 0.0;
  }
  nsstr = 2;
  ialo(isstr, 2, 0);
  isstr(1) = 1;
  isstr(2) = 2;
  run("write pdb m all");
  std::vector<std::string> l;
  for (auto& x : lines(testsupport::slurp("m.pdb")))
    if (!(x.rfind("ATOM", 0) == 0 && x.substr(12, 4) == " CD1" && x.substr(17, 3) == "PHE"))
      l.push_back(x);
  save("m.pdb", l);
  EXPECT_EQ(run("read pdb m"),
            "*** WARNING: Coordinates of CD1 PHE 3 missing.\n"
            "*** WARNING: Coordinates of 1 atom missing.\n"
            "*** WARNING: 1 free angle not defined.\n"
            "    PDB coordinate file \"m.pdb\" read, 2 rigid conformers.\n");
  // Skipped silently in mode 2; names the molecule does not know too.
  for (auto& x : l)
    if (x.rfind("ATOM", 0) == 0 && x.substr(12, 4) == " CB " && x.substr(17, 3) == "SER")
      x.replace(12, 4, " CX ");
  save("m.pdb", l);
  EXPECT_EQ(run("read pdb m unknown=skip"),
            "    PDB coordinate file \"m.pdb\" read, 2 rigid conformers.\n");
  EXPECT_EQ(run("read pdb m"), "*** ERROR: Illegal atom name \"CX\" for residue SER 4.\n");
}

// Pseudo atoms are placed at the mean of their members; one that a file puts elsewhere is
// corrected with a warning.
TEST_F(GetCor, PseudoAtomsAtTheMeanOfTheirMembers) {
  shape(6);
  ipseud = 1;
  run("write pdb q");
  ipseud = 0;
  auto l = lines(testsupport::slurp("q.pdb"));
  int nq = 0;
  for (auto& a : l)
    if (a.rfind("ATOM", 0) == 0 && a.substr(12, 9) == " QB  SER ") {
      a.replace(30, 8, "  99.000");
      ++nq;
    }
  ASSERT_EQ(nq, 1);
  save("q.pdb", l);
  ipseud = 1;
  EXPECT_EQ(run("read pdb q rigid"),
            "*** WARNING: Inaccurate position for QB SER 4 corrected.\n"
            "    PDB coordinate file \"q.pdb\" read, 1 rigid conformer.\n");
  ipseud = 0;
  const int qb = iatom("QB", 4, 0), hb2 = iatom("HB2", 4, 0), hb3 = iatom("HB3", 4, 0);
  EXPECT_NEAR(coo(1, qb), 0.5 * (coo(1, hb2) + coo(1, hb3)), 1e-9);
}

TEST_F(GetCor, UnreadableLines) {
  shape(5);
  run("write pdb x");
  auto l = lines(testsupport::slurp("x.pdb"));
  l[5].replace(40, 3, "x.y");
  save("x.pdb", l);
  EXPECT_EQ(run("read pdb x"), "*** ERROR: Cannot read line 6:\n           " + l[5] + "\n");
  l = lines(testsupport::slurp("x.pdb"));
  l[5].replace(62, 1, "x");  // the extra digit of x
  l[5].replace(40, 3, "0.0");
  save("x.pdb", l);
  EXPECT_NE(run("read pdb x").find("Cannot read line 6:"), std::string::npos);
}

// The stereospecific assignment of a structure as trial swaps leave it: the methyl groups of
// LEU 2 (whose carbon CD1 defines its angle CHI2) and the beta protons of PHE 3 exchanged in
// the swap map; the beta protons of LEU 2 and SER 4 as they are.
void assign() {
  idmap();
  for (const auto& [name, res] : {std::pair{"QD1", 2}, std::pair{"HB2", 3}}) {
    const int p = iap1(iatom(name, res, 0));
    ASSERT_GT(p, 0) << name;
    for (int a = ifira(res); a < ifira(res + 1); ++a)
      if (iap1(a) == p) ias(a) = std::abs(iapg(a));
  }
  iasdef(0) = true;
}

std::vector<int> swapmap() {
  std::vector<int> m;
  for (int a = 1; a <= na; ++a) m.push_back(ias(a));
  return m;
}

// The positions of the atom records of a PDB or DG file by atom name and residue.
std::map<std::string, std::vector<double>> byname(const std::string& file) {
  std::map<std::string, std::vector<double>> m;
  const bool pdb = file.size() > 4 && file.substr(file.size() - 4) == ".pdb";
  int n = 0;
  for (auto& l : lines(testsupport::slurp(file))) {
    if (pdb && l.rfind("ATOM", 0) == 0)
      m[l.substr(12, 4) + l.substr(22, 4)] = {std::stod(l.substr(30, 8)),
                                              std::stod(l.substr(38, 8)),
                                              std::stod(l.substr(46, 8))};
    if (!pdb && ++n > 3)
      m[l.substr(6, 11)] = {std::stod(l.substr(23, 11)), std::stod(l.substr(34, 11)),
                            std::stod(l.substr(45, 11))};
  }
  return m;
}

double namedev(const std::string& f1, const std::string& f2) {
  const auto a = byname(f1), b = byname(f2);
  EXPECT_EQ(a.size(), b.size());
  double d = 0.0;
  for (const auto& [k, v] : a) {
    auto it = b.find(k);
    if (it == b.end()) {
      ADD_FAILURE() << k << " of " << f1 << " not in " << f2;
      continue;
    }
    for (int x = 0; x < 3; ++x) d = std::fmax(d, std::fabs(v[x] - it->second[x]));
  }
  return d;
}

// A file written in the swapped form announces that its atoms are named by the structure's
// stereospecific assignment: read back, every atom stands under its library name and the
// exchanged pairs are in the swap map, which is the structure's assignment, whatever the form
// and whether the structure is flexible or rigid; written swapped again, it names every atom
// as the file did.
TEST_F(GetCor, SwappedFormReadBackWithItsAssignment) {
  struct {
    const char* write;
    const char* read;
    const char* said;
    double within;  // the largest deviation of a coordinate from the structure written
  } cases[] = {
      {"write pdb s swapped", "read pdb s",
       "    PDB coordinate file \"s.pdb\" read, 1 flexible conformer.\n", 0.002},
      {"write pdb s swapped", "read pdb s rigid",
       "    PDB coordinate file \"s.pdb\" read, 1 rigid conformer.\n", 0.00006},
      {"write pdb s bfactor=0 swapped", "read pdb s bfactor",
       "    PDB coordinate file \"s.pdb\" read, 1 flexible conformer.\n", 0.01},
      {"write pdb s bfactor=0 swapped", "read pdb s bfactor flexible",
       "    PDB coordinate file \"s.pdb\" read, 1 flexible conformer.\n", 0.01},
      {"write cor s swapped", "read cor s",
       "    DG coordinate file \"s.cor\" read, 1 flexible conformer.\n", 0.002},
  };
  for (auto& k : cases) {
    shape(6);
    const auto c = xyz();
    assign();
    const auto map = swapmap();
    const std::string file = std::string(k.write).substr(6, 5) == "cor s" ? "s.cor" : "s.pdb";
    const std::string back = file == "s.cor" ? "b.cor" : "b.pdb";
    run(k.write);
    idmap();
    // (The standard form's residue names draw warnings of their own.)
    const std::string out = run(k.read);
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), std::strlen(k.said))), k.said)
        << out;
    EXPECT_LT(maxdev(xyz(), c), k.within) << k.read;
    EXPECT_EQ(swapmap(), map) << k.read;
    EXPECT_TRUE(iasdef(0)) << k.read;
    std::string w = std::string(k.write);
    w.replace(w.find(" s "), 3, " b ");
    EXPECT_EQ(run(w), "    " + std::string(file == "s.cor" ? "DG" : "PDB") +
                          " coordinate file \"" + back + "\" written.\n");
    EXPECT_LT(namedev(file, back), k.within) << k.read;
    EXPECT_EQ(lines(testsupport::slurp(back))[file == "s.cor" ? 1 : 2],
              lines(testsupport::slurp(file))[file == "s.cor" ? 1 : 2])
        << "the header says how the atoms are named";
  }
}

// A file without the announcement is read as it stands. A structure whose pairs stand at
// their partners' places does not have the library's geometry and is rigid, its atoms named
// as in the file; forced flexible, its atoms are regenerated at their library places and the
// read says how many pairs are then named otherwise than in the file. Neither has an
// assignment: the swapped form reports that and does not claim one.
TEST_F(GetCor, PairsAtTheirPartnersPlacesInAPlainFile) {
  shape(6);
  const int hb2 = iatom("HB2", 3, 0), hb3 = iatom("HB3", 3, 0);
  ASSERT_GT(hb2, 0);
  const double x2 = coo(1, hb2), x3 = coo(1, hb3);
  assign();
  run("write pdb s swapped");
  auto l = lines(testsupport::slurp("s.pdb"));
  ASSERT_NE(l[3].find("DIASTEREOTOPIC"), std::string::npos);
  l.erase(l.begin() + 3, l.begin() + 5);
  save("p.pdb", l);
  EXPECT_EQ(run("read pdb p"), "    PDB coordinate file \"p.pdb\" read, 1 rigid conformer.\n");
  EXPECT_LT(namedev("p.pdb", "s.pdb"), 0.00051);
  EXPECT_FALSE(iasdef(0));
  run("write pdb r");
  EXPECT_LT(namedev("p.pdb", "r.pdb"), 0.00051) << "the names of the file";
  EXPECT_EQ(run("read pdb p flexible"),
            "*** WARNING: 2 diastereotopic pairs in 1 flexible structure named by the covalent "
            "geometry of the library, not as in the file.\n"
            "    PDB coordinate file \"p.pdb\" read, 1 flexible conformer.\n");
  // PHE 3 HB2 is regenerated at its own place, where the file has HB3 (in LEU 2 the file's
  // CD1 sets CHI2, which turns the side chain instead).
  EXPECT_NEAR(coo(1, hb2), x2, 0.001) << "regenerated at its library place";
  EXPECT_NEAR(byname("p.pdb").at(" HB2   3")[0], x3, 0.0006) << "the file names it HB3";
  EXPECT_FALSE(iasdef(0));
  for (int a = 1; a <= na; ++a) EXPECT_EQ(ias(a), a);
  EXPECT_EQ(run("write pdb w swapped"),
            "*** WARNING: No stereospecific assignment for the structure (found by a "
            "calculation with swap=1: minimize, md, structures): written under library names.\n"
            "    PDB coordinate file \"w.pdb\" written.\n");
  EXPECT_EQ(testsupport::slurp("w.pdb").find("DIASTEREOTOPIC"), std::string::npos);
  // A file of the library's geometry read flexible renames nothing.
  run("write pdb x");
  EXPECT_EQ(run("read pdb x flexible"),
            "    PDB coordinate file \"x.pdb\" read, 1 flexible conformer.\n");
}

TEST(GetTf, TargetValueFromHeaderText) {
  EXPECT_EQ(gettf("Structure from KORVA, f = 1.23450E+01"), 12.345);
  EXPECT_EQ(gettf("# f=2.5D1 and f = 7"), 25.0);
  EXPECT_EQ(gettf("REMARK  f=  -3.5, next"), -3.5);
  EXPECT_EQ(gettf("no value here"), 0.0);
  EXPECT_EQ(gettf("f = abc"), 0.0);
  EXPECT_EQ(gettf("f=1.2.3"), 0.0);
}

}  // namespace
}  // namespace korva
