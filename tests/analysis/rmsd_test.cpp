// The ensemble RMSD over a small hand-made bundle, against fits worked out independently by
// the quaternion form of the test support, and through the system functions.
#include "analysis/rmsd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/coormol.h"
#include "../support/kabsch.h"
#include "../support/library.h"
#include "../support/store.h"
#include "analysis/register.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "eval/eval.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::point;

constexpr int natom = 7;

// Atom a of the base shape: no three atoms on a line, not all in a plane.
point shape(int a) {
  const double p[natom][3] = {{0.0, 0.0, 0.0}, {1.5, 0.0, 0.0}, {2.1, 1.3, 0.0},
                              {1.2, 2.4, 0.7}, {-0.4, 1.9, 1.6}, {-1.1, 0.4, 2.2},
                              {0.8, -1.2, 1.9}};
  return {p[a - 1][0], p[a - 1][1], p[a - 1][2]};
}

// Structure s (0 the current one): the base shape distorted a little, by s, then turned
// about an axis and moved, so that no two structures lie on each other.
point placed(int a, int s) {
  point b = shape(a);
  b[0] += 0.05 * s * std::sin(a + s);
  b[1] += 0.07 * s * std::cos(2.0 * a - s);
  b[2] += 0.04 * s * std::sin(3.0 * a * s);
  const double t = 0.4 * s + 0.3;
  const double c = std::cos(t), sn = std::sin(t);
  return {c * b[0] - sn * b[1] + s, sn * b[0] + c * b[1] - 2.0 * s, b[2] + 0.5 * s};
}

void put(int a, int s, const point& p) { testsupport::place(a, s, p[0], p[1], p[2]); }
point at(int a, int s) { return {coo(1, a + na * s), coo(2, a + na * s), coo(3, a + na * s)}; }

class Armsd : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    regana();
    msgdata::infos = msgdata::infof = 3;
    msgdata::erflag = false;
    std::vector<testsupport::handatom> atoms;
    for (int a = 1; a <= natom; ++a) atoms.push_back({"C" + std::to_string(a), 6});
    testsupport::coormol({{"ALA", "1", atoms, {}}});
    ralo(adisp, na, 0);
  }
  // The hand-filled molecule goes with the case: it lacks what a built one has.
  void TearDown() override {
    msgdata::erflag = false;
    testsupport::nomol();
  }
  // n stored structures, all selected; the current structure is placed too.
  void bundle(int n) {
    alostr(n, 0);
    for (int s = 0; s <= n; ++s)
      for (int a = 1; a <= na; ++a) put(a, s, placed(a, s));
    nsstr = n;
    for (int k = 1; k <= n; ++k) isstr(k) = k;
  }
  // Structure s over the atoms of list.
  std::vector<point> pts(int s, const std::vector<int>& list) {
    std::vector<point> v;
    for (int a : list) v.push_back(at(a, s));
    return v;
  }
  Array<bool> mask{"mask"};
  void maskall() {
    lalo(mask, na, 0);
    mask.fill(true);
  }
};

double dist(const point& p, const point& q) {
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                   (p[2] - q[2]) * (p[2] - q[2]));
}

// The mean of the structures fitted onto the first, the RMSD of each to it (fitted afresh)
// and the mean displacement of each atom.
struct meanfit {
  std::vector<point> mean;
  std::vector<double> r, disp;
};
meanfit tomean(const std::vector<std::vector<point>>& st) {
  meanfit m;
  const std::size_t n = st.size(), np = st[0].size();
  m.mean.assign(np, point{});
  for (std::size_t k = 0; k < n; ++k) {
    auto f = k == 0 ? st[0] : testsupport::kfit(st[k], st[0]);
    for (std::size_t j = 0; j < np; ++j)
      for (int x = 0; x < 3; ++x) m.mean[j][x] += f[j][x] / n;
  }
  m.disp.assign(np, 0.0);
  for (std::size_t k = 0; k < n; ++k) {
    m.r.push_back(testsupport::kabsch(st[k], m.mean));
    auto f = testsupport::kfit(st[k], m.mean);
    for (std::size_t j = 0; j < np; ++j) m.disp[j] += dist(f[j], m.mean[j]) / n;
  }
  return m;
}

struct stats {
  double mean = 0, sd = 0, lo = 1e10, hi = 0;
};
stats of(const std::vector<double>& r) {
  stats s;
  double q = 0;
  for (double v : r) {
    s.mean += v / r.size();
    q += v * v / r.size();
    s.lo = std::fmin(s.lo, v);
    s.hi = std::fmax(s.hi, v);
  }
  s.sd = std::sqrt(std::fmax(0.0, q - s.mean * s.mean));
  return s;
}

void kept(const stats& s, int atoms) {
  EXPECT_NEAR(armsd(Array<bool>(), -1), s.sd, 1e-6);
  EXPECT_NEAR(armsd(Array<bool>(), -2), s.lo, 1e-6);
  EXPECT_NEAR(armsd(Array<bool>(), -3), s.hi, 1e-6);
  EXPECT_EQ(armsd(Array<bool>(), -4), atoms);
}

TEST_F(Armsd, ModesAgreeWithIndependentFits) {
  bundle(4);
  maskall();
  const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7};
  std::vector<std::vector<point>> st;
  for (int s = 1; s <= 4; ++s) st.push_back(pts(s, all));

  // To the mean structure, with the displacement of each atom.
  meanfit m = tomean(st);
  EXPECT_NEAR(armsd(mask, 0), of(m.r).mean, 1e-6);
  kept(of(m.r), 7);
  for (int a = 1; a <= na; ++a) EXPECT_NEAR(adisp(a), m.disp[a - 1], 1e-6) << a;

  // To the current structure.
  std::vector<double> r;
  for (auto& x : st) r.push_back(testsupport::kabsch(x, pts(0, all)));
  EXPECT_NEAR(armsd(mask, 1), of(r).mean, 1e-6);
  kept(of(r), 7);

  // All pairs: six comparisons of four structures.
  r.clear();
  for (int k = 0; k < 4; ++k)
    for (int l = k + 1; l < 4; ++l) r.push_back(testsupport::kabsch(st[k], st[l]));
  EXPECT_NEAR(armsd(mask, 2), of(r).mean, 1e-6);
  kept(of(r), 7);
  EXPECT_GT(of(r).sd, 0.0);

  // The stored structures are read, never moved.
  for (int s = 1; s <= 4; ++s)
    for (int a = 1; a <= na; ++a) EXPECT_EQ(at(a, s), placed(a, s));
}

TEST_F(Armsd, SelectionOrderAndMaskChooseStructuresAndAtoms) {
  bundle(5);
  nsstr = 3;
  isstr(1) = 5, isstr(2) = 2, isstr(3) = 4;
  lalo(mask, na, 0);
  mask.fill(false);
  const std::vector<int> some = {2, 3, 5, 6, 7};
  for (int a : some) mask(a) = true;
  meanfit m = tomean({pts(5, some), pts(2, some), pts(4, some)});
  EXPECT_NEAR(armsd(mask, 0), of(m.r).mean, 1e-6);
  EXPECT_EQ(armsd(mask, -4), 5.0);
  EXPECT_EQ(adisp(1), 0.0);
  EXPECT_EQ(adisp(4), 0.0);
  EXPECT_NEAR(adisp(3), m.disp[1], 1e-6);
}

TEST_F(Armsd, TooFewStructuresOrAtomsGiveMinusOne) {
  bundle(2);
  maskall();
  // Two identical structures: 0 throughout.
  for (int a = 1; a <= na; ++a) put(a, 2, at(a, 1));
  EXPECT_NEAR(armsd(mask, 0), 0.0, 1e-6);
  kept({0, 0, 0, 0}, 7);
  for (int a = 1; a <= na; ++a) EXPECT_NEAR(adisp(a), 0.0, 1e-6);

  // One selected structure: only the comparison with the current structure works.
  nsstr = 1;
  for (int mode : {0, 2, 3}) {
    adisp(1) = 5.0;
    EXPECT_EQ(armsd(mask, mode), -1.0) << mode;
    EXPECT_EQ(adisp(1), 0.0) << mode;
    kept({-1, -1, -1, -1}, 7);
  }
  const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7};
  const double r1 = testsupport::kabsch(pts(1, all), pts(0, all));
  EXPECT_NEAR(armsd(mask, 1), r1, 1e-6);
  kept({r1, 0, r1, r1}, 7);

  // Three atoms with coordinates: no fit, and the count is kept.
  nsstr = 2;
  for (int a = 4; a <= na; ++a) put(a, 2, {undefx, undefx, undefx});
  EXPECT_EQ(armsd(mask, 0), -1.0);
  kept({-1, -1, -1, -1}, 3);
  // No structure at all leaves the count of the last calculation.
  nsstr = 0;
  EXPECT_EQ(armsd(mask, 2), -1.0);
  EXPECT_EQ(armsd(mask, -4), 3.0);
  EXPECT_EQ(armsd(mask, -5), 0.0);
  EXPECT_EQ(armsd(mask, -3), -1.0);
}

// Three structures whose seven atoms lie on one line make every fit degenerate: each call
// gives one warning with the number of its fits (mode 0 and 3: two onto the first structure,
// then three onto the mean; mode 1: three onto the current structure; mode 2: three pairs)
// and the structure of the first of them.
TEST_F(Armsd, DegenerateFitsGiveOneWarningPerCall) {
  struct {
    int mode;
    std::string text;
  } cases[] = {
      {0, "in 5 fits, first with structure 2."},
      {1, "in 3 fits, first with structure 1."},
      {2, "in 3 fits, first with structure 1."},
      {3, "in 5 fits, first with structure 2."},
  };
  for (auto& c : cases) {
    bundle(3);
    maskall();
    for (int s = 0; s <= 3; ++s)
      for (int a = 1; a <= na; ++a) put(a, s, {1.5 * a + 0.1 * s, 2.0 - s, 0.5 * s});
    testsupport::capture out;
    const double r = armsd(mask, c.mode);
    EXPECT_EQ(out.stop(),
              "*** WARNING: Degenerate atom configuration for RMSD calculation " + c.text + "\n")
        << c.mode;
    EXPECT_GE(r, 0.0) << c.mode;
    EXPECT_FALSE(haverr()) << c.mode;
  }
}

TEST_F(Armsd, MeanStructureReplacesTheCurrentOne) {
  bundle(3);
  i0styp = 1;
  maskall();
  // Atom 5 has no position in structure 2, atom 7 none in the current structure (which the
  // mean structure ignores).
  put(5, 2, {undefx, 0.0, 0.0});
  put(7, 0, {undefx, undefx, undefx});
  const std::vector<int> fit = {1, 2, 3, 4, 6, 7};
  meanfit m = tomean({pts(1, fit), pts(2, fit), pts(3, fit)});
  EXPECT_NEAR(armsd(mask, 3), of(m.r).mean, 1e-6);
  EXPECT_EQ(i0styp, 2);
  for (std::size_t j = 0; j < fit.size(); ++j)
    for (int x = 0; x < 3; ++x)
      EXPECT_NEAR(at(fit[j], 0)[x], m.mean[j][x], 1e-6) << fit[j];
  EXPECT_EQ(at(5, 0), (point{undefx, undefx, undefx}));
  EXPECT_EQ(adisp(5), 0.0);
  // The mean structure is measured afresh: to the current structure it gives the same.
  EXPECT_NEAR(armsd(mask, 1), of(m.r).mean, 1e-6);
  EXPECT_EQ(armsd(mask, -4), 6.0);

  // Outside the mask an atom without coordinates in a selected structure is undefined too,
  // and the other atoms outside it are carried along by the fit of those inside.
  bundle(3);
  put(5, 2, {undefx, 0.0, 0.0});
  mask(5) = mask(6) = false;
  const std::vector<int> in = {1, 2, 3, 4, 7};
  armsd(mask, 3);
  EXPECT_EQ(at(5, 0), (point{undefx, undefx, undefx}));
  // Atom 6 lies where the fits of the atoms in the mask onto structure 1 carry it, averaged.
  point want{};
  for (int s = 1; s <= 3; ++s) {
    auto p6 = testsupport::kmove(pts(s, in), pts(1, in), {at(6, s)})[0];
    for (int x = 0; x < 3; ++x) want[x] += p6[x] / 3;
  }
  for (int x = 0; x < 3; ++x) EXPECT_NEAR(at(6, 0)[x], want[x], 1e-6);
  EXPECT_EQ(armsd(mask, -4), 5.0);
}

TEST_F(Armsd, SystemFunctionsCallItOnTheAtomSelection) {
  bundle(3);
  asel.fill(true);
  asel(1) = false;
  const std::vector<int> sel = {2, 3, 4, 5, 6, 7};
  std::vector<std::vector<point>> st = {pts(1, sel), pts(2, sel), pts(3, sel)};
  auto ev = [](const char* e, int& type) {
    int i = 0;
    double r = 0;
    cplx c;
    std::string t;
    type = 0;
    eva(e, i, r, c, t, type);
    return type == 1 ? i : r;
  };
  int type = 0;
  std::vector<double> pair;
  for (int k = 0; k < 3; ++k)
    for (int l = k + 1; l < 3; ++l) pair.push_back(testsupport::kabsch(st[k], st[l]));
  EXPECT_NEAR(ev("rmsdpair", type), of(pair).mean, 1e-6);
  EXPECT_EQ(type, 2);
  EXPECT_NEAR(ev("rmsdstd", type), of(pair).sd, 1e-6);
  EXPECT_NEAR(ev("rmsdmin", type), of(pair).lo, 1e-6);
  EXPECT_NEAR(ev("rmsdmax", type), of(pair).hi, 1e-6);
  EXPECT_EQ(ev("narmsd", type), 6);
  EXPECT_EQ(type, 1);
  EXPECT_NEAR(ev("rmsdmean", type), of(tomean(st).r).mean, 1e-6);
  std::vector<double> cur;
  for (auto& x : st) cur.push_back(testsupport::kabsch(x, pts(0, sel)));
  EXPECT_NEAR(ev("rmsdcurr", type), of(cur).mean, 1e-6);
  EXPECT_NEAR(ev("rmsdmax", type), of(cur).hi, 1e-6);
  EXPECT_FALSE(haverr());
}

}  // namespace
}  // namespace korva
