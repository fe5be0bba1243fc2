// The reports of a chemical-shift assignment (eval_class): the connections between residues
// through unambiguous assigned peaks with their clusters, the atom information table, the
// expected-peak listing against the reference shifts, the peak-list statistics, the clash
// statistics and score distributions, and the comparison of peak-list projections.
#pragma once

#include <string>
#include <vector>

#include "base/array.h"
#include "csassign/assigndata.h"

namespace korva::eval_class {

// Every coherence's neighbour weights and connected fraction, through the unambiguous
// assigned peaks (three false) or through every assigned peak (three true). HH11, HH12,
// HH21 and HH22 keep their earlier values.
void calc_connectcoh(assigndata_class::assigndata& data, bool three);
// Clusters of coherences joined by neighbour weights above 0 (the smallest index labels a
// cluster, 0 the cluster of the inactive coherences, which absorbs every cluster it meets);
// sets clsize and prints "CONNECTION BETWEEN RESIDUES" with its counts.
void cluster_connection(assigndata_class::assigndata& data);
// The cluster labels of coherences 1..n after joining the pairs (i, j) in order: each
// coherence starts with its own index (0 for inactive ones) and a join gives both clusters
// the smaller label.
std::vector<int> cluster_labels(const std::vector<bool>& active,
                                const std::vector<std::pair<int, int>>& joins);
// The two picture rows of the connection report from a label and a smallest cluster size
// per residue (1..nres).
void connection_rows(const Array<int>& rlabel, const Array<int>& minsize, std::string& row1,
                     std::string& row2);
// The report head and the residue picture.
void display_connection(assigndata_class::assigndata& data, const Array<int>& rlabel,
                        const Array<int>& minsize);

// "ATOM INFORMATION": one line per coherence; the local scores are brought up to date.
void print_atominfo(assigndata_class::assigndata& data);
// The indicators of the atom table: 1 from the deviation d from the statistics ('+' above
// 2, '*' above 3), 4 from the degenerate share in per cent ('+' above 50, '*' above 90).
char devindicator(double d);
char degenindicator(double pct);
// The expected peaks holding an atom of atomsel (a mask over the central atoms) in the
// spectra named in lists (all when absent), with their state against the references.
void print_exppeaks(assigndata_class::assigndata& data, const Array<bool>& atomsel,
                    const Array<std::string>* lists = nullptr);
// The reference mark of an expected peak: '?' without all references, else 'M' for no
// measured peak in the reference box, "E" and the count (I1, '*' above 9) otherwise.
std::string refmark(bool allref, int found);

// "PEAKLISTS": per spectrum and over all, expected, assigned and measured peaks; to the
// output at level 3, or into file when it is not empty.
void make_statisticsasspeaks(assigndata_class::assigndata& data, const std::string& file);
// The counts of one row of the table.
struct peakrow {
  std::string name;
  int e = 0, a = 0, m = 0, r = 0, p = 0, n = 0, b = 0;
};
// A row of the table: with refs the missing-reference columns, with match the matching
// column, with measured the measured-peak columns.
std::string peakrowline(const peakrow& row, bool refs, bool match, bool measured);

// The transfer paths of every spectrum: per path its probability, its expected peaks and
// the share assigned.
void print_peakpaths(assigndata_class::assigndata& data);
void make_statisticspeakspath(assigndata_class::assigndata& data, int k);
// A line of the path table: path p of probability prob with n expected peaks, a assigned.
std::string pathline(int p, double prob, int n, int a);

// The shared and single-peak counts of the assignment.
void make_clashstatistics(assigndata_class::assigndata& data);
// Histograms of the connected fraction, the local score, the cluster size and the peak
// score, for agreeing and for disagreeing coherences.
void make_distribution(assigndata_class::assigndata& data);
// x clamped to [-c, c] and mapped linearly onto [0, 1].
double mdc(double x, double c);
// The bin 1..n of u in [0, 1]; values outside go to the end bins.
int mdb(double u, int n);

// "PROJECTION": the spectra named in lists projected onto the peak-list dimensions of
// their row of dims (one row per name) and compared pairwise.
void compare_listprojection(assigndata_class::assigndata& data, const Array<std::string>& lists,
                            const Array2<int>& dims, double factor);
// The comparison of the spectra listidx(1..k) on their own dimensions projdims(l, 1..m).
void compare_projection(assigndata_class::assigndata& data, const Array<int>& listidx,
                        double factor, const Array2<int>& projdims, int m);
// The one-to-one matching of peaks 1..n of a list with their candidates cand[p - 1] (a
// partner number and its distance, in list order): peaks with fewer candidates first,
// level by level, the nearest candidate and the first of equal ones. partner(p), 0 none.
std::vector<int> match_levels(std::vector<std::vector<std::pair<int, double>>> cand);

}  // namespace korva::eval_class
