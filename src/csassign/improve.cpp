// The improvement step of the chemical-shift assignment search: the pick of an expected peak
// to move, the switch rule that decides which of its coherences may change their frequency,
// the re-placement choices, and the release of the expected peaks that depended on a moved
// frequency.
#include <algorithm>
#include <cmath>

#include "csassign/asntools.h"
#include "csassign/assign.h"
#include "csassign/score.h"

namespace korva::assign_class {

using exppeak_class::exppeak;

namespace {

// Float constants widened to double: they keep single-precision rounding, so f005 is not exactly
// the double 0.05.
constexpr double f005 = static_cast<double>(0.05f);
constexpr double zfloor = static_cast<double>(1.0e-30f);
constexpr double f0999 = static_cast<double>(0.999f);
constexpr double f10001 = static_cast<double>(1.0001f);

// The pnew adaptation of algo 3 in cool evolutionary runs.
bool adapts_pnew(const assign& a) { return a.data->algo == 3 && a.mode == 2 && a.temp < 1.5; }

// True when a coherence that occurs in more than one dimension is not ok in one of them; bad_ready
// then refuses the move.
bool blocked_diag(const exppeak& ep, const Array<bool>& ok) {
  for (int j = 1; j <= ep.ndim; ++j)
    if (ep.diagdim(j) && !ok(j)) return true;
  return false;
}

// The windows of e under the hold flags, and hasass: which coherences carry a peak. False
// when e is optional and none does.
bool windows(assign& a, const exppeak& ep, const spec_class::spec& s) {
  work& w = a.w;
  bool any = false;
  for (int j = 1; j <= ep.ndim; ++j) {
    set_window(a, ep, s, j, &w.held(j));
    w.hasass(j) = a.data->atoms.cohs(ep.cohs(j)).state == 1;
    any = any || w.hasass(j);
  }
  return !(ep.optional && !any);
}

// Hold flags by the switching level, then the windows of e: false when no bad-peak move is
// possible.
bool bad_ready(assign& a, int e, const exppeak& ep, const spec_class::spec& s) {
  // The order matters: switch_coh fills held, which the two later tests read. It also shifts the
  // stored switching level even when the move is then refused.
  Array<bool>& held = a.w.held;
  return switch_coh(a, e, held) >= 1 && !blocked_diag(ep, held) && windows(a, ep, s);
}

}  // namespace

// Each coherence's local score becomes a z value against its own mean and variance, and the
// running switchlevel is moved towards it. Placed coherences below the level may change frequency;
// the result is their number, and 0 means no move.
int switch_coh(assign& a, int e, Array<bool>& hold) {
  assigndata_class::assigndata& d = *a.data;
  const exppeak& ep = d.exppeaks.exppeaks(e);
  Array<double>& z = a.w.z;
  for (int j = 1; j <= ep.ndim; ++j) {
    score_class::update_localscore(d, ep.cohs(j));
    const atom_class::atom& c = d.atoms.cohs(ep.cohs(j));
    // The floor avoids a division by zero while the variance is still 0.
    z(j) = (c.localscore - c.scoremean) / std::max(std::sqrt(c.scorevar), zfloor);
  }
  const double w = a.adapt * f005;
  double L = d.switchlevel;
  // The level rises with weight w and falls with weight f005 - w. With adapt 0.2, w is 0.01: from
  // L = 0, z = 1 gives 0.01, while z = -1 gives -0.04.
  for (int j = 1; j <= ep.ndim; ++j) {
    const double r = z(j) > L ? w : f005 - w;
    L = L * (1.0 - r) + z(j) * r;
  }
  d.switchlevel = L;
  int n = 0;
  for (int j = 1; j <= ep.ndim; ++j) {
    if (d.atoms.cohs(ep.cohs(j)).state == 1) {
      // Compared with the level after all dimensions have updated it, not the one at entry.
      hold(j) = z(j) - L >= 0.0;
      n += !hold(j);
    } else {
      hold(j) = false;
    }
  }
  return n;
}

void get_badpeak(assign& a, int e, int& peak) {
  peak = 0;
  const exppeak& ep = a.data->exppeaks.exppeaks(e);
  spec_class::spec& s = a.data->spectra.spectra(ep.specid);
  work& w = a.w;
  if (!bad_ready(a, e, ep, s)) return;
  sel_peak(a, s, w.held, peak);
}

void get_evolbadpeak(assign& a, int e, int& peak) {
  peak = 0;
  const exppeak& ep = a.data->exppeaks.exppeaks(e);
  spec_class::spec& s = a.data->spectra.spectra(ep.specid);
  work& w = a.w;
  if (!bad_ready(a, e, ep, s)) return;
  using namespace allexppeaks_class;
  int row = 0;
  // Parent peaks need to fit only the windows of placed coherences; held serves the decision on
  // sharing a used peak.
  sel_evolpeak(a, s, e, w.hasass, w.held, peak);
  if (peak != 0) {
    row = evolbad;
  } else if (a.temp > 0.0) {
    // A higher temp makes small x more likely: x <= 0.5 has probability 0.25 at temp 0.5 and 0.5
    // at temp 1. The same x gates the window choice below.
    const double x = std::pow(math_class::uniform64(), a.temp);
    if (x <= 0.5) {
      if (ep.equivs) {
        sel_equivpeak(a, s, e, w.held, peak);
        if (peak != 0) row = equbad;
      }
      if (peak == 0 && !blocked_diag(ep, w.hasass) && x <= f03) {
        sel_peak(a, s, w.held, peak);
        if (peak != 0) row = selbad;
      }
    }
  }
  if (a.data->algo != 1 || peak == 0 || row == 0) return;
  Array2<int>& cs = a.data->exppeaks.choicestat;
  if (!cs.allocated()) return;
  const bool hit = s.refexp.allocated() && s.refexp(peak) == e;
  int na = 0;
  for (int j = 1; j <= ep.ndim; ++j) na += w.hasass(j);
  // A choice is counted a second time under bad1 when exactly one coherence is unplaced.
  for (int r : {row, na == ep.ndim - 1 ? static_cast<int>(bad1) : 0}) {
    if (r == 0) continue;
    ++cs(r, 1);
    if (hit) ++cs(r, 2);
  }
}

// Draws placed peaks from a.assigned until one shares its measured peak with a non-degenerate
// partner and its pexist0 reaches the threshold r. The peak returned has left the list, so the
// caller must file it again or move it.
int get_degexppeak(assign& a) {
  assigndata_class::assigndata& d = *a.data;
  double& scale = d.evolscale;
  double r = math_class::uniform64() * scale;
  int k = 0, id = 0;
  for (;;) {
    if (k == 100) {
      scale *= f08;
      return 0;
    }
    if (peaklist_class::dequeue(a.assigned, id) == 0) {
      if (k >= 11) scale *= f08;
      return 0;
    }
    const exppeak& ep = d.exppeaks.exppeaks(id);
    // Entries no longer placed are dropped here without counting as a refusal.
    if (ep.state != 1) continue;
    const spec_class::spec& s = d.spectra.spectra(ep.specid);
    const int n = s.nassexp(ep.asspeak);
    int deg = 0;
    if (n != 1) allexppeaks_class::get_nrdegen(d.exppeaks, s.assexp(ep.asspeak), id, deg);
    // A sole occupant has n = 1, deg = 0 and is refused. With n = 3, deg = 2 is refused too, but
    // deg = 1 goes on to the threshold.
    if (n == deg + 1 || ep.pexist0 < r) {
      peaklist_class::add_peak(a.assigned, id);
      ++k;
      r *= f08;
      continue;
    }
    // The number of refusals steers evolscale: 11 or more apply f08, fewer than 3 apply f12, and 3
    // to 10 leave it alone.
    if (k >= 11)
      scale *= f08;
    else if (k < 3)
      scale *= f12;
    return id;
  }
}

void check_coh(assign& a, int e, int p, Array<bool>& keep) {
  const exppeak& ep = a.data->exppeaks.exppeaks(e);
  const spec_class::spec& s = a.data->spectra.spectra(ep.specid);
  for (int j = 1; j <= ep.ndim; ++j) {
    const atom_class::atom& c = a.data->atoms.cohs(ep.cohs(j));
    keep(j) = true;
    // An unplaced coherence has no frequency to give up, so it stays marked as kept.
    if (c.state != 1) continue;
    double f = 0.0, t = 0.0;
    atom_class::get_measfreq2(c, s, j, f, t);
    const double x = s.freq(j, p);
    keep(j) = f - t <= x && x <= f + t;
  }
}

void reset_peaks(assign& a, int e, const Array<bool>& keep) {
  allexppeaks_class::allexppeaks& all = a.data->exppeaks;
  exppeak& ep = all.exppeaks(e);
  // Taking e to state 2 first makes the loop below skip it, so it is not queued while about to be
  // placed. Likewise, a peak reached through two released coherences is queued once.
  if (ep.state == 1) reset_peakass(a, e);
  ep.state = 2;
  for (int j = 1; j <= ep.ndim; ++j) {
    if (keep(j)) continue;
    atom_class::forpeaks(a.data->atoms.cohs(ep.cohs(j)), [&](int f) {
      exppeak& fp = all.exppeaks(f);
      if (fp.state == 2 || !fp.active) return;
      if (fp.state == 1) reset_peakass(a, f);
      fp.state = 2;
      peaklist_class::add_peak(a.toassign, f);
    });
  }
}

void improve_assign(assign& a) {
  const double p = a.preplace;
  int e = 0;
  // The degenerate pick is tried with probability p*p / (1 + p*p): 0.5 for p = 1, 0.2 for p = 0.5.
  // If it finds nothing, the rejected pick follows.
  if (math_class::uniform64() * (1.0 / p + p) < p) e = get_degexppeak(a);
  if (e == 0) e = get_rejexppeak(a);
  if (e == 0) return;
  exppeak& ep = a.data->exppeaks.exppeaks(e);
  int peak = 0;
  if (a.mode == 2)
    get_evolbadpeak(a, e, peak);
  else
    get_badpeak(a, e, peak);
  // Without a target, e goes back to a list, or later picks could not find it: a rejected peak
  // waits again, a placed one keeps its placement.
  if (peak == 0) {
    if (adapts_pnew(a)) ep.pnew *= f0999;
    if (ep.state == 3) {
      peaklist_class::add_peak(a.toassign, e);
      ep.state = 2;
    } else if (ep.state == 1) {
      peaklist_class::add_peak(a.assigned, e);
    }
    ++a.nfail;
    return;
  }
  // The keep flags must be taken before the reset, which can change the frequencies they are
  // tested against.
  check_coh(a, e, peak, a.w.keep);
  reset_peaks(a, e, a.w.keep);
  assign_peak(a, e, peak, &a.w.keep);
  // About ten successes make up for one failure (1.0001 against 0.999), and pnew never exceeds 1
  // here.
  if (adapts_pnew(a)) ep.pnew = std::min(1.0, ep.pnew * f10001);
}

}  // namespace korva::assign_class
