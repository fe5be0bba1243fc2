// A fragment on real data: chi1 and chi2 of a leucine of ubiquitin (model 1 of 1D3Z with the
// standard library). Its steric list is checked against the distances that turning the two
// angles actually changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "../calc/ubqmol.h"
#include "calc/vdwatm.h"
#include "core/korvadata.h"
#include "grid/griddata.h"
#include "gridmol.h"
#include "molecule/gener.h"
#include "molecule/geom.h"

namespace korva {
namespace {

using namespace korvadata;

TEST(UbqFragment, LeucineSideChainListsThePairsItsAnglesMove) {
  ASSERT_TRUE(testsupport::ubqmol());
  reggrid();
  const int r = 50;
  ASSERT_EQ(rnam(r), "LEU");
  const int chi1 = testsupport::angle("CHI1", r), chi2 = testsupport::angle("CHI2", r);
  ASSERT_GT(chi1, 0);
  ASSERT_EQ(iprev(chi2), chi1);
  EXPECT_EQ(testsupport::grid("fragment selection=\"CHI1 50, CHI2 50\""),
            "    Fragment with 2 angles defined.\n");
  ASSERT_EQ(griddata::grd.nfd, 2);
  const int nfa = griddata::grd.nfa;

  // The fragment's atoms: the base unit, its axis and the units of the two angles.
  const int base = iprev(chi1);
  std::vector<int> atoms;
  for (int a = 1; a <= na; ++a)
    if (iaunit(a) == base || iaunit(a) == chi1 || iaunit(a) == chi2 || a == ida(2, base) ||
        a == ida(3, base))
      atoms.push_back(a);
  ASSERT_EQ(nfa, static_cast<int>(atoms.size()));
  for (int k = 1; k <= nfa; ++k) ASSERT_EQ(griddata::grd.ifa(k), atoms[k - 1]);

  // Distances over a grid of the two angles: which ones each angle changes, and the
  // smallest value met.
  std::map<std::pair<int, int>, double> d0, dmin;
  std::map<std::pair<int, int>, bool> by1, by2;
  auto real = [](int a) { return iael(a) > 0 && std::fabs(coo(1, a)) < undefmin; };
  const double v1 = dval(chi1), v2 = dval(chi2);
  auto measure = [&](std::map<std::pair<int, int>, bool>* moved) {
    gener();
    for (int i = 1; i <= nfa; ++i)
      for (int j = i + 1; j <= nfa; ++j) {
        const int a = atoms[i - 1], b = atoms[j - 1];
        if (!real(a) || !real(b)) continue;
        const double d = cdist(a, b, 0);
        auto key = std::make_pair(i, j);
        if (!d0.count(key)) d0[key] = dmin[key] = d;
        dmin[key] = std::min(dmin[key], d);
        if (moved && std::fabs(d - d0[key]) > 1e-6) (*moved)[key] = true;
      }
  };
  measure(nullptr);
  dval(chi1) = v1 + 1.0;
  measure(&by1);
  dval(chi1) = v1;
  dval(chi2) = v2 + 1.3;
  measure(&by2);
  for (int s1 = 0; s1 < 36; ++s1)
    for (int s2 = 0; s2 < 36; ++s2) {
      dval(chi1) = s1 * 10.0 / 57.29577951308232;
      dval(chi2) = s2 * 10.0 / 57.29577951308232;
      measure(nullptr);
    }
  dval(chi1) = v1;
  dval(chi2) = v2;
  gener();

  // The list: steric pairs only (there are no restraints), in fragment atom numbers, the
  // atom of the lower rigid unit first.
  EXPECT_EQ(nupl, 0);
  EXPECT_EQ(nlol, 0);
  std::set<std::pair<int, int>> listed;
  for (int e = 1; e <= nvdw; ++e) {
    const int p = ia1(e), q = ia2(e);
    ASSERT_TRUE(p >= 1 && p <= nfa && q >= 1 && q <= nfa && p != q) << e;
    const int a = atoms[p - 1], b = atoms[q - 1];
    EXPECT_TRUE(iaunit(a) < iaunit(b) || (iaunit(a) == iaunit(b) && p < q)) << e;
    auto key = std::minmax(p, q);
    EXPECT_TRUE(listed.insert(key).second) << "twice: " << e;
    EXPECT_EQ(bound(e), vdwlim(a, b)) << e;
    EXPECT_TRUE(by1.count(key) || by2.count(key)) << "pair not moved: " << e;
    // The angles that change the pair, in ascending fragment order.
    std::vector<int> want;
    if (by1.count(key)) want.push_back(1);
    if (by2.count(key)) want.push_back(2);
    std::vector<int> got;
    for (int k = 1; k <= griddata::grd.ndcod(e); ++k) got.push_back(griddata::grd.idcod(k, e));
    EXPECT_EQ(got, want) << e;
    // Its limit lies above the closest approach on the 10-degree grid, or little below it.
    if (dmin.count(key)) {
      EXPECT_LT(dmin[key], bound(e) + 0.1) << e;
    }
  }
  // Every moved pair with a steric limit that the angles can violate is listed.
  int moved = 0;
  for (auto& [key, d] : dmin) {
    if (!by1.count(key) && !by2.count(key)) {
      EXPECT_FALSE(listed.count(key)) << key.first << " " << key.second;
      continue;
    }
    ++moved;
    const double lim = vdwlim(atoms[key.first - 1], atoms[key.second - 1]);
    if (lim > 0.0 && d < lim) EXPECT_TRUE(listed.count(key)) << key.first << " " << key.second;
  }
  EXPECT_GT(moved, 0);
  EXPECT_GT(nvdw, 0);
}

}  // namespace
}  // namespace korva
