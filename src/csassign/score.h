// The score of the chemical-shift assignment (score_class): the constants fixed once for a
// problem (spectrum groups, per-coherence group shares, the best achievable score), the
// score of the current assignment as per-coherence peak and frequency terms divided by that
// best score, the local score the search keeps for single coherences, the residue scores,
// the scores over a window of the population and the clash lists.
#pragma once

#include "base/array.h"
#include "base/idlist.h"
#include "csassign/assigndata.h"

namespace korva::score_class {

// The floor of a tail probability (the single-precision 1e-30) and the running-statistics
// constants of score_all (single-precision values).
constexpr double pfloor = static_cast<double>(1e-30f);
constexpr double fstart = static_cast<double>(0.8f);
constexpr double fstep = static_cast<double>(0.02f);
constexpr double fkeep = static_cast<double>(0.99f);
// A coherence score below this is reported once (see lowwarned).
constexpr double lowscore = -999.0;

// Set once score_all has warned of a coherence score below lowscore; each assigncs
// statement clears it, so that a statement warns once at most.
inline bool lowwarned = false;

// Whether the spectrum groups fit the spectra, as the score model needs: every spectrum has
// a group in 1..nspecgroups, the weights do not add up to 0 and every group has expected
// peaks of positive probability. Each fault is reported as an error.
bool check_groups(assigndata_class::assigndata& data);

// The constants of a new problem whose groups check_groups accepted: element frequency
// ranges, the probability sums of the spectra, their coherences per dimension, the group
// shares, the frequency ranges of the spectra and, last, the best score.
void init_score(assigndata_class::assigndata& data);
void count_atomsperdim(assigndata_class::assigndata& data);
void calc_cohexppeaksinspec(assigndata_class::assigndata& data);
// scorenorm := sw per active coherence and 1 per dimension it holds in an expected peak with
// pflag; every scoremean starts at 0.5.
void calc_bestass(assigndata_class::assigndata& data);

// Scores every active coherence with its running statistics and the residue scores; score
// := the total over scorenorm (algo 10 to 12: over the number of coherences), 0 when that is
// 0. A coherence score below lowscore is a warning, once per statement.
void score_all(assigndata_class::assigndata& data, double& score);
// The same without running statistics: nrupdates of every active coherence becomes 10, and
// scoreparts(1..6) get the mean peak term, frequency term, assterm, degenloss, connect and
// connecting-peak score per coherence.
void score_ass(assigndata_class::assigndata& data, double& score);
// The coherences ids(1..n) that have expected peaks rescored as score_ass scores them, then
// the residue scores from every coherence (their averages advance as with score_ass). For a
// caller whose changes since the last scoring reach only these coherences, so that every
// other score stands; the expected peaks' score2 and dimscore, the total and scoreparts are
// left to the next score_ass.
void score_cohs(assigndata_class::assigndata& data, const Array<int>& ids, int n);
// nass and ndegen of coherence i from the current assignment: its assigned expected peaks
// and, of them, those whose measured peak carries more than one. Allocates nothing while the
// term index holds the coherences' expected peaks.
void count_asspeaks(assigndata_class::assigndata& data, int i);
// The local score of coherence i from its assigned expected peaks and its group shares, and
// the first ten updates of its running mean and variance. Allocates nothing.
void update_localscore(assigndata_class::assigndata& data, int i);

// resstat1(r) := the highest and resstat2(r) the lowest residue score of slots first..last
// (an empty window: -huge and +huge); the window is kept in winlo, winhi.
void score_population(assigndata_class::assigndata& data, int first, int last);
// Appends the other coherences of every assigned expected peak of coherence i, and those of
// every other expected peak on the same measured peak; duplicates stay.
void make_clashlist(assigndata_class::assigndata& data, int i, peaklist_class::peaklist& list);
// The coherences of residue r with their clash lists, sorted and without duplicates.
void make_clashlistres(assigndata_class::assigndata& data, int r, peaklist_class::peaklist& list);
// The residue scores and connection sums from the coherences, then the sequence averages.
void calc_scoreperres(assigndata_class::assigndata& data);

}  // namespace korva::score_class
