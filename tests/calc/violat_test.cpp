// The steric overlaps of ubiquitin's evaluation against a plain pass over the steric entries
// (the same entries in the same order with the same squared distances) at repeated
// evaluations of one list: while the atoms stay, while they drift by a little at each
// evaluation, and for two atoms that close in on each other from just beyond the bound plus
// twice the skin, each by somewhat more than the skin in all.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "ubqmol.h"
#include "calc/fcn.h"
#include "calc/setlvw.h"
#include "calc/violat.h"
#include "core/korvadata.h"
#include "num/sort.h"

namespace korva {
namespace {

using namespace korvadata;

using overlaps = std::vector<std::pair<int, double>>;

double sqdist(int a, int b) {
  const double dx = coo(1, a) - coo(1, b), dy = coo(2, a) - coo(2, b), dz = coo(3, a) - coo(3, b);
  return dx * dx + dy * dy + dz * dz;
}

overlaps plain() {
  overlaps v;
  for (int k = nlol + 1; k <= nvdw; ++k) {
    const double q = sqdist(ia1(k), ia2(k));
    if (q < bound2(k)) v.emplace_back(k, q);
  }
  return v;
}

overlaps listed() {
  violat();
  overlaps v;
  for (int i = jlol + 1; i <= jvdw; ++i) v.emplace_back(iviol(i), dsq(iviol(i)));
  return v;
}

TEST(Violat, StericOverlapsAreThoseOfAPlainPassWhileAtomsMove) {
  ASSERT_TRUE(testsupport::ubqmol());
  korvadata::level = 1000;
  wvdw = 2.0;
  inifcn(1);
  gener();
  setlvw();
  ASSERT_GT(nvdw - nvdws, 2000);
  for (int r = 0; r < 3; ++r) ASSERT_EQ(listed(), plain()) << "unmoved, evaluation " << r;

  // Every atom shifted by up to 0.03 A a coordinate at each evaluation: the skin is passed
  // after a few, and the overlaps change on the way.
  int seed = -5;
  const overlaps start = plain();
  for (int r = 0; r < 30; ++r) {
    for (int a = 1; a <= na; ++a)
      for (int c = 1; c <= 3; ++c) coo(c, a) += 0.06 * ran1(seed) - 0.03;
    ASSERT_EQ(listed(), plain()) << "drift " << r;
  }
  EXPECT_NE(plain(), start);

  // An entry of atoms a and b put just beyond the bound plus twice the skin; then each moves
  // toward the other by 0.6 of the skin (no overlap), and by 0.5 more (an overlap, 0.2 of
  // the skin deep, that only a full pass finds).
  const int k = nvdws + (nvdw - nvdws) / 2, a = ia1(k), b = ia2(k);
  const double d0 = std::sqrt(sqdist(a, b)), far = bound(k) + 2.0 * vdwskin + 0.01;
  double u[3];
  for (int c = 1; c <= 3; ++c) {
    u[c - 1] = (coo(c, b) - coo(c, a)) / d0;
    coo(c, b) = coo(c, a) + far * u[c - 1];
  }
  for (int r = 0; r < 2; ++r) ASSERT_EQ(listed(), plain()) << "placed, evaluation " << r;
  for (const double step : {0.6, 0.5}) {
    for (int c = 1; c <= 3; ++c) {
      coo(c, a) += step * vdwskin * u[c - 1];
      coo(c, b) -= step * vdwskin * u[c - 1];
    }
    const overlaps want = plain();
    ASSERT_EQ(listed(), want) << "closed in by " << step;
    bool in = false;
    for (const auto& e : want) in = in || e.first == k;
    EXPECT_EQ(in, step == 0.5);
  }
}

}  // namespace
}  // namespace korva
