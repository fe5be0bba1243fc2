// The write command on a hand-filled molecule: statements that fail leave an existing file
// as it was; the current structure and a bundle are written as PDB and DG files; a bundle
// is superimposed on its first structure (checked against an independent fit), atoms
// without position in one structure are left out of its lines and its fit, and the current
// structure comes back with its target value and type.
#include "io/write.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/coormol.h"
#include "../support/kabsch.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "io/coorfmt.h"
#include "lang/params.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::coormol;
using testsupport::handres;
using testsupport::place;
using testsupport::point;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

class Write : public testing::Test {
 protected:
  void SetUp() override {
    msgdata::infos = 3;
    msgdata::erflag = false;
    paramdata::prefix.clear();
    cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
  }
  void TearDown() override {
    std::filesystem::current_path(cwd);
    msgdata::erflag = false;
    msgdata::infos = 3;
  }
  // Runs the statement write <words>; returns what it printed.
  std::string write(const std::vector<std::string>& w) {
    Array<std::string> words("words");
    salo(words, 50, 0);
    for (std::size_t k = 0; k < w.size(); ++k) words(static_cast<int>(k) + 1) = w[k];
    msgdata::erflag = false;
    testsupport::capture out;
    writef(words, static_cast<int>(w.size()), "3.97");
    return out.stop();
  }
  static std::string text(const std::string& f) { return testsupport::slurp(f); }
  testsupport::tempdir dir;
  std::filesystem::path cwd;
};

// A chain of n residues ALA with the atoms CA and CB, and one chemical shift list.
void chain(int n) {
  std::vector<handres> res;
  for (int r = 1; r <= n; ++r)
    res.push_back({"ALA", std::to_string(r), {{"CA", 6}, {"CB", 6}}, {}});
  coormol(res);
  alo2(iprot, na, 1, 0, 0);
}

TEST_F(Write, FailingStatementsLeaveTheFileAlone) {
  chain(2);
  for (auto* f : {"x.foo", "x.pdb", "x.cor", "x.prot"}) std::ofstream(f) << "old\n";
  struct {
    std::vector<std::string> words;
    const char* file;
    const char* error;
  } cases[] = {
      {{"x.foo"}, "x.foo", "*** ERROR: Unknown file type \"foo\".\n"},
      {{"x.FOO", "append"}, "x.FOO", "*** ERROR: Unknown file type \"FOO\".\n"},
      {{"pdb", "x", "detials"}, "x.pdb", nullptr},
      {{"x.pdb", "bfactor=abc"}, "x.pdb", nullptr},
      {{"cor", "x", "bfactor=2"}, "x.cor", nullptr},
      {{"prot", "x", "list=0"}, "x.prot", "*** ERROR: Illegal chemical shift list number 0.\n"},
      {{"prot", "x", "list=2"}, "x.prot", "*** ERROR: Illegal chemical shift list number 2.\n"},
      {{"bmrb", "x", "nmrstar=3"}, "x.bmrb", "*** ERROR: Unsupported NMR-STAR format \"3\".\n"},
      {{"pdb", "x", "ssf"}, "x.pdb",
       "*** ERROR: Secondary structure from the coordinates is not available.\n"},
      {{}, "x.pdb", "*** ERROR: Missing parameter \"file\".\n"},
  };
  for (auto& c : cases) {
    std::string out = write(c.words);
    EXPECT_TRUE(haverr()) << c.words.size();
    if (c.error) EXPECT_EQ(out, c.error);
    std::string t = text(c.file);
    if (std::string(c.file) == "x.bmrb" || std::string(c.file) == "x.FOO")
      EXPECT_FALSE(std::filesystem::exists(c.file)) << c.file;
    else
      EXPECT_EQ(t, "old\n") << c.file;
  }
  nr = 0;
  EXPECT_EQ(write({"pdb", "x"}), "*** ERROR: No sequence present.\n");
  EXPECT_EQ(text("x.pdb"), "old\n");
}

TEST_F(Write, CurrentStructureAsPdbAndDg) {
  chain(3);
  for (int a = 1; a <= na; ++a) place(a, 0, 1.5 * a, 0.25 * a, -a);
  coo(1, 4) = undefx;  // CB 2 without position
  tf = 12.5;
  i0styp = 2;
  EXPECT_EQ(write({"pdb", "x"}), "    PDB coordinate file \"x.pdb\" written.\n");
  auto p = lines(text("x.pdb"));
  ASSERT_EQ(p.size(), 3u + 5u + 1u + 1u);
  EXPECT_EQ(p[3].substr(0, 27), "ATOM      1  CA  ALA A   1 ");
  EXPECT_EQ(p[6].substr(0, 27), "ATOM      4  CA  ALA A   3 ") << "CB 2 is not written";
  EXPECT_EQ(p[8], "TER       6      ALA A   3");
  EXPECT_EQ(p[9], "END");
  EXPECT_EQ(write({"x.cor"}), "    DG coordinate file \"x.cor\" written.\n");
  auto d = lines(text("x.cor"));
  ASSERT_EQ(d.size(), 3u + 5u);
  EXPECT_EQ(d[0], "Rigid structure from KORVA");
  EXPECT_EQ(d[1].substr(0, 12), "KORVA 3.97, ");
  EXPECT_EQ(d[2], "Number of residues:     3 Number of atoms:       5");
  i0styp = 1;
  iaunit.release();  // no tree: the coordinates stay as they are
  write({"x.cor"});
  EXPECT_EQ(lines(text("x.cor"))[0], "Structure from KORVA, f = 1.25000E+01");
  // With append the new content follows the old.
  write({"x.cor", "append"});
  EXPECT_EQ(lines(text("x.cor")).size(), 16u);
}

TEST_F(Write, PseudoAtomsByThePseudoSetting) {
  coormol({{"ALA", "1", {{"CA", 6}, {"HB1", 1}, {"HB2", 1}, {"QB", 0}}, {}}});
  for (int a = 1; a <= na; ++a) place(a, 0, a, 0.0, 0.0);
  struct {
    int setting;
    const char* name;  // the name field of the pseudo atom, none when it is not written
    const char* elem;
  } cases[] = {{0, nullptr, nullptr}, {1, " QB  ", " ?"}, {2, " HB  ", " ?"}, {3, " HB* ", " ?"}};
  for (auto& c : cases) {
    ipseud = c.setting;
    write({"pdb", "q", "bfactor=1"});
    auto l = lines(text("q.pdb"));
    ASSERT_EQ(l.size(), 2u + (c.name ? 4u : 3u) + 2u) << c.setting;
    if (!c.name) continue;
    EXPECT_EQ(l[5].substr(12, 5), c.name);
    EXPECT_EQ(l[5].substr(76, 2), c.elem);
    EXPECT_EQ(anamo(4), rtrim(c.name).substr(1));
  }
  ipseud = 0;
}

// A bundle of three structures: the second a turned and shifted copy of the first with
// noise, the third with one atom without position.
class WriteBundle : public Write {
 protected:
  void SetUp() override {
    Write::SetUp();
    chain(10);
    alostr(3, 0);
    std::mt19937 g(17);
    std::uniform_real_distribution<double> u(-6.0, 6.0);
    std::normal_distribution<double> e(0.0, 0.3);
    for (int a = 1; a <= na; ++a) {
      first.push_back({u(g), u(g), u(g)});
      place(a, 0, 100.0 + a, 0.0, 0.0);
    }
    const double c = std::cos(0.8), s = std::sin(0.8);
    for (int k = 0; k < 3; ++k) {
      std::vector<point> p;
      for (auto& q : first) {
        point r = {c * q[0] - s * q[1] + 5.0, s * q[0] + c * q[1] - 3.0, q[2] + 1.0};
        if (k > 0)
          for (double& v : r) v += e(g);
        if (k == 0) r = q;
        p.push_back(r);
      }
      model.push_back(p);
      for (int a = 1; a <= na; ++a) place(a, k + 1, p[a - 1][0], p[a - 1][1], p[a - 1][2]);
    }
    coo(1, 7 + 3 * na) = undefx;  // atom 7 of structure 3
    for (int k = 1; k <= 3; ++k) {
      target(k) = 10.0 * k;
      istyp(k) = 2;
    }
    ialo(isstr, 3, 0);
    for (int k = 1; k <= 3; ++k) isstr(k) = k;
    nsstr = 3;
    tf = 7.0;
    i0styp = 1;
  }
  // The models of a PDB file as read back from their ATOM records with the extra digits.
  std::vector<std::vector<point>> models(const std::string& file) {
    std::vector<std::vector<point>> m;
    for (auto& l : lines(text(file))) {
      if (l.rfind("MODEL", 0) == 0) m.emplace_back();
      if (l.rfind("ATOM ", 0) != 0) continue;
      pdbrec r;
      EXPECT_TRUE(rdpdba(l, r));
      EXPECT_TRUE(rdxdig(l.substr(60, 6), r.c));
      m.back().push_back({r.c[0], r.c[1], r.c[2]});
    }
    return m;
  }
  std::vector<point> first;
  std::vector<std::vector<point>> model;
};

TEST_F(WriteBundle, SuperimposedOnTheFirstAndCurrentStructureKept) {
  msgdata::infos = 4;
  std::string out = write({"pdb", "b", "all"});
  auto m = models("b.pdb");
  ASSERT_EQ(m.size(), 3u);
  ASSERT_EQ(m[0].size(), 20u);
  ASSERT_EQ(m[1].size(), 20u);
  ASSERT_EQ(m[2].size(), 19u) << "no line for the atom without position";
  // The first model is written as stored, the second lies on it at its best fit.
  for (int a = 0; a < 20; ++a)
    for (int x = 0; x < 3; ++x) EXPECT_NEAR(m[0][a][x], model[0][a][x], 0.0001);
  double r2 = testsupport::kabsch(model[1], model[0]), s = 0.0;
  for (int a = 0; a < 20; ++a)
    for (int x = 0; x < 3; ++x) s += std::pow(m[1][a][x] - m[0][a][x], 2);
  EXPECT_NEAR(std::sqrt(s / 20), r2, 0.001);
  // The third is fitted without its atom 7.
  std::vector<point> a3 = model[2], a1 = model[0];
  a3.erase(a3.begin() + 6);
  a1.erase(a1.begin() + 6);
  double r3 = testsupport::kabsch(a3, a1);
  s = 0.0;
  for (int a = 0; a < 19; ++a)
    for (int x = 0; x < 3; ++x) s += std::pow(m[2][a][x] - a1[a][x], 2);
  EXPECT_NEAR(std::sqrt(s / 19), r3, 0.001);
  std::string mean = fmtf((r2 + r3) / 3.0, 0, 2);
  EXPECT_EQ(out,
            "*** WARNING: No position for CA ALA 4 in structure 3, left out of the superposition.\n"
            "    Structures superimposed on first, RMSD " + mean + " A (20 atoms).\n"
            "    PDB coordinate file \"b.pdb\" written, 3 conformers.\n");
  // The current structure and the stored ones are as before.
  EXPECT_EQ(tf, 7.0);
  EXPECT_EQ(i0styp, 1);
  for (int a = 1; a <= na; ++a) EXPECT_EQ(coo(1, a), 100.0 + a);
  EXPECT_EQ(coo(1, 3 * na + 1), model[2][0][0]);
  EXPECT_EQ(target(2), 20.0);
}

TEST_F(WriteBundle, DgBundleCountsWhatItWrites) {
  EXPECT_EQ(write({"cor", "b", "all"}),
            "*** WARNING: No position for CA ALA 4 in structure 3, left out of the superposition.\n"
            "    DG coordinate file \"b.cor\" written, 3 conformers.\n");
  // A DG file has no model separator: every structure writes the atoms of all of them, the
  // atom without position in structure 3 with asterisks, and begins with the same atom.
  auto d = lines(text("b.cor"));
  ASSERT_EQ(d.size(), 3u + 60u);
  EXPECT_EQ(d[0], "Structures from KORVA");
  EXPECT_EQ(d[2], "Number of residues:    30 Number of atoms:      60 Number of subunits:    3");
  EXPECT_EQ(d[3].substr(0, 11), "    1 CA   ");
  EXPECT_EQ(d[3 + 40].substr(0, 11), "    1 CA   ") << "serials start again per structure";
  EXPECT_EQ(d[3 + 40 + 6].substr(0, 5), "    7");
  EXPECT_EQ(d[3 + 40 + 6].substr(23), std::string(33, '*'));
  EXPECT_NE(d[3 + 20 + 6].substr(23), std::string(33, '*'));
  EXPECT_EQ(tf, 7.0);
  EXPECT_EQ(i0styp, 1);
  // No structure selected: the header and trailer only.
  nsstr = 0;
  EXPECT_EQ(write({"pdb", "e", "all"}),
            "    PDB coordinate file \"e.pdb\" written, 0 conformers.\n");
  auto e = lines(text("e.pdb"));
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[1], "EXPDTA    NMR");
  EXPECT_EQ(e[3], "END");
}

}  // namespace
}  // namespace korva
