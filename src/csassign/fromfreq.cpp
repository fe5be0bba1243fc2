// The assignment from given frequencies and the replay of the best solution.
#include "csassign/fromfreq.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace korva::assign_class {

using exppeak_class::exppeak;
using peaklist_class::peaklist;

namespace {

// Unplaces everything and rebuilds the start state (given peaks placed).
void restart(assign& a) {
  reset_allpeakass(a);
  init_peaklists(a);
}

// Candidates of e in spectrum s: the measured peaks in the box of the given frequencies,
// nearest first (by the squared distance in units of the tolerances).
void candidates(assign& a, const exppeak& e, spec_class::spec& s, peaklist& cand,
                Array2<double>& box, std::vector<std::pair<double, int>>& byd) {
  const Array<atom_class::atom>& cohs = a.data->atoms.cohs;
  for (int d = 1; d <= e.ndim; ++d)
    if (e.cohs(d) == 0 || !cohs(e.cohs(d)).assfreq.isset) return;
  for (int d = 1; d <= e.ndim; ++d) {
    const double c = cohs(e.cohs(d)).assfreq.val;
    box(d, 1) = c - s.tol(d);
    box(d, 2) = c + s.tol(d);
  }
  Array<int> found{"found"};
  spec_class::search_rangetree(s, box, found);
  if (!found.allocated()) return;
  byd.clear();
  for (int i = 1; i <= found.size(); ++i) {
    const int q = found(i);
    double dist = 0.0;
    for (int d = 1; d <= e.ndim; ++d) {
      const double x = (cohs(e.cohs(d)).assfreq.val - s.freq(d, q)) / s.tol(d);
      dist += x * x;
    }
    byd.emplace_back(dist, q);
  }
  std::stable_sort(byd.begin(), byd.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [dist, q] : byd) peaklist_class::add_peak(cand, q);
}

}  // namespace

void assign_fromfreq(assign& a) {
  assigndata_class::assigndata& data = *a.data;
  Array<exppeak>& ep = data.exppeaks.exppeaks;
  restart(a);
  std::vector<std::pair<double, int>> byd;
  for (int s = 1; s <= data.spectra.nspec && s <= data.exppeaks.nspec; ++s) {
    spec_class::spec& sp = data.spectra.spectra(s);
    int first = 1, last = 0;
    allexppeaks_class::get_specpos(data.exppeaks, s, first, last);
    if (last < first || sp.ndim < 1) continue;
    const int m = last - first + 1;
    // Working lists of this spectrum, by expected peak (offset first - 1) and measured peak.
    Array<peaklist> cand{"cand"}, exps{"exps"}, bin{"bin"};
    Array<int> ncand{"ncand"}, closest{"closest"};
    alo(cand, m, 0);
    alo(ncand, m, 0);
    alo(closest, m, 0);
    alo(exps, std::max(sp.npeaks, 1), 0);
    ncand.fill(0);
    closest.fill(0);
    Array2<double> box{"box"};
    ralo2(box, sp.ndim, 2, 0, 0);
    int kmax = 0;
    for (int e = first; e <= last; ++e) {
      if (ep(e).givenpeak != 0) continue;
      peaklist& c = cand(e - first + 1);
      candidates(a, ep(e), sp, c, box, byd);
      const int n = peaklist_class::get_size2(c);
      if (n == 0) continue;
      for (int i = 1; i <= n; ++i) peaklist_class::add_peak(exps(peaklist_class::see_id(c, i)), e);
      ncand(e - first + 1) = n;
      closest(e - first + 1) = peaklist_class::see_id(c, 1);
      kmax = std::max(kmax, n);
    }
    if (kmax > 0) {
      alo(bin, kmax, 0);
      for (int e = first; e <= last; ++e)
        if (ncand(e - first + 1) > 0) peaklist_class::add_peak(bin(ncand(e - first + 1)), e);
      // The most constrained first: a peak losing a candidate is filed again lower down.
      int k = 1;
      while (k <= kmax) {
        int e = 0;
        peaklist_class::dequeue(bin(k), e);
        if (e == 0) {
          ++k;
          continue;
        }
        const int ie = e - first + 1;
        int q = 0;
        peaklist_class::dequeue(cand(ie), q);
        if (q == 0) continue;
        assign_peak(a, e, q);
        peaklist_class::del_peaklist(cand(ie));
        ncand(ie) = 0;
        int e2 = 0;
        for (peaklist_class::dequeue(exps(q), e2); e2 != 0; peaklist_class::dequeue(exps(q), e2)) {
          const int i2 = e2 - first + 1;
          if (e2 == e || ncand(i2) <= 0) continue;
          if (!peaklist_class::in_list(cand(i2), q)) continue;
          peaklist_class::del_id(cand(i2), q);
          ncand(i2) -= 1;
          if (ncand(i2) > 0) {
            peaklist_class::add_peak(bin(ncand(i2)), e2);
            k = std::min(k, ncand(i2));
          }
        }
      }
    }
    // Completion: an expected peak left over joins its nearest candidate.
    for (int e = first; e <= last; ++e)
      if (ep(e).asspeak == 0 && closest(e - first + 1) != 0) assign_peak(a, e, closest(e - first + 1));
  }
}

void rebuild_assignment(assign& a) {
  assigndata_class::assigndata& data = *a.data;
  restart(a);
  if (!data.best.allocated()) return;
  Array<exppeak>& ep = data.exppeaks.exppeaks;
  for (int i = 1; i <= data.best.extent(1); ++i) {
    const int e = data.best(i, 1), p = data.best(i, 2);
    if (p == 0 || e < 1 || e > data.exppeaks.nexp) continue;
    // A given peak sits on its measured peak since the start state: once is enough.
    if (ep(e).asspeak != 0) continue;
    const int s = ep(e).specid;
    if (s < 1 || s > data.spectra.nspec || p < 1 || p > data.spectra.spectra(s).npeaks) continue;
    assign_peak(a, e, p);
  }
}

}  // namespace korva::assign_class
