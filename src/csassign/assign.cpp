// The search record of the chemical-shift assignment: construction, the unplacing of an
// expected peak and of all of them, the retry pick of a rejected one, and the run that
// builds a complete assignment and improves it.
#include "csassign/assign.h"

#include <algorithm>
#include <string>

#include "base/msg.h"
#include "base/numfmt.h"
#include "csassign/asntools.h"
#include "csassign/evaluation.h"
#include "csassign/score.h"

namespace korva::assign_class {

using exppeak_class::exppeak;

namespace {

// Hands the shared generator to the queue shuffles, so the processing order also repeats with the
// seed.
float shuffle_uniform() { return math_class::uniform32(); }

// Sizes the work storage for the problem: the largest dimension count and the candidates of
// the largest spectrum, the parents and the equivalence-group bound. Grows only.
void size_work(assign& a) {
  const assigndata_class::assigndata& d = *a.data;
  int nd = 1, nc = 100;
  for (int s = 1; s <= d.spectra.nspec; ++s) {
    nd = std::max(nd, d.spectra.spectra(s).ndim);
    nc = std::max(nc, d.spectra.spectra(s).npeaks);
  }
  for (int e = 1; e <= d.exppeaks.nexp; ++e) nd = std::max(nd, d.exppeaks.exppeaks(e).ndim);
  if (d.parents.allocated()) nc = std::max(nc, d.parents.size());
  reserve_work(a, nd, nc);
  work& w = a.w;
  if (w.mark.size() < d.exppeaks.nexp) lalo(w.mark, d.exppeaks.nexp, 0);
}

// The length is at least 2, so a problem with no or one expected peak still gets a usable queue.
void fresh(peaklist_class::peaklist& q, int n) {
  peaklist_class::del_peaklist(q);
  peaklist_class::init_peaklistlength(q, std::max(n, 2));
}

// Places inactive expected peak e on its given peak, outside every queue.
void place_given(assign& a, exppeak& ep) {
  // init_peaklists can meet a peak that is already placed; without this reset its frequencies and
  // its count would be entered twice.
  if (ep.state == 1) reset_peakass(a, ep.id);
  spec_class::spec& s = a.data->spectra.spectra(ep.specid);
  const int p = ep.givenpeak;
  for (int j = 1; j <= ep.ndim; ++j) {
    atom_class::atom& c = a.data->atoms.cohs(ep.cohs(j));
    atom_class::check_freq(c, s.freq(j, p));
    atom_class::add_freq(c, s.freq(j, p), ep.specid);
  }
  ep.asspeak = p;
  ++s.nassexp(p);
  // asspos records where this expected peak stands in the measured peak's list; reset_peakass
  // needs it to remove the entry.
  peaklist_class::add_peakend(s.assexp(p), ep.id, ep.asspos);
  ep.state = 1;
}

void checkpoint(assign& a, int it) {
  double score = 0.0;
  score_class::score_all(*a.data, score);
  eval_class::eval_assignment(*a.data);
  // The temperature is compared in single precision, as the thresholds are: 0.3 and 1.7
  // themselves are quiet.
  const float t = static_cast<float>(a.temp);
  if (t > 1.7f || t < 0.3f)
    putlin(11, fmti(it, 12) + " " + fmtg(a.data->pcorrect, 15, 7) + " " +
                   fmtg(score, 15, 7) + fmti(a.nfail, 12));
}

}  // namespace

void reserve_work(assign& a, int ndim, int ncand) {
  work& w = a.w;
  // The two groups of arrays grow independently, each only when the request exceeds what it holds,
  // so repeated calls with the same problem allocate nothing.
  if (w.maxdim < ndim) {
    w.maxdim = ndim;
    lalo(w.held, ndim, 0);
    lalo(w.keep, ndim, 0);
    lalo(w.hasass, ndim, 0);
    ralo2(w.win, ndim, 2, 0, 0);
    alo(w.v, ndim, 0);
    ralo(w.f, ndim, 0);
    ralo(w.t, ndim, 0);
    ralo(w.z, ndim, 0);
  }
  if (w.freepk.size() < ncand) {
    ialo(w.freepk, ncand, 0);
    ialo(w.usedpk, ncand, 0);
    ralo(w.freew, ncand, 0);
    ralo(w.usedw, ncand, 0);
    ralo(w.cum, ncand, 0);
  }
}

// Only the address of data is kept, so data must outlive a. Mode 1 makes complete_assign choose
// peaks with get_peak.
void init_assign(assign& a, assigndata_class::assigndata& data) {
  a.mode = 1;
  a.data = &data;
  a.adapt = f02;
  a.preplace = f02;
  size_work(a);
}

// Mode 2 chooses with get_evolpeak and starts run by spreading from seeds; nseed = 1 starts each
// spread from a single expected peak.
void init_assignevol(assign& a, assigndata_class::assigndata& data, double temp) {
  a.mode = 2;
  a.data = &data;
  a.temp = temp;
  a.adapt = f02;
  a.preplace = f02;
  a.nseed = 1;
  size_work(a);
}

// Takes back what a placement entered: the frequencies in the atoms, the count and the list entry.
// The peak must be assigned, since asspeak is used as an index. The state and the queues are left
// to the caller.
void reset_peakass(assign& a, int e) {
  exppeak& ep = a.data->exppeaks.exppeaks(e);
  spec_class::spec& s = a.data->spectra.spectra(ep.specid);
  const int p = ep.asspeak;
  for (int j = 1; j <= ep.ndim; ++j)
    atom_class::rem_freq(a.data->atoms.cohs(ep.cohs(j)), s.freq(j, p), ep.specid);
  ep.asspeak = 0;
  --s.nassexp(p);
  int moved = 0;
  peaklist_class::del_peak(s.assexp(p), ep.asspos, &moved);
  // Removing an entry can move another expected peak into the freed place. Its stored position
  // must follow, or its own later removal would delete the wrong entry.
  if (moved != 0) a.data->exppeaks.exppeaks(moved).asspos = ep.asspos;
  ep.asspos = 0;
}

// The queues are not rebuilt here; init_peaklists does that from the states set below.
void reset_allpeakass(assign& a) {
  allexppeaks_class::allexppeaks& all = a.data->exppeaks;
  for (int e = 1; e <= all.nexp; ++e) {
    exppeak& ep = all.exppeaks(e);
    if (ep.state == 1) reset_peakass(a, e);
    // An expected peak excluded by freqonly stays excluded in every mode.
    if (ep.state != 4) ep.state = 2;
  }
}

// Takes rejected peaks from the queue until one has a pexist0 of at least the random threshold r.
// Each refusal puts the peak back and lowers r by f095, so the test eases as the search goes on.
// The returned peak is out of the queue but still in state 3, and the caller must move it on. 0
// means that the queue ran empty or 100 peaks were refused.
int get_rejexppeak(assign& a) {
  double& scale = a.data->localscale;
  double r = math_class::uniform64() * scale;
  int k = 0, pick = 0, id = 0;
  for (;;) {
    if (k == 100) {
      scale *= f095;
      return 0;
    }
    if (peaklist_class::dequeue(a.rejected, id) == 0) break;
    const exppeak& ep = a.data->exppeaks.exppeaks(id);
    // The entry is out of date because the peak has since left state 3; it is dropped and does not
    // count as a refusal.
    if (ep.state != 3) continue;
    if (ep.pexist0 >= r) {
      pick = id;
      break;
    }
    peaklist_class::add_peak(a.rejected, id);
    ++k;
    r *= f095;
  }
  // Adjusts the persistent scale to the effort: 11 or more refusals lower it, a pick after fewer
  // than 3 raises it, and 3 to 10 leave it alone. Running empty early does not raise it, as
  // nothing was picked.
  if (k >= 11)
    scale *= f095;
  else if (k < 3 && pick != 0)
    scale *= f105;
  return pick;
}

void init_peaklists(assign& a) {
  allexppeaks_class::allexppeaks& all = a.data->exppeaks;
  size_work(a);
  fresh(a.assigned, all.nexp);
  fresh(a.toassign, all.nexp);
  fresh(a.rejected, all.nexp);
  for (int e = 1; e <= all.nexp; ++e) {
    exppeak& ep = all.exppeaks(e);
    if (ep.active) {
      if (ep.state == 1) peaklist_class::add_peak(a.assigned, e);
      if (ep.state == 2) peaklist_class::add_peak(a.toassign, e);
      if (ep.state == 3) peaklist_class::add_peak(a.rejected, e);
    } else if (ep.givenpeak != 0) {
      place_given(a, ep);
    }
  }
  for (int e = 1; e <= all.nexp; ++e) {
    exppeak& ep = all.exppeaks(e);
    // The candidate lists of an equivalence group sit with its owner and are cleared here, so
    // nothing from an earlier run is reused.
    if (!ep.equivowner) continue;
    peaklist_class::del_peaklist(ep.grpcand);
    peaklist_class::del_peaklist(ep.grpcount);
  }
  // The queues were filled in order of peak number; shuffling removes that order from the search.
  peaklist_class::rand_peaksall(a.assigned, shuffle_uniform);
  peaklist_class::rand_peaksall(a.toassign, shuffle_uniform);
  peaklist_class::rand_peaksall(a.rejected, shuffle_uniform);
}

// Empties the toassign queue, including anything queued while the loop runs. Each peak still in
// state 2 is either placed or goes to the rejected queue with state 3.
void complete_assign(assign& a) {
  int id = 0;
  while (peaklist_class::dequeue(a.toassign, id) != 0) {
    exppeak& ep = a.data->exppeaks.exppeaks(id);
    if (ep.state != 2) continue;
    int peak = 0;
    if (a.mode == 2)
      get_evolpeak(a, id, peak);
    else
      get_peak(a, id, peak);
    if (peak != 0) {
      assign_peak(a, id, peak);
    } else {
      peaklist_class::add_peak(a.rejected, id);
      ep.state = 3;
    }
  }
}

// Stops at the first 0 from get_rejexppeak, so some rejected peaks may stay behind. State and
// queue change together, because complete_assign skips entries whose state is not 2.
void requeue_rejected(assign& a) {
  for (int id = get_rejexppeak(a); id != 0; id = get_rejexppeak(a)) {
    peaklist_class::add_peak(a.toassign, id);
    a.data->exppeaks.exppeaks(id).state = 2;
  }
}

// Builds the first assignment in waves: a seed from toassign is placed, then the expected peaks
// that share atoms with it, then theirs, until the spread queue is empty and the next seed is
// drawn. Neighbours are thus placed while the frequencies of their shared atoms are fresh from the
// peak before. It ends when toassign is empty.
void init_evolass(assign& a) {
  allexppeaks_class::allexppeaks& all = a.data->exppeaks;
  fresh(a.spread, all.nexp);
  size_work(a);
  Array<bool>& mark = a.w.mark;
  for (int e = 1; e <= all.nexp; ++e) mark(e) = false;
  for (;;) {
    peaklist_class::del_allpeaks(a.spread);
    bool took = false;
    int id = 0;
    for (int s = 1; s <= a.nseed; ++s) {
      if (peaklist_class::dequeue(a.toassign, id) == 0) break;
      peaklist_class::add_peak(a.spread, id);
      mark(id) = true;
      took = true;
    }
    if (!took) break;
    while (peaklist_class::dequeue(a.spread, id) != 0) {
      exppeak& ep = all.exppeaks(id);
      // A peak reached through the spread is still in toassign and comes up again later as a seed;
      // its state shows that it has been dealt with.
      if (ep.state != 2) continue;
      int peak = 0;
      get_evolpeak(a, id, peak);
      if (peak == 0) {
        peaklist_class::add_peak(a.rejected, id);
        ep.state = 3;
        continue;
      }
      assign_peak(a, id, peak);
      int c = 0;
      for (int j = 1; j <= ep.ndim; ++j)
        atom_class::forpeaks(a.data->atoms.cohs(ep.cohs(j)), [&](int f) {
          // The mark lets a peak enter the spread once only, even when it shares several atoms
          // with peaks already placed.
          if (all.exppeaks(f).state != 2 || mark(f)) return;
          mark(f) = true;
          ++c;
          peaklist_class::add_peak(a.spread, f);
        });
      // Shuffles just the c neighbours added now, so earlier ones keep their turn.
      if (c >= 2) peaklist_class::rand_peaksend(a.spread, c, shuffle_uniform);
    }
  }
  requeue_rejected(a);
}

// Both modes first build an assignment, give rejected peaks another chance and complete it again,
// then improve it niter times. Any other mode returns without changing anything.
void run(assign& a, int niter) {
  if (a.mode == 2) {
    a.sharescale = 10000.0;
    init_peaklists(a);
    init_evolass(a);
    a.sharescale = 3.0;
    complete_assign(a);
  } else if (a.mode == 1) {
    init_peaklists(a);
    complete_assign(a);
    requeue_rejected(a);
    complete_assign(a);
  } else {
    return;
  }
  // Failures are counted from here, so those of the construction are left out.
  a.nfail = 0;
  for (int it = 1; it <= niter; ++it) {
    improve_assign(a);
    // Each improvement step is followed by a completion, so peaks it leaves in toassign are placed
    // or rejected before the next step.
    complete_assign(a);
    if (a.data->algo == 4 && it % 500 == 0) checkpoint(a, it);
  }
}

}  // namespace korva::assign_class
