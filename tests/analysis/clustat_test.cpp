// Cluster spreads and distances on a hand-made distance-variance matrix, and the pair sort.
#include "analysis/clustat.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/domains.h"

namespace korva {
namespace {

using namespace rmsd_var;

// Symmetric 4 x 4: (1,2) 1, (1,3) 2, (1,4) 4, (2,3) 3, (2,4) 5, (3,4) 6.
Array2<double> matrix4() {
  Array2<double> m("matrix");
  ralo2(m, 4, 4, 0, 0);
  m.fill(0.0);
  const double v[6][3] = {{1, 2, 1}, {1, 3, 2}, {1, 4, 4}, {2, 3, 3}, {2, 4, 5}, {3, 4, 6}};
  for (auto& e : v) {
    const int i = static_cast<int>(e[0]), j = static_cast<int>(e[1]);
    // Both halves are set because the matrix must be symmetric; the diagonal keeps the 0 from the
    // fill.
    m(i, j) = m(j, i) = e[2];
  }
  return m;
}

TEST(ClusterMeasures, SpreadAverageAndDistance) {
  const Array2<double> m = matrix4();
  const int abc[3] = {1, 2, 3}, one[1] = {2};
  // Mean over the pairs (1,2), (1,3) and (2,3): (1 + 2 + 3) / 3 = 2.
  EXPECT_DOUBLE_EQ(calc_cluster_spread(abc, 3, m), 2.0);
  EXPECT_DOUBLE_EQ(calc_cluster_spread(one, 1, m), 0.0);
  // Rows {1, 2, 3}, {4} and {2, 4}: the one-member row does not count.
  Array2<int> cl("clusters");
  ialo2(cl, 3, 4, 0, 0);
  // Rows differ in length, so the cells left over must hold the unused mark before members are
  // entered.
  cl.fill(unused);
  cl(1, 1) = 1, cl(1, 2) = 2, cl(1, 3) = 3;
  cl(2, 1) = 4;
  cl(3, 1) = 2, cl(3, 2) = 4;
  EXPECT_DOUBLE_EQ(calc_avrg_spread(cl, m), (2.0 + 5.0) / 2.0);
  const int a[2] = {1, 2}, b[2] = {3, 4};
  // Only the four pairs across the clusters count; the inner entries 1 and 6 stay out.
  EXPECT_DOUBLE_EQ(calc_cluster_distance(a, 2, b, 2, m), (2.0 + 4.0 + 3.0 + 5.0) / 4.0);
  // A count of 0 makes the second cluster empty, whatever its array holds.
  EXPECT_DOUBLE_EQ(calc_cluster_distance(a, 2, b, 0, m), 0.0);
}

TEST(ClusterMeasures, PairsSortByTheirFirstInteger) {
  std::vector<int> l{5, 50, 2, 20, 9, 90, 1, 10, 7};
  // The length counts integers, not pairs: four pairs move as units, and the unpaired 7 stays last
  // although 9 precedes it.
  sort_ipairs(l.data(), 9);
  EXPECT_EQ(l, (std::vector<int>{1, 10, 2, 20, 5, 50, 9, 90, 7}));
}

}  // namespace
}  // namespace korva
