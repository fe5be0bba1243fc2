/*
 * Maintains what is known of the frequency of one coherence and compares it with reference shifts.
 * init_atom makes a fresh record, init_measfspec then sizes the per-spectrum arrays, and
 * init_asspopc makes the population arrays only once those exist. During a search add_freq and
 * rem_freq keep sums and counts per spectrum and over all spectra; the means, the frequency
 * windows and the match tests are read from these. The single cursor in the chain of expected
 * peaks is shared by all walks over the coherence.
 */
#include "csassign/coherence.h"

#include <cassert>
#include <cmath>
#include <new>
#include <utility>

#include "base/asntools.h"
#include "base/msg.h"
#include "base/text.h"
#include "csassign/asntools.h"
#include "csassign/spinlib.h"

namespace korva::value_class {

void init_value(value& v, double x, double d) { v = {x, d, true}; }
void init_novalue(value& v) { v.isset = false; }
void reset(value& v) { v = {999.0, 999.0, false}; }
void set_val(value& v, double x) {
  v.val = x;
  v.isset = true;
}
void set_dev(value& v, double d) { v.dev = d; }
bool isset(const value& v) { return v.isset; }
void switch_(value& a, value& b) { std::swap(a, b); }

double get_randdev(const value& v) {
  double g = 0.0;
  math_class::gasdev(g);
  return std::abs(v.dev * g);
}

double get_randvaldev(const value& v) {
  double g = 0.0;
  math_class::gasdev(g);
  return v.val + v.dev * g;
}

}  // namespace korva::value_class

namespace korva::atom_class {

using value_class::value;

namespace {

constexpr double none = 999.0;

// x agrees with r: its given shift within tol + eps5, else its current frequency within tol.
bool agrees(const atom& x, double r) {
  if (x.assfreq.isset) return std::abs(x.assfreq.val - r) <= x.tol + eps5;
  if (x.state == 1) return std::abs(x.freq - r) <= x.tol;
  return false;
}

}  // namespace

void init_atom(atom& c, int id, int atomno, int iael, std::string_view name,
               std::string_view resname, int res, int restype, std::string_view resnum,
               const Array<double>& stats, int spintype, int ngroups) {
  // This drops the twin pointer, the expected peaks and the per-spectrum arrays of an earlier use,
  // so links and spectra must be set up again afterwards.
  c = atom{};
  c.id = id;
  c.atom_ = atomno;
  c.res = res;
  c.restype = restype;
  c.resnum = std::string(rtrim(resnum));
  c.resname = std::string(rtrim(resname));
  c.name = std::string(rtrim(name));
  c.spintype = spintype;
  if (iael == 0) {
    c.element = 1;
    c.elemkind = 1;
  } else {
    c.element = iael;
    // The table is indexed only for 1..15; a heavier element gets kind 0.
    c.elemkind = iael >= 1 && iael <= 15 ? parameter_class::elementnumber[iael - 1] : 0;
  }
  value_class::init_value(c.expfreq, stats(stats.lbound()), stats(stats.lbound() + 1));
  c.fixfreq.isset = false;
  c.bbclass = atomlib_class::bbdistance(c.name);
  c.state = 2;
  c.pobs = 1.0;
  ialo(c.hcohs, 3, 0);
  c.hcohs.fill(0);
  ralo(c.groupshare, std::max(ngroups, 0), 0);
  c.groupshare.fill(0.0);
  c.scoredrift = 1.0;
  c.scorevar = static_cast<double>(0.2f);
  c.scoremean = 0.5;
  c.stability = 1.0;
}

void init_measfspec(atom& c, int nspec) {
  nspec = std::max(nspec, 0);
  ralo(c.specfreq, nspec, 0);
  ralo(c.specsum, nspec, 0);
  ialo(c.specnr, nspec, 0);
  ralo(c.specval, nspec, 0);
  ralo(c.specpexist, nspec, 0);
  c.specval.fill(0.0);
  c.specpexist.fill(0.0);
  // Fills the three frequency arrays, and also counts this first emptying in nrresets.
  reset_measfreq(c);
}

void init_asspopc(atom& c, int npop) {
  if (!c.specfreq.allocated()) return;
  ralo(c.popfreq, std::max(npop, 0), 0);
  ralo(c.popscore, std::max(npop, 0), 0);
}

// The deviation is tol at the moment of the call; a later change of tol does not reach it.
void set_reffreq(atom& c, double x) { value_class::init_value(c.reffreq, x, c.tol); }
void set_assfreq(atom& c, double x, double d) { value_class::init_value(c.assfreq, x, d); }

void copy_shifttoassfreq(atom& c) {
  if (c.reffreq.isset)
    c.assfreq = c.reffreq;
  else
    value_class::reset(c.assfreq);
}

// The half-width is at least tol: a given shift of 8.20 with deviation 0.01 and tol 0.03 becomes
// the range 8.17 to 8.23. The given shift is used up; without one, an existing fixed range stays
// as it was.
void copy_shifttofixfreq(atom& c) {
  if (c.assfreq.isset)
    value_class::init_value(c.fixfreq, c.assfreq.val, std::max(c.assfreq.dev, c.tol));
  value_class::reset(c.assfreq);
}

void copy_shifttoexpfreq(atom& c) {
  if (c.assfreq.isset)
    value_class::init_value(c.expfreq, c.assfreq.val, std::max(c.assfreq.dev, 0.25 * c.tol));
  value_class::reset(c.assfreq);
}

const value& get_expfreq(const atom& c) { return c.fixfreq.isset ? c.fixfreq : c.expfreq; }

void get_freqrange(const atom& c, int k, double tol, double acc, double& lo, double& hi,
                   const bool* assigned) {
  const bool ass = assigned ? *assigned : c.state == 1;
  const double a = c.fixfreq.val - c.fixfreq.dev, b = c.fixfreq.val + c.fixfreq.dev;
  if (ass) {
    const double f = c.specfreq(k);
    if (f != none) {
      lo = f - tol;
      hi = f + tol;
    } else {
      lo = c.freq - acc;
      hi = c.freq + acc;
    }
    // A window that crosses a limit of the fixed range is not merely cut but replaced by one of
    // width acc at that limit. With the fixed range 7.90 to 8.10, a spectrum mean of 7.88, tol
    // 0.03 and acc 0.02, the window 7.85 to 7.91 becomes 7.90 to 7.92.
    if (c.fixfreq.isset) {
      if (a > lo) {
        lo = a;
        hi = a + acc;
      }
      if (hi > b) {
        hi = b;
        lo = b - acc;
      }
    }
  } else if (c.fixfreq.isset) {
    lo = a;
    hi = b;
  } else {
    // The random part is an absolute value, so it can only widen the window: with dev 0.2 and a
    // draw of -0.5, w is 0.6 + 0.1 = 0.7. Repeated calls therefore give different windows.
    const double w = 3.0 * c.expfreq.dev + value_class::get_randdev(c.expfreq);
    lo = c.expfreq.val - w;
    hi = c.expfreq.val + w;
  }
}

double get_measfreq1(const atom& c, int k) {
  const double f = c.specfreq(k);
  return f == none ? c.freq : f;
}

void get_measfreq2(const atom& c, int k, double tol, double acc, double& f, double& t) {
  f = c.specfreq(k);
  if (f != none) {
    t = tol;
    return;
  }
  // Without a peak from spectrum k the mean over the other spectra stands in, with acc as its
  // tolerance; without a peak anywhere f is 999.0 and t is 0.0.
  f = c.freq;
  t = c.freq != none ? acc : 0.0;
}

void add_freq(atom& c, double f, int k) {
  c.specnr(k) += 1;
  c.specsum(k) += f;
  c.specfreq(k) = c.specsum(k) / c.specnr(k);
  c.freqsum += f;
  c.nrfreq += 1;
  c.freq = c.freqsum / c.nrfreq;
  c.state = 1;
  c.localvalid = false;
}

void rem_freq(atom& c, double f, int k) {
  assert(c.specnr(k) > 0 && "a frequency removed from a spectrum that holds none");
  // The last frequency leaves by a full reset, which avoids a division by zero below, returns the
  // coherence to state 2 and clears rounding left in the sums.
  if (c.nrfreq == 1) {
    reset_measfreq(c);
    return;
  }
  c.freqsum -= f;
  c.nrfreq -= 1;
  c.freq = c.freqsum / c.nrfreq;
  c.specnr(k) -= 1;
  if (c.specnr(k) == 0) {
    c.specfreq(k) = none;
    // Set to zero rather than reduced by f, so that no rounding remainder enters the next mean of
    // this spectrum.
    c.specsum(k) = 0.0;
  } else {
    c.specsum(k) -= f;
    c.specfreq(k) = c.specsum(k) / c.specnr(k);
  }
  c.localvalid = false;
}

void reset_measfreq(atom& c) {
  if (c.specfreq.allocated()) c.specfreq.fill(none);
  if (c.specsum.allocated()) c.specsum.fill(0.0);
  if (c.specnr.allocated()) c.specnr.fill(0);
  c.freqsum = 0.0;
  c.nrfreq = 0;
  c.freq = none;
  c.state = 2;
  c.nrresets += 1;
  c.localvalid = false;
}

void check_freq(const atom& c, double f) {
  if (c.nrfreq > 0 && std::abs(c.freq - f) >= 2.0 * c.tol)
    output_class::print_err("Contradicting peak assignments");
}

void peakchain::append(int id) {
  if (!first) {
    first.reset(new (std::nothrow) linearlist_class::linearlist);
    if (!first) aloerr("asndata", __LINE__);
    linearlist_class::init_linearlist(first.get(), id);
    last = first.get();
  } else {
    linearlist_class::add_id(last, id);
    last = last->next.get();
  }
}

// The nodes are made anew, so that last points into this chain's own nodes and not into those of
// o.
void peakchain::copy(const peakchain& o) {
  clear();
  for (const linearlist_class::linearlist* p = o.first.get(); p; p = p->next.get()) append(p->id);
}

void add_exppeak(atom& c, int e) {
  c.exppeaks.append(e);
  // The cursor moves to the new last node, so adding during a walk would skip the ids in between.
  // Call start_peakit before walking with get_nextpeak after an add.
  c.exppeaks.peakit = c.exppeaks.last;
  c.nrexppeaks += 1;
  c.hasexppeaks = true;
}

void start_peakit(atom& c) {
  assert(!c.exppeaks.busy && "a walk nested in another over the same coherence");
  c.exppeaks.peakit = nullptr;
}

// With the ids 4 and 9, successive calls after start_peakit give 4, 9, 0 and then 4 again; an
// empty chain gives 0 each time.
void get_nextpeak(atom& c, int& e, bool restart) {
  peakchain& l = c.exppeaks;
  if (!l.first) {
    e = 0;
    return;
  }
  if (l.peakit && !restart) {
    linearlist_class::get_next(l.peakit, &e);
    return;
  }
  assert(!l.busy && "a walk nested in another over the same coherence");
  l.peakit = l.first.get();
  e = l.peakit->id;
}

// A match with the twin's reference counts too, unless the twin already fits that reference and
// not the one of c. With references 1.0 for c and 2.0 for the twin, shifts of 2.0 and 1.0 match as
// exchanged; if both lie at 2.0, only the twin matches.
bool match_freqass(const atom& c) {
  const bool own = c.reffreq.isset && agrees(c, c.reffreq.val);
  if (own || !c.twin) return own;
  const atom& t = *c.twin;
  if (t.reffreq.isset && agrees(t, t.reffreq.val) &&
      !(c.reffreq.isset && agrees(t, c.reffreq.val)))
    return false;
  return t.reffreq.isset && agrees(c, t.reffreq.val);
}

bool match_freqc(const atom& c) {
  if (c.state != 1) return false;
  if (c.reffreq.isset && std::abs(c.freq - c.reffreq.val) <= c.tol) return true;
  if (!c.twin || !c.twin->reffreq.isset) return false;
  const atom& t = *c.twin;
  // A twin without peaks has freq 999.0, fails this test and so leaves its reference open to c.
  if (std::abs(t.freq - t.reffreq.val) <= t.tol) return false;
  return std::abs(c.freq - t.reffreq.val) <= c.tol;
}

// Decides as match_freqc does, and gives in tw the twin's id when the match was made with the
// twin's reference, 0 otherwise.
void match_givetwin(const atom& c, bool& ok, int& tw) {
  tw = 0;
  if (c.state != 1) {
    ok = false;
    return;
  }
  ok = c.reffreq.isset && std::abs(c.freq - c.reffreq.val) <= c.tol;
  if (!ok && c.twin && c.twin->reffreq.isset &&
      std::abs(c.twin->freq - c.twin->reffreq.val) > c.twin->tol) {
    ok = std::abs(c.freq - c.twin->reffreq.val) <= c.tol;
    if (ok) tw = c.twinid;
  }
}

bool match_freqcc(const atom& a, const atom& b) {
  return a.freq != none && std::abs(a.freq - b.freq) <= a.tol;
}

bool same_freq(const atom& c) { return c.freq != none && std::abs(c.freq - c.prevfreq) <= c.tol; }

bool switch_assfreq(const atom& c) {
  if (!c.twin || !c.assfreq.isset) return false;
  const atom& t = *c.twin;
  const bool ownfit =
      c.reffreq.isset && std::abs(c.assfreq.val - c.reffreq.val) <= c.tol + eps4;
  // Both given shifts must miss their own references. A twin with no given shift holds 999.0 after
  // a reset and so counts as a miss, which lets the shift move over to it.
  return !ownfit && t.reffreq.isset && std::abs(t.assfreq.val - t.reffreq.val) > t.tol + eps4 &&
         std::abs(c.assfreq.val - t.reffreq.val) <= c.tol + eps4;
}

bool twin_cohs(const atom& c, const atom& x) {
  return x.id == c.id || (c.twin && x.id == c.twin->id);
}

bool comp_element(const atom& a, const atom& b) { return a.element == b.element; }

bool match_name(const atom& c, std::string_view text) { return c.name == rtrim(text); }

// Finds the text anywhere in the name, so a blank text matches every name.
bool match_type(const atom& c, std::string_view text) {
  return c.name.find(rtrim(text)) != std::string::npos;
}

void save_cohass(atom& c, int k) {
  c.popfreq(k) = c.freq;
  c.popscore(k) = c.score;
}

void get_atomname(const atom& c, std::string& text) {
  text = " " + c.name + "(" + c.resname + " " + c.resnum + ")";
}

}  // namespace korva::atom_class
