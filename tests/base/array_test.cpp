// The resize rule of the growable arrays: sizes, kept contents, bounds checks.
#include "base/array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "../support/capture.h"

namespace korva {
namespace {

// Rank 1: an array of `init` elements (-1: unallocated) holding 101, 102, ... is resized by
// (n, spare) and must then have `want` elements, the old ones first.
struct alocase {
  const char* what;
  int init;
  int n;
  int spare;
  int want;
};

const alocase alocases[] = {
    {"unallocated, n 0, spare 1000", -1, 0, 1000, 1000},
    {"unallocated, n 7, spare 0", -1, 7, 0, 7},
    {"unallocated, negative spare adds nothing", -1, 7, -3, 7},
    {"unallocated, n + spare below 0", -1, -5, 2, 0},
    {"unallocated, negative n, spare 0", -1, -1, 0, 0},
    {"0 elements, n 0, spare 1000", 0, 0, 1000, 0},
    {"0 elements, n 4, spare 10", 0, 4, 10, 14},
    {"5 elements, n 3, spare 0: shrinks", 5, 3, 0, 3},
    {"5 elements, n 3, spare 10: unchanged", 5, 3, 10, 5},
    {"5 elements, n 5, spare 0: unchanged", 5, 5, 0, 5},
    {"5 elements, n 7, spare 0", 5, 7, 0, 7},
    {"5 elements, n 7, spare 1000", 5, 7, 1000, 1007},
    {"5 elements, n 7, spare -1: exactly 7", 5, 7, -1, 7},
    {"9 elements, n 7, spare -1: unchanged", 9, 7, -1, 9},
    {"5 elements, n 0, spare 0: allocated, empty", 5, 0, 0, 0},
    {"5 elements, n -3, spare 0: allocated, empty", 5, -3, 0, 0},
};

TEST(ArrayRule, RankOneSizesAndContents) {
  for (const alocase& c : alocases) {
    SCOPED_TRACE(c.what);
    Array<int> a("ia");
    if (c.init >= 0) {
      ialo(a, c.init, 0);
      for (int i = 1; i <= c.init; ++i) a(i) = 100 + i;
    }
    ialo(a, c.n, c.spare);
    ASSERT_TRUE(a.allocated());
    EXPECT_EQ(a.lbound(), 1);
    EXPECT_EQ(a.size(), c.want);
    EXPECT_EQ(a.ubound(), c.want);
    int kept = std::min(std::max(c.init, 0), c.want);
    for (int i = 1; i <= kept; ++i) EXPECT_EQ(a(i), 100 + i) << "element " << i;
  }
}

TEST(ArrayRule, TypedTwinsFollowTheSameRule) {
  Array<double> r("ra");
  ralo(r, 3, 0);
  for (int i = 1; i <= 3; ++i) r(i) = 0.5 * i;
  ralo(r, 4, 100);
  EXPECT_EQ(r.size(), 104);
  EXPECT_EQ(r(3), 1.5);

  Array<bool> l("la");
  lalo(l, 2, 0);
  l(1) = true;
  l(2) = false;
  lalo(l, 3, -1);
  EXPECT_EQ(l.size(), 3);
  EXPECT_TRUE(l(1));
  EXPECT_FALSE(l(2));
}

TEST(ArrayRule, TextElementsKeepTheirWholeText) {
  Array<std::string> s("sa");
  salo(s, 2, 0);
  s(1) = "abc  ";  // trailing blanks are part of the element
  s(2) = std::string(200, 'f');
  salo(s, 10, 0);
  ASSERT_EQ(s.size(), 10);
  EXPECT_EQ(s(1), "abc  ");
  EXPECT_EQ(s(2), std::string(200, 'f'));
  salo(s, 1, 0);
  ASSERT_EQ(s.size(), 1);
  EXPECT_EQ(s(1), "abc  ");
}

// A list grown one entry at a time sees exactly the rule's sizes, whatever capacity lies
// underneath, and keeps every entry.
TEST(ArrayRule, GrowingEntryByEntryShowsOnlyTheRuleSizes) {
  Array<int> a("list");
  for (int i = 1; i <= 3000; ++i) {
    ialo(a, i, 0);
    ASSERT_EQ(a.size(), i);
    a(i) = 7 * i;
  }
  for (int i = 1; i <= 3000; ++i) ASSERT_EQ(a(i), 7 * i);

  Array<int> b("list2");
  for (int i = 1; i <= 25; ++i) {
    ialo(b, i, 10);
    // Reallocated at entries 1, 12 and 23 only: sizes 11, 22, 33.
    int want = i <= 11 ? 11 : (i <= 22 ? 22 : 33);
    ASSERT_EQ(b.size(), want) << "entry " << i;
    b(i) = i;
  }
  ialo(b, 25, 0);  // trim to the final length
  EXPECT_EQ(b.size(), 25);
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(b(i), i);

  // Shrunk and grown again: the size is the rule's, the kept entries survive.
  ialo(b, 4, 0);
  EXPECT_EQ(b.size(), 4);
  ialo(b, 20, 0);
  EXPECT_EQ(b.size(), 20);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(b(i), i);
}

// Lower-bound variant: (init lo, init hi; -1 lo for unallocated) resized by (lo, hi, spare).
struct alolcase {
  const char* what;
  bool alloc;
  int lo0, hi0;
  int lo, hi, spare;
  int wantlo, wanthi;
  bool keeps;  // old elements lo0..min(hi0, wanthi) survive
};

const alolcase alolcases[] = {
    {"0..10 asked 0..15 spare 0", true, 0, 10, 0, 15, 0, 0, 15, true},
    {"0..10 asked 0..5 spare 0", true, 0, 10, 0, 5, 0, 0, 5, true},
    {"0..10 asked 0..5 spare 10: unchanged", true, 0, 10, 0, 5, 10, 0, 10, true},
    {"0..10 asked 0..12 spare 10", true, 0, 10, 0, 12, 10, 0, 22, true},
    {"0..10 asked 0..12 spare -1", true, 0, 10, 0, 12, -1, 0, 12, true},
    {"0..10 asked 1..15: new lower bound", true, 0, 10, 1, 15, 0, 1, 15, false},
    {"unallocated asked -3..4 spare 2", false, 0, 0, -3, 4, 2, -3, 6, false},
    {"unallocated asked 5..2: empty", false, 0, 0, 5, 2, 0, 5, 4, false},
};

TEST(ArrayRule, LowerBoundVariant) {
  for (const alolcase& c : alolcases) {
    SCOPED_TRACE(c.what);
    Array<int> a("il");
    if (c.alloc) {
      ialol(a, c.lo0, c.hi0, 0);
      for (int i = c.lo0; i <= c.hi0; ++i) a(i) = 1000 + i;
    }
    ialol(a, c.lo, c.hi, c.spare);
    ASSERT_TRUE(a.allocated());
    EXPECT_EQ(a.lbound(), c.wantlo);
    EXPECT_EQ(a.ubound(), c.wanthi);
    EXPECT_EQ(a.size(), std::max(0, c.wanthi - c.wantlo + 1));
    if (c.keeps)
      for (int i = c.lo0; i <= std::min(c.hi0, c.wanthi); ++i) EXPECT_EQ(a(i), 1000 + i);
  }
}

TEST(ArrayRule, LowerBoundVariantOnAnEmptyArray) {
  // An allocated array without elements counts as bounds 1 to 0.
  Array<double> a("rl");
  ralo(a, 0, 0);
  ralol(a, 1, 0, 5);
  EXPECT_EQ(a.size(), 0);
  ralol(a, 1, 3, 0);
  EXPECT_EQ(a.lbound(), 1);
  EXPECT_EQ(a.ubound(), 3);

  Array<int> b("il");
  ialo(b, 0, 0);
  ialol(b, 0, 3, 0);
  EXPECT_EQ(b.lbound(), 0);
  EXPECT_EQ(b.ubound(), 3);
}

// Rank 2: an 8 by 100 array holding 1000 i + j.
struct alo2case {
  const char* what;
  int e1, e2;  // start extents
  int n1, n2, s1, s2;
  int w1, w2;
};

const alo2case alo2cases[] = {
    {"(8, 150, 0, 1000)", 8, 100, 8, 150, 0, 1000, 8, 1150},
    {"(8, 50, 0, 1000): unchanged", 8, 100, 8, 50, 0, 1000, 8, 100},
    {"(8, 50, 0, 0)", 8, 100, 8, 50, 0, 0, 8, 50},
    {"(8, 100, 0, 0): unchanged", 8, 100, 8, 100, 0, 0, 8, 100},
    {"(10, 100, 0, 0): first dimension grows", 8, 100, 10, 100, 0, 0, 10, 100},
    {"(4, 50, -1, -5): unchanged", 8, 100, 4, 50, -1, -5, 8, 100},
    {"(8, 120, -1, -5): exactly 8 by 120", 8, 100, 8, 120, -1, -5, 8, 120},
    {"20 by 5 asked (10, 8, 0, 1000)", 20, 5, 10, 8, 0, 1000, 10, 1008},
    {"(3, 100, 5, 0): grow only, unchanged", 8, 100, 3, 100, 5, 0, 8, 100},
};

TEST(ArrayRule, RankTwoPerDimension) {
  for (const alo2case& c : alo2cases) {
    SCOPED_TRACE(c.what);
    Array2<int> a("ia2");
    ialo2(a, c.e1, c.e2, 0, 0);
    for (int j = 1; j <= c.e2; ++j)
      for (int i = 1; i <= c.e1; ++i) a(i, j) = 1000 * i + j;
    ialo2(a, c.n1, c.n2, c.s1, c.s2);
    ASSERT_EQ(a.extent(1), c.w1);
    ASSERT_EQ(a.extent(2), c.w2);
    EXPECT_EQ(a.size(), static_cast<long long>(c.w1) * c.w2);
    for (int j = 1; j <= std::min(c.e2, c.w2); ++j)
      for (int i = 1; i <= std::min(c.e1, c.w1); ++i)
        ASSERT_EQ(a(i, j), 1000 * i + j) << "element " << i << ", " << j;
  }
}

TEST(ArrayRule, RankTwoUnallocatedAndOtherTypes) {
  Array2<double> r("ra2");
  ralo2(r, 3, 0, 2, 1000);
  EXPECT_EQ(r.extent(1), 5);
  EXPECT_EQ(r.extent(2), 1000);

  Array2<bool> l("la2");
  lalo2(l, -2, 4, 0, 0);
  EXPECT_TRUE(l.allocated());
  EXPECT_EQ(l.extent(1), 0);
  EXPECT_EQ(l.extent(2), 4);

  Array2<std::string> s("sa2");
  salo2(s, 2, 2, 0, 0);
  s(2, 2) = "x y  ";
  salo2(s, 3, 3, 0, 0);
  EXPECT_EQ(s(2, 2), "x y  ");
}

TEST(ArrayRule, RankThreeKeepsTheCommonBlock) {
  Array3<int> a("ia3");
  ialo3(a, 2, 3, 4, 0, 0, 0);
  for (int k = 1; k <= 4; ++k)
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 2; ++i) a(i, j, k) = 100 * i + 10 * j + k;

  ialo3(a, 2, 3, 4, 1, 1, 1);  // large enough: unchanged
  EXPECT_EQ(a.extent(1), 2);
  EXPECT_EQ(a.extent(3), 4);

  ialo3(a, 3, 2, 5, 0, 0, 0);
  ASSERT_EQ(a.extent(1), 3);
  ASSERT_EQ(a.extent(2), 2);
  ASSERT_EQ(a.extent(3), 5);
  for (int k = 1; k <= 4; ++k)
    for (int j = 1; j <= 2; ++j)
      for (int i = 1; i <= 2; ++i) ASSERT_EQ(a(i, j, k), 100 * i + 10 * j + k);

  // A spare in the last dimension only: the extent of spare 0 is set exactly.
  ialo3(a, 1, 2, 6, 0, 0, 10);
  ASSERT_EQ(a.extent(1), 1);
  ASSERT_EQ(a.extent(2), 2);
  ASSERT_EQ(a.extent(3), 16);
  for (int k = 1; k <= 4; ++k)
    for (int j = 1; j <= 2; ++j) ASSERT_EQ(a(1, j, k), 100 + 10 * j + k);

  Array3<double> r("ra3");
  ralo3(r, 1, 1, 1, 0, 0, 0);
  r(1, 1, 1) = 2.5;
  ralo3(r, 2, 2, 2, 0, 0, 0);
  EXPECT_EQ(r(1, 1, 1), 2.5);
}

TEST(ArrayRule, CopiesAreIndependentAndMovedFromArraysAreReusable) {
  Array<int> a("ia");
  ialo(a, 3, 0);
  for (int i = 1; i <= 3; ++i) a(i) = i;
  Array<int> b = a;
  b(1) = 99;
  EXPECT_EQ(a(1), 1);

  Array<int> c = std::move(a);
  EXPECT_EQ(c.size(), 3);
  EXPECT_EQ(c(3), 3);
  // The moved-from array is left unallocated and can be sized again.
  EXPECT_FALSE(a.allocated());
  ialo(a, 2, 0);
  a(2) = 5;
  EXPECT_EQ(a(2), 5);

  Array2<int> m("ia2");
  ialo2(m, 2, 2, 0, 0);
  Array2<int> m2 = std::move(m);
  EXPECT_FALSE(m.allocated());
  ialo2(m, 1, 3, 0, 10);
  EXPECT_EQ(m.extent(2), 13);
  m(1, 13) = 4;
  EXPECT_EQ(m(1, 13), 4);
}

// A view reaches the array's elements in place, a block view from its corner on, with the
// array's column length.
TEST(Array2View, ReachesTheArrayAndBlocksOfIt) {
  Array2<double> a("tens");
  ralo2(a, 6, 4, 0, 0);
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 6; ++i) a(i, j) = 10 * i + j;
  Array2View<double> v = a;
  EXPECT_EQ(v.rows(), 6);
  EXPECT_EQ(v.cols(), 4);
  EXPECT_EQ(v.ld(), 6);
  Array2View<double> b = v.block(3, 2);
  EXPECT_EQ(b.rows(), 4);
  EXPECT_EQ(b.cols(), 3);
  EXPECT_EQ(b.ld(), 6);
  EXPECT_EQ(b(1, 1), 32);
  EXPECT_EQ(b(4, 3), 64);
  b(2, 1) = -1;
  EXPECT_EQ(a(4, 2), -1);
  Array2View<const double> c = b;
  EXPECT_EQ(c(2, 1), -1);
  EXPECT_STREQ(c.name(), "tens");
  // An empty block at the far corner is allowed.
  EXPECT_EQ(v.block(7, 5).rows(), 0);
}

// Rank 2 with a lower bound in the second dimension, as the coordinates (1:3, 0:n) and the
// tree transforms (1:4, -1:n) are held: elements keep their indices.
TEST(ArrayRule, RankTwoWithALowerBound) {
  Array2<int> a("ia2l");
  ialo2l(a, 3, 0, 4, 0, 0);
  ASSERT_EQ(a.lbound(2), 0);
  ASSERT_EQ(a.ubound(2), 4);
  EXPECT_EQ(a.lbound(1), 1);
  for (int j = 0; j <= 4; ++j)
    for (int i = 1; i <= 3; ++i) a(i, j) = 10 * i + j;
  struct {
    const char* what;
    int n1, lo2, hi2, s1, s2;
    int wantlo, wanthi;
  } cases[] = {
      {"same bounds, spare 0: unchanged", 3, 0, 4, 0, 0, 0, 4},
      {"fewer, spare 10: unchanged", 3, 0, 2, 0, 10, 0, 4},
      {"grown by a spare", 3, 0, 6, 0, 10, 0, 16},
      {"trimmed exactly", 3, 0, 3, 0, 0, 0, 3},
      {"lower bound -1: the shared indices kept", 3, -1, 3, 0, 0, -1, 3},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    ialo2l(a, c.n1, c.lo2, c.hi2, c.s1, c.s2);
    ASSERT_EQ(a.lbound(2), c.wantlo);
    ASSERT_EQ(a.ubound(2), c.wanthi);
    EXPECT_EQ(a.size(), 3LL * (c.wanthi - c.wantlo + 1));
    for (int j = 0; j <= std::min(3, c.wanthi); ++j)
      for (int i = 1; i <= 3; ++i) ASSERT_EQ(a(i, j), 10 * i + j) << i << ", " << j;
  }
  // The resize rule without lower bound gives 1-based bounds again, keeping indices 1 on.
  ialo2(a, 3, 3, 0, 0);
  ASSERT_EQ(a.lbound(2), 1);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(a(2, j), 20 + j);
}

// Arrays can be constant-initialised, so a data store of them depends on no other's
// initialisation; release() leaves an array as it was constructed.
constinit Array<double> early{"early"};
constinit Array3<int> early3{"early3"};

TEST(ArrayRule, ConstantInitialisedAndReleased) {
  EXPECT_FALSE(early.allocated());
  EXPECT_EQ(early.lbound(), 1);
  EXPECT_STREQ(early.name(), "early");
  ralol(early, -6, 10, 0);
  early(-6) = 1.5;
  early.release();
  EXPECT_FALSE(early.allocated());
  EXPECT_EQ(early.size(), 0);
  EXPECT_EQ(early.lbound(), 1);
  ralo(early, 2, 0);
  EXPECT_EQ(early(1), 0.0);

  ialo3(early3, 2, 2, 2, 0, 0, 0);
  early3.release();
  EXPECT_FALSE(early3.allocated());
  EXPECT_EQ(early3.size(), 0);
  ialo3(early3, 1, 1, 1, 0, 0, 0);
  EXPECT_EQ(early3(1, 1, 1), 0);
}

TEST(ArrayRuleDeathTest, OverflowingSizeIsFatalThroughAloerr) {
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        Array2<double> a("big");
        ralo2(a, INT_MAX, INT_MAX, 0, 0);
      },
      testing::ExitedWithCode(1),
      "\\*\\*\\* FATAL ERROR: Memory allocation error in line [0-9]+ of \"vntalo\"\\.");
}

#ifdef KORVA_BOUNDS_CHECK
TEST(ArrayRuleDeathTest, OutOfRangeIndexAbortsWithNameAndBounds) {
  Array<int> a("iatom");
  ialo(a, 5, 0);
  EXPECT_DEATH(a(6) = 1, "iatom: index 6 of dimension 1 outside the bounds 1 to 5");
  EXPECT_DEATH(a(0) = 1, "iatom: index 0 of dimension 1 outside the bounds 1 to 5");

  // Spare capacity left behind by a shrink is not reachable.
  ialo(a, 100, 0);
  ialo(a, 60, 0);
  EXPECT_DEATH(a(61) = 1, "iatom: index 61 of dimension 1 outside the bounds 1 to 60");

  Array<int> l("ilow");
  ialol(l, -2, 3, 0);
  EXPECT_DEATH(l(-3) = 1, "ilow: index -3 of dimension 1 outside the bounds -2 to 3");

  Array<int> u("unset");
  EXPECT_DEATH(u(1) = 1, "unset: index 1");

  Array2<double> m("peaks");
  ralo2(m, 8, 100, 0, 0);
  EXPECT_DEATH(m(1, 101) = 0.0, "peaks: index 101 of dimension 2 outside the bounds 1 to 100");
  EXPECT_DEATH(m(9, 1) = 0.0, "peaks: index 9 of dimension 1 outside the bounds 1 to 8");

  Array2<double> c("coo");
  ralo2l(c, 3, 0, 4, 0, 0);
  EXPECT_DEATH(c(1, -1) = 0.0, "coo: index -1 of dimension 2 outside the bounds 0 to 4");
  c.release();
  EXPECT_DEATH(c(1, 0) = 0.0, "coo: index 1 of dimension 1");

  Array3<int> t("lib3");
  ialo3(t, 2, 3, 4, 0, 0, 0);
  EXPECT_DEATH(t(1, 1, 5) = 0, "lib3: index 5 of dimension 3 outside the bounds 1 to 4");

  // A block view checks against the block, not the whole array.
  Array2View<double> b = Array2View<double>(m).block(5, 99);
  EXPECT_DEATH(b(5, 1) = 0.0, "peaks: index 5 of dimension 1 outside the bounds 1 to 4");
  EXPECT_DEATH(b(1, 3) = 0.0, "peaks: index 3 of dimension 2 outside the bounds 1 to 2");
}
#endif

}  // namespace
}  // namespace korva
