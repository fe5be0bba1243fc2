// The distances actions that create and rewrite restraints, and the hydrogen-bond and
// short-distance routines, on the small molecule of the test support.
#include "distances/dcogen.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "../support/capture.h"
#include "../support/library.h"
#include "../support/selmol.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/dcogroup.h"
#include "core/korvadata.h"
#include "core/register.h"
#include "distances/discon.h"
#include "distances/makehb.h"
#include "distances/shodis.h"
#include "lang/hooks.h"
#include "lang/vars.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::at;

class GenerateTest : public ::testing::Test {
 protected:
  // The hand-filled molecule lacks what a built one has: none is taken over from an
  // earlier case, and none is left behind.
  void SetUp() override {
    testsupport::nomol();
    testsupport::store();
    inivar();
    clrerr();
    msgdata::infos = msgdata::infof = 3;
    regcore();
    testsupport::selmol();
    ndco = 0;
    // The members of the methyl pseudo atoms QB 1 and QG1 3, QA 2 of the GLY protons.
    ialo(nqa1, na, 0);
    nqa1.fill(0);
    ialo2(iqa, 3, na, 0, 0);
    iqa.fill(0);
    for (auto [q, r, h] : {std::tuple{"QB", 1, "HB"}, std::tuple{"QG1", 3, "HG1"}}) {
      const int p = at(q, r);
      nqa1(p) = 3;
      for (int m = 1; m <= 3; ++m) iqa(m, p) = at(h + std::to_string(m), r);
    }
    const int qa = at("QA", 2);
    nqa1(qa) = 2;
    iqa(1, qa) = at("HA2", 2);
    iqa(2, qa) = at("HA3", 2);
  }
  void TearDown() override {
    clrerr();
    ndco = nsstr = 0;
    testsupport::nomol();
  }

  static std::string run(std::initializer_list<std::string> ws) {
    Array<std::string> w{"w"};
    salo(w, static_cast<int>(ws.size()) + 1, 0);
    int n = 0;
    for (const std::string& s : ws) w(++n) = s;
    testsupport::capture c;
    discon("distances", w, n);
    std::string out = c.stop();
    clrerr();
    return out;
  }

  // Appends the restraint over the given pairs with bound on its first entry.
  static void restr(double bound, std::initializer_list<std::pair<int, int>> pairs) {
    bool head = true;
    for (auto [a, b] : pairs) {
      alodco(ndco + 1, 10);
      inidco(++ndco);
      idcoa(1, ndco) = a;
      idcoa(2, ndco) = b;
      dco(ndco) = head ? bound : 0.0;
      head = false;
    }
    dcopoi();
  }

  // Structures 1..n, all selected, with every atom far from every other (atom a at
  // (0, 0, 10 a)) but the positions given per structure.
  struct place {
    int atom;
    std::vector<std::array<double, 3>> x;  // one per structure
  };
  static void bundle(int n, const std::vector<place>& ps) {
    ralo2l(coo, 3, 0, na * (n + 1), 0, 0);
    for (int s = 0; s <= n; ++s)
      for (int a = 1; a <= na; ++a) {
        coo(1, a + na * s) = coo(2, a + na * s) = 0.0;
        coo(3, a + na * s) = 10.0 * a;
      }
    for (const place& p : ps)
      for (int s = 1; s <= n; ++s)
        for (int x = 1; x <= 3; ++x) coo(x, p.atom + na * s) = p.x[s - 1][x - 1];
    ialo(ias, na * (n + 1), 0);
    for (int s = 0; s <= n; ++s)
      for (int a = 1; a <= na; ++a) ias(a + na * s) = a;
    ialo(isstr, std::max(n, 1), 0);
    for (int s = 1; s <= n; ++s) isstr(s) = s;
    nsstr = n;
  }

  // The pair of entry i in either order.
  static bool pairis(int i, int a, int b) {
    return (idcoa(1, i) == a && idcoa(2, i) == b) || (idcoa(1, i) == b && idcoa(2, i) == a);
  }
};

TEST_F(GenerateTest, MakeKindsAndGroups) {
  // HA 1 with H 1, H 2, H 3: three candidate pairs (HA 1 - H 1 once only).
  EXPECT_EQ(run({"make", "first=HA 1", "second=H"}), "    0 distance restraints added.\n");
  EXPECT_EQ(run({"make", "first=HA 1", "second=H", "upl=4", "lol=2", "ambiguous"}),
            "    2 distance restraints with 6 assignments added.\n");
  ASSERT_EQ(ndco, 6);
  const double bnd[] = {4.0, 0, 0, -2.0, 0, 0};
  const int cnt[] = {3, -1, -2, 3, -1, -2};
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(dco(i), bnd[i - 1]) << i;
    EXPECT_EQ(indco(i), cnt[i - 1]) << i;
  }
  EXPECT_EQ(indcap, 0);
  // The pair of one selection with itself: each pair once, no atom with itself.
  ndco = 0;
  EXPECT_EQ(run({"make", "first=H", "second=H", "upl=5", "confine=2"}),
            "    3 distance restraints added.\n");
  ASSERT_EQ(ndco, 3);
  EXPECT_TRUE(pairis(1, at("H", 1), at("H", 2)));
  EXPECT_TRUE(pairis(2, at("H", 1), at("H", 3)));
  EXPECT_TRUE(pairis(3, at("H", 2), at("H", 3)));
  EXPECT_EQ(dcocap(3), 2.0);
  EXPECT_EQ(indcap, 1);  // the caps take effect
}

TEST_F(GenerateTest, CorrectAddsEveryTime) {
  ralo(pacorr, na, 0);
  pacorr.fill(0.0);
  pacorr(at("QB", 1)) = 1.25;
  restr(4.0, {{at("QB", 1), at("H", 2)}});
  restr(-3.0, {{at("QB", 1), at("H", 3)}});  // a lower limit is left alone
  restr(5.0, {{at("HA", 1), at("H", 2)}});   // nothing to correct, not counted
  for (double want : {5.25, 6.5}) {
    EXPECT_EQ(run({"correct"}), "    Pseudo atom corrections added to 1 upper limit.\n");
    EXPECT_EQ(dco(1), want);
  }
  EXPECT_EQ(dco(2), -3.0);
  EXPECT_EQ(dco(3), 5.0);
}

TEST_F(GenerateTest, StereoexpandAndShrink) {
  const int ha2 = at("HA2", 2), ha3 = at("HA3", 2), qa = at("QA", 2), h3 = at("H", 3);
  restr(4.0, {{ha2, h3}});
  restr(3.0, {{ha2, ha3}});          // stereo partners: unchanged
  restr(5.0, {{ha3, h3}, {ha2, h3}});  // not single: atoms replaced, bound kept
  EXPECT_EQ(run({"stereoexpand", "selection=*", "shrink"}),
            "    Pseudoatoms introduced in 3 assignments.\n");
  EXPECT_TRUE(pairis(1, qa, h3));
  EXPECT_TRUE(pairis(2, ha2, ha3));
  EXPECT_TRUE(pairis(3, qa, h3));
  EXPECT_TRUE(pairis(4, qa, h3));
  // Atom a sits at (a, a, a): HA2 lies sqrt(3) |HA2 - QA| from its pseudo atom.
  const double ca = std::sqrt(3.0) * std::abs(ha2 - qa);
  EXPECT_DOUBLE_EQ(dco(1), std::pow(std::pow(4.0, -6.0) + std::pow(4.0 + ca, -6.0),
                                    static_cast<double>(-0.16666667f)));
  EXPECT_EQ(dco(2), 3.0);
  EXPECT_EQ(dco(3), 5.0);
}

TEST_F(GenerateTest, FalsifyCountsAndRepeats) {
  struct c {
    int entries, falsified;
  } cases[] = {{30, 2}, {10, 1}, {9, 0}};
  for (auto& k : cases) {
    ndco = 0;
    for (int i = 1; i <= k.entries; ++i) restr(5.0, {{at("HA", 1), at("H", 3)}});
    EXPECT_EQ(run({"falsify"}), "    " + std::to_string(k.falsified) +
                                    " assignments falsified.\n");
    int changed = 0;
    std::vector<std::pair<int, int>> after;
    for (int i = 1; i <= ndco; ++i) {
      after.emplace_back(idcoa(1, i), idcoa(2, i));
      if (pairis(i, at("HA", 1), at("H", 3))) continue;
      ++changed;
      // One atom kept, the other replaced by a hydrogen or pseudo atom of neither.
      const int kept = idcoa(1, i) == at("HA", 1) || idcoa(1, i) == at("H", 3) ? 1 : 2;
      EXPECT_LT(iael(idcoa(3 - kept, i)), 2);
    }
    EXPECT_LE(changed, k.falsified);
    EXPECT_GE(changed, k.falsified > 0 ? 1 : 0);
    // The same list falsified again gives the same atoms: the stream starts afresh.
    for (int i = 1; i <= ndco; ++i) {
      idcoa(1, i) = at("HA", 1);
      idcoa(2, i) = at("H", 3);
    }
    run({"falsify"});
    for (int i = 1; i <= ndco; ++i) {
      EXPECT_EQ(idcoa(1, i), after[i - 1].first) << i;
      EXPECT_EQ(idcoa(2, i), after[i - 1].second) << i;
    }
  }
}

// Hydrogen H of VAL 3 (donor N 3) and acceptor O of ALA 1 (bonded to C 1) in a straight line
// in every structure but the last, where the acceptor is 3 Angstrom further away.
class HbondTest : public GenerateTest {
 protected:
  void SetUp() override {
    GenerateTest::SetUp();
    ialo(ihbond, na, 0);
    for (int a = 1; a <= na; ++a)
      ihbond(a) = anam(a) == "H" ? 1 : anam(a) == "O" ? -1 : 100000 + a;
    std::vector<std::array<double, 3>> o(4, {2.0, 0.0, 0.0});
    o[3] = {5.0, 0.0, 0.0};
    bundle(4, {{at("H", 3), std::vector<std::array<double, 3>>(4, {0.0, 0.0, 0.0})},
               {at("N", 3), std::vector<std::array<double, 3>>(4, {-1.0, 0.0, 0.0})},
               {at("O", 1), o},
               {at("C", 1), std::vector<std::array<double, 3>>(4, {3.2, 0.0, 0.0})}});
    lalo(all, na, 0);
    all.fill(true);
    // Rigid units 1, 4, 7 for the residues in a chain of seven: the residues turn freely
    // against each other, atoms of one residue keep their distance.
    ialol(iprev, -1, 7, 0);
    iprev(-1) = -2;
    for (int u = 0; u <= 7; ++u) iprev(u) = u - 1;
    for (int a = 1; a <= na; ++a) iaunit(a) = 3 * iar(a) - 2;
  }
  Array<bool> all{"all"};
};

TEST_F(HbondTest, OneBondFourRestraints) {
  const int h = at("H", 3), n = at("N", 3), o = at("O", 1);
  makehb(all, all, 3.5, 90.0, 75.0, 4, 1, 2.0);
  EXPECT_EQ(ndco, 0);  // present in 3 of 4 structures only
  makehb(all, all, 3.5, 90.0, 75.0, 3, 1, 2.0);
  ASSERT_EQ(ndco, 4);
  const struct {
    int a;
    double bnd;
  } want[] = {{h, 2.0}, {n, 3.0}, {h, static_cast<double>(-1.8f)},
              {n, static_cast<double>(-2.7f)}};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_TRUE(pairis(i, want[i - 1].a, o)) << i;
    EXPECT_EQ(dco(i), want[i - 1].bnd) << i;
    EXPECT_EQ(indco(i), 1) << i;
    EXPECT_EQ(weidco(i), 2.0) << i;
  }
  // An acceptor outside the acceptor mask still counts against the largest number.
  ndco = 0;
  Array<bool> noacc = all;
  noacc(o) = false;
  makehb(all, noacc, 3.5, 90.0, 75.0, 3, 1, 1.0);
  EXPECT_EQ(ndco, 0);
}

TEST_F(HbondTest, TwoAcceptors) {
  // O of GLY 2 (bonded to C 2) also in line with H 3, at 45 degrees from the first.
  for (int s = 1; s <= 4; ++s)
    for (auto [a, v] : {std::pair{at("O", 2), 1.0}, std::pair{at("C", 2), 2.0}}) {
      coo(1, a + na * s) = coo(2, a + na * s) = v;
      coo(3, a + na * s) = 0.0;
    }
  makehb(all, all, 3.5, 90.0, 75.0, 3, 1, 1.0);
  EXPECT_EQ(ndco, 0);
  makehb(all, all, 3.5, 90.0, 75.0, 3, 100000, 1.0);
  ASSERT_EQ(ndco, 8);
  const int h = at("H", 3), n = at("N", 3), o1 = at("O", 1), o2 = at("O", 2);
  const struct {
    int a, b;
    double bnd;
    int cnt;
  } want[] = {{h, o1, 2.0, 2},
              {h, o2, 0.0, -1},
              {n, o1, 3.0, 2},
              {n, o2, 0.0, -1},
              {h, o1, static_cast<double>(-1.8f), 1},
              {h, o2, static_cast<double>(-1.8f), 1},
              {n, o1, static_cast<double>(-2.7f), 1},
              {n, o2, static_cast<double>(-2.7f), 1}};
  for (int i = 1; i <= 8; ++i) {
    EXPECT_TRUE(pairis(i, want[i - 1].a, want[i - 1].b)) << i;
    EXPECT_EQ(dco(i), want[i - 1].bnd) << i;
    EXPECT_EQ(indco(i), want[i - 1].cnt) << i;
  }
}

TEST_F(HbondTest, ActionKeepsTheListWhenItRefuses) {
  restr(5.0, {{at("HA", 1), at("H", 2)}});
  restr(6.0, {{at("HA", 1), at("H", 3)}});
  const std::string out = run({"hbond", "structures=5"});
  EXPECT_NE(out.find("Not enough structures selected, no hydrogen bond contraints created."),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("added"), std::string::npos) << out;
  EXPECT_EQ(ndco, 2);
  EXPECT_EQ(dco(2), 6.0);
  // The default takes 3 of the 4 structures; the list is replaced.
  EXPECT_EQ(run({"hbond"}), "    4 distance restraints added.\n");
  EXPECT_EQ(ndco, 4);
  EXPECT_EQ(run({"hbond", "append", "structures=3"}), "    4 distance restraints added.\n");
  EXPECT_EQ(ndco, 8);
}

TEST_F(GenerateTest, ShortFromStructures) {
  const int ha = at("HA", 1), h2 = at("H", 2), ha2 = at("HA2", 2), ha3 = at("HA3", 2);
  const auto x = [](double v) { return std::vector<std::array<double, 3>>(2, {v, 0.0, 0.0}); };
  bundle(2, {{ha, x(0.0)}, {h2, x(3.0)}, {ha2, x(6.0)}, {ha3, x(4.5)}});
  Array<bool> mask{"mask"};
  lalo(mask, na, 0);
  mask.fill(false);
  for (int a : {ha, h2, ha2, ha3}) mask(a) = true;
  Array2<int> pairs{"pairs"};
  Array<double> d{"d"};
  int m = -1;
  strdis(mask, 4.6, 4.6, pairs, d, m);
  // HA 1 - HA2 2 is 6.0 itself and 4.5 through the partner HA3; H 2 - HA2 2 is 1.5 likewise.
  const struct {
    int a, b;
    double d;
  } want[] = {{ha, h2, 3.0}, {ha, ha2, 4.5}, {ha, ha3, 4.5},
              {h2, ha2, 1.5}, {h2, ha3, 1.5}, {ha2, ha3, 1.5}};
  ASSERT_EQ(m, 6);
  ASSERT_EQ(pairs.extent(2), 6);
  for (int p = 1; p <= m; ++p) {
    EXPECT_EQ(pairs(1, p), want[p - 1].a) << p;
    EXPECT_EQ(pairs(2, p), want[p - 1].b) << p;
    EXPECT_NEAR(d(p), want[p - 1].d, 1e-6) << p;
  }
  strdis(mask, 2.0, 2.0, pairs, d, m);
  EXPECT_EQ(m, 3);
  // The action: weight 0, pairs as listed. HA3 2 on top of H 2: the pairs H 2 - HA3 2 and
  // (through the partner) H 2 - HA2 2 have the distance 0 and are dropped.
  bundle(2, {{ha, x(0.0)}, {h2, x(3.0)}, {ha2, x(6.0)}, {ha3, x(3.0)}});
  restr(5.0, {{ha, h2}});
  EXPECT_EQ(run({"short", "atoms=HA 1 | H 2 | HA2 2 | HA3 2", "distance=3.5", "structure",
                 "append"}),
            "    4 distance restraints added.\n");
  ASSERT_EQ(ndco, 5);
  const int kept[][2] = {{ha, h2}, {ha, ha2}, {ha, ha3}, {ha2, ha3}};
  for (int i = 2; i <= 5; ++i) {
    EXPECT_EQ(weidco(i), 0.0) << i;
    EXPECT_EQ(idcoa(1, i), kept[i - 2][0]) << i;
    EXPECT_EQ(idcoa(2, i), kept[i - 2][1]) << i;
    EXPECT_NEAR(dco(i), 3.0, 1e-6) << i;
  }
  nsstr = 0;
  const std::string err = run({"short", "structure"});
  EXPECT_NE(err.find("No structures selected."), std::string::npos) << err;
  EXPECT_EQ(ndco, 5);
}

TEST_F(GenerateTest, ShortWithoutStructuresStaysNearInSequence) {
  Array<bool> mask{"mask"};
  lalo(mask, na, 0);
  for (int a = 1; a <= na; ++a) mask(a) = iael(a) <= 1;
  Array2<int> pairs{"pairs"};
  Array<double> d{"d"};
  int m = -1;
  shodis(mask, 1.0e6, pairs, d, m);
  EXPECT_GT(m, 0);
  for (int p = 1; p <= m; ++p) EXPECT_LE(iar(pairs(2, p)) - iar(pairs(1, p)), 1) << p;
  shodis(mask, -1.0, pairs, d, m);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(pairs.extent(2), 0);
  EXPECT_EQ(d.size(), 0);
}

TEST_F(GenerateTest, ExpandPseudoAtoms) {
  restr(5.0, {{at("QG1", 3), at("QB", 1)}});
  restr(4.0, {{at("HA", 1), at("H", 2)}});
  EXPECT_EQ(run({"expand"}), "    8 assignments added.\n");
  ASSERT_EQ(ndco, 10);
  EXPECT_EQ(indco(1), 9);
  EXPECT_EQ(dco(1), 5.0);
  for (int i = 2; i <= 9; ++i) EXPECT_EQ(dco(i), 0.0) << i;
  EXPECT_EQ(dco(10), 4.0);
  EXPECT_EQ(run({"expand"}), "    0 assignments added.\n");
}

}  // namespace
}  // namespace korva
