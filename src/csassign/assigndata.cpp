/*
 * Sets up the record of one chemical-shift assignment problem, from a fresh one with accuracies
 * and score constants to one ready for the search. init_assigndata comes first; build then runs
 * the remaining steps in a fixed order, each using what earlier ones left in the shared record:
 * spectra, coherences with their residue ranges, expected peaks, reference counts, equivalent
 * peaks, scoring, neighbour lists and finally the population. Coherences and expected peaks refer
 * to each other by ids that start at 1, with 0 for none. A failure in build deletes the record,
 * but lacking reference shifts leave it partly built.
 */
#include "csassign/assigndata.h"

#include <cmath>
#include <vector>

#include "base/asntools.h"
#include "base/counts.h"
#include "base/msg.h"
#include "base/text.h"
#include "csassign/asntools.h"

namespace korva::assigndata_class {

using atom_class::atom;

namespace {

// 1 / (-ln(2 Phi(-x))), Phi the standard normal distribution function.
double scorenormof(double x) { return 1.0 / -std::log(2.0 * math_class::cdf(-x, 1.0)); }

}  // namespace

void init_assigndata(assigndata& data, const Array<double>& acc, int algo, double sw, double swf,
                     double swp) {
  // A live problem (a second init, or an init over a partly built object) is replaced by a
  // fresh record; acc may be the old record's own.
  const Array<double> given = acc;
  data = assigndata{};
  ralo(data.acc, given.size(), 0);
  // The given array may start at any index; its elements land at 1 to size.
  for (int i = 1; i <= given.size(); ++i) data.acc(i) = given(given.lbound() + i - 1);
  ralo(data.scoreparts, 6, 0);
  data.scoreparts.fill(0.0);
  data.algo = algo;
  data.sw = sw;
  // For swf = 1 the logarithm is taken of 2 * 0.1587 = 0.317, which gives 1 / 1.148 = 0.871; a
  // larger value gives a smaller norm. Both values must be above 0, as asn_init ensures.
  data.swfnorm = scorenormof(swf);
  data.swpnorm = scorenormof(swp);
}

// Finds the ranges in one pass, closing a run when the residue number changes or the list ends.
// The coherences of a residue must therefore stand together: the residues 1,1,1,2,2 give the
// ranges 1 to 3 and 4 to 5.
void set_sequenceatoms(assigndata& data) {
  const allatoms_class::allatoms& all = data.atoms;
  int first = 1;
  for (int k = 1; k <= all.ncoh; ++k) {
    const int r = all.cohs(k).res;
    // The test for the last coherence comes first so that cohs(k + 1) is not read beyond the end.
    if (k == all.ncoh || all.cohs(k + 1).res != r) {
      if (r >= 1 && r <= data.sequence.nres) sequence_class::set_atoms(data.sequence, r, first, k);
      // Advances even when the residue number lies outside 1 to nres, so a skipped run does not
      // leak into the next residue's range.
      first = k + 1;
    }
  }
}

void make_coh(assigndata& data) {
  allatoms_class::allatoms& all = data.atoms;
  allatoms_class::build_cohs(all, data.reslib, data.refgiven, data.shiftsgiven, data.nspecgroups,
                             data.sequence.resnum);
  // Has to follow build_cohs, whose coherences it scans, and precede the leucine loop, which reads
  // the residue ranges.
  set_sequenceatoms(data);
  allatoms_class::set_acc(all, data.acc);
  // The methyl carbons of a leucine are coupled partners.
  for (int r = 1; r <= data.sequence.nres; ++r) {
    if (data.sequence.resname(r) != "LEU") continue;
    const int first = data.sequence.firstcoh(r), last = data.sequence.lastcoh(r);
    if (last < 1) continue;
    int cd1 = 0, cd2 = 0;
    for (int k = first; k <= last; ++k) {
      if (all.cohs(k).name == "CD1") cd1 = k;
      if (all.cohs(k).name == "CD2") cd2 = k;
    }
    // The link is set in both directions or not at all, so a leucine with only one of the two
    // carbons gets no partner here.
    if (cd1 != 0 && cd2 != 0) {
      all.cohs(cd1).partner = cd2;
      all.cohs(cd2).partner = cd1;
    }
  }
  if (data.shiftsgiven && data.refgiven) allatoms_class::switch_twincoh(all);
}

void calc_degfactor(assigndata& data) {
  for (int s = 1; s <= data.spectra.nspec; ++s) {
    int n = 0;
    allexppeaks_class::get_nrspecpeaks(data.exppeaks, s, n);
    spec_class::set_exppeaknr(data.spectra.spectra(s), n);
  }
}

void load_exppeaks(assigndata& data, double threshold, bool freqonly, bool& ok) {
  allexppeaks_class::allexppeaks& ep = data.exppeaks;
  allexppeaks_class::build_exppeaks(ep, data.atoms, freqonly, ok, &data.spectra);
  if (!ok) return;
  if (ep.nspec > data.spectra.nspec) {
    output_class::print_err("Number of expected peak types and peak lists do not match");
    ok = false;
    return;
  }
  // A threshold of 0 leaves the flags alone. The comparison is strict: with 0.5, a peak of pexist
  // 0.4 becomes optional and one of 0.5 does not.
  if (threshold > 0.0)
    for (int k = 1; k <= ep.nexp; ++k)
      if (ep.exppeaks(k).pexist < threshold) ep.exppeaks(k).optional = true;
  calc_degfactor(data);
  allexppeaks_class::set_allconnectres(ep, data.atoms.cohs);
}

void count_reffreqs(assigndata& data) {
  sequence_class::sequence& seq = data.sequence;
  ialo(seq.nrefbb, seq.nres, 0);
  ialo(seq.nrefsc, seq.nres, 0);
  seq.nrefbb.fill(0);
  seq.nrefsc.fill(0);
  for (int k = 1; k <= data.atoms.ncoh; ++k) {
    const atom& c = data.atoms.cohs(k);
    if (!c.reffreq.isset || !c.hasexppeaks || c.res < 1 || c.res > seq.nres) continue;
    // A bbclass of 0 counts towards nrefbb and a positive one towards nrefsc; a negative one
    // enters neither.
    if (c.bbclass == 0) seq.nrefbb(c.res) += 1;
    if (c.bbclass > 0) seq.nrefsc(c.res) += 1;
  }
}

// Makes two passes over the expected peaks of each coherence: the first collects the partners, the
// second accumulates their values. Position k of the value arrays belongs to the k-th id in
// neighbours, so a change to that list must move the arrays with it.
void set_cohneighbours(assigndata& data) {
  using namespace peaklist_class;
  Array<atom>& cohs = data.atoms.cohs;
  allexppeaks_class::allexppeaks& ep = data.exppeaks;
  std::vector<int> keep;
  std::vector<double> ksum, kprod;
  for (int i = 1; i <= data.atoms.ncoh; ++i) {
    atom& c = cohs(i);
    if (!c.hasexppeaks) continue;
    del_allpeaks(c.neighbours);
    del_allpeaks(c.allneighbours);
    int e = 0;
    for (atom_class::get_nextpeak(c, e, true); e != 0; atom_class::get_nextpeak(c, e)) {
      const exppeak_class::exppeak& p = ep.exppeaks(e);
      for (int d = 1; d <= p.ndim; ++d) {
        const int j = p.cohs(d);
        if (j == 0 || j == i) continue;
        if (!in_list(c.allneighbours, j)) add_peak(c.allneighbours, j);
        const int t = cohs(j).twinid;
        // Of a twin pair only the member met first enters neighbours, while allneighbours takes
        // both.
        if (!in_list(c.neighbours, j) && !(t != 0 && in_list(c.neighbours, t)))
          add_peak(c.neighbours, j);
      }
    }
    const int n = get_size2(c.neighbours);
    ralo(c.neighsum, n, 0);
    ralo(c.neighcnt, n, 0);
    ralo(c.neighprod, n, 0);
    ralo(c.neighw, n, 0);
    c.neighsum.fill(0.0);
    c.neighcnt.fill(0.0);
    c.neighprod.fill(1.0);
    c.neighw.fill(0.0);
    for (atom_class::get_nextpeak(c, e, true); e != 0; atom_class::get_nextpeak(c, e)) {
      const exppeak_class::exppeak& p = ep.exppeaks(e);
      for (int d = 1; d <= p.ndim; ++d) {
        const int k = p.cohs(d) != 0 ? find_index(c.neighbours, p.cohs(d)) : 0;
        if (k == 0) continue;
        // Two peaks of 2 dimensions with pexist 0.9 and 0.5, each naming the neighbour once, give
        // neighsum 0.45 + 0.25 = 0.7. neighprod becomes 0.1 * 0.5 = 0.05 here and 1 - 0.05 = 0.95
        // after the complement below.
        c.neighsum(k) += p.pexist / p.ndim;
        c.neighprod(k) *= 1.0 - p.pexist;
      }
    }
    bool negative = false;
    for (int k = 1; k <= n; ++k) {
      c.neighprod(k) = 1.0 - c.neighprod(k);
      negative = negative || c.neighsum(k) < 0.0;
    }
    if (!negative) continue;
    // Neighbours with a negative sum are dropped, their values with them.
    keep.clear();
    ksum.clear();
    kprod.clear();
    for (int k = 1; k <= n; ++k) {
      if (c.neighsum(k) < 0.0) continue;
      keep.push_back(see_id(c.neighbours, k));
      ksum.push_back(c.neighsum(k));
      kprod.push_back(c.neighprod(k));
    }
    del_allpeaks(c.neighbours);
    const int m = static_cast<int>(keep.size());
    // The kept ids go back in their old order, so that position k matches the saved sums and
    // products. allneighbours is not touched and still holds the dropped ids.
    for (int k = 1; k <= m; ++k) add_peak(c.neighbours, keep[static_cast<std::size_t>(k - 1)]);
    for (Array<double>* a : {&c.neighsum, &c.neighcnt, &c.neighprod, &c.neighw}) ralo(*a, m, 0);
    for (int k = 1; k <= m; ++k) {
      c.neighsum(k) = ksum[static_cast<std::size_t>(k - 1)];
      c.neighprod(k) = kprod[static_cast<std::size_t>(k - 1)];
      c.neighcnt(k) = c.neighw(k) = 0.0;
    }
  }
}

int build(assigndata& data, const buildopts& opts) {
  using output_class::print_err;
  using output_class::print_outputmes;
  bool ok = true;
  if (data.reslib.ntypes == 0) reslib_class::init_reslib(data.reslib);
  if (data.reslib.nres == 0) print_err("No sequence");
  reslib_class::make_groupid(data.reslib);
  sequence_class::init_sequence(data.sequence, data.reslib);
  allspectra_class::build_spectra(data.spectra, data.acc, ok);
  if (ok) {
    make_coh(data);
    // The record is kept here, unlike after a failure: the returned status 1 lets initdata be
    // called again.
    if (data.evalref && !data.refgiven) {
      print_err("no reference shifts given");
      return 1;
    }
    if (data.evalref && data.refgiven) print_outputmes("Compare to reference", 1);
    if (opts.shifts == 1 || opts.shifts == 2) {
      if (!data.shiftsgiven) print_err("No shifts given. Read .prot File with shifts");
      print_outputmes("", 1);
      if (opts.shifts == 1) {
        print_outputmes("Fix atom frequency range", 1);
        allatoms_class::copy_shiftstofixfreq(data.atoms);
      } else {
        print_outputmes("Set new frequency range", 1);
        allatoms_class::copy_shiftstoexpfreq(data.atoms);
      }
    }
    load_exppeaks(data, opts.optionalpeaks, opts.freqonly, ok);
  }
  if (ok && data.refgiven) {
    count_reffreqs(data);
    if (opts.set_expformeas)
      opts.set_expformeas(data);
    else
      notavl("The reference positions of the measured peaks");
  }
  if (!ok) {
    del_assigndata(data);
    return 0;
  }
  allexppeaks_class::make_equivpeaks(data.exppeaks, data.atoms);
  if (opts.init_score)
    opts.init_score(data);
  else
    notavl("The scoring of the chemical-shift assignment");
  set_cohneighbours(data);
  // A solution holds a score per residue and expected peak, an assignment and score per
  // expected peak, and a frequency and score per coherence.
  const double bytes = 8.0 * (1 + data.sequence.nres + data.exppeaks.nexp) +
                       12.0 * data.exppeaks.nexp + 16.0 * data.atoms.ncoh;
  // With 100 residues, 2000 expected peaks and 1000 coherences, one solution takes 8 * 2101 +
  // 24000 + 16000 = 56808 bytes. The check must precede the allocation by init_populationdata; the
  // halved population is the option's own value.
  if (!cntok("population", intstr(opts.population / 2), opts.population, bytes)) {
    del_assigndata(data);
    return 0;
  }
  init_populationdata(data, opts.population);
  return 2;
}

}  // namespace korva::assigndata_class
