// The pointer forms of the growable arrays: the rank-1 forms follow their twins, the rank-2
// forms decide on the larger spare, the reallocation steps keep what they are told to.
#include "base/palo.h"

#include <gtest/gtest.h>

#include <string>

namespace korva {
namespace {

TEST(PointerArrays, RankOneFollowsTheTwinRule) {
  struct c {
    int init, n, spare, want;
  } cases[] = {{-1, 0, 1000, 1000}, {0, 0, 1000, 0}, {5, 3, 0, 3},   {5, 3, 10, 5},
               {5, 7, 0, 7},        {5, 7, 1000, 1007}, {5, 7, -1, 7}, {9, 7, -1, 9}};
  for (const c& k : cases) {
    Array<int> p("ip"), a("ia");
    if (k.init >= 0) {
      ipalo(p, k.init, 0);
      ialo(a, k.init, 0);
      for (int i = 1; i <= k.init; ++i) p(i) = a(i) = 10 * i;
    }
    ipalo(p, k.n, k.spare);
    ialo(a, k.n, k.spare);
    EXPECT_EQ(p.size(), k.want) << k.init << " " << k.n << " " << k.spare;
    EXPECT_EQ(a.size(), k.want);
    for (int i = 1; i <= std::min(std::max(k.init, 0), k.want); ++i) EXPECT_EQ(p(i), 10 * i);
  }
  Array<double> r("rp");
  rpalo(r, 4, 0);
  EXPECT_EQ(r.size(), 4);
  Array<bool> l("lp");
  lpalo(l, 2, 3);
  EXPECT_EQ(l.size(), 5);
  // Text elements keep their whole text, trailing blanks included.
  Array<std::string> s("sp");
  spalo(s, 2, 0);
  s(1) = "CA   ";
  s(2) = "HB2";
  spalo(s, 6, 0);
  EXPECT_EQ(s(1), "CA   ");
  EXPECT_EQ(s(2), "HB2");
}

TEST(PointerArrays, LowerBoundForm) {
  Array<int> a("ipl");
  ipalol(a, 0, 10, 0);
  for (int i = 0; i <= 10; ++i) a(i) = i + 1;
  ipalol(a, 0, 15, 0);
  EXPECT_EQ(a.lbound(), 0);
  EXPECT_EQ(a.ubound(), 15);
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(a(i), i + 1);
  ipalol(a, 1, 15, 0);  // another lower bound: new storage without contents
  EXPECT_EQ(a.lbound(), 1);
  EXPECT_EQ(a.ubound(), 15);
  EXPECT_EQ(a(5), 0);
}

TEST(PointerArrays, RankTwoDecidesOnTheLargerSpare) {
  auto fresh = [](Array2<int>& a) {
    a.release();
    ialo2(a, 8, 100, 0, 0);
    for (int j = 1; j <= 100; ++j)
      for (int i = 1; i <= 8; ++i) a(i, j) = 1000 * i + j;
  };
  Array2<int> p("ip2"), q("i2");
  // Negative spares never change an associated array; ialo2 grows it to exactly n1 by n2.
  fresh(p);
  fresh(q);
  ipalo2(p, 9, 120, -1, -5);
  ialo2(q, 9, 120, -1, -5);
  EXPECT_EQ(p.extent(1), 8);
  EXPECT_EQ(p.extent(2), 100);
  EXPECT_EQ(q.extent(1), 9);
  EXPECT_EQ(q.extent(2), 120);
  // (-1, 1000): the larger spare is positive, so the array grows only when too small.
  ipalo2(p, 8, 50, -1, 1000);
  EXPECT_EQ(p.extent(2), 100);
  ipalo2(p, 8, 150, 0, 1000);
  EXPECT_EQ(p.extent(1), 8);
  EXPECT_EQ(p.extent(2), 1150);
  EXPECT_EQ(p(8, 100), 8100);
  EXPECT_EQ(p(3, 1), 3001);
  // Both spares 0: exactly n1 by n2, the kept block 5 by 50.
  ipalo2(p, 5, 50, 0, 0);
  EXPECT_EQ(p.extent(1), 5);
  EXPECT_EQ(p.extent(2), 50);
  EXPECT_EQ(p(5, 50), 5050);
  // An unassociated array gets n + spare per dimension.
  Array2<double> r("rp2");
  rpalo2(r, 3, 4, 0, 6);
  EXPECT_EQ(r.extent(1), 3);
  EXPECT_EQ(r.extent(2), 10);
  Array2<bool> l("lp2");
  lpalo2(l, 2, 2, -3, -3);
  EXPECT_EQ(l.extent(1), 2);
  EXPECT_EQ(l.extent(2), 2);
}

TEST(PointerArrays, TextReallocationSteps) {
  Array<std::string> s("spb");
  spalo(s, 5, 0);
  for (int i = 1; i <= 5; ++i) s(i) = "T" + std::to_string(i) + " ";
  spalob(s, 7, 2);  // unconditionally 7 elements, the leading 2 kept
  EXPECT_EQ(s.size(), 7);
  EXPECT_EQ(s(1), "T1 ");
  EXPECT_EQ(s(2), "T2 ");
  EXPECT_EQ(s(3), "");
  spalob(s, 7, 7);  // the same size still reallocates; everything fits
  EXPECT_EQ(s(2), "T2 ");

  Array2<std::string> t("sp2");
  spalo2(t, 3, 3, 0, 0);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) t(i, j) = std::to_string(10 * i + j);
  spalo2b(t, 2, 4, 2, 2);
  EXPECT_EQ(t.extent(1), 2);
  EXPECT_EQ(t.extent(2), 4);
  EXPECT_EQ(t(2, 2), "22");
  EXPECT_EQ(t(1, 3), "");
  spalo2(t, 4, 4, 0, 0);  // spare 0 and another size: keeps min(n, old) per dimension
  EXPECT_EQ(t.extent(1), 4);
  EXPECT_EQ(t(1, 2), "12");
  EXPECT_EQ(t(3, 1), "");
}

}  // namespace
}  // namespace korva
