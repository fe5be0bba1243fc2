// Distance ranges over a hand-made torsion-angle tree, against the extremes found by turning
// the angles finely; and the ranges over pseudo atoms and swap partners.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "../support/chain.h"
#include "../support/handmol.h"
#include "../support/handtopo.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/names.h"
#include "molecule/drange.h"
#include "molecule/gener.h"
#include "molecule/geom.h"
#include "turns.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::dist;
using testsupport::pos;
using testsupport::turn;
using testsupport::under;
using testsupport::vec;

// Units: 1 turns about CA-CB, 2 about CB-CG (below 1), 3 about CA-C (a sibling of 1 sharing
// CA), 4 about HA-Y (a sibling of 1 sharing no atom), 5 about CG-V (below 2).
//   residue 1: 1 N, 2 CA, 3 HA, 4 CB, 5 HB2, 6 CG, 7 HG, 8 O, 9 C, 10 HB3, 11 QB (HB2, HB3),
//              12 Z, 13 Y, 14 W, 15 V
//   residue 2: 16 H21, 17 H22 (partners, unit 3); residue 3: 18 X (unit 3), 19 QX (no
//   members), 20 O2 (unit 3)
void tree() {
  testsupport::handmol({
      {"ALA", "1",
       {{"N", 7, -1}, {"CA", 6, 0}, {"HA", 1, 0}, {"CB", 6, 0}, {"HB2", 1, 1}, {"CG", 6, 1},
        {"HG", 1, 2}, {"O", 8, 3}, {"C", 6, 0}, {"HB3", 1, 1}, {"QB", 0, 1}, {"Z", 6, 4},
        {"Y", 6, 0}, {"W", 6, 5}, {"V", 6, 2}},
       {}},
      {"GLY", "2", {{"H21", 1, 3}, {"H22", 1, 3}}, {}},
      {"GLY", "3", {{"X", 6, 3}, {"QX", 0, 3}, {"O2", 8, 3}}, {}},
  });
  testsupport::handunits({{-1, 0, 1}, {0, 2, 4}, {1, 4, 6}, {0, 2, 9}, {0, 3, 13}, {2, 6, 15}});
  testsupport::handcoo({{{0.0, 0.0, 0.0},    {1.46, 0.0, 0.0},   {1.8, 1.0, 0.2},
                         {2.0, -0.8, -1.2},  {3.1, -0.7, -1.2},  {1.5, -2.2, -1.3},
                         {0.4, -2.3, -1.1},  {2.3, 1.0, 1.5},    {2.0, -0.3, 1.4},
                         {1.6, -0.3, -2.1},  {2.35, -0.5, -1.65}, {3.0, 2.8, 1.0},
                         {2.5, 2.0, 0.5},    {1.9, -3.6, -3.4},  {1.2, -3.0, -2.5},
                         {3.3, 1.4, 2.3},    {1.9, 2.2, 2.0},    {3.1, 2.2, 3.0},
                         {2.5, 1.8, 2.5},    {1.7, 1.3, 0.1}}});
  for (auto* a : {&nqa, &nqa1, &iap, &iapg}) {
    ialo(*a, na, 0);
    a->fill(0);
  }
  ialo2(iqa, 2, na, 0, 0);
  nqa(11) = nqa1(11) = 2;
  iqa(1, 11) = 5;
  iqa(2, 11) = 10;
  for (auto [a, b] : {std::pair{5, 10}, std::pair{16, 17}}) {
    iap(a) = iapg(a) = b;
    iap(b) = iapg(b) = a;
  }
}

// Smallest and largest distance of a and b over the angles of units ua and ub (0 for one
// angle; unit ub is turned first): a grid of 1 degree, refined in steps of 0.01 degree within
// 1.5 degrees of the extremes it finds.
std::array<double, 2> sample(int a, int b, int ua, int ub) {
  const double deg = std::numbers::pi / 180.0;
  std::array<double, 2> ext = {1e30, 0.0};
  for (int side = 0; side < 2; ++side) {
    double best = side == 0 ? 1e30 : -1.0, c1 = 0.0, c2 = 0.0;
    auto scan = [&](double w, double h) {
      int n = static_cast<int>(std::lround(w / h)), m = ub > 0 ? n : 0;
      // The positions after the turn of ub, for each of its steps.
      std::vector<std::array<vec, 2>> xy;
      for (int j = -m; j <= m; ++j) {
        vec x = pos(a), y = pos(b);
        if (ub > 0) {
          turn r(ub, c2 + j * h);
          if (under(a, ub)) x = r(x);
          if (under(b, ub)) y = r(y);
        }
        xy.push_back({x, y});
      }
      double b1 = c1, b2 = c2;
      for (int i = -n; i <= n; ++i) {
        turn r(ua, c1 + i * h);
        bool ma = under(a, ua), mb = under(b, ua);
        for (int j = -m; j <= m; ++j) {
          const auto& p = xy[j + m];
          double d = dist(ma ? r(p[0]) : p[0], mb ? r(p[1]) : p[1]);
          if (side == 0 ? d < best : d > best) best = d, b1 = c1 + i * h, b2 = c2 + j * h;
        }
      }
      c1 = b1;
      c2 = b2;
    };
    scan(180.0 * deg, 1.0 * deg);
    scan(1.5 * deg, 0.01 * deg);
    ext[side] = best;
  }
  return ext;
}

TEST(Drange, BoundsAgainstSampledExtremes) {
  tree();
  // Two torsions give the bounds whose conditions hold: two2 both, twol the lower one only,
  // twou the upper one only (as the conditions come out for this geometry).
  enum kind { fixed, one, two2, twol, twou, open };
  struct c {
    int a, b;
    kind k;
    int ua, ub;  // the units to turn
  } cases[] = {
      {2, 3, fixed, 0, 0},  {5, 4, fixed, 0, 0},  {4, 6, fixed, 0, 0},  {9, 3, fixed, 0, 0},
      {3, 5, one, 1, 0},    {5, 3, one, 1, 0},    {3, 6, one, 1, 0},
      {2, 7, one, 2, 0},    // CA lies on the axis of the parent unit
      {4, 14, one, 5, 0},   // so does CB
      {6, 14, fixed, 0, 0},  // CG on the axis of W's own unit
      {3, 7, two2, 1, 2},   {7, 3, two2, 1, 2},   {9, 7, two2, 1, 2},
      {2, 14, twol, 2, 5},  // CA on the axis of the grandparent
      {5, 8, twol, 1, 3},   {6, 8, twol, 1, 3},   {10, 8, twol, 1, 3},  // siblings sharing CA
      {5, 20, twou, 1, 3},
      {5, 12, open, 0, 0},  // siblings without a shared axis atom
      {3, 14, open, 0, 0},  {7, 8, open, 0, 0},   // three torsions apart
  };
  for (const c& t : cases) {
    double lo = -1.0, hi = -1.0;
    drange(t.a, t.b, lo, hi);
    SCOPED_TRACE(::testing::Message() << "atoms " << t.a << ", " << t.b);
    EXPECT_EQ(vardis(t.a, t.b), t.k != fixed);
    if (t.k == fixed) {
      EXPECT_EQ(lo, cdist(t.a, t.b, 0));
      EXPECT_EQ(hi, lo);
      continue;
    }
    if (t.k == open) {
      EXPECT_EQ(lo, 0.0);
      EXPECT_EQ(hi, 1000.0);
      continue;
    }
    auto s = sample(t.a, t.b, t.ua, t.ub);
    // A bound never cuts into the range the angles reach; one that is taken is its extreme.
    EXPECT_LE(lo, s[0] + 1e-9);
    EXPECT_GE(hi, s[1] - 1e-9);
    if (t.k == twou)
      EXPECT_EQ(lo, 0.0);
    else
      EXPECT_NEAR(lo, s[0], 1e-4);
    if (t.k == twol)
      EXPECT_EQ(hi, 1000.0);
    else
      EXPECT_NEAR(hi, s[1], 1e-4);
  }
}

TEST(Drange, RangesOverPseudoAtomsAndSwapPartners) {
  tree();
  iexpnd = 1;
  auto env = [](std::vector<std::array<int, 2>> pairs) {
    std::array<double, 2> e = {1000.0, 0.0};
    for (auto [a, b] : pairs) {
      double lo, hi;
      drange(a, b, lo, hi);
      e = {std::min(e[0], lo), std::max(e[1], hi)};
    }
    return e;
  };
  struct c {
    int a, b;
    std::array<double, 2> want;
  } cases[] = {
      {3, 3, {0.0, 0.0}},
      {1, 18, {0.0, 1000.0}},                      // residues 1 and 3
      {3, 11, env({{3, 5}, {3, 10}})},             // HA and QB
      {3, 5, env({{3, 5}, {3, 10}})},              // HB2 also as its swap partner HB3
      {5, 16, env({{5, 16}, {10, 16}, {5, 17}, {10, 17}})},
      {18, 19, {1000.0, 0.0}},                     // a pseudo atom without members
  };
  for (const c& t : cases) {
    double lo = -1.0, hi = -1.0;
    prange(t.a, t.b, lo, hi);
    EXPECT_EQ(lo, t.want[0]) << "atoms " << t.a << ", " << t.b;
    EXPECT_EQ(hi, t.want[1]) << "atoms " << t.a << ", " << t.b;
  }
  // The swapped variants widen the range of the plain pair.
  double lo, hi;
  drange(3, 5, lo, hi);
  EXPECT_TRUE(env({{3, 5}, {3, 10}})[0] < lo || env({{3, 5}, {3, 10}})[1] > hi);
}

// The distance of atoms a and b generated with angle da at t1 and angle db (0: none) at t2.
double gendist(int a, int b, int da, double t1, int db, double t2) {
  dval(da) = t1;
  if (db > 0) dval(db) = t2;
  gener();
  return cdist(a, b, 0);
}

// Smallest and largest generated distance: one angle in steps of 0.1 degree; two on a grid of
// 3 degrees refined in steps of 0.1 degree within 3 degrees of its extremes.
std::array<double, 2> gensample(int a, int b, int da, int db) {
  const double deg = std::numbers::pi / 180.0;
  std::array<double, 2> ext{};
  for (int side = 0; side < 2; ++side) {
    double best = side == 0 ? 1e30 : -1.0, c1 = 0.0, c2 = 0.0;
    auto scan = [&](double w, double h) {
      int n = static_cast<int>(std::lround(w / h)), m = db > 0 ? n : 0;
      double b1 = c1, b2 = c2;
      for (int i = -n; i <= n; ++i)
        for (int j = -m; j <= m; ++j) {
          double d = gendist(a, b, da, c1 + i * h, db, c2 + j * h);
          if (side == 0 ? d < best : d > best) best = d, b1 = c1 + i * h, b2 = c2 + j * h;
        }
      c1 = b1;
      c2 = b2;
    };
    if (db > 0) {
      scan(180.0 * deg, 3.0 * deg);
      scan(3.0 * deg, 0.1 * deg);
    } else {
      scan(180.0 * deg, 0.1 * deg);
    }
    ext[side] = best;
  }
  gendist(a, b, da, 0.0, db, 0.0);
  return ext;
}

// The same over a chain that the tree and the coordinate generation make, the extremes found
// by generating the coordinates for the angle values.
TEST(Drange, BoundsOverGeneratedChain) {
  dshook = {};
  testsupport::testmol(2);
  for (int d = 1; d <= ndfree; ++d) dval(d) = 0.0;
  gener();
  // The conditions of both two-torsion bounds hold for these pairs.
  enum kind { fixed, one, two, open };
  struct c {
    int ra;
    const char* a;
    int rb;
    const char* b;
    kind k;
    const char* angs[2];  // the angles of residue ra to turn
  } cases[] = {
      {1, "HA", 1, "CB", fixed, {}},        {1, "CA", 1, "HB", fixed, {}},
      {1, "HA", 1, "HB", one, {"CHI1"}},    {1, "CG", 1, "HA", one, {"CHI1"}},
      {1, "CB", 1, "HG1", fixed, {}},       // CB lies on the axis of CHI2
      {1, "CA", 1, "HG1", one, {"CHI2"}},   // CA on the axis of CHI1
      {1, "HA", 1, "HG1", two, {"CHI1", "CHI2"}},
      {1, "N", 1, "HG2", two, {"CHI1", "CHI2"}},
      {1, "HB", 1, "O", two, {"CHI1", "PSI"}},  // siblings sharing CA
      {1, "HG1", 2, "H", open, {}},
  };
  for (const c& t : cases) {
    int a = iatom(t.a, t.ra, 0), b = iatom(t.b, t.rb, 0);
    SCOPED_TRACE(::testing::Message() << t.a << " " << t.ra << ", " << t.b << " " << t.rb);
    ASSERT_TRUE(a > 0 && b > 0);
    double lo = -1.0, hi = -1.0;
    drange(a, b, lo, hi);
    EXPECT_EQ(vardis(a, b), t.k != fixed);
    if (t.k == fixed) {
      EXPECT_NEAR(lo, cdist(a, b, 0), 1e-12);
      EXPECT_EQ(hi, lo);
      continue;
    }
    if (t.k == open) {
      EXPECT_EQ(lo, 0.0);
      EXPECT_EQ(hi, 1000.0);
      continue;
    }
    int da = iangle(t.angs[0], t.ra, 0), db = t.angs[1] ? iangle(t.angs[1], t.ra, 0) : 0;
    auto s = gensample(a, b, da, db);
    EXPECT_LE(lo, s[0] + 1e-9);
    EXPECT_GE(hi, s[1] - 1e-9);
    EXPECT_NEAR(lo, s[0], 1e-4);
    EXPECT_NEAR(hi, s[1], 1e-4);
  }
}

}  // namespace
}  // namespace korva
