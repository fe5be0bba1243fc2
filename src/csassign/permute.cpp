// The permutation of the frequencies of named atoms within residues, and the placement of
// expected peaks around the frequencies it sets.
#include "csassign/fromfreq.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/asntools.h"
#include "base/msg.h"
#include "base/text.h"
#include "csassign/asntools.h"
#include "csassign/connect.h"
#include "csassign/score.h"

namespace korva::assign_class {

using exppeak_class::exppeak;

namespace {

// get_closepeak with its box and centre in work arrays of the caller.
void closepeak(assign& a, int ie, int& peak, Array2<double>& box, Array<double>& point) {
  peak = 0;
  assigndata_class::assigndata& data = *a.data;
  const exppeak& e = data.exppeaks.exppeaks(ie);
  const Array<atom_class::atom>& cohs = data.atoms.cohs;
  for (int d = 1; d <= e.ndim; ++d) {
    if (e.cohs(d) == 0) return;
    const atom_class::atom& c = cohs(e.cohs(d));
    if (c.state != 1 && !c.assfreq.isset) return;
  }
  spec_class::spec& s = data.spectra.spectra(e.specid);
  if (box.extent(1) != e.ndim) ralo2(box, e.ndim, 2, 0, 0);
  if (point.size() != e.ndim) ralo(point, e.ndim, 0);
  for (int d = 1; d <= e.ndim; ++d) {
    const atom_class::atom& c = cohs(e.cohs(d));
    const double centre = c.assfreq.isset ? c.assfreq.val : c.freq;
    const double half = c.assfreq.isset ? c.assfreq.dev : c.tol;
    point(d) = centre;
    box(d, 1) = centre - half;
    box(d, 2) = centre + half;
  }
  spec_class::search_closesttree(s, box, point.data(), peak);
}

}  // namespace

void get_closepeak(assign& a, int ie, int& peak) {
  Array2<double> box{"box"};
  Array<double> point{"point"};
  closepeak(a, ie, peak, box, point);
}

namespace {

// The scorings of the permutation. A whole scoring is score_ass; between two scorings the
// placements are tracked, and a tracked scoring rescores only the coherences they reach:
// those of every expected peak taken from or put on a measured peak, and those of every
// expected peak on a measured peak whose count changed (a peak term divides by that count).
// No other coherence has a changed input, so each tracked scoring gives every coherence and
// residue the score of a whole one.
struct rescore {
  bool always = false;  // every scoring whole: the reference for the tracked ones
  bool whole = true;    // the next scoring whole
  Array<int> listed{"listed"};  // per coherence: 1 while in cohs
  Array<int> cohs{"cohs"};      // the coherences reached since the last scoring
  int ncoh = 0;
  Array<int> tspec{"tspec"}, tpeak{"tpeak"};  // the measured peaks whose count changed
  int ntouch = 0;
  Array2<double> box{"box"};  // the window of the placement
  Array<double> point{"point"};
};

void initrescore(rescore& r, assigndata_class::assigndata& data, bool always) {
  r.always = always;
  r.whole = true;
  const int nc = std::max(data.atoms.ncoh, 1);
  alo(r.listed, nc, 0);
  r.listed.fill(0);
  alo(r.cohs, nc, 0);
  alo(r.tspec, std::max(data.exppeaks.nexp, 1), 0);
  alo(r.tpeak, std::max(data.exppeaks.nexp, 1), 0);
  r.ncoh = r.ntouch = 0;
}

void reach(rescore& r, const exppeak& e) {
  for (int d = 1; d <= e.ndim; ++d) {
    const int c = e.cohs(d);
    if (c < 1 || r.listed(c) != 0) continue;
    r.listed(c) = 1;
    r.cohs(++r.ncoh) = c;
  }
}

// Expected peak e taken from or put on measured peak p of its spectrum.
void track(rescore* r, const exppeak& e, int p) {
  if (!r || r->whole) return;
  reach(*r, e);
  if (r->ntouch == r->tspec.size()) {
    r->whole = true;  // more moves than expected peaks: not expected, but then whole
    return;
  }
  ++r->ntouch;
  r->tspec(r->ntouch) = e.specid;
  r->tpeak(r->ntouch) = p;
}

void scorenow(rescore* r, assigndata_class::assigndata& data) {
  if (!r || r->always || r->whole) {
    double score = 0.0;
    score_class::score_ass(data, score);
  } else {
    for (int t = 1; t <= r->ntouch; ++t) {
      const spec_class::spec& s = data.spectra.spectra(r->tspec(t));
      const peaklist_class::idview on = peaklist_class::get_list_pointer(s.assexp(r->tpeak(t)));
      for (int m = 1; m <= on.size(); ++m) reach(*r, data.exppeaks.exppeaks(on(m)));
    }
    score_class::score_cohs(data, r->cohs, r->ncoh);
  }
  if (!r) return;
  for (int k = 1; k <= r->ncoh; ++k) r->listed(r->cohs(k)) = 0;
  r->ncoh = r->ntouch = 0;
  r->whole = false;
}

// set_permutation with its scorings through r (whole ones without r).
void permute(assign& a, const Array2<int>& cohtab, const Array2<double>& freqtab,
             const Array<int>& perm, rescore* r) {
  assigndata_class::assigndata& data = *a.data;
  Array<exppeak>& ep = data.exppeaks.exppeaks;
  Array<atom_class::atom>& cohs = data.atoms.cohs;
  const int n = cohtab.extent(1);
  auto cells = [&](auto&& body) {
    for (int k = 1; k <= n; ++k)
      for (int j = 1; j <= 3; ++j)
        if (cohtab(k, j) != 0) body(k, j, cohs(cohtab(k, j)));
  };
  // Un-place the expected peaks of the table's coherences.
  cells([&](int, int, atom_class::atom& c) {
    atom_class::forpeaks(c, [&](int ie) {
      exppeak& e = ep(ie);
      if (!e.active || e.state == 2) return;
      if (e.state == 1 && e.asspeak != 0) {
        spec_class::spec& s = data.spectra.spectra(e.specid);
        const int p = e.asspeak;
        for (int d = 1; d <= e.ndim; ++d)
          if (e.cohs(d) != 0) atom_class::rem_freq(cohs(e.cohs(d)), s.freq(d, p), e.specid);
        const int pos = e.asspos;
        e.asspeak = e.asspos = 0;
        s.nassexp(p) -= 1;
        int moved = 0;
        peaklist_class::del_peak(s.assexp(p), pos, &moved);
        if (moved != 0) ep(moved).asspos = pos;
        track(r, e, p);
      }
      e.state = 2;
      peaklist_class::add_peak(a.toassign, ie);
    });
    value_class::reset(c.assfreq);
  });
  scorenow(r, data);
  // Set the permuted frequencies.
  cells([&](int k, int j, atom_class::atom& c) {
    value_class::init_value(c.assfreq, freqtab(perm(k), j), c.tol);
    atom_class::forpeaks(c, [&](int ie) { peaklist_class::add_peak(a.toassign, ie); });
  });
  // Place around them, each expected peak once.
  int ie = 0;
  for (peaklist_class::dequeue(a.toassign, ie); ie != 0; peaklist_class::dequeue(a.toassign, ie)) {
    exppeak& e = ep(ie);
    if (e.state != 2) continue;
    int p = 0;
    if (r)
      closepeak(a, ie, p, r->box, r->point);
    else
      get_closepeak(a, ie, p);
    if (p == 0) {
      peaklist_class::add_peak(a.rejected, ie);
      e.state = 3;
      continue;
    }
    spec_class::spec& s = data.spectra.spectra(e.specid);
    for (int d = 1; d <= e.ndim; ++d) {
      atom_class::atom& c = cohs(e.cohs(d));
      if (!e.active) atom_class::check_freq(c, s.freq(d, p));
      atom_class::add_freq(c, s.freq(d, p), e.specid);
    }
    e.asspeak = p;
    s.nassexp(p) += 1;
    int pos = 0;
    peaklist_class::add_peakend(s.assexp(p), ie, pos);
    e.asspos = pos;
    e.state = 1;
    track(r, e, p);
  }
}

}  // namespace

void set_permutation(assign& a, const Array2<int>& cohtab, const Array2<double>& freqtab,
                     const Array<int>& perm) {
  permute(a, cohtab, freqtab, perm, nullptr);
}

void permute_atoms(assign& a, int restype, const Array<std::string>& names, int attribute,
                   bool wholescores) {
  assigndata_class::assigndata& data = *a.data;
  Array<atom_class::atom>& cohs = data.atoms.cohs;
  const sequence_class::sequence& seq = data.sequence;
  const int n = names.allocated() ? names.size() : 0;
  if (n > maxpermute) return errmsg("More than 8 atoms to permute.");
  if (n < 1) return errmsg("No atoms to permute.");
  const int nperm = math_class::factorial(n);
  Array2<int> cohtab{"cohtab"};
  Array2<double> freqtab{"freqtab"};
  Array<int> perm{"perm"}, bestperm{"bestperm"};
  Array<double> freqcrit{"freqcrit"}, neighcrit{"neighcrit"}, nassigned{"nassigned"};
  ialo2(cohtab, n, 3, 0, 0);
  ralo2(freqtab, n, 3, 0, 0);
  alo(perm, n, 0);
  alo(bestperm, n, 0);
  ralo(freqcrit, nperm, 0);
  ralo(neighcrit, nperm, 0);
  ralo(nassigned, nperm, 0);
  Array<int> spec6{"spec6"};
  alo(spec6, 1, 0);
  spec6(1) = 6;
  rescore r;
  initrescore(r, data, wholescores);
  output_class::print_outputint(1);
  for (int i = 1; i <= seq.nres; ++i) {
    if (seq.restype(i) != restype) continue;
    cohtab.fill(0);
    freqtab.fill(0.0);
    freqcrit.fill(0.0);
    neighcrit.fill(0.0);
    nassigned.fill(0.0);
    bestperm.fill(0);
    peaklist_class::peaklist peakset;
    int ibest = 0, nmatch0 = 0, nmatchbest = 0;
    int first = 0, last = -1;
    sequence_class::get_atomsres(seq, i, first, last);
    bool abandon = false;
    for (int c = first; c <= last && !abandon; ++c) {
      for (int k = 1; k <= n && !abandon; ++k) {
        if (rtrim(std::string_view(names(k)).substr(0, 5)) != rtrim(std::string_view(cohs(c).name).substr(0, 5)))
          continue;
        cohtab(k, 1) = c;
        if (cohs(c).state != 1 && !cohs(c).assfreq.isset) {
          abandon = true;
          break;
        }
        for (int j = 2; j <= 3; ++j)
          cohtab(k, j) = cohs(c).hcohs.allocated() ? cohs(c).hcohs(j - 1) : 0;
        int lastcell = 0;
        for (int j = 1; j <= 3; ++j) {
          if (cohtab(k, j) == 0) continue;
          // A given frequency stands in for a coherence without assigned peaks, so that the
          // identity gives it back.
          const atom_class::atom& x = cohs(cohtab(k, j));
          freqtab(k, j) = x.freq == 999.0 && x.assfreq.isset ? x.assfreq.val : x.freq;
          assigndata_class::get_peaksofcoh(data, cohs(cohtab(k, j)), peakset, &spec6);
          lastcell = j;
        }
        if (lastcell != 0) assigndata_class::get_peaksofcoh(data, cohs(cohtab(k, lastcell)), peakset);
      }
    }
    if (abandon) continue;
    r.whole = true;
    bool restart = true;
    math_class::get_permutation(perm, restart);
    for (int c = 1; c <= nperm; ++c, math_class::get_permutation(perm, restart)) {
      // A permutation that hands an empty cell to a present coherence would give it the
      // frequency 0.0: it is not tried.
      bool empty = false;
      for (int k = 1; k <= n; ++k)
        for (int j = 1; j <= 3; ++j)
          if (cohtab(k, j) != 0 && cohtab(perm(k), j) == 0) empty = true;
      if (empty) continue;
      permute(a, cohtab, freqtab, perm, &r);
      scorenow(&r, data);
      int nmatch = 0;
      for (int k = 1; k <= n; ++k) {
        for (int j = 1; j <= 3; ++j) {
          if (cohtab(k, j) == 0) continue;
          const atom_class::atom& x = cohs(cohtab(k, j));
          if (data.refgiven && atom_class::match_freqass(x)) ++nmatch;
          freqcrit(c) += x.freqscore;
          if (j == 1 && x.twinid != 0 && x.twin) neighcrit(c) += std::abs(x.freq - x.twin->freq);
        }
      }
      if (c == 1) nmatch0 = nmatch;
      const bool better = ibest == 0 || (attribute == 1 && freqcrit(c) > freqcrit(ibest)) ||
                          (attribute == 2 && neighcrit(c) < neighcrit(ibest));
      if (better) {
        ibest = c;
        bestperm = perm;
        nmatchbest = nmatch;
      }
      int nass = 0;
      const peaklist_class::idview ids = peaklist_class::get_list_pointer(peakset);
      for (int m = 1; m <= ids.size(); ++m)
        if (data.exppeaks.exppeaks(ids(m)).asspeak != 0) ++nass;
      nassigned(c) = nass;
      scorenow(&r, data);
    }
    // The scores left behind are those of the last set-up's whole scoring.
    r.whole = true;
    output_class::add_str2out1(seq.resname(i));
    output_class::add_int2out1(i);
    if (ibest == 1) {
      restart = true;
      math_class::get_permutation(perm, restart);
      permute(a, cohtab, freqtab, perm, &r);
      output_class::add_str2out1("keep");
    } else {
      permute(a, cohtab, freqtab, bestperm, &r);
      output_class::add_str2out1("permute");
      if (data.refgiven) {
        output_class::add_int2out1(nmatch0);
        output_class::add_str2out1("->");
        output_class::add_int2out1(nmatchbest);
        output_class::add_real2out1(nassigned(1));
        output_class::add_str2out1("->");
        output_class::add_real2out1(nassigned(ibest));
      }
    }
    output_class::print_outputint(1);
  }
}

}  // namespace korva::assign_class
