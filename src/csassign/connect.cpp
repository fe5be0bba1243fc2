// The residue clashes, the shared measured peaks of two coherences and the connectivity of
// a coherence to its neighbours.
#include "csassign/connect.h"

#include <cmath>

#include "base/asntools.h"

namespace korva::assigndata_class {

namespace {

// Whether f carries in every dimension of e the coherence of e or its twin.
bool equivalent(const Array<atom_class::atom>& cohs, const exppeak_class::exppeak& e,
                const exppeak_class::exppeak& f) {
  // A dimension that f lacks reads as 0, so it matches only where e carries 0 too. Further
  // dimensions of f beyond e.ndim are not compared. The test x == 0 must come before cohs(x),
  // because coherences are numbered from 1.
  for (int k = 1; k <= e.ndim; ++k) {
    const int x = e.cohs(k);
    const int y = k <= f.ndim ? f.cohs(k) : 0;
    if (y == x) continue;
    if (x == 0 || cohs(x).twinid == 0 || y != cohs(x).twinid) return false;
  }
  return true;
}

// Common walk of find_connneigh and find_connneigh3. Neither list nor neighcnt is cleared here, so
// results add up over calls unless the caller resets them. With unambiguous set, an expected peak
// sharing its measured peak with a different coherence pattern contributes nothing.
void connect(assigndata& data, atom_class::atom& coh, peaklist_class::peaklist& list,
             bool unambiguous) {
  Array<exppeak_class::exppeak>& ep = data.exppeaks.exppeaks;
  const Array<atom_class::atom>& cohs = data.atoms.cohs;
  atom_class::forpeaks(coh, [&](int id) {
    const exppeak_class::exppeak& e = ep(id);
    if (e.asspeak == 0) return;
    spec_class::spec& s = data.spectra.spectra(e.specid);
    const int p = e.asspeak;
    if (unambiguous && s.nassexp(p) > 1) {
      peaklist_class::peaklist& on = s.assexp(p);
      peaklist_class::tour(on);
      int f = 0;
      for (peaklist_class::see_next(on, f); f != 0; peaklist_class::see_next(on, f)) {
        if (f == e.id || equivalent(cohs, e, ep(f))) continue;
        // Leaves the lambda only: this expected peak is dropped and the walk over the other peaks
        // of coh goes on.
        return;
      }
    }
    for (int k = 1; k <= e.ndim; ++k) {
      const int x = e.cohs(k);
      if (x == coh.id) continue;
      // The position m in neighbours is also the slot in neighcnt, so the two must keep the same
      // order; 0 means x is no neighbour.
      const int m = peaklist_class::find_index(coh.neighbours, x);
      if (m == 0) continue;
      if (!peaklist_class::in_list(list, x)) peaklist_class::add_peak(list, x);
      // A three-dimensional peak with pexist 0.9 adds 0.3 per connecting dimension, so a neighbour
      // found in two of them gets 0.6.
      coh.neighcnt(m) += e.pexist / e.ndim;
    }
  });
}

}  // namespace

void get_asspeakidsofcoh(assigndata& data, atom_class::atom& coh,
                         peaklist_class::peaklist& keys) {
  peaklist_class::del_peaklist(keys);
  peaklist_class::init_peaklist(keys);
  atom_class::forpeaks(coh, [&](int id) {
    const exppeak_class::exppeak& e = data.exppeaks.exppeaks(id);
    // Measured peaks are numbered within their spectrum, so the key needs both parts: peak 12 of
    // spectrum 3 gives 12003. Keys stay distinct only while specid is below 1000.
    if (e.asspeak != 0) peaklist_class::add_peak(keys, e.asspeak * 1000 + e.specid);
  });
}

void find_ambiguous(assigndata& data) {
  const sequence_class::sequence& seq = data.sequence;
  Array<atom_class::atom>& cohs = data.atoms.cohs;
  const int n = seq.nres;
  Array2<int> cnt{"clashes"};
  ialo2(cnt, std::max(n, 1), std::max(n, 1), 0, 0);
  cnt.fill(0);
  peaklist_class::peaklist used, ka, kb;
  // Only pairs with i < j are counted, which fills the upper triangle of cnt; the lambda c mirrors
  // it for the report and gives 0 on the diagonal.
  for (int i = 1; i < n; ++i) {
    int fi = 0, li = -1;
    sequence_class::get_atomsres(seq, i, fi, li);
    for (int j = i + 1; j <= n; ++j) {
      int fj = 0, lj = -1;
      sequence_class::get_atomsres(seq, j, fj, lj);
      for (int a = fi; a <= li; ++a) {
        for (int b = fj; b <= lj; ++b) {
          atom_class::atom& ca = cohs(a);
          atom_class::atom& cb = cohs(b);
          if (ca.element != cb.element) continue;
          // The window is twice the tolerance of ca, bound excluded: with tol 0.03, shifts 8.20
          // and 8.25 are close, 8.20 and 8.27 are not.
          if (!(2.0 * ca.tol > std::abs(ca.freq - cb.freq))) continue;
          // A coherence enters at most one pair per residue pair, so one crowded frequency cannot
          // raise the count many times. The first close partner in atom order takes it, even when
          // the two turn out to share no measured peak.
          if (peaklist_class::in_list(used, a) || peaklist_class::in_list(used, b)) continue;
          get_asspeakidsofcoh(data, ca, ka);
          get_asspeakidsofcoh(data, cb, kb);
          const int k = peaklist_class::intersection2(ka, kb);
          peaklist_class::add_peak(used, a);
          peaklist_class::add_peak(used, b);
          if (k > 0) cnt(i, j) += 1;
        }
      }
      // Emptied for each residue pair, so that a coherence used against residue j can be paired
      // again with residue j + 1.
      peaklist_class::del_allpeaks(used);
    }
  }
  // Symmetric counts: every clashing pair is listed in the lines of both residues.
  auto c = [&](int i, int j) { return i < j ? cnt(i, j) : j < i ? cnt(j, i) : 0; };
  output_class::print_outputint(1);
  output_class::print_outputmes("Residue clashes (at least 4 atoms)", 1);
  for (int i = 1; i <= n; ++i) {
    output_class::add_str2out1(seq.resnum(i));
    output_class::add_str2out1(seq.resname(i));
    for (int j = 1; j <= n; ++j) {
      if (c(i, j) < 4) continue;
      // For residues 5 and 20 this looks at the pairs 4/19 and 6/21, where a single clash is
      // enough. At the chain ends the index is clamped, so residue 1 stands in for its missing
      // predecessor.
      const bool both = c(std::max(i - 1, 1), std::max(j - 1, 1)) > 0 &&
                        c(std::min(i + 1, n), std::min(j + 1, n)) > 0;
      output_class::add_str2out1(both ? "*" : "|");
      output_class::add_str2out1(seq.resnum(j));
      output_class::add_str2out1(seq.resname(j));
      output_class::add_str2out1("(");
      output_class::add_int2out1space(c(i, j), 0);
      output_class::add_str2out1space(")", 0);
    }
    output_class::print_outputint(1);
  }
}

void get_comass(assigndata& data, atom_class::atom& a, atom_class::atom& b, int& nassa,
                int& nassb, int& ncommon, peaklist_class::peaklist& others) {
  Array<exppeak_class::exppeak>& ep = data.exppeaks.exppeaks;
  nassa = nassb = 0;
  peaklist_class::peaklist common;
  atom_class::forpeaks(a, [&](int ie) {
    const exppeak_class::exppeak& e = ep(ie);
    if (e.asspeak != 0) ++nassa;
    atom_class::forpeaks(b, [&](int jf) {
      const exppeak_class::exppeak& f = ep(jf);
      // The spectrum is compared as well because peak numbers repeat between spectra. The test for
      // 0 keeps two unassigned expected peaks from counting as shared.
      if (f.specid != e.specid || f.asspeak != e.asspeak || e.asspeak == 0) return;
      peaklist_class::add_peak(common, e.id);
      for (int k = 1; k <= e.ndim; ++k) {
        const int x = e.cohs(k);
        // Coherences that e and f have in the same dimension are passed over: for e = (a, x, y)
        // and f = (b, x, z) only y is considered, and it is kept if it is a neighbour of a.
        if (x == (k <= f.ndim ? f.cohs(k) : 0) || x == a.id) continue;
        if (peaklist_class::in_list(a.neighbours, x) && !peaklist_class::in_list(others, x))
          peaklist_class::add_peak(others, x);
      }
    });
  });
  // Counted in a walk of its own, since the inner walk above runs once for every expected peak of
  // a.
  atom_class::forpeaks(b, [&](int jf) {
    if (ep(jf).asspeak != 0) ++nassb;
  });
  // An expected peak of a is added once per matching peak of b, so duplicates must go before the
  // size is taken.
  peaklist_class::remove_double(common);
  ncommon = peaklist_class::get_size2(common);
}

void get_peaksofcoh(assigndata& data, atom_class::atom& coh, peaklist_class::peaklist& list,
                    const Array<int>* specs) {
  atom_class::forpeaks(coh, [&](int id) {
    const exppeak_class::exppeak& e = data.exppeaks.exppeaks(id);
    if (!e.active) return;
    // Without specs every spectrum passes. Unlike the other walks here, this one does not ask for
    // an assigned measured peak.
    if (specs && string_class::find_indexint(*specs, e.specid) == 0) return;
    if (!peaklist_class::in_list(list, e.id)) peaklist_class::add_peak(list, e.id);
  });
}

void find_connneigh(assigndata& data, atom_class::atom& coh, peaklist_class::peaklist& list) {
  // Only the counts start afresh; entries already in list stay.
  if (coh.neighcnt.allocated()) coh.neighcnt.fill(0.0);
  connect(data, coh, list, true);
}

void find_connneigh3(assigndata& data, atom_class::atom& coh, peaklist_class::peaklist& list) {
  connect(data, coh, list, false);
}

}  // namespace korva::assigndata_class
