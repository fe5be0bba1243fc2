// Operations of the score model that no command reaches: the probability mixture, the
// rescoring of listed or single coherences, the correlation of collected pairs, the
// deviation histogram file "plotdev.txt" and the per-residue score table.
#pragma once

#include <array>

#include "base/idlist.h"
#include "csassign/assigndata.h"

namespace korva::score_class {

// a / n' + (1 - 1 / n') b with n' = max(n, 1.001).
double get_pall(double a, double b, double n);
// Rescores the active coherences of list in list order as score_ass does (nrupdates 10),
// without clearing the expected peaks' sums first; then scoreparts(1..5) from all active
// coherences as score_ass forms them, scoreparts(6) 0, and score the normalised total. The
// residue scores are left as they were.
void score_cohlist(assigndata_class::assigndata& data, const peaklist_class::peaklist& list,
                   double& score);
// Rescores coherence i (active or not) as the scoring of every coherence does. The two
// forms are one.
void update_cohscore(assigndata_class::assigndata& data, int i);
void update_cohscoreweightsglobal(assigndata_class::assigndata& data, int i);
// Collects the pair (x, y); at the call after the thousandth pair prints "CORR " and the
// correlation coefficient of the 1000 pairs (A,F7.3) to standard output and starts again,
// without keeping that call's pair.
void corr_score(double x, double y);
// Writes "plotdev.txt" (replaced): ten lines (3I5) of the class k, devhist[k - 1] and its
// percentage of the ten counters, truncated (0 when all are 0).
void write_plotdata(const std::array<int, 10>& devhist);
// The per-residue table of the current scores on standard output: all, backbone and
// matching backbone coherence scores, inner and connecting expected-peak scores, their sums
// and the score components of the last score_ass.
void print_scoreperres(assigndata_class::assigndata& data);

}  // namespace korva::score_class
