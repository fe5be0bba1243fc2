#include "nmr/expik.h"
#include "nmr/expops.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/qsortpos.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "molecule/expand.h"
#include "molecule/geom.h"

namespace korva::spectradata {

namespace {

using peaklist_class::peaklist;

bool atomok(int a) { return a >= 1 && a <= korvadata::na; }

// The library atom-type name of atom a.
std::string_view atname(int a) {
  const int t = korvadata::iatyp(a);
  return t >= 1 && t <= korvadata::nattyp ? std::string_view(korvadata::attyp(t))
                                          : std::string_view();
}

bool qsel(int a) {
  return qasel.allocated() && a <= qasel.ubound() && qasel(a) && atomok(korvadata::iaq(a));
}

// The atom an expected peak names for atom a: its pseudo atom when a is marked in qasel.
int subst(int a) { return qsel(a) ? korvadata::iaq(a) : a; }

double obsof(int a) { return pobs.allocated() && a <= pobs.ubound() ? pobs(a) : 1.0; }

// Atom a has a position in the current structure.
bool placed(int a) {
  using korvadata::coo;
  return coo(1, a) != undefx && coo(2, a) != undefx && coo(3, a) != undefx;
}

// The atoms of a complete assignment work(1..npa) are pairwise different at positions 1 to
// noeto (the two at noeto - 1 and noeto excepted) and at positions max(noeto, 1) to npa.
bool distinct(const Array<int>& work, int npa, int noeto) {
  for (int i = 1; i <= noeto; ++i)
    for (int j = i + 1; j <= noeto; ++j)
      if (!(i == noeto - 1 && j == noeto) && work(i) == work(j)) return false;
  for (int i = std::max(noeto, 1); i <= npa; ++i)
    for (int j = i + 1; j <= npa; ++j)
      if (work(i) == work(j)) return false;
  return true;
}

// The peak-list name as expected-peak lists see it: cut before its first "." and to 80
// characters, without trailing blanks.
std::string_view listkey(std::string_view s) {
  s = s.substr(0, s.find('.'));
  return rtrim(s.substr(0, 80));
}

// The first index in expik of the block of list k.
int blockfirst(int k) { return k == 1 ? 1 : explists(k - 1).last + 1; }

}  // namespace

void adjust_pkls(pkls& cands, int ndim, int n) {
  (void)ndim;  // a candidate holds room for every dimension
  if (n < 1) return;
  alo(cands.c, n, std::max(n, 16));
  cands.c(n) = candrec{};
  cands.n = std::max(cands.n, n);
}

void crop_pkls(pkls& cands, int n) {
  if (n <= 0) {
    cands.c.release();
    cands.n = 0;
    return;
  }
  cands.n = std::min(cands.n, n);
}

int size_pkls(const pkls& cands) { return cands.n; }

void mknoes(const specpath& path, int smin) {
  using korvadata::na;
  del_noes();
  alo(noes, na, 0);
  const std::string_view pf = path.atype(path.noefrom), pt = path.atype(path.noeto);
  // The type, coordinate and pseudo-atom filters first: only the atoms they leave are paired.
  Array<int> from{"from"}, to{"to"};
  ialo(from, na, 0);
  ialo(to, na, 0);
  int nf = 0, nt = 0;
  for (int a = 1; a <= na; ++a) {
    if (!placed(a) || korvadata::nqa(a) > 0) continue;
    const std::string_view t = atname(a);
    if (match(t, pf)) from(++nf) = a;
    if (match(t, pt)) to(++nt) = a;
  }
  const int ns = korvadata::nsstr;
  const double dmax = path.maxdist;
  Array2<int> pairs{"pairs"};
  int np = 0;
  // The swap-mapped positions of every atom in each selected structure, the structures of
  // an atom side by side: the pair loop reads them in order rather than across the bundle.
  Array3<double> xs{"xs"};
  ralo3(xs, 3, std::max(ns, 1), na, 0, 0, 0);
  for (int a = 1; a <= na; ++a)
    for (int s = 1; s <= ns; ++s) {
      const int st = korvadata::isstr(s), m = korvadata::ias(a + na * st);
      for (int c = 1; c <= 3; ++c) xs(c, s, a) = korvadata::coo(c, m + na * st);
    }
  // The centre of each atom's positions and the largest distance from it: two atoms whose
  // centres lie farther apart than their radii and dmax are apart in every structure.
  Array2<double> cen{"cen"};
  ralo2(cen, 4, na, 0, 0);
  for (int a = 1; a <= na; ++a) {
    double c[3] = {0.0, 0.0, 0.0}, r2 = 0.0;
    for (int s = 1; s <= ns; ++s)
      for (int i = 0; i < 3; ++i) c[i] += xs(i + 1, s, a) / ns;
    for (int s = 1; s <= ns; ++s) {
      double d2 = 0.0;
      for (int i = 0; i < 3; ++i) d2 += (xs(i + 1, s, a) - c[i]) * (xs(i + 1, s, a) - c[i]);
      r2 = std::max(r2, d2);
    }
    for (int i = 0; i < 3; ++i) cen(i + 1, a) = c[i];
    cen(4, a) = std::sqrt(r2);
  }
  // A pair that expands to one atom pair has the r^-6-summed distance r^(1 + 3e-8) (the
  // exponent is a single-precision constant) of its distance r in the swap-mapped atoms, so
  // well inside or well outside dmax the plain squared distance decides, and only near dmax
  // is the sum evaluated.
  const double lo2 = dmax * dmax * (1.0 - 2.0e-6);
  const double hi2 = std::max(dmax * dmax, 1.0) * (1.0 + 1.0e-6);
  auto within = [&](int s) {
    if (np <= 0) return true;
    if (np == 1) {
      const int p = pairs(1, 1), q = pairs(2, 1);
      // Coincident positions, the same atom mapped included, give r2 0 as dr6sum's 0.
      const double dx = xs(1, s, p) - xs(1, s, q), dy = xs(2, s, p) - xs(2, s, q),
                   dz = xs(3, s, p) - xs(3, s, q);
      const double r2 = dx * dx + dy * dy + dz * dz;
      if (r2 <= lo2) return true;
      if (r2 >= hi2) return false;
    }
    return dr6sum(pairs.data(), np, korvadata::isstr(s), 1) <= dmax;
  };
  // The number of selected structures in which a1 and b1 lie within dmax reaches smin; the
  // count stops as soon as the answer is known.
  auto close = [&](int a1, int b1) {
    if (a1 == b1) return ns >= smin;
    expand(a1, b1, pairs, np);
    if (np == 1 && ns >= 1 && smin >= 1) {
      const int p = pairs(1, 1), q = pairs(2, 1);
      const double dx = cen(1, p) - cen(1, q), dy = cen(2, p) - cen(2, q),
                   dz = cen(3, p) - cen(3, q);
      const double gap = std::sqrt(dx * dx + dy * dy + dz * dz) - cen(4, p) - cen(4, q);
      if (gap > 0.0 && gap * gap >= hi2) return false;
    }
    int cnt = 0;
    for (int s = 1; s <= ns && cnt < smin && cnt + ns - s + 1 >= smin; ++s)
      if (within(s)) ++cnt;
    return cnt >= smin;
  };
  // With equal patterns the distance of (a, b) is that of (b, a): the row of a takes the
  // pairs with b < a from the list of a, which holds, when the row starts, exactly the
  // smaller atoms accepted with a, in increasing order.
  const bool sym = rtrim(pf) == rtrim(pt);
  for (int i = 1; i <= nf; ++i) {
    const int a = from(i), a1 = subst(a);
    const int nlow = sym ? peaklist_class::get_size2(noes(a)) : 0;
    int il = 1;
    for (int j = 1; j <= nt; ++j) {
      const int b = to(j);
      bool ok;
      if (sym && b < a) {
        ok = il <= nlow && peaklist_class::see_id(noes(a), il) == b;
        if (ok) ++il;
      } else {
        const int b1 = subst(b);
        ok = (a1 != b1 || dia) && close(a1, b1);
      }
      if (!ok) continue;
      peaklist_class::add_peak(noes(a), b);
      peaklist_class::add_peak(noes(b), a);
    }
  }
}

void path_search(int a, int q, const specpath& path, Array<int>& retatom, Array<int>& retpos,
                 Array<int>& retidx, peaklist& queue) {
  int bp = q, ba = a, k = 1;
  if (peaklist_class::get_size2(path.next(q)) == 0) {
    if (retatom(q) == 0) {
      peaklist_class::add_peak(queue, 0);
      return;
    }
    bp = retpos(q);
    ba = retatom(q);
    k = retidx(q);
  }
  const int nsucc = peaklist_class::get_size2(path.next(bp));
  const int s = peaklist_class::see_id(path.next(bp), k);
  const std::string_view pat = path.atype(s);
  const bool space = s == path.noeto;
  const int nb = space ? peaklist_class::get_size2(noes(ba)) : korvadata::nbond(ba);
  for (int i = 1; i <= nb; ++i) {
    const int b = space ? peaklist_class::see_id(noes(ba), i) : korvadata::ibond(i, ba);
    if (!atomok(b) || !match(atname(b), pat)) continue;
    peaklist_class::add_peak(queue, b);
    peaklist_class::add_peak(queue, s);
    if (nsucc > k) {
      retatom(s) = ba;
      retpos(s) = bp;
      retidx(s) = k + 1;
    } else {
      retatom(s) = retatom(bp);
      retpos(s) = retpos(bp);
      retidx(s) = retidx(bp);
    }
    path_search(b, s, path, retatom, retpos, retidx, queue);
    retatom(s) = retpos(s) = retidx(s) = 0;
  }
}

void makexppath(int k, int p, pkls& cands) {
  const spectype& t = spec(k);
  const specpath& path = t.path(p);
  const int npa = path.npa, nd = t.ndim;
  crop_pkls(cands, 0);
  peaklist queue;
  Array<int> work{"work"}, ra{"retatom"}, rp{"retpos"}, ri{"retidx"};
  for (Array<int>* w : {&work, &ra, &rp, &ri}) {
    ialo(*w, npa, 0);
    w->fill(0);
  }
  for (int a = 1; a <= korvadata::na && npa >= 1; ++a) {
    if (!match(atname(a), path.atype(1))) continue;
    peaklist_class::add_peak(queue, a);
    peaklist_class::add_peak(queue, 1);
    ra.fill(0);
    rp.fill(0);
    ri.fill(0);
    path_search(a, 1, path, ra, rp, ri, queue);
    // The queue of this start atom, read in order: (atom, position) pairs set the working
    // assignment, a 0 completes it. Substitution changes the working assignment itself, so
    // the positions the next assignment leaves alone keep the substituted atom.
    int x = 0, pos = 0;
    while (peaklist_class::get_size2(queue) > 0) {
      peaklist_class::dequeue(queue, x);
      if (x != 0) {
        peaklist_class::dequeue(queue, pos);
        work(pos) = x;
        continue;
      }
      if (!distinct(work, npa, path.noeto)) continue;
      for (int i = 1; i <= npa; ++i) work(i) = subst(work(i));
      bool seen = true;
      for (int d = 1; d <= nd && seen; ++d) seen = obsof(work(path.dimpos(d))) > DBL_MIN;
      if (!seen) continue;
      adjust_pkls(cands, nd, cands.n + 1);
      candrec& c = cands.c(cands.n);
      for (int d = 1; d <= nd; ++d) c.atom[d - 1] = work(path.dimpos(d));
      c.weight = path.weight;
    }
  }
  peaklist_class::del_peaklist(queue);
  for (int i = 1; i <= cands.n; ++i) cands.c(i).path = p;
}

int expath(int k, int p, std::string_view name, const Array2<bool>& selmask, pkls& cands,
           int smin) {
  const specpath& path = spec(k).path(p);
  if (path.noeto > 0) mknoes(path, smin);
  makexppath(k, p, cands);
  const int added = fill_expik(cands, name, k, spec(k).ndim, selmask);
  if (path.noeto > 0) del_noes();
  return added;
}

void makexplist(int k, pkls& cands, std::string_view listname, double probability, bool fixed) {
  using namespace korvadata;
  const int nd = spec(k).ndim, n0 = cands.n;
  const std::string_view key = listkey(listname);
  for (int r = 1; r <= npeaks; ++r) {
    const int l = ipkl(r);
    if (l < 1 || l > npkl || listkey(pklnam(l)) != key) continue;
    bool any = false;
    for (int d = 1; d <= 8 && !any; ++d) any = ipa(d, r) != 0;
    if (!any) continue;
    adjust_pkls(cands, nd, cands.n + 1);
    candrec& c = cands.c(cands.n);
    bool known = true;
    for (int d = 1; d <= nd; ++d) {
      const int a = ipa(d, r);
      c.atom[d - 1] = atomok(a) ? subst(a) : a;
      known = known && !unkppm(ppm(d, r));
    }
    if (probability >= 0.0) {
      c.weight = probability;
    } else {
      c.weight = vol(r);
      if (vol(r) < 1.0e-30) wrnmsg("peak probability close to 0");
    }
    c.path = 1;
    c.peak = fixed && known ? r : 0;
  }
  if (cands.n == n0) errmsg("No peaks for peak list " + strp(listname) + ".");
}

int fill_expik(const pkls& cands, std::string_view name, int k, int ndim,
               const Array2<bool>& selmask) {
  using korvadata::asel;
  const int nd = std::clamp(ndim, 0, maxdim);
  // A candidate is filed when every atom of its dimensions is an atom of the molecule in
  // the current selection and in the dimension's selection.
  auto chosen = [&](const candrec& c) {
    for (int d = 1; d <= nd; ++d) {
      const int a = c.atom[d - 1];
      if (!atomok(a) || !asel(a) || !selmask(d, a)) return false;
    }
    return true;
  };
  int m = 0;
  for (int i = 1; i <= cands.n; ++i) m += chosen(cands.c(i)) ? 1 : 0;
  if (m == 0) return 0;

  const std::string_view key = rtrim(name);
  const int l = get_listnr(key, k);
  int run = 1;
  for (int i = 1; i <= nexp; ++i) run = std::max(run, expik(i).call + 1);

  const int first = blockfirst(l), end = explists(l).last;
  move_exp(l, m);
  int slot = end;
  for (int i = 1; i <= cands.n; ++i) {
    const candrec& c = cands.c(i);
    if (!chosen(c)) continue;
    expikrec& e = expik(++slot);
    e = expikrec{};
    e.list = l;
    for (int d = 1; d <= nd; ++d) e.atom[d - 1] = c.atom[d - 1];
    e.ndim = nd;
    e.ptrans = c.weight;
    e.pobserve = 1.0;
    for (int d = 1; d <= nd; ++d) e.pobserve *= obsof(c.atom[d - 1]);
    e.imp = 1.0;
    e.aux = c.aux;
    e.path = c.path;
    e.call = run;
    e.peak = c.peak;
    e.pkstamp = korvadata::pkstamp;
  }
  quicksortep(expik, 1, first, explists(l).last);
  const int added = m - remove_doublepeaks(l);
  putlin(2, plural(added, "expected peak") + " generated for peak list " + strq(key) +
                " of spectrum type " + strq(rtrim(spec(k).name)) + ".");
  return added;
}

void quicksortep(Array<expikrec>& e, int mode, int lo, int hi) {
  // Mode 1 orders by the atoms of the dimensions permc, then 5 to 8 (the key's lexicographic
  // order); any other mode by the list.
  using key = std::array<int, maxdim>;
  auto keyof = [&](int i) {
    key k{};
    if (mode != 1) {
      k[0] = e(i).list;
      return k;
    }
    for (int r = 1; r <= maxdim; ++r)
      k[static_cast<std::size_t>(r - 1)] = e(i).atom[static_cast<std::size_t>(perm(r) - 1)];
    return k;
  };
  qsortpos<key>(lo, hi, keyof, [&](int i, int j) { std::swap(e(i), e(j)); });
}

int perm(int k) { return k >= 1 && k <= 4 ? spectradataperm::permc[k - 1] : k; }

bool smaller2(const std::array<int, maxdim>& a, const std::array<int, maxdim>& b) {
  for (int r = 1; r <= maxdim; ++r) {
    const int d = perm(r);
    if (a[d - 1] != b[d - 1]) return a[d - 1] < b[d - 1];
  }
  return false;
}

bool less(const expikrec& e1, const expikrec& e2) { return smaller2(e1.atom, e2.atom); }

int find_listnr(std::string_view name) {
  for (int l = 1; l <= nplists; ++l)
    if (rtrim(explists(l).name) == rtrim(name)) return l;
  return 0;
}

int get_listnr(std::string_view name, int k) {
  int l = 0;
  if (nexp < 1) {
    explists.release();
    nplists = 0;
  } else {
    l = find_listnr(name);
  }
  if (l != 0) return l;
  l = nplists + 1;
  alo(explists, l, 8);
  explistrec& e = explists(l);
  e.last = l == 1 ? 0 : explists(l - 1).last;
  e.name = std::string(rtrim(name).substr(0, maxfil));
  e.spectype = k;
  nplists = l;
  return l;
}

void move_exp(int l, int m) {
  // The blocks behind list l move back by m from the end, so no entry is overwritten before
  // it has moved.
  const int total = nexp, end = explists(l).last;
  alo(expik, total + m, 0);
  for (int i = total; i > end; --i) expik(i + m) = expik(i);
  for (int j = l; j <= nplists; ++j) explists(j).last += m;
  nexp = total + m;
}

int remove_doublepeaks(int l) {
  const int first = blockfirst(l), last = explists(l).last, total = nexp;
  // Runs of equal atoms become their member of the smallest run number (the first such in
  // sorted order), in the run's first slot.
  int out = first - 1;
  for (int i = first; i <= last;) {
    int j = i, best = i;
    while (j + 1 <= last && expik(j + 1).atom == expik(i).atom) {
      ++j;
      if (expik(j).call < expik(best).call) best = j;
    }
    expik(++out) = expik(best);
    i = j + 1;
  }
  const int removed = last - out;
  if (removed > 0) {
    for (int i = last + 1; i <= total; ++i) expik(i - removed) = expik(i);
    for (int j = l; j <= nplists; ++j) explists(j).last -= removed;
    alo(expik, total - removed, 0);
  }
  nexp = total - removed;
  return removed;
}

}  // namespace korva::spectradata
