// The peak choice and placement moves of the chemical-shift assignment search: the roulette
// choice, the window choice, the choices from the parent solutions and from the equivalence
// group, and the placement of an expected peak on a measured peak.
#include <algorithm>
#include <cmath>

#include "csassign/asntools.h"
#include "csassign/assign.h"

namespace korva::assign_class {

using exppeak_class::exppeak;

namespace {

constexpr double floorweight = static_cast<double>(1e-4f);

// A candidate joins the free list, or the used list while the free list is empty.
void candidate(work& w, int c, double weight, bool isfree) {
  if (isfree) {
    ++w.nfree;
    w.freepk(w.nfree) = c;
    w.freew(w.nfree) = weight;
  } else if (w.nfree == 0) {
    ++w.nused;
    w.usedpk(w.nused) = c;
    w.usedw(w.nused) = weight;
  }
}

// The choice from the candidate lists: a free peak when there is one; else a used one, but
// only when every dimension is held or the expected peak's pexist0 beats U x sharescale.
int choose_shared(assign& a, const exppeak& ep, const Array<bool>& held) {
  work& w = a.w;
  int k = 0;
  if (w.nfree > 0) {
    select(&w.freew(1), w.nfree, &w.cum(1), k);
    return w.freepk(k);
  }
  if (w.nused == 0) return 0;
  const double s = math_class::uniform64() * a.sharescale;
  bool all = true;
  for (int j = 1; j <= ep.ndim; ++j) all = all && held(j);
  if (ep.pexist0 <= s && !all) return 0;
  select(&w.usedw(1), w.nused, &w.cum(1), k);
  return w.usedpk(k);
}

// Whether measured peak c lies in the windows of the dimensions with test(d) (all when test
// is null).
bool inside(const work& w, const spec_class::spec& s, int c, const Array<bool>* test) {
  for (int d = 1; d <= s.ndim; ++d) {
    if (test && !(*test)(d)) continue;
    const double x = s.freq(d, c);
    if (x > w.win(d, 2) || x < w.win(d, 1)) return false;
  }
  return true;
}

// Counts a choice of strategy row for e on peak p (and a hit when p's reference expected
// peak is e).
void count_choice(assign& a, int row, int e, int p) {
  Array2<int>& cs = a.data->exppeaks.choicestat;
  if (!cs.allocated()) return;
  ++cs(row, 1);
  const spec_class::spec& s = a.data->spectra.spectra(a.data->exppeaks.exppeaks(e).specid);
  if (s.refexp.allocated() && s.refexp(p) == e) ++cs(row, 2);
}

}  // namespace

void set_window(assign& a, const exppeak& ep, const spec_class::spec& s, int j,
                const bool* hold) {
  const atom_class::atom& c = a.data->atoms.cohs(ep.cohs(j));
  work& w = a.w;
  atom_class::get_freqrange(c, s, j, w.win(j, 1), w.win(j, 2), hold);
  w.v(j) = atom_class::get_expfreq(c);
  atom_class::get_measfreq2(c, s, j, w.f(j), w.t(j));
}

void select(const double* w, int m, double* cum, int& k) {
  k = 0;
  if (m <= 0) return;
  k = 1;
  if (m == 1) return;
  double sum = 0.0;
  for (int i = 0; i < m; ++i) cum[i] = sum += w[i];
  const double r = math_class::uniform64() * cum[m - 1];
  int lo = 1, hi = m;
  for (;;) {
    const int mid = (lo + hi) / 2;
    const double d = cum[mid - 1] - r;
    k = mid;
    if (d < 0.0)
      lo = mid + 1;
    else if (w[mid - 1] > d)
      return;
    else
      hi = mid - 1;
    if (lo > hi || d == 0.0) return;
  }
}

void select(const Array<double>& w, int& k) {
  const int m = w.allocated() ? w.size() : 0;
  Array<double> cum{"cum"};
  ralo(cum, std::max(m, 1), 0);
  select(m > 0 ? &w(w.lbound()) : nullptr, m, &cum(1), k);
}

void sel_peak(assign& a, spec_class::spec& s, const Array<bool>& held, int& peak) {
  peak = 0;
  work& w = a.w;
  int h = 0;
  for (int d = 1; d <= s.ndim; ++d) h += held(d);
  if (h <= s.ndim - 2) {
    spec_class::search_pointtree(s, w.v, w.win, held, peak);
    return;
  }
  const int n = spec_class::search_rangebox(s, w.win);
  if (n == 0) return;
  w.nfree = w.nused = 0;
  for (int i = 1; i <= n; ++i) {
    const int c = s.qbuf(i + 1);
    const bool isfree = s.nassexp(c) == 0;
    if (!isfree && w.nfree > 0) continue;
    double p = 0.0;
    spec_class::calc_selprob(s, c, &w.f(1), w.v, &w.t(1), p);
    candidate(w, c, p, isfree);
  }
  int k = 0;
  if (w.nfree > 0) {
    select(&w.freew(1), w.nfree, &w.cum(1), k);
    peak = w.freepk(k);
  } else {
    select(&w.usedw(1), w.nused, &w.cum(1), k);
    peak = w.usedpk(k);
  }
}

namespace {

// Sets the hold flags of e (a coherence is held when it is placed) and every window; the number
// held.
int hold_windows(assign& a, const exppeak& ep, const spec_class::spec& s) {
  work& w = a.w;
  int h = 0;
  for (int j = 1; j <= ep.ndim; ++j) {
    w.held(j) = a.data->atoms.cohs(ep.cohs(j)).state == 1;
    h += w.held(j);
    set_window(a, ep, s, j);
  }
  return h;
}

}  // namespace

void get_peak(assign& a, int e, int& peak) {
  peak = 0;
  const exppeak& ep = a.data->exppeaks.exppeaks(e);
  spec_class::spec& s = a.data->spectra.spectra(ep.specid);
  work& w = a.w;
  const int h = hold_windows(a, ep, s);
  if (ep.optional && h == 0) return;
  for (int j = 1; j <= ep.ndim; ++j)
    if (ep.diagdim(j) && !w.held(j)) return;
  sel_peak(a, s, w.held, peak);
}

void get_evolpeak(assign& a, int e, int& peak) {
  peak = 0;
  const exppeak& ep = a.data->exppeaks.exppeaks(e);
  spec_class::spec& s = a.data->spectra.spectra(ep.specid);
  work& w = a.w;
  const int h = hold_windows(a, ep, s);
  if (ep.optional && h == 0) return;
  if (h == ep.ndim) {
    sel_peak(a, s, w.held, peak);
    return;
  }
  using namespace allexppeaks_class;
  int row = 0;
  sel_evolpeak(a, s, e, w.held, w.held, peak);
  if (peak != 0) {
    row = evol;
  } else if (a.temp > 0.0) {
    const double x = std::pow(math_class::uniform64(), a.temp);
    if (x <= 0.5) {
      if (ep.equivs) {
        sel_equivpeak(a, s, e, w.held, peak);
        if (peak != 0) row = h == ep.ndim - 1 ? equ1 : equ;
      }
      bool blocked = false;
      for (int j = 1; j <= ep.ndim; ++j) blocked = blocked || (ep.diagdim(j) && !w.held(j));
      if (peak == 0 && !blocked && x <= f03) {
        sel_peak(a, s, w.held, peak);
        if (peak != 0 && h == ep.ndim - 1) row = sel1;
      }
    }
  }
  if (a.data->algo == 1 && peak != 0 && row != 0) count_choice(a, row, e, peak);
}

double calc_selprobres(const assign& a, int e, int m) {
  const assigndata_class::assigndata& d = *a.data;
  const int r = d.exppeaks.exppeaks(e).firstres;
  // Residue statistics start at 0 and stay equal until a window is scored: weight 1.
  if (r < 1 || r > d.resstat1.size() || r > d.resstat2.size() || r > d.popresscore.extent(1) || m > d.popresscore.extent(2))
    return 1.0;
  const double P = d.popresscore(r, m), H = d.resstat1(r), L = d.resstat2(r);
  const double t = H == L ? 1.0 : (P - L) / std::abs(H - L);
  return std::max(floorweight, std::pow(t, 10));
}

void sel_evolpeak(assign& a, spec_class::spec& s, int e, const Array<bool>& inwin,
                  const Array<bool>& held, int& peak) {
  peak = 0;
  const assigndata_class::assigndata& d = *a.data;
  const int n = d.parents.allocated() ? d.parents.size() : 0;
  if (n < 1) return;
  reserve_work(a, a.w.maxdim, n);
  work& w = a.w;
  const exppeak& ep = d.exppeaks.exppeaks(e);
  w.nfree = w.nused = 0;
  for (int k = 1; k <= n; ++k) {
    const int m = d.parents(k);
    const int c = ep.popass(m);
    if (c == 0 || !inside(w, s, c, &inwin)) continue;
    candidate(w, c, calc_selprobres(a, e, m), s.nassexp(c) == 0);
  }
  peak = choose_shared(a, ep, held);
}

void sel_equivpeak(assign& a, spec_class::spec& s, int e, const Array<bool>& held, int& peak) {
  peak = 0;
  allexppeaks_class::allexppeaks& all = a.data->exppeaks;
  const exppeak& ep = all.exppeaks(e);
  if (!ep.equivs) return;
  exppeak& g = all.exppeaks(ep.equivhead);
  const Array<int>& parents = a.data->parents;
  const int n = parents.allocated() ? parents.size() : 0;
  if (!peaklist_class::exist_list(g.grpcand)) {
    const Array<int>& eq = *ep.equivs;
    for (int slot = 2; slot < eq(1); ++slot) {
      const exppeak& mem = all.exppeaks(eq(slot));
      for (int k = 1; k <= n; ++k) {
        const int c = mem.popass(parents(k));
        if (c != 0) peaklist_class::add_peak(g.grpcand, c);
      }
    }
    peaklist_class::count_repeated(g.grpcand, g.grpcount);
  }
  work& w = a.w;
  w.nfree = w.nused = 0;
  const peaklist_class::idview cand = peaklist_class::get_list_pointer(g.grpcand);
  const peaklist_class::idview count = peaklist_class::get_list_pointer(g.grpcount);
  for (int i = 1; i <= cand.size(); ++i) {
    const int c = cand(i);
    if (!inside(w, s, c, nullptr)) continue;
    if (s.nassexp(c) == 0) {
      if (w.nfree == 100) break;
      candidate(w, c, count(i), true);
    } else if (w.nfree == 0 && w.nused < 100) {
      candidate(w, c, count(i), false);
    }
  }
  peak = choose_shared(a, ep, held);
}

void assign_peak(assign& a, int e, int p, const Array<bool>* keep) {
  allexppeaks_class::allexppeaks& all = a.data->exppeaks;
  exppeak& ep = all.exppeaks(e);
  spec_class::spec& s = a.data->spectra.spectra(ep.specid);
  if (ep.optional && s.nassexp(p) > 0) {
    if (ep.state == 3) {
      peaklist_class::add_peak(a.toassign, e);
      ep.state = 2;
    } else if (ep.state == 1) {
      peaklist_class::add_peak(a.assigned, e);
    }
    return;
  }
  // A coherence that gets its first frequency in this spectrum gives the rejected expected
  // peaks through it a new chance.
  for (int j = 1; j <= ep.ndim; ++j) {
    if (keep && !(*keep)(j)) continue;
    atom_class::atom& c = a.data->atoms.cohs(ep.cohs(j));
    if (c.specfreq(ep.specid) != 999.0) continue;
    atom_class::forpeaks(c, [&](int f) {
      exppeak& fp = all.exppeaks(f);
      if (f == e || fp.state != 3 || !fp.active) return;
      peaklist_class::add_peak(a.toassign, f);
      fp.state = 2;
    });
  }
  for (int j = 1; j <= ep.ndim; ++j) {
    atom_class::atom& c = a.data->atoms.cohs(ep.cohs(j));
    if (!ep.active) atom_class::check_freq(c, s.freq(j, p));
    atom_class::add_freq(c, s.freq(j, p), ep.specid);
  }
  ep.asspeak = p;
  ++s.nassexp(p);
  peaklist_class::add_peakend(s.assexp(p), e, ep.asspos);
  ep.state = 1;
  peaklist_class::add_peak(a.assigned, e);
}

}  // namespace korva::assign_class
