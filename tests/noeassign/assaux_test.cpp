// The shared routines of the assign command on hand-made peak lists over the three-residue
// molecule: the two-leg distance probability, the agreement of two peak positions, the
// duplicate classes and the shift-entry index.
#include "noeassign/assaux.h"
#include "noeassign/eclass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/selmol.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "core/register.h"
#include "lang/hooks.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::at;

// The upper tail Q(3/2, y) of the chi-square with 3 degrees of freedom at 2y, in closed form.
double q32(double y) { return std::erfc(std::sqrt(y)) + 2.0 * std::sqrt(y / M_PI) * std::exp(-y); }

TEST(Prob2, KnownValuesAndTheCertainRange) {
  const struct {
    double a, b, d, p;
  } cases[] = {
      {1.0, 1.0, 1.0, 0.46875},          {2.0, 1.0, 1.5, 0.39190673828125},
      {1.0, 1.0, 2.0, 1.0},              {1.0, 1.0, 3.0, 1.0},
      {2.5, 1.5, 4.0, 1.0},              {3.0, 2.0, 9.0, 1.0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(prob2(c.a, c.b, c.d), c.p) << c.a << " " << c.b << " " << c.d;
  // Just inside a + b the overlap of the two spheres is nearly certain, and it grows with d.
  EXPECT_NEAR(prob2(2.0, 1.0, 3.0 - 1e-9), 1.0, 1e-6);
  EXPECT_LT(prob2(2.0, 1.0, 1.5), prob2(2.0, 1.0, 2.0));
  EXPECT_LT(prob2(2.0, 1.0, 2.0), prob2(2.0, 1.0, 2.5));
}

TEST(Prob2, BelowTheDifferenceOfTheRadiiAProbability) {
  // Within |a - b| the ball of radius d about any point of the smaller sphere lies inside the
  // larger: (d / max(a, b))^3, continuous with the polynomial at |a - b| and never above 1
  // (the polynomial itself gives 7.3 for 10, 1 and 0.5).
  EXPECT_DOUBLE_EQ(prob2(10.0, 1.0, 0.5), 0.000125);
  EXPECT_DOUBLE_EQ(prob2(1.0, 10.0, 4.5), 0.091125);
  EXPECT_NEAR(prob2(10.0, 1.0, 9.0), 0.729, 1e-12);
  EXPECT_NEAR(prob2(10.0, 1.0, 9.0 + 1e-9), 0.729, 1e-6);
  for (double a = 0.5; a <= 12.0; a += 0.5)
    for (double b = 0.5; b <= 12.0; b += 0.5)
      for (double d = 0.25; d <= 25.0; d += 0.25) {
        const double p = prob2(a, b, d);
        ASSERT_GE(p, 0.0) << a << " " << b << " " << d;
        ASSERT_LE(p, 1.0) << a << " " << b << " " << d;
      }
}

class AssauxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    inivar();
    clrerr();
    msgdata::infos = msgdata::infof = 4;
    regcore();
    testsupport::selmol();
    ralo(tolppm, 8, 0);
    tolppm.fill(0.0);
    npeaks = 0;
    ncu = 0;
  }
  void TearDown() override {
    clrerr();
    delpik();
    msgdata::infos = msgdata::infof = 3;
    ncu = 0;
  }

  // Lists 1..n with the given dimension elements and no tolerances of their own.
  static void lists(const std::vector<std::vector<int>>& els) {
    npkl = static_cast<int>(els.size());
    alopkl();
    for (int l = 1; l <= npkl; ++l) {
      ndim(l) = static_cast<int>(els[l - 1].size());
      for (int d = 1; d <= 8; ++d) {
        ipel(d, l) = d <= ndim(l) ? els[l - 1][d - 1] : 0;
        tolpkl(d, l) = 0.0;
      }
    }
  }
  // A peak of one row in list l at the positions given; returns its row.
  static int peak(int l, const std::vector<double>& pos) {
    alopik(npeaks + 1, 10);
    inipik(++npeaks);
    npk(npeaks) = npeaks;
    ipkl(npeaks) = l;
    for (std::size_t d = 0; d < pos.size(); ++d) ppm(static_cast<int>(d) + 1, npeaks) = pos[d];
    return npeaks;
  }
};

TEST_F(AssauxTest, PagreeTable) {
  lists({{1, 1}, {1, 1}, {1, 1, 7}});
  tolppm(1) = 0.5;  // against tolppm(2) = 0: one combined tolerance is 0.5 ppm
  tolpkl(1, 2) = 0.5;
  tolpkl(2, 2) = 0.3;
  tolpkl(1, 3) = tolpkl(2, 3) = 0.3;
  tolpkl(3, 3) = 0.4;
  const double t11 = 1.0 / (0.25 + 0.25);  // 1 / tol^2 of dimension 1 of lists 1 and 2
  agrtab tab;
  EXPECT_EQ(pagree(tab, 0, 0, 0, 0, 0, 1.0), 0.0);
  const int a = peak(1, {8.5, 8.0}), b = peak(1, {8.0, 8.0}), a2 = peak(1, {8.500001, 8.0});
  const int c = peak(2, {8.1, 8.2}), d = peak(2, {8.0, 8.0});
  const int e = peak(3, {8.0, 4.0, 120.0}), f = peak(3, {8.0, 4.1, 120.5}),
            g = peak(3, {8.2, 4.0, 121.0});
  const int h = at("H", 1);
  shift(h, 1) = 8.3;
  shift(h, 2) = 8.2;
  pagree(tab, 0, 0, 0, 0, 0, 1.0);
  const struct {
    int p, q, dp, dq, atom;
    double width, want;
    const char* what;
  } cases[] = {
      // Dimension 1 of a at 8.5 against dimension 2 of b at 8.0: x = 0.5 / 0.5 = 1 exactly.
      {a, b, 1, 2, 0, 1.0, q32(0.5), "x = 1 is still accepted"},
      {a2, b, 1, 2, 0, 1.0, 0.0, "x above 1 gives 0"},
      // The same dimension of the same list: width 0.75; of two lists: the width itself.
      {c, d, 1, 1, 0, 0.4, q32(0.01 * t11 / (2.0 * 0.3 * 0.3)), "same dimension, same list"},
      {d, b, 1, 1, 0, 0.4, 1.0, "same dimension of two lists, no deviation"},
      {c, b, 2, 2, 0, 0.4, q32(0.04 / (0.09 + 0.0) / (2.0 * 0.16)), "two lists: the width"},
      {c, b, 1, 2, 0, 0.4, q32(0.01 / 0.25 / (2.0 * 0.16)), "dimension 1 against 2"},
      // The atom's shift is 0.1 ppm higher in list 1 than in list 2: a peak of list 1 lying
      // 0.1 ppm higher agrees perfectly.
      {peak(1, {8.3, 8.0}), peak(2, {8.2, 8.0}), 1, 1, h, 1.0, 1.0, "reference correction"},
      // Three dimensions: dimension 2 brings dimension 3 with it, dimension 1 does not.
      {e, f, 1, 1, 0, 1.0, 1.0, "dimension 1 of a 3D list alone"},
      {e, f, 2, 2, 0, 1.0,
       q32((0.01 / 0.18 + 0.25 / 0.32) / (2.0 * 0.75 * 0.75)), "dimensions 2 and 3"},
      {e, g, 2, 2, 0, 1.0, 0.0, "dimension 3 beyond its tolerance"},
  };
  // gammq is accurate to a relative 3e-7.
  for (const auto& k : cases)
    EXPECT_NEAR(pagree(tab, k.p, k.q, k.dp, k.dq, k.atom, k.width), k.want, 1e-6) << k.what;
}

TEST_F(AssauxTest, DuplicateClasses) {
  tolppm(1) = tolppm(2) = 0.02;
  tolppm(3) = tolppm(4) = 0.4;
  // Lists: 2D H-H, 3D H-H-N, and two 8D lists that differ in their last dimension only
  // (a key of 16 decimal digits).
  lists({{1, 1}, {1, 1, 7}, {1, 1, 6, 6, 6, 6, 6, 6}, {1, 1, 6, 6, 6, 6, 6, 7}});
  Array<int> rows{"rows"};
  ialo(rows, 9, 0);
  // A, B, C: A agrees with B and B with C (0.015 ppm apart), A not with C (0.03).
  rows(1) = peak(1, {1.0, 2.0});
  rows(2) = peak(1, {1.015, 2.0});
  rows(3) = peak(1, {1.03, 2.0});
  // The same proton positions in the 3D list: never with the 2D ones, but with each other.
  rows(4) = peak(2, {1.0, 2.0, 120.0});
  rows(5) = peak(2, {1.0, 2.0, 120.0});
  rows(6) = peak(3, {5.0, 6.0});
  rows(7) = peak(4, {5.0, 6.0});
  rows(8) = peak(4, {5.0, 6.0});
  rows(9) = peak(1, {3.0, 3.0});
  Array<int> cls{"cls"};
  agrtab tab;
  // The chain A-B-C alone: one class, two agreeing pairs.
  testsupport::capture chain;
  dupass(rows, 3, cls, tab, 0.5);
  EXPECT_NE(chain.stop().find("Duplicate peak pairs: 2"), std::string::npos);
  EXPECT_EQ(cls(1), cls(2));
  EXPECT_EQ(cls(2), cls(3));

  testsupport::capture cap;
  dupass(rows, 9, cls, tab, 0.5);
  EXPECT_NE(cap.stop().find("Duplicate peak pairs: 4"), std::string::npos);
  EXPECT_EQ(cls(1), cls(2));
  EXPECT_EQ(cls(2), cls(3));
  EXPECT_EQ(cls(4), cls(5));
  EXPECT_NE(cls(4), cls(1));
  EXPECT_EQ(cls(7), cls(8));
  EXPECT_NE(cls(6), cls(7));
  EXPECT_EQ(cls(9), 9);
  EXPECT_EQ(cls(6), 6);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(cls(cls(i)), cls(i)) << i;

  testsupport::capture none;
  dupass(rows, 0, cls, tab, 0.5);
  EXPECT_NE(none.stop().find("Duplicate peak pairs: 0"), std::string::npos);
}

// One run of the duplicate classes on its own: the chain A-B-C taken in the order C, A, B
// makes one class named by B, the member last in the run, as dupass groups them; A and C
// alone agree nowhere.
TEST_F(AssauxTest, ClassesOfOneRunAndFromPairs) {
  tolppm(1) = tolppm(2) = 0.02;
  lists({{1, 1}});
  Array<int> rows{"rows"}, ord{"ord"}, cls{"cls"}, dup{"dup"};
  ialo(rows, 3, 0);
  rows(1) = peak(1, {1.0, 2.0});
  rows(2) = peak(1, {1.015, 2.0});
  rows(3) = peak(1, {1.03, 2.0});
  ialo(ord, 3, 0);
  ord(1) = 3, ord(2) = 1, ord(3) = 2;
  agrtab tab;
  int count = -1;
  eclazz(cls, 3, 1, 3, ord, rows, count, tab, 0.5);
  EXPECT_EQ(count, 2);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(cls(i), 2) << i;
  testsupport::capture cap;
  dupass(rows, 3, dup, tab, 0.5);
  cap.stop();
  EXPECT_EQ(dup(1), dup(3));
  EXPECT_EQ(dup(2), dup(3));
  ord(1) = 1, ord(2) = 3;
  eclazz(cls, 3, 1, 2, ord, rows, count, tab, 0.5);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(cls(1), 1);
  EXPECT_EQ(cls(3), 3);

  // Pairs (1, 2), (3, 4), (2, 4) and (5, 5) over six items: {1, 2, 3, 4} under one root.
  Array2<int> pairs{"pairs"};
  ialo2(pairs, 2, 4, 0, 0);
  const int pv[4][2] = {{1, 2}, {3, 4}, {2, 4}, {5, 5}};
  for (int k = 1; k <= 4; ++k) pairs(1, k) = pv[k - 1][0], pairs(2, k) = pv[k - 1][1];
  eclass(cls, 6, pairs, 4);
  const int want[6] = {4, 4, 4, 4, 5, 6};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(cls(i), want[i - 1]) << i;
}

TEST_F(AssauxTest, ShiftEntryIndex) {
  Array<int> ifcu{"ifcu"};
  sortcu(ifcu);
  ASSERT_EQ(ifcu.lbound(), 0);
  ASSERT_EQ(ifcu.ubound(), na);
  for (int a = 0; a <= na; ++a) EXPECT_EQ(ifcu(a), 1) << a;

  // Entries of atoms 3, 1, 3 and na: atom 2 between them has none.
  ncu = 4;
  ialo(iacu, ncu, 0);
  ralo(cu, ncu, 0);
  ralo(dcu, ncu, 0);
  const int atoms[] = {3, 1, 3, na};
  for (int k = 1; k <= ncu; ++k) {
    iacu(k) = atoms[k - 1];
    cu(k) = 10.0 * atoms[k - 1] + k;
    dcu(k) = 0.01 * atoms[k - 1];
  }
  sortcu(ifcu);
  for (int k = 1; k < ncu; ++k) EXPECT_LE(iacu(k), iacu(k + 1));
  for (int k = 1; k <= ncu; ++k) {
    EXPECT_EQ(std::floor(cu(k) / 10.0), iacu(k)) << k;  // cu and dcu moved with their atom
    EXPECT_DOUBLE_EQ(dcu(k), 0.01 * iacu(k)) << k;
  }
  EXPECT_EQ(ifcu(0), 1);                 // atom 1: entry 1
  EXPECT_EQ(ifcu(1), 2);                 // atom 2: empty, its range starts where atom 3's does
  EXPECT_EQ(ifcu(2), 2);                 // atom 3: entries 2 and 3
  EXPECT_EQ(ifcu(3), 4);                 // atoms 4 .. na - 1: empty ranges at entry 4
  EXPECT_EQ(ifcu(na - 1), 4);
  EXPECT_EQ(ifcu(na), 5);                // ncu + 1
  for (int a = 1; a <= na; ++a) {
    const int count = ifcu(a) - ifcu(a - 1);
    EXPECT_EQ(count, a == 1 || a == na ? 1 : a == 3 ? 2 : 0) << a;
  }
}

}  // namespace
}  // namespace korva
