/*
 * Turns the expected-peak records of spectradata into peak objects tied to the coherences they
 * depend on, and provides the queries, population storage and statistics over them. build_exppeaks
 * lays the peaks of one spectrum out as one contiguous range whose end is kept in specend, and
 * get_specpos, make_equivpeaks and the projection counts rely on that layout. A peak holds
 * coherence numbers and a pointer to the shared coherence array, which must outlive it. Residue
 * spans are not set while building; set_allconnectres has to run before they are read. The walks
 * through forall share the position itpos with get_next, so they can't be nested in one another.
 */
#include "csassign/exppeak.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string_view>
#include <vector>

#include "base/asntools.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "core/spectradata.h"
#include "csassign/allspectra.h"
#include "io/datfil.h"

namespace korva::exppeak_class {

using atom_class::atom;

namespace {

std::string trimmed(std::string_view t) {
  // Only trailing blanks are cut; a text of nothing but blanks becomes empty.
  const std::size_t e = t.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(t.substr(0, e + 1));
}

}  // namespace

void init_exppeak(exppeak& e, int id, int specid, double p, int ndim, int givenpeak,
                  Array<atom>* cohs) {
  // Assigning a fresh object first drops everything an earlier use left behind, including a shared
  // equivalence list.
  e = exppeak{};
  e.id = id;
  e.specid = specid;
  e.ndim = std::max(ndim, 0);
  e.pexist = e.pexist0 = p;
  e.givenpeak = givenpeak;
  // A peak with a given measured peak isn't active: it is left out of equivalence, active counts
  // and score sums.
  e.active = givenpeak == 0;
  ialo(e.cohs, e.ndim, 0);
  e.cohs.fill(0);
  lalo(e.diagdim, e.ndim, 0);
  e.diagdim.fill(false);
  ralo(e.dimscore, e.ndim, 0);
  e.dimscore.fill(0.0);
  e.state = 2;
  e.pnew = 1.0;
  e.resspan = 1;
  // Until add_equiv joins it to another peak, each peak is the head of its own group.
  e.equivhead = id;
  e.cohptr = cohs;
}

void init_equivs(exppeak& e, int n) { e.maxequivs = n; }

// Only lower dimensions are searched for the same coherence, so the dimensions have to be filled
// in ascending order. Coherences 5, 9, 5 mark dimensions 1 and 3 as diagonal.
void add_cohtopeak(exppeak& e, int c, int d) {
  e.cohs(d) = c;
  for (int k = 1; k < d; ++k)
    if (e.cohs(k) == c) e.diagdim(k) = e.diagdim(d) = true;
}

void set_cohpointer(exppeak& e, Array<atom>* cohs) { e.cohptr = cohs; }

void set_bbdistance(exppeak& e, const Array<int>& classes) {
  // The largest class decides: 0 and 2 give 2. An empty list leaves the smallest int, which is not
  // 0, so such a peak doesn't count as backbone.
  int m = std::numeric_limits<int>::min();
  for (int i = 1; i <= classes.size(); ++i) m = std::max(m, classes(i));
  e.bbdist = m;
}

// Takes the lowest and highest residue over the dimensions that have a coherence. Residues 12, 12
// and 13 give firstres 12, resspan 1 and multires true; with no coherence at all, firstres and
// resspan are 0.
void set_connectres(exppeak& e, const Array<atom>& cohs) {
  if (e.ndim < 1) {
    e.firstres = e.resspan = 0;
    e.multires = false;
    return;
  }
  int lo = 0, hi = 0;
  // any tells the first residue found from the starting zeros; without it lo would stay at 0 for
  // every positive residue number.
  bool any = false;
  for (int d = 1; d <= e.ndim; ++d) {
    if (e.cohs(d) == 0) continue;
    const int r = cohs(e.cohs(d)).res;
    lo = any ? std::min(lo, r) : r;
    hi = any ? std::max(hi, r) : r;
    any = true;
  }
  e.firstres = lo;
  e.resspan = hi - lo;
  e.multires = hi != lo;
}

void get_exppeakname(const exppeak& e, const Array<atom>& cohs, std::string& text, int len) {
  text.clear();
  for (int d = 1; d <= e.ndim; ++d) {
    std::string piece;
    if (e.cohs(d) != 0) {
      const atom& c = cohs(e.cohs(d));
      piece = " " + trimmed(c.name) + "(" + trimmed(c.resname) + " " + trimmed(c.resnum) + ")";
    }
    // Each dimension takes at most 16 characters plus a blank, so a long atom or residue name
    // can't push the later dimensions out of the text.
    if (piece.size() > 16) piece.resize(16);
    text += piece;
    text += ' ';
  }
  if (static_cast<int>(text.size()) > len) text.resize(static_cast<std::size_t>(std::max(len, 0)));
  text = trimmed(text);
}

// Dimensions without a coherence are skipped, so n equals ndim only when every dimension is set
// and matches.
void cohs_match(const exppeak& e, const Array<atom>& cohs, int& n) {
  n = 0;
  for (int d = 1; d <= e.ndim; ++d)
    if (e.cohs(d) != 0 && atom_class::match_freqc(cohs(e.cohs(d)))) ++n;
}

void cohs_match2(const exppeak& e, int& n) {
  n = 0;
  // Without a coherence array nothing can be compared, and n stays 0.
  if (e.cohptr) cohs_match(e, *e.cohptr, n);
}

// Every dimension of e must hold the same coherence as other or its twin: (5, 9) and (5, 10) are
// twins when 10 is the twin of 9. The test isn't symmetric, since further dimensions of other are
// ignored. Without cohptr only equal coherences pass.
bool twin_peaks(const exppeak& e, const exppeak& other) {
  if (other.ndim < e.ndim) return false;
  for (int d = 1; d <= e.ndim; ++d) {
    const int c = e.cohs(d), o = other.cohs(d);
    if (o == c) continue;
    const int tw = e.cohptr && c != 0 ? (*e.cohptr)(c).twinid : 0;
    if (tw == 0 || o != tw) return false;
  }
  return true;
}

void save_exppeakass(exppeak& e, int k) {
  // k must lie within the population size that init_populationep has allocated.
  e.popass(k) = e.asspeak;
  e.popscore(k) = e.score;
}

// Joins other to the group of e. The first element of the list is the next free position and the
// ids follow: peaks 7 and 8 give 4, 7, 8, and adding 9 writes it at position 4 and raises the
// first element to 5. Two peaks that both have a list are left alone; groups aren't merged.
void add_equiv(exppeak& e, exppeak& other) {
  if (!e.equivs && !other.equivs) {
    e.equivs = std::make_shared<Array<int>>("equivs");
    // One element for the position counter plus maxequivs ids, but at least the three written
    // below.
    ialo(*e.equivs, std::max(e.maxequivs + 1, 3), 0);
    e.equivs->fill(0);
    Array<int>& l = *e.equivs;
    l(1) = 4;
    l(2) = e.id;
    l(3) = other.id;
    e.equivowner = true;
    e.equivhead = e.id;
  } else if (e.equivs && !other.equivs) {
    Array<int>& l = *e.equivs;
    // A list holds at most the peaks of its spectrum; grow it should a caller exceed that.
    if (l(1) > l.size()) ialo(l, l(1), 0);
    l(l(1)) = other.id;
    l(1) += 1;
  } else if (other.equivs && !e.equivs) {
    output_class::print_err("problem with equivalent peaks");
    return;
  } else {
    return;
  }
  // The list is shared and not copied, so members that join later are visible from every peak of
  // the group.
  other.equivs = e.equivs;
  other.equivhead = e.equivhead;
}

void print_peak(const exppeak& e, const Array<atom>& cohs, const Array<std::string>& resnames,
                std::string* line) {
  std::string text;
  for (int d = 1; d <= e.ndim; ++d) {
    if (e.cohs(d) == 0) continue;
    const atom& c = cohs(e.cohs(d));
    // A residue type outside the table prints an empty name instead of indexing past it.
    const std::string rn =
        c.restype >= resnames.lbound() && c.restype <= resnames.ubound() ? resnames(c.restype) : "";
    text += trimmed(c.name) + " (" + trimmed(rn) + fmti(c.res, 4) + ") ";
  }
  if (line)
    *line += text;
  else
    putlin(11, text);
}

}  // namespace korva::exppeak_class

namespace korva::allexppeaks_class {

using atom_class::atom;
using exppeak_class::exppeak;

namespace {

std::string trimmed(std::string_view t) {
  const std::size_t e = t.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(t.substr(0, e + 1));
}

// The walk over every peak with the built-in position, which it leaves exhausted.
template <class F>
void forall(allexppeaks& all, F&& f) {
  // The loop counter is itpos itself, so a callback that calls get_next without its own position,
  // or another forall on the same container, would break off or skip this walk.
  for (all.itpos = 1; all.itpos <= all.nexp; ++all.itpos) f(all.exppeaks(all.itpos));
  all.itpos = all.nexp + 1;
}

// The residue spread of a peak: the largest residue distance between its coherences.
int spread(const exppeak& e, const Array<atom>& cohs) {
  if (e.ndim < 1) return 0;
  // With a dimension left open there is no defined distance, and coherence 0 must not reach
  // get_seqrange.
  for (int d = 1; d <= e.ndim; ++d)
    if (e.cohs(d) == 0) return 0;
  return allatoms_class::get_seqrange(cohs, std::span<const int>(e.cohs.data(), e.ndim));
}

// A hit percentage in single precision: 0/0 is NaN, shown as such.
float hitperc(int hits, int choices) {
  return 100.0f * static_cast<float>(hits) / static_cast<float>(choices);
}

}  // namespace

void init_allexppeaks(allexppeaks& all, int n, int nspec) {
  del_allexppeaks(all);
  n = std::max(n, 0);
  nspec = std::max(nspec, 0);
  alo(all.exppeaks, n, 0);
  all.nexp = n;
  all.itpos = 1;
  all.nspec = nspec;
  ialo(all.specend, nspec, 0);
  all.specend.fill(0);
  // The last range is closed at once; the other ends stay 0 until build_exppeaks fills them.
  if (nspec > 0) all.specend(nspec) = n;
  salo(all.listname, nspec, 0);
  ialo2(all.choicestat, 9, 2, 0, 0);
  all.choicestat.fill(0);
  all.matchsum = all.mutsum = 0.0;
  all.nrchecks = 0;
}

// status is only ever set to false here, so the caller has to start it at true. A missing
// coherence lets the build go on and report further ones, while missing records or outdated peak
// rows end it at once, the latter with the container partly filled.
void build_exppeaks(allexppeaks& all, allatoms_class::allatoms& atoms, bool freqonly,
                    bool& status, const allspectra_class::allspectra* spectra) {
  using namespace spectradata;
  del_allexppeaks(all);
  if (spectradata::nexp <= 0) {
    output_class::print_err("No expected peaks");
    status = false;
    return;
  }
  const int n = spectradata::nexp;
  // The number of spectra is the list of the last record, which needs the records ordered by
  // ascending list.
  const int nspec = expik(n).list;
  init_allexppeaks(all, n, nspec);
  output_class::print_outputmes("", 2);
  output_class::add_str2out1("Number of exp Peaks:");
  output_class::add_int2out1(n);
  output_class::print_outputint(2);
  for (int c = 1; c <= atoms.ncoh; ++c) atom_class::init_measfspec(atoms.cohs(c), nspec);
  if (freqonly) output_class::print_outputmes("Just use peaks with fixed frequency", 2);

  std::vector<bool> seen(static_cast<std::size_t>(nspec) + 1, false);
  Array<int> classes{"classes"};
  int runstart = 1;
  for (int k = 1; k <= n; ++k) {
    const expikrec& x = expik(k);
    const int l = x.list;
    // The given peak names a central peak row: its measured peak in the spectrum of list l.
    int given = x.peak;
    if (given != 0 && x.pkstamp != korvadata::pkstamp) {
      // The row was taken before the peak rows changed: it may name another peak now.
      output_class::print_err("The peak rows have been changed by " + strq(korvadata::pkwhat) +
                              " since the expected peaks of " +
                              trimmed(l >= 1 && l <= nplists ? explists(l).name : "") +
                              " were made on their peaks: make them again");
      status = false;
      return;
    }
    if (given != 0 && spectra) {
      const Array<int>& rs = spectra->rowspec;
      // The row must belong to the spectrum of this very list; only then does rowpeak give the
      // number of the measured peak within it. Otherwise given becomes 0 and the peak is active
      // like an ordinary one.
      const bool mine = rs.allocated() && given >= 1 && given <= rs.ubound() && rs(given) == l;
      if (!mine)
        putlin(-1, "Given peak row " + std::to_string(given) + " is no peak of list " +
                       trimmed(l >= 1 && l <= nplists ? explists(l).name : "") +
                       ": taken as an ordinary expected peak");
      given = mine ? spectra->rowpeak(given) : 0;
    }
    exppeak& e = all.exppeaks(k);
    exppeak_class::init_exppeak(e, k, l, x.ptrans * x.pobserve, x.ndim, given, &atoms.cohs);
    for (int d = 1; d <= e.ndim; ++d) {
      const int a = x.atom[static_cast<std::size_t>(d - 1)];
      // cohidx leads from an atom to its coherence; atoms outside its range and atoms without a
      // coherence both end at 0.
      const int c = a >= 1 && atoms.cohidx.allocated() && a <= atoms.cohidx.ubound()
                        ? atoms.cohidx(a)
                        : 0;
      if (c == 0) {
        output_class::print_err("atom selection for expected peaks not valid");
        // The dimension stays 0 and the loop goes on, so further invalid atoms are reported in the
        // same run.
        status = false;
        continue;
      }
      exppeak_class::add_cohtopeak(e, c, d);
    }
    if (freqonly) {
      // One coherence without hasshift is enough to exclude the whole peak; state 4 keeps it apart
      // from waiting peaks, which are in state 2.
      for (int d = 1; d <= e.ndim; ++d)
        if (e.cohs(d) != 0 && !atoms.cohs(e.cohs(d)).hasshift) {
          e.active = false;
          e.state = 4;
        }
    }
    int nc = 0;
    ialo(classes, e.ndim, 0);
    for (int d = 1; d <= e.ndim; ++d) {
      const int c = e.cohs(d);
      if (c == 0) continue;
      atom& coh = atoms.cohs(c);
      // pexist is multiplied once per dimension, while pexist0 keeps the starting product: 0.9
      // with pobs 0.8 and 0.5 becomes 0.36. A coherence that stands in two dimensions enters
      // twice.
      e.pexist *= coh.pobs;
      classes(++nc) = coh.bbclass;
      // The peak is registered once per coherence, even on a diagonal; a second entry would make
      // walks over the coherence's peaks visit it twice.
      bool earlier = false;
      for (int j = 1; j < d && !earlier; ++j) earlier = e.cohs(j) == c;
      if (!earlier) atom_class::add_exppeak(coh, k);
    }
    // set_bbdistance reads every element, so the array is first cut to the nc entries that were
    // filled.
    ialo(classes, nc, 0);
    exppeak_class::set_bbdistance(e, classes);
    // A run ends at the last record or where the list changes. The test for the last record has to
    // come first, as it keeps expik(k + 1) from being read past the end.
    if (k == n || expik(k + 1).list != l) {
      const int len = k - runstart + 1;
      const std::string name = l >= 1 && l <= nplists ? trimmed(explists(l).name) : "";
      output_class::add_int2out1(len);
      output_class::add_str2out1("expected Peaks for list");
      output_class::add_str2out1(name);
      output_class::print_outputint(2);
      if (l >= 1 && l <= nspec) {
        all.specend(l) = k;
        all.listname(l) = name;
        seen[static_cast<std::size_t>(l)] = true;
      }
      // The length of a run is known only at its end, so the limit for equivalence lists is set
      // afterwards for all its peaks.
      for (int j = runstart; j <= k; ++j) exppeak_class::init_equivs(all.exppeaks(j), len);
      runstart = k + 1;
    }
  }
  // A list without peaks has an empty range at the end of the list before it.
  for (int l = 1; l <= nspec; ++l)
    if (!seen[static_cast<std::size_t>(l)]) all.specend(l) = l == 1 ? 0 : all.specend(l - 1);
  all.itpos = 1;
}

void make_equivpeaks(allexppeaks& all, const allatoms_class::allatoms& atoms) {
  const Array<atom>& cohs = atoms.cohs;
  std::vector<int> spr(static_cast<std::size_t>(all.nexp) + 1, 0);
  // The spreads are computed once per peak, because the pair loops below need them a quadratic
  // number of times.
  for (int k = 1; k <= all.nexp; ++k) spr[static_cast<std::size_t>(k)] = spread(all.exppeaks(k), cohs);
  // Two active peaks are equivalent when they share the spectrum, the pattern of diagonal
  // dimensions and the residue spread, and their coherences are equivalent dimension by dimension.
  // The cheap tests come first, and a pair that already has lists on both sides is passed over.
  auto equivalent = [&](const exppeak& p, const exppeak& q) {
    if (!p.active || !q.active) return false;
    if (p.equivs && q.equivs) return false;
    if (p.specid != q.specid) return false;
    if (q.ndim < p.ndim) return false;
    for (int d = 1; d <= p.ndim; ++d)
      if (p.diagdim(d) != q.diagdim(d)) return false;
    if (spr[static_cast<std::size_t>(p.id)] != spr[static_cast<std::size_t>(q.id)]) return false;
    for (int d = 1; d <= p.ndim; ++d) {
      // A dimension without a coherence can't be shown to be equivalent, so it rules the pair out.
      const int a = p.cohs(d), b = q.cohs(d);
      if (a == 0 || b == 0 || !allatoms_class::test_equivcoh(atoms, a, b)) return false;
    }
    return true;
  };
  // Only peaks of one spectrum can be equivalent: the pairs of each spectrum's range.
  for (int s = 1; s <= all.nspec; ++s) {
    int first = 0, last = 0;
    get_specpos(all, s, first, last);
    // Pairs are taken with the lower index first, so a new group is headed by its lowest peak, and
    // later peaks join through a peak that already has the list.
    for (int p = first; p < last; ++p)
      for (int q = p + 1; q <= last; ++q) {
        exppeak& a = all.exppeaks(p);
        exppeak& b = all.exppeaks(q);
        if (equivalent(a, b)) exppeak_class::add_equiv(a, b);
      }
  }
}

void get_specpos(const allexppeaks& all, int s, int& first, int& last) {
  if (s < 1 || s > all.nspec) {
    // The range 1..0 makes loops of the form first <= last run zero times for an unknown spectrum.
    first = 1;
    last = 0;
    return;
  }
  // A range starts right after the end of the one before. Ends of 10, 10 and 25 give spectrum 2
  // the empty range 11..10 and spectrum 3 the range 11..25.
  first = s == 1 ? 1 : all.specend(s - 1) + 1;
  last = all.specend(s);
}

void get_nrspecpeaks(const allexppeaks& all, int s, int& n) {
  int first = 0, last = 0;
  get_specpos(all, s, first, last);
  n = 0;
  // Only active peaks count, so n can be smaller than the length of the range.
  for (int k = first; k <= last; ++k) n += all.exppeaks(k).active;
}

exppeak& get_peak(allexppeaks& all, int i) { return all.exppeaks(i); }

// itpos stands on the peak returned last and get_next steps before it reads, so the walk must
// start at 0. After a build it is 1, and without this call get_next would begin at peak 2.
void start_iteration(allexppeaks& all) { all.itpos = 0; }

// With pos the caller keeps its own position, which names the next peak and starts at 1; such
// walks leave itpos alone and can be nested. Both forms return nullptr at the end.
exppeak* get_next(allexppeaks& all, int* pos) {
  if (pos) {
    if (*pos < 1 || *pos > all.nexp) return nullptr;
    return &all.exppeaks((*pos)++);
  }
  // The step stops at nexp + 1, so further calls at the end keep returning nullptr.
  if (all.itpos <= all.nexp) ++all.itpos;
  return all.itpos >= 1 && all.itpos <= all.nexp ? &all.exppeaks(all.itpos) : nullptr;
}

void count_probs(allexppeaks& all, double& total, Array<double>& sums) {
  // A larger array is kept and only cleared; a smaller one is allocated anew to nspec.
  if (!sums.allocated() || sums.ubound() < all.nspec) ralo(sums, all.nspec, 0);
  sums.fill(0.0);
  total = 0.0;
  forall(all, [&](exppeak& e) {
    // A peak whose spectrum lies outside sums is missing there but still counts in total.
    if (e.specid >= sums.lbound() && e.specid <= sums.ubound()) sums(e.specid) += e.pexist;
    total += e.pexist;
  });
}

void set_allconnectres(allexppeaks& all, const Array<atom>& cohs) {
  forall(all, [&](exppeak& e) { exppeak_class::set_connectres(e, cohs); });
}

void get_nrdegen(const allexppeaks& all, const peaklist_class::peaklist& cands, int r, int& n) {
  n = 0;
  const exppeak& ref = all.exppeaks(r);
  const peaklist_class::idview v = peaklist_class::get_list_pointer(cands);
  for (int i = 1; i <= v.size(); ++i) {
    const int k = v(i);
    if (k == r) continue;
    const exppeak& e = all.exppeaks(k);
    int same = 0;
    for (int d = 1; d <= ref.ndim && d <= e.ndim; ++d) same += e.cohs(d) == ref.cohs(d);
    // Counts candidates that agree with peak r in all dimensions but one: for a three-dimensional
    // peak exactly two must be equal. Identical peaks don't count.
    if (same == ref.ndim - 1) ++n;
  }
}

void save_allexppeaksass(allexppeaks& all, int k) {
  forall(all, [&](exppeak& e) { exppeak_class::save_exppeakass(e, k); });
}

// Has to run before save_allexppeaksass, which writes into these arrays at the population index
// without allocating them.
void init_populationep(allexppeaks& all, int npop) {
  npop = std::max(npop, 0);
  forall(all, [&](exppeak& e) {
    ialo(e.popass, npop, 0);
    e.popass.fill(0);
    ralo(e.popscore, npop, 0);
    e.popscore.fill(0.0);
  });
}

void calc_avgcohmutinf(allexppeaks& all, const Array<atom>& cohs, Array<double>& v) {
  if (!v.allocated() || v.ubound() < all.nexp) ralo(v, all.nexp, 0);
  // Everything up to nexp is cleared first, since the walk skips inactive peaks and they would
  // otherwise keep old values.
  for (int k = 1; k <= all.nexp; ++k) v(k) = 0.0;
  forall(all, [&](exppeak& e) {
    if (!e.active) return;
    double s = 0.0;
    for (int d = 1; d <= e.ndim; ++d)
      if (e.cohs(d) != 0) s += cohs(e.cohs(d)).score;
    v(e.id) = s;
  });
}

void reset_solinpop(allexppeaks& all) {
  if (all.choicestat.allocated()) all.choicestat.fill(0);
  all.matchsum = all.mutsum = 0.0;
  all.nrchecks = 0;
  forall(all, [](exppeak& e) {
    // The old result has to be copied before it is cleared, so that wascorrect still tells the
    // state before this reset.
    e.wascorrect = e.correct;
    e.correct = false;
  });
}

// Turns the sums into percentages per check and peak: a matchsum of 300 over 2 checks of 200 peaks
// gives 75. The averages replace the sums, so a second call without reset_solinpop and new checks
// would divide them again.
void eval_solinpop(allexppeaks& all) {
  const int n = all.nexp;
  // With no check made (or no peak) the averages have no value: 0 is shown and stored.
  const bool none = all.nrchecks == 0 || n == 0;
  const double am = none ? 0.0 : all.matchsum / all.nrchecks / n * 100.0;
  const double av = none ? 0.0 : all.mutsum / all.nrchecks / n * 100.0;
  all.matchsum = am;
  all.mutsum = av;
  auto cs = [&](int kind, int col) {
    return all.choicestat.allocated() ? all.choicestat(kind, col) : 0;
  };
  auto perc = [&](int kind) { return hitperc(cs(kind, 2), cs(kind, 1)); };
  putlin(11, "Avg perc of match" + fmtf(am, 8, 3));
  putlin(11, "Avg perc of mutation" + fmtf(av, 8, 3));
  putlin(11, fmtf(perc(equ), 8, 3) + fmti(cs(equ, 1), 6));
  std::string line = "match" + fmtf(am, 7, 3) + " ";
  static constexpr struct {
    const char* name;
    choicekind kind;
  } kinds[] = {{"Evol", evol}, {"EvolBad", evolbad}, {"Equ", equ},       {"Equ1", equ1},
               {"EquBad", equbad}, {"Sel1", sel1}, {"SelBad", selbad}, {"Bad1", bad1}};
  for (const auto& k : kinds)
    line += std::string(k.name) + fmtf(perc(k.kind), 7, 3) + fmti(cs(k.kind, 1), 8) + " ";
  // Process 0 appends the line for a group that runs the statement together; every process
  // learns whether it was written, so that the group keeps in step.
  const int iu = units::freeunit(60, 99);
  // A unit of 0 means that none was free, and the file isn't opened then.
  bool ok = iu != 0 && openout(iu, "inpop.txt", units::mode::append);
  if (ok) {
    units::putline(iu, line, false);
    ok = closeout(iu, false);
  }
  wrshared(ok);
}

void count_solinpopperres(allexppeaks& all, Array<int>& counts) {
  if (counts.allocated()) counts.fill(0);
  forall(all, [&](exppeak& e) {
    // counts is neither allocated nor resized here; residues outside its bounds are left out.
    if (e.correct && counts.allocated() && e.firstres >= counts.lbound() &&
        e.firstres <= counts.ubound())
      counts(e.firstres) += 1;
  });
}

// Per spectrum, column 1 counts the placed peaks and column 2 those that match in every dimension;
// columns 3 and 4 repeat this for peaks spanning at least three residues.
void check_peakassspec(allexppeaks& all, Array2<int>& table) {
  ialo2(table, all.nspec, 4, 0, 0);
  table.fill(0);
  forall(all, [&](exppeak& e) {
    if (e.state != 1 || e.specid < 1 || e.specid > all.nspec) return;
    int m = 0;
    exppeak_class::cohs_match2(e, m);
    const bool match = m == e.ndim;
    table(e.specid, 1) += 1;
    if (match) table(e.specid, 2) += 1;
    // resspan is the highest minus the lowest residue, so residues 12 and 15 qualify. It comes
    // from set_connectres; before that call it is 1 and columns 3 and 4 would stay 0.
    if (e.resspan >= 3) {
      table(e.specid, 3) += 1;
      if (match) table(e.specid, 4) += 1;
    }
  });
}

void get_intersectionprojection(allexppeaks& all, const Array<int>& specs,
                                const Array2<int>& dims, int c, Array2<int>& r) {
  // The key of a peak is the tuple of its projected coherences itself: distinct tuples stay
  // distinct whatever the number of coherences and dimensions.
  using key = std::vector<int>;
  const int n = specs.size(), m = dims.allocated() ? dims.extent(2) : 0;
  std::vector<std::set<key>> sets(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    int first = 0, last = 0;
    get_specpos(all, specs(specs.lbound() + i - 1), first, last);
    for (int k = first; k <= last; ++k) {
      const exppeak& e = all.exppeaks(k);
      key t(static_cast<std::size_t>(m));
      for (int j = 1; j <= m; ++j) {
        const int d = dims(i, j);
        // A projected dimension that the peak doesn't have enters the key as 0, so all keys keep
        // the same length m.
        t[static_cast<std::size_t>(j - 1)] = d >= 1 && d <= e.ndim ? e.cohs(d) : 0;
      }
      // The set collapses peaks with the same projection, so the counts below are of distinct
      // tuples, not of peaks.
      sets[static_cast<std::size_t>(i - 1)].insert(std::move(t));
    }
  }
  // Leaves the built-in position exhausted, as forall does, although this walk goes by ranges.
  all.itpos = all.nexp + 1;
  ialo2(r, n, n, 0, 0);
  r.fill(0);
  // Only the part above the diagonal is filled: the sets {(1,2), (3,4)} and {(3,4), (5,6)} give
  // r(1, 2) = 1.
  for (int i = 1; i <= n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      int cnt = 0;
      for (const key& t : sets[static_cast<std::size_t>(i - 1)])
        cnt += sets[static_cast<std::size_t>(j - 1)].count(t) != 0;
      r(i, j) = cnt;
    }
  // r(1, 1) takes the number of tuples found in all n sets. Walking the first set is enough, since
  // a common tuple must be in it; with a single spectrum this is the size of its set.
  if (n >= 1) {
    int cnt = 0;
    for (const key& t : sets[0]) {
      bool inall = true;
      for (int i = 2; i <= n && inall; ++i) inall = sets[static_cast<std::size_t>(i - 1)].count(t) != 0;
      cnt += inall;
    }
    r(1, 1) = cnt;
  }
}

}  // namespace korva::allexppeaks_class
