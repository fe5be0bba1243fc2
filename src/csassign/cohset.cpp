/*
 * Builds the set of coherences from the central data store and applies operations to the whole
 * set. build_cohs makes one coherence per marked atom, gives it statistics, given and reference
 * shifts, and in a second pass links hydrogens to heavy atoms and stereo partners to each other.
 * cohidx leads from an atom to its coherence and atom_ leads back. The remaining functions mostly
 * loop over the set and leave the work on one coherence to atom_class; the tolerances from set_acc
 * must be in place before those that compare shifts.
 */
#include "csassign/cohset.h"

#include <algorithm>
#include <cstdlib>

#include "base/asntools.h"
#include "base/limits.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/spectradata.h"
#include "molecule/expand.h"

namespace korva::allatoms_class {

using atom_class::atom;

namespace {

// Column 1 of a shift table of the central store at atom a; noshft where it has none.
double col1(const Array2<double>& s, int a) {
  // The range tests let callers ask for an atom or a table that does not exist and get the same
  // answer as for a missing shift.
  if (!s.allocated() || s.extent(2) < 1 || a < 1 || a > s.extent(1)) return noshft;
  return s(a, 1);
}

// The source of atom i's shift in the table s: i itself when it has one; else its pseudo
// atom when that has one, and then, for a pseudo atom i, each member with a shift in turn
// (the last wins). count grows by one for every atom that qualifies; mark is called for it.
template <class Mark>
int source(const Array2<double>& s, int i, int& count, Mark&& mark) {
  using namespace korvadata;
  if (!unkppm(col1(s, i))) {
    ++count;
    mark(i);
    return i;
  }
  int src = 0;
  const int q = iaq.allocated() && i <= iaq.ubound() ? iaq(i) : 0;
  if (q > 0 && !unkppm(col1(s, q))) {
    ++count;
    mark(q);
    src = q;
  }
  // Members are looked at even when q had a shift, and then override it. For a pseudo atom without
  // an own shift whose members 11 and 13 have one, count grows by 2 and 13 is returned.
  const int nm = nqa.allocated() && i <= nqa.ubound() ? nqa(i) : 0;
  for (int k = 1; k <= nm && k <= iqa.extent(1); ++k) {
    const int m = iqa(k, i);
    if (m > 0 && !unkppm(col1(s, m))) {
      ++count;
      mark(m);
      src = m;
    }
  }
  return src;
}

}  // namespace

void init_allcohs2(allatoms& all, int n, int na) {
  alo(all.cohs, std::max(n, 0), 0);
  ialo(all.cohidx, std::max(na, 0), 0);
  // 0 means that the atom has no coherence; the linking of heavy atoms and stereo partners relies
  // on it.
  all.cohidx.fill(0);
  all.ncoh = std::max(n, 0);
  all.nrefunrel = 0;
}

void build_cohs(allatoms& all, const reslib_class::reslib& lib, bool& refgiven,
                bool& shiftsgiven, int ngroups, const Array<std::string>& resnums) {
  using namespace korvadata;
  refgiven = false;
  shiftsgiven = false;
  del_allcohs(all);
  Array<bool> mark{"cohlist"};
  spectradata::make_cohlist(mark);
  const int nat = mark.size();
  int n = 0;
  // Counted beforehand so that cohs is allocated once at its final size; the twin pointers set
  // later point into it.
  for (int i = 1; i <= nat; ++i) n += mark(i);
  init_allcohs2(all, n, nat);
  lalo(all.refused, nat, 0);
  all.refused.fill(false);
  Array<int> partners{"partners"};

  output_class::print_outputmes("", 2);
  output_class::add_str2out1("Read information for");
  output_class::add_int2out1(n);
  output_class::add_str2out1("atoms (out of");
  output_class::add_int2out1(nat);
  output_class::add_str2out1(")");
  output_class::print_outputint(2);

  int nshift = 0, nref = 0;
  Array<double> stats{"stats"};
  ralo(stats, 2, 0);
  int k = 0;
  for (int i = 1; i <= nat; ++i) {
    if (!mark(i)) continue;
    ++k;
    const int r = iar(i), t = irlib(r);
    // Statistics given for the single atom go before those of the residue library. In the library
    // column p is the atom's place within its residue, shifted to the library's numbering: i = 57,
    // ifira(r) = 50 and ifirat(t) = 200 give p = 207.
    if (ncstat.allocated() && i <= ncstat.ubound() && ncstat(i) != 0) {
      stats(1) = cstat(1, i);
      stats(2) = cstat(2, i);
    } else {
      const int p = i - ifira(r) + ifirat(t);
      stats(1) = cstab(1, p, t);
      stats(2) = cstab(2, p, t);
    }
    const int spin = reslib_class::get_equivid(lib, t);
    atom& c = all.cohs(k);
    atom_class::init_atom(c, k, i, iael(i), anam(i), reslib_class::get_resname(lib, t), r, t,
                          resnums.allocated() && r <= resnums.ubound() ? resnums(r) : "", stats,
                          spin, ngroups);
    all.cohidx(i) = k;
    const int a = source(shift, i, nshift, [](int) {});
    if (a > 0) {
      // Shift and deviation are taken from the same source atom a, which may be a pseudo atom or a
      // member and not i.
      atom_class::set_assfreq(c, shift(a, 1), col1(dshift, a));
      c.hasshift = true;
    }
    if (refcsl) {
      const int b = source(shiftr, i, nref, [&all](int m) { all.refused(m) = true; });
      // tol is still 0.0 in the fresh coherence, so the reference is stored with deviation 0.0
      // until something sets it again.
      if (b > 0) atom_class::set_reffreq(c, shiftr(b, 1));
    }
  }

  stereo(partners);
  // Linking needs a second pass, because a heavy atom or stereo partner may come later in the atom
  // order and have no cohidx entry during the first.
  for (k = 1; k <= all.ncoh; ++k) {
    atom& c = all.cohs(k);
    const int i = c.atom_;
    if (c.element == 1) {
      const int h = iah.allocated() && i <= iah.ubound() ? iah(i) : 0;
      c.heavycoh = h != 0 ? all.cohidx(h) : 0;
      if (c.heavycoh != 0) {
        Array<int>& hs = all.cohs(c.heavycoh).hcohs;
        // The first free slot is taken; when all three are in use, the new hydrogen replaces the
        // third.
        int slot = 3;
        for (int s = 1; s <= 3; ++s)
          if (hs(s) == 0) {
            slot = s;
            break;
          }
        hs(slot) = k;
      }
    }
    const int p = partners.allocated() && i <= partners.ubound() ? partners(i) : 0;
    if (p >= 1 && p <= nat && all.cohidx(p) != 0) set_stereo(all, k, p);
  }
  // The shift-list entries (iprot) stay as the shift lists left them: they tell which atoms
  // have a shift, to the selections, the system functions and the writers.

  if (nshift > 0) {
    shiftsgiven = true;
    output_class::add_int2out1(nshift);
    output_class::add_str2out1("assigned frequencies found");
    output_class::print_outputint(2);
  }
  if (nref >= 1) {
    refgiven = true;
    int used = 0;
    // Counts distinct source atoms, while nref counts every use: two hydrogens that both take the
    // shift of one pseudo atom add 2 to nref but 1 to used.
    for (int j = 1; j <= nat; ++j) used += all.refused(j);
    output_class::add_int2out1(used);
    output_class::add_str2out1("reference frequencies could be related to");
    output_class::add_int2out1(nref);
    output_class::add_str2out1("atoms");
    output_class::print_outputint(3);
    all.nrefunrel = 0;
    for (int j = 1; j <= nat; ++j)
      if (!all.refused(j) && !unkppm(col1(shiftr, j))) ++all.nrefunrel;
    if (all.nrefunrel > 0) {
      output_class::add_str2out1("No peaks for:");
      output_class::add_int2out1(all.nrefunrel);
      output_class::add_str2out1("reference frequencies");
      output_class::print_outputint(2);
    }
  }
}

atom& get_coh(allatoms& all, int k) { return all.cohs(k); }

// acc runs in the order H, N, C, P, so nitrogen reads acc(2) and carbon acc(3). Pseudo atoms count
// as hydrogen, and other elements keep the tol they had.
void set_acc(allatoms& all, const Array<double>& acc) {
  for (int k = 1; k <= all.ncoh; ++k) {
    atom& c = all.cohs(k);
    switch (c.element) {
      case 1: c.tol = acc(1); break;
      case 7: c.tol = acc(2); break;
      case 6: c.tol = acc(3); break;
      case 15: c.tol = acc(4); break;
      default: break;
    }
  }
}

// c is a coherence number but a is an atom number. Only the link from c is set; the reverse one
// needs its own call. The pointer holds only while cohs keeps its storage.
void set_stereo(allatoms& all, int c, int a) {
  const int t = a >= 1 && a <= all.cohidx.ubound() ? all.cohidx(a) : 0;
  if (t == 0) return;
  atom& x = all.cohs(c);
  x.twinid0 = t;
  x.twin = &all.cohs(t);
  x.twinid = t;
}

void switch_twincoh(allatoms& all) {
  int count = 0;
  for (int k = 1; k <= all.ncoh; ++k) {
    atom& c = all.cohs(k);
    // A pair is not exchanged back when the twin's turn comes, since its shift then fits its own
    // reference. References 1.0 and 2.0 with given shifts 2.0 and 1.0 make one exchange and a
    // count of 1.
    if (!atom_class::switch_assfreq(c)) continue;
    value_class::switch_(c.assfreq, c.twin->assfreq);
    ++count;
  }
  output_class::add_str2out1("Switch ");
  output_class::add_int2out1(count);
  output_class::add_str2out1("frequencies");
  output_class::print_outputint(3);
}

void copy_shiftstoassfreq(allatoms& all) {
  for (int k = 1; k <= all.ncoh; ++k) atom_class::copy_shifttoassfreq(all.cohs(k));
}
// This uses up the given shifts, as copy_shiftstoexpfreq does, so whichever of the two runs second
// finds none left to copy.
void copy_shiftstofixfreq(allatoms& all) {
  for (int k = 1; k <= all.ncoh; ++k) atom_class::copy_shifttofixfreq(all.cohs(k));
}
void copy_shiftstoexpfreq(allatoms& all) {
  for (int k = 1; k <= all.ncoh; ++k) atom_class::copy_shifttoexpfreq(all.cohs(k));
}

// Equal spin type is required first; then equal names suffice, while differing names must belong
// to the same element and be equivalent by the atom library.
bool test_equivcoh(const allatoms& all, int i, int j) {
  const atom& a = all.cohs(i);
  const atom& b = all.cohs(j);
  if (a.spintype != b.spintype) return false;
  if (a.name == b.name) return true;
  if (a.element != b.element) return false;
  return atomlib_class::test_equivname(a.name, b.name);
}

// The span between the lowest and highest residue: residues 12, 15 and 13 give 3. An empty list
// and a single coherence both give 0.
int get_seqrange(const Array<atom>& cohs, std::span<const int> list) {
  int lo = 0, hi = 0;
  bool any = false;
  for (int k : list) {
    const int r = cohs(k).res;
    lo = any ? std::min(lo, r) : r;
    hi = any ? std::max(hi, r) : r;
    any = true;
  }
  return hi - lo;
}

void get_minmaxfreq(allatoms& all, int nkind) {
  nkind = std::max(nkind, 0);
  ralo(all.fmin, nkind, 0);
  ralo(all.fmax, nkind, 0);
  // A kind with no coherence that has expected peaks keeps these start values, recognisable by
  // fmin lying above fmax.
  all.fmin.fill(999.0);
  all.fmax.fill(-999.0);
  for (int e = 1; e <= nkind; ++e)
    for (int k = 1; k <= all.ncoh; ++k) {
      const atom& c = all.cohs(k);
      if (!c.hasexppeaks || c.elemkind != e) continue;
      all.fmin(e) = std::min(all.fmin(e), c.expfreq.val);
      all.fmax(e) = std::max(all.fmax(e), c.expfreq.val);
    }
}

// Coherences without expected peaks are passed over, so their slot k keeps its earlier content.
// init_populationc must have made the slots, which it does only for coherences with per-spectrum
// arrays.
void save_allcohsass(allatoms& all, int k) {
  for (int j = 1; j <= all.ncoh; ++j)
    if (all.cohs(j).hasexppeaks) atom_class::save_cohass(all.cohs(j), k);
}

void init_populationc(allatoms& all, int npop) {
  for (int k = 1; k <= all.ncoh; ++k) atom_class::init_asspopc(all.cohs(k), npop);
}

void check_matchassref(allatoms& all) {
  for (int k = 1; k <= all.ncoh; ++k)
    if (!all.cohs(k).reffreq.isset) all.cohs(k).refmatch = -2;
  // Runs after the marking with -2 and may overwrite it: a coherence without a reference can still
  // match through its twin's and ends at -1. Those that fit neither case keep their refmatch.
  for (int k = 1; k <= all.ncoh; ++k)
    if (atom_class::match_freqass(all.cohs(k))) all.cohs(k).refmatch = -1;
}

void translate_selection(const allatoms& all, const Array<bool>& amask, Array<bool>& cmask) {
  lalo(cmask, all.ncoh, 0);
  cmask.fill(false);
  for (int k = 1; k <= all.ncoh; ++k) {
    const int a = all.cohs(k).atom_;
    // An atom outside the bounds of amask counts as not selected.
    if (a >= amask.lbound() && a <= amask.ubound() && amask(a)) cmask(k) = true;
  }
}

void select_consol(const allatoms& all, Array<bool>& cmask) {
  // Only takes coherences out of the selection. One without a given shift has deviation 999.0
  // after a reset and is dropped, and the negated test drops a NaN deviation as well.
  for (int k = 1; k <= all.ncoh && k <= cmask.ubound(); ++k)
    if (!(all.cohs(k).assfreq.dev < atom_class::eps5)) cmask(k) = false;
}

}  // namespace korva::allatoms_class
