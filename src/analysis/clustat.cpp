// Spreads and distances of core-atom clusters, and the sort of residue-range pairs.
#include "analysis/clustat.h"

#include <algorithm>

#include "analysis/domains.h"
#include "num/sort.h"

namespace korva::rmsd_var {

double calc_cluster_spread(const int* list, int n, const Array2<double>& matrix) {
  double s = 0.0;
  int m = 0;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j, ++m) s += matrix(list[i], list[j]);
  return m > 0 ? s / m : 0.0;
}

double calc_avrg_spread(const Array2<int>& clusters, const Array2<double>& matrix) {
  // A row of the column-major table is gathered before it is measured.
  Array<int> row{"calc_avrg_spread row"};
  // The buffer is as long as the table is wide, so it holds the longest row, and has at least one
  // entry when the table has no columns.
  ialo(row, std::max(clusters.extent(2), 1), 0);
  double s = 0.0;
  int m = 0;
  for (int i = 1; i <= clusters.ubound(1); ++i) {
    const int z = clsize(clusters, i);
    // clsize gives 1 for an empty row as well as for a single member, so this test skips both.
    if (z < 2) continue;
    for (int j = 1; j <= z; ++j) row(j) = clusters(i, j);
    s += calc_cluster_spread(row.data(), z, matrix);
    ++m;
  }
  // Clusters weigh alike whatever their size: a pair with spread 1.0 and a cluster of ten with
  // spread 3.0 average to 2.0.
  return m > 0 ? s / m : 0.0;
}

double calc_cluster_distance(const int* a, int na, const int* b, int nb,
                             const Array2<double>& matrix) {
  double s = 0.0;
  for (int i = 0; i < na; ++i)
    for (int j = 0; j < nb; ++j) s += matrix(a[i], b[j]);
  // The cast keeps the product of the two sizes from overflowing int, and the test before it
  // avoids dividing by zero.
  return na > 0 && nb > 0 ? s / (static_cast<double>(na) * nb) : 0.0;
}

void sort_ipairs(int* list, int n) {
  const int np = n / 2;
  if (np < 1) return;
  Array<int> key{"sort_ipairs key"}, second{"sort_ipairs second"};
  ialo(key, np, 0);
  ialo(second, np, 0);
  for (int k = 1; k <= np; ++k) {
    key(k) = list[2 * k - 2];
    second(k) = list[2 * k - 1];
  }
  isort(key.data(), second.data(), np, true);
  for (int k = 1; k <= np; ++k) {
    list[2 * k - 2] = key(k);
    list[2 * k - 1] = second(k);
  }
}

}  // namespace korva::rmsd_var
