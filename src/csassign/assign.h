// The search of the chemical-shift assignment (assign_class): the search record over one
// assignment problem with its queues of expected peaks by state, the choice of a measured
// peak for an expected peak (local window choice, choice from the parent solutions and from
// the equivalence group) and its placement, the improvement step that moves one expected
// peak under the coherence switch rule, and the run that builds a complete assignment and
// improves it.
//
// Expected-peak states: 1 placed, 2 waiting, 3 rejected, 4 excluded by freqonly. A queue may
// hold stale ids; every consumer drops an id whose state no longer matches. Random draws U
// are uniform in [0, 1) from the engine's generator. The run allocates its queues and work
// storage once; an improvement step allocates nothing.
#pragma once

#include "base/array.h"
#include "base/idlist.h"
#include "csassign/assigndata.h"

namespace korva::assign_class {

// Single-precision factors of the moves, as used in double precision.
constexpr double f095 = static_cast<double>(0.95f);
constexpr double f105 = static_cast<double>(1.05f);
constexpr double f08 = static_cast<double>(0.8f);
constexpr double f12 = static_cast<double>(1.2f);
constexpr double f03 = static_cast<double>(0.3f);
constexpr double f02 = static_cast<double>(0.2f);

// The work storage of one choice, kept by the record so that a step allocates nothing:
// per dimension the held flags, windows, expected and measured values, tolerances and keep
// flags; the free and used candidate lists with their weights; the cumulative sums of select.
struct work {
  int maxdim = 0;
  Array<bool> held{"held"}, keep{"keep"}, hasass{"hasass"};
  Array2<double> win{"win"};  // (d, 1) lo, (d, 2) hi
  Array<value_class::value> v{"v"};
  Array<double> f{"f"}, t{"t"}, z{"z"};
  Array<int> freepk{"freepk"}, usedpk{"usedpk"};
  Array<double> freew{"freew"}, usedw{"usedw"}, cum{"cum"};
  int nfree = 0, nused = 0;
  Array<bool> mark{"mark"};  // (expected peak): reached by the spreading placement
};

struct assign {
  assigndata_class::assigndata* data = nullptr;  // the problem searched; not owned
  peaklist_class::peaklist toassign;  // waiting (state 2)
  peaklist_class::peaklist assigned;  // placed (state 1)
  peaklist_class::peaklist rejected;  // no measured peak found (state 3)
  peaklist_class::peaklist spread;    // the spreading placement's work queue
  double adapt = 0.0;       // rate of the adaptive switch level
  double preplace = 0.0;    // re-placement against retry
  double sharescale = 0.0;  // threshold scale for joining a used measured peak
  double temp = 0.0;        // temperature of evolutionary mode
  int mode = 0;             // 1 local, 2 evolutionary
  int nfail = 0;            // improvement steps that found no new peak
  int nseed = 0;            // seeds per pass of the spreading placement
  work w;
};

// Grows the work storage to ndim dimensions and ncand candidates (the initialisers size it
// for the problem).
void reserve_work(assign& a, int ndim, int ncand);
// The window, expected value, measured value and tolerance of dimension j of e into the
// work storage; hold (when given) decides whether the coherence counts as assigned.
void set_window(assign& a, const exppeak_class::exppeak& e, const spec_class::spec& s, int j,
                const bool* hold = nullptr);

// Construction (of a record started from its default value) and deletion.
void init_assign(assign& a, assigndata_class::assigndata& data);
void init_assignevol(assign& a, assigndata_class::assigndata& data, double temp);
inline void del_assign(assign& a) { a = assign{}; }

// Unplaces expected peak e (state 1); its state is left to the caller.
void reset_peakass(assign& a, int e);
// Removes every placement; every state becomes 2, but state 4 (excluded by freqonly) stays.
void reset_allpeakass(assign& a);
// The retry pick of a rejected expected peak (0 none); adapts the problem's localscale.
int get_rejexppeak(assign& a);

// The choice of an index 1..m by weights w(1..m) (m = 0: k = 0); cum receives the cumulative
// sums. m = 1 draws nothing.
void select(const double* w, int m, double* cum, int& k);
void select(const Array<double>& w, int& k);
// The window choice in spectrum s with the windows, expected values, measured values and
// tolerances of the work storage; held: the dimensions that keep their frequency.
void sel_peak(assign& a, spec_class::spec& s, const Array<bool>& held, int& peak);
// The local choice for waiting expected peak e; 0 when none.
void get_peak(assign& a, int e, int& peak);
// The evolutionary choice for waiting expected peak e; 0 when none.
void get_evolpeak(assign& a, int e, int& peak);
// The weight of the candidate held in population slot m for expected peak e.
double calc_selprobres(const assign& a, int e, int m);
// The choice from the parent solutions: inwin the dimensions tested against the windows,
// held the dimensions whose frequency stays (both arrays of the work storage or the caller).
void sel_evolpeak(assign& a, spec_class::spec& s, int e, const Array<bool>& inwin,
                  const Array<bool>& held, int& peak);
// The choice from the peaks the equivalence group of e held in the parents.
void sel_equivpeak(assign& a, spec_class::spec& s, int e, const Array<bool>& held, int& peak);
// Places e on measured peak p of its spectrum; keep (when given, per dimension) says which
// coherences' other expected peaks may be re-queued. An optional expected peak is not
// placed on a used peak.
void assign_peak(assign& a, int e, int p, const Array<bool>* keep = nullptr);

// One improvement step.
void improve_assign(assign& a);
// The number of assigned coherences of e below the switch level; hold(d) true for a
// coherence that keeps its frequency.
int switch_coh(assign& a, int e, Array<bool>& hold);
void get_evolbadpeak(assign& a, int e, int& peak);
void get_badpeak(assign& a, int e, int& peak);
int get_degexppeak(assign& a);
// keep(d): the coherence of dimension d keeps its frequency with e on measured peak p.
void check_coh(assign& a, int e, int p, Array<bool>& keep);
// Unplaces e (state 2) and releases the expected peaks through the coherences not kept.
void reset_peaks(assign& a, int e, const Array<bool>& keep);

// The run: a complete assignment, then niter improvement steps (a checkpoint every 500 when
// the problem's algo is 4).
void run(assign& a, int niter);
void init_peaklists(assign& a);
void init_evolass(assign& a);
void complete_assign(assign& a);
// Re-queues rejected expected peaks by the retry pick until it gives none.
void requeue_rejected(assign& a);

}  // namespace korva::assign_class
