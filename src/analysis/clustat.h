// Reached by no command: spreads and distances of clusters of core atoms on the
// distance-variance matrix, and the sort of residue-range pairs, of the rigid-domain analysis.
#pragma once

#include "base/array.h"

namespace korva::rmsd_var {

// Mean of matrix(list(i), list(j)) over the pairs i < j of the positions list(1..n); 0 for
// fewer than two positions.
double calc_cluster_spread(const int* list, int n, const Array2<double>& matrix);
// Mean of calc_cluster_spread over the rows of a cluster table with two or more members; 0
// when no row has two.
double calc_avrg_spread(const Array2<int>& clusters, const Array2<double>& matrix);
// Mean of matrix(x, y) over x in a(1..na) and y in b(1..nb): the average linkage of two
// clusters; 0 when either is empty.
double calc_cluster_distance(const int* a, int na, const int* b, int nb,
                             const Array2<double>& matrix);
// Sorts the n/2 pairs (list(1), list(2)), (list(3), list(4)), ... ascending by their first
// integer, the second going along (isort, keep true); an odd last entry stays.
void sort_ipairs(int* list, int n);

}  // namespace korva::rmsd_var
