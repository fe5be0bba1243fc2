// The evaluation of a chemical-shift assignment (eval_class): the grading of the current
// assignment against the reference shifts with its summary line and correctness map, the
// probability-class check of the expected peaks, the peak deviations, the per-residue
// pictures of correctness and degeneracy in blocks of 80 residues, and the consensus
// frequencies of the population window.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"
#include "csassign/assigndata.h"

namespace korva::eval_class {

// Grades the current assignment: with reference shifts every coherence gets its refmatch
// class and the summary line is printed over the coherences of selection (a mask over the
// atoms of the central store; all when absent), without those whose given shifts are not
// consolidated when consol is set; display adds the correctness map. label: up to 10
// characters shown before ":" ("ALL" when empty).
void eval_assignment(assigndata_class::assigndata& data, const Array<bool>* selection = nullptr,
                     bool consol = false, bool display = false, std::string_view label = {});
// The summary line over the coherences of mask (1..ncoh); sets evalmark, nrcorrect and
// pcorrect.
void eval_assatoms(assigndata_class::assigndata& data, const Array<bool>& mask,
                   std::string_view label = {});
// Counts the placed expected peaks whose coherences all match their references (pctmatch of
// the container, 0 without expected peaks) and raises the refmatch class of the coherences
// of the others: 4 when the reference owner of their measured peak lies in the same
// residue, 3 in another residue of the same type, 1 otherwise.
void check_peakerror(assigndata_class::assigndata& data);
// The probability-class histograms of the expected peaks on the direct output; peaks of
// class 1 leave the best achievable score (pflag), and a rejected one waits again.
void test_newpexist(assigndata_class::assigndata& data);
// The probability class 1..10 of an expected peak: pexist x 10 truncated, at least 1, and 10
// for every pexist of 1.0 and above.
int pexistclass(double pexist);

// The "PEAKDEVIATION" report (only when the reference shifts are the frequencies).
void calc_specdeviation(assigndata_class::assigndata& data);
// digits(r, 1) backbone, (r, 2) side chain: the tenth of the share of the residue's expected
// peaks that lie alone on their measured peak, 0..9.
void count_goodexppeaks(assigndata_class::assigndata& data, Array2<int>& digits);

// The symbol tables of the displays.
constexpr std::string_view asssymbols = ".-_ '!|*";
constexpr std::string_view symbol2 = "   ---____";
constexpr std::string_view symbol3 = "  ''!!||||";

// The residue-block layout: per block of 80 residues a ruler line and one line per row, each
// beginning with "["; rows(k) holds one character per residue.
void print_resblocks(const sequence_class::sequence& seq, const Array<std::string>& rows,
                     int level = 3);
// The correctness map of the assignment against the reference shifts.
void display_ass(assigndata_class::assigndata& data);
// The degeneracy map of the assigned peaks.
void display_resoverlap(assigndata_class::assigndata& data);
// Any rows in the block layout after one empty line.
void display_resinf(assigndata_class::assigndata& data, const Array<std::string>& rows);
// The two symbols of a residue in the correctness map: c agreeing coherences of n with a
// reference, for the backbone and the side chain.
char bbsymbol(int c, int n);
char scsymbol(int c, int n);
// The class 0..9 of u unique among t expected peaks.
int shareclass(int u, int t);

// Per coherence: nclust, the frequency clusters of the window, and fixweight by stage while
// the window agrees (0 when it does not).
void cluster_freqass(assigndata_class::assigndata& data, int stage);
// Every coherence's freq := the mean of the largest frequency cluster of the window.
void cluster_popfreq(assigndata_class::assigndata& data);
// The mean of the largest cluster of f(1..n) within tol (999.0 entries are no frequency).
double popcluster(const double* f, int n, double tol);

}  // namespace korva::eval_class
