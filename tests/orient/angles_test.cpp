// The angles command on a peptide from the standard library: selecting and counting,
// setting values, rotatable and fixed angles, cis and trans, deleting angle restraints and
// the split distributions over a bundle.
#include "orient/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/selectdata.h"
#include "molecule/geom.h"
#include "orient.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::angle;
using testsupport::bundle;
using testsupport::cmd;
using testsupport::degrad;
using testsupport::setdeg;

class Angles : public testsupport::peptide {
 protected:
  void SetUp() override { build({"ALA", "VAL", "SER", "PHE", "ALA"}); }
  int selected() {
    int k = 0;
    for (int d = 1; d <= nd; ++d) k += dsel(d) ? 1 : 0;
    return k;
  }
  double deg(int d, int s = 0) { return dval(d + nd * s) * degrad; }
};

TEST_F(Angles, SelectAndCount) {
  const std::string all = " out of " + std::to_string(nd) + " angles selected.\n";
  EXPECT_EQ(cmd("angles select PHI"), "    5" + all);
  EXPECT_EQ(selected(), 5);
  // count leaves the current selection, and without a selection counts it.
  EXPECT_EQ(cmd("angles count \"PHI PSI\""), "    10" + all);
  EXPECT_EQ(selected(), 5);
  EXPECT_EQ(cmd("angles count"), "    5" + all);
  EXPECT_EQ(cmd("angles select \"PHI 2..3\" save=two"), "    2" + all);
  EXPECT_EQ(selected(), 2);
  EXPECT_EQ(cmd("angles count two"), "    2" + all);
  EXPECT_EQ(selectdata::ndsl, 1);
  // Full output lists the angles by residue, fixed ones in parentheses.
  msgdata::infos = 4;
  EXPECT_EQ(cmd("angles count \"OMEGA PHI CHI1 2..3\""),
            "    VAL      2: (OMEGA) PHI CHI1\n"
            "    SER      3: (OMEGA) PHI CHI1\n"
            "    6" + all);
  EXPECT_EQ(cmd("angles count \"PSI 9\""), "    0" + all);
}

TEST_F(Angles, AloneOrWithExtraWordsIsRefused) {
  EXPECT_EQ(cmd("angles"), "*** ERROR: Illegal value \"list\" for parameter \"action\". It takes one "
                           "of select, count, set, delete, flip, ramachandran, split.\n");
  EXPECT_EQ(cmd("angles delete PHI extra").find("*** ERROR:"), 0u);
}

TEST_F(Angles, SetValues) {
  const int phi = angle(2, "PHI"), psi = angle(2, "PSI");
  setdeg(phi, -60);
  EXPECT_EQ(cmd("angles set \"PHI 2\" value=value+10"), "    Value of 1 angle set.\n");
  EXPECT_NEAR(deg(phi), -50, 1e-9);
  EXPECT_NEAR(calang(phi, 0) * degrad, -50, 1e-6) << "coordinates follow";
  EXPECT_EQ(cmd("angles set \"PHI PSI 2\" value=180"), "    Value of 2 angles set.\n");
  EXPECT_NEAR(deg(phi), 180, 1e-9);
  EXPECT_NEAR(deg(psi), 180, 1e-9);
  // Values are not brought into a range.
  cmd("angles set \"PHI 2\" value=value+200");
  EXPECT_NEAR(deg(phi), 380, 1e-9);
  struct {
    const char* stmt;
    const char* out;
    int typ;
  } cases[] = {
      {"angles set \"PSI 2\" value=value+", "*** ERROR: Illegal function \"value+\".\n", 1},
      {"angles set \"PSI 2\" value=10", "*** ERROR: Cannot set angles in rigid structure.\n", 2},
      {"angles set \"PSI 9\" value=10", "    No angles selected.\n", 1},
  };
  for (auto& c : cases) {
    i0styp = c.typ;
    EXPECT_EQ(cmd(c.stmt), c.out) << c.stmt;
    EXPECT_NEAR(deg(psi), 180, 1e-9) << c.stmt << ": nothing changed";
  }
  i0styp = 1;
}

TEST_F(Angles, FreeFixedCisTrans) {
  const int nfree = ndfree;
  EXPECT_GT(angle(3, "OMEGA"), ndfree);
  EXPECT_EQ(cmd("angles set \"CHI1 3\" cis"), "    0 OMEGA angles set cis.\n");
  EXPECT_FALSE(cis(3));
  // free renumbers the angles; the cis flag that follows in the statement still falls on the
  // residue of the selected angle.
  EXPECT_EQ(cmd("angles set \"OMEGA 3\" free cis"),
            "    1 angle made rotatable.\n    1 OMEGA angle set cis.\n");
  EXPECT_EQ(ndfree, nfree + 1);
  EXPECT_LE(angle(3, "OMEGA"), ndfree);
  for (int r = 1; r <= nr; ++r) EXPECT_EQ(cis(r), r == 3) << r;
  msgdata::infos = 4;
  EXPECT_EQ(cmd("angles set \"OMEGA 3\" fixed trans"),
            "    1 angle fixed.\n    " + std::to_string(nfree) + " free and " +
                std::to_string(nd - nfree) + " fixed angles.\n    1 OMEGA angle set trans.\n");
  EXPECT_EQ(ndfree, nfree);
  EXPECT_FALSE(cis(3));
  // Values first, then the tree: the value set stays with its angle.
  msgdata::infos = 3;
  EXPECT_EQ(cmd("angles set \"OMEGA 4\" value=170 free"),
            "    Value of 1 angle set.\n    1 angle made rotatable.\n");
  EXPECT_NEAR(deg(angle(4, "OMEGA")), 170, 1e-9);
  EXPECT_NEAR(calang(angle(4, "OMEGA"), 0) * degrad, 170, 1e-6);
  EXPECT_EQ(cmd("angles set \"PHI 2\" rigid"),
            "    1 rigid unit taken from current coordinates (not library).\n");
}

// Restraints on the angles (naco, iacod, inaco), each made directly.
void restraints(const std::vector<std::pair<int, int>>& r) {
  naco = static_cast<int>(r.size());
  aloaco(naco, 0);
  for (int k = 1; k <= naco; ++k) {
    iacod(k) = r[static_cast<std::size_t>(k - 1)].first;
    inaco(k) = r[static_cast<std::size_t>(k - 1)].second;
    aco(1, k) = k;  // marks the restraint
  }
}

TEST_F(Angles, DeleteMendsTheGroupsOfAlternatives) {
  const int a = angle(2, "PHI"), b = angle(2, "PSI"), c = angle(3, "PHI"), d = angle(3, "PSI");
  struct {
    std::vector<std::pair<int, int>> before;
    const char* sel;
    int deleted;
    std::vector<int> kept;     // the marks of the restraints left
    std::vector<int> counter;  // their group counters
  } cases[] = {
      {{}, "PSI 2", 0, {}, {}},
      {{{a, 1}, {b, 1}, {c, 1}}, "PSI 2", 1, {1, 3}, {1, 1}},
      // The head of a group of two goes: the other stands alone.
      {{{a, 1}, {b, 2}, {c, -1}, {d, 1}}, "PSI 2", 1, {1, 3, 4}, {1, 1, 1}},
      // The middle one of three: the other two stay one group.
      {{{b, 3}, {c, -1}, {d, -2}, {a, 1}}, "PHI 3", 1, {1, 3, 4}, {2, -1, 1}},
      // Two groups side by side keep apart.
      {{{a, 2}, {b, -1}, {c, 2}, {d, -1}}, "PSI 2", 1, {1, 3, 4}, {1, 2, -1}},
      {{{a, 2}, {b, -1}, {c, 2}, {d, -1}}, "PHI 2..3", 2, {2, 4}, {1, 1}},
      {{{a, 2}, {b, -1}}, "PHI PSI 2", 2, {}, {}},
  };
  for (auto& t : cases) {
    restraints(t.before);
    EXPECT_EQ(cmd(std::string("angles delete \"") + t.sel + "\""),
              "    " + std::to_string(t.deleted) + " angle restraints deleted.\n")
        << t.sel;
    ASSERT_EQ(naco, static_cast<int>(t.kept.size())) << t.sel;
    for (int k = 1; k <= naco; ++k) {
      EXPECT_EQ(aco(1, k), t.kept[static_cast<std::size_t>(k - 1)]) << t.sel << " " << k;
      EXPECT_EQ(inaco(k), t.counter[static_cast<std::size_t>(k - 1)]) << t.sel << " " << k;
    }
  }
}

TEST_F(Angles, SplitDistributions) {
  const std::string head = "    Split angles:    mean1  mean2    dev   # 1   5\n";
  EXPECT_EQ(cmd("angles split"), "*** ERROR: No structures selected.\n");
  const int chi1 = angle(2, "CHI1"), hg = angle(3, "CHI2");
  setdeg(chi1, 60);
  setdeg(hg, 60);
  bundle(5);
  // All values within 45 degrees of each other: no division.
  dval(chi1 + nd * 2) = 100 / degrad;
  EXPECT_EQ(cmd("angles split"), head + "    0 split dihedral angle distributions.\n");
  // One structure apart: its own group, reported while one structure is enough.
  dval(chi1 + nd * 2) = 60 / degrad;
  dval(chi1 + nd * 4) = -60 / degrad;
  dval(hg + nd * 4) = -60 / degrad;
  const std::string line = "    CHI1  VAL    2    60.0  -60.0    0.0   1    +\n";
  EXPECT_EQ(cmd("angles split"), head + line + "    1 split dihedral angle distribution.\n");
  EXPECT_EQ(cmd("angles split structures=2"),
            head + "    0 split dihedral angle distributions.\n");
  EXPECT_EQ(cmd("angles split decrease=1.0E6"), head + line + "    1 split dihedral angle distribution.\n");
  // The hydroxyl rotation moves only its hydrogen.
  EXPECT_EQ(cmd("angles split * all"),
            head + line + "    CHI2  SER    3    60.0  -60.0    0.0   1    +\n" +
                "    2 split dihedral angle distributions.\n");
  EXPECT_EQ(cmd("angles split \"CHI1 3\""), head + "    0 split dihedral angle distributions.\n");
}

TEST_F(Angles, SplitOverMoreStructuresThanTheTextsHeld) {
  const int chi1 = angle(2, "CHI1");
  setdeg(chi1, 60);
  bundle(201);
  dval(chi1 + nd * 201) = -60 / degrad;
  const std::string out = cmd("angles split");
  std::string head = "    Split angles:    mean1  mean2    dev   # 1   5";
  for (int k = 10; k <= 200; k += 5) head += (k < 100 ? "   " : "  ") + std::to_string(k);
  ASSERT_EQ(out.substr(0, head.size() + 1), head + "\n");
  const std::size_t p = out.find("\n", head.size() + 1);
  const std::string row = out.substr(head.size() + 1, p - head.size() - 1);
  EXPECT_EQ(row.size(), 4u + 41u + 201u) << "the mark of structure 201";
  EXPECT_EQ(row.back(), '+');
  EXPECT_EQ(row.find('+'), row.size() - 1);
  EXPECT_NE(out.find("    1 split dihedral angle distribution.\n"), std::string::npos);
}

}  // namespace
}  // namespace korva
