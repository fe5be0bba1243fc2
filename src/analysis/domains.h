// Rigid domains of the bundle: residues whose mutual distances hardly vary over the selected
// structures, found by clustering one core atom per well-ordered residue, and the optimal
// superposition range of each domain saved as the named atom selection DOMAIN<row>.
//
// Tables are 1-based Array2<int> with one row per cluster or domain. A cluster row lists its
// members (positions in the core atom list) ascending from column 1, the other columns -1000;
// a domain row lists (first, last) residue-index pairs from column 1, the rest -1000. Nothing
// is kept between calls.
#pragma once

#include <string>

#include "base/array.h"

namespace korva::rmsd_var {

constexpr int unused = -1000;  // entries of the work tables not in use

// Driver of the overlay action: keep(1..nr) marks residues that the range superposition never
// removes; the other values are the action's options.
void find_best_superpos_ranges(const Array<bool>& keep, double gap, double decrease,
                               int minimum, int buffer, int gapwidth, double absdecrease);

// Marks both atoms of the rotation bond of every torsion angle that moves the molecule's end,
// when both are real atoms (element 1..99).
void get_backbone_atoms(Array<bool>& mask);
// Length of the mean unit vector of the n angles (radians): 1 for equal values.
double calc_order_parameter(const double* angles, int n);
// Order parameters of torsion angles 1..n over the structures structures(1..nstr), the value
// of angle i in structure s being angles(i + ld*s); with all false only PHI, PSI and CHI1
// (names(i)) count. op(k) and index(k) get the parameter and the angle number, the entries
// not filled -1000.0 and -1000.
void get_op_list(const Array<double>& angles, const Array<int>& structures, int nstr, int ld,
                 int n, const Array<std::string>& names, bool all, Array<double>& op,
                 Array<int>& index);
// Knee of values(1..n), sorted in decreasing order: the first position farthest above the line
// from the first to the last value; 1 when n < 2 or the values are all equal.
int calc_cutoff(const double* values, int n);
// Core atoms of the residues of the torsion angles list(1..nlist) (non-positive entries
// skipped): the second atom of the residue set in mask, each atom once, written in turn into
// core(1..na), whose other entries hold -1000. Mode 2 or more is not provided.
void get_core_atom_list(const int* list, int nlist, int mode, Array<int>& core,
                        const Array<bool>& mask, int na);
// Population variance of values(1..n).
double variance(const double* values, int n);
// matrix(i, j): variance of the distance of atoms(i) and atoms(j) over the structures
// structures(1..nstr); n atoms, diagonal 0.
void fill_variance_matrix(Array2<double>& matrix, const Array<int>& structures,
                          const Array<int>& atoms, int n, int nstr);

// Agglomerative clustering of the n core atoms on the matrix; fills domains (2n x 2n) with
// the domains of the accepted level, or leaves it all -1000.
void get_best_clustering(int n, Array2<int>& domains, const Array2<double>& matrix,
                         const Array<int>& core, const Array<bool>& mask, int minimum);
// Members of row i of a cluster table: the column of its first largest entry.
int clsize(const Array2<int>& clusters, int i);
// The pair of rows (p < q) to merge: the first with the smallest merge value below 1.0E9; a
// table of two rows gives (1, 2). false when there is no such pair (pair unchanged). Mode 0,
// the analysis's, merges on variance_from_index of the joined members; any other mode, which
// no command uses, on the average linkage (rmsd_var::calc_cluster_distance).
bool find_nearest_neighbours(const Array2<int>& clusters, int& p, int& q,
                             const Array2<double>& matrix, Array<int>& work, int mode = 0);
// Merge value of the positions list(1..n): the matrix entry of two members, else the variance
// of the entries over all member pairs.
double variance_from_index(const int* list, int n, const Array2<double>& matrix);
// The two largest cluster sizes as the level's table holds them.
void largest_clusters(const Array2<int>& clusters, int& s1, int& s2);
// next (already sized) from prev with rows p and q merged into its first row.
void store_current_clustering(const Array2<int>& prev, Array2<int>& next, int p, int q,
                              Array<int>& work);
// Spread of a level: the summed RMSD over the bundle of its clusters of two or more members
// divided by their members; clusters whose RMSD cannot be computed count in neither sum. -1.0
// when no cluster has one. With ndeg, degenerate fits are counted there (and first, when
// given and empty, takes the residues of the first cluster with one, as range text) instead
// of each call giving its own warning.
double avrg_cluster_rmsd(const Array<int>& core, const Array2<int>& clusters,
                         const Array<bool>& mask, int* ndeg = nullptr,
                         std::string* first = nullptr);
// Scales spread(2..n) onto 1..n-1; levels with the spread -1.0 (nothing measured) take n-1.
// false, spreads unchanged, when fewer than two spreads differ.
bool normalize_avrg_spread(Array<double>& spread, int n);
// The level start..nlev with the smallest score (rows plus spread); the first of equal ones.
int calc_cluster_cutoff(const Array<double>& spread, int n, int nlev, int start);

// Domain rows from the clusters of two or more members; the member entries of clusters are
// replaced by residue indices on the way.
void get_domains(Array2<int>& clusters, Array2<int>& domains, const Array<int>& core);
// Entry count of row i: the column of its first largest entry, one more when the next entry
// is not smaller.
int entry_count(const Array2<int>& domains, int i);
// Residues covered by the range entries ranges(1..n).
int get_domain_size(const int* ranges, int n);
// Integer mean size of the domains covering at least minimum (and one) residues; 0 for none.
int get_avrg_domain_size(const Array2<int>& domains, int minimum);
// Deselects the atoms of residues outside the ranges(1..n) widened by buffer on both sides
// (kept within 1..nr); n below 2 changes nothing.
void modify_atom_selection(Array<bool>& sel, const int* ranges, int n, int nr, int buffer);

}  // namespace korva::rmsd_var
