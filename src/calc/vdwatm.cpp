// Steric atoms, their pair table and the static steric pairs.
#include "calc/vdwatm.h"

#include <algorithm>

#include "base/counts.h"
#include "base/msg.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_terms.h"
#include "core/names.h"
#include "molecule/drange.h"
#include "num/sort.h"

namespace korva {

namespace {

bool steric(int a) { return korvadata::arad(a) > 0.0 && korvadata::iavgrp(a) >= 1; }

bool bonded(int a, int b) {
  using namespace korvadata;
  for (int k = 1; k <= nbond(a); ++k)
    if (ibond(k, a) == b) return true;
  return false;
}

// The lower limit of the steric atoms a and b of one group whose distance can change.
double limit(int a, int b) {
  using namespace korvadata;
  const int m = std::min(nalik(a), nalik(b));
  for (int l = 1; l <= m; ++l)
    if (-icntct(l, b) == icntct(l, a) || isbond(l, a) == isbond(l, b)) return 0.0;
  // Atoms without a hydrogen-bond class carry labels of their own, so only a donor hydrogen
  // against an acceptor matches.
  double d = ihbond(a) == -ihbond(b) ? 1.8 : arad(a) + arad(b);
  if (corr14 > 0.0 && iar(b) <= iar(a) + 1) {
    const int u = iaunit(b);
    if (bonded(a, ida(2, u)) && bonded(b, ida(3, u))) d -= 2.0 * corr14;
  }
  return d;
}

// Appends the pair (a, b) with limit l to the static list.
void addsvw(int a, int b, double l) {
  using namespace korvadata;
  ++nsvw;
  ialo2(isvwa, 2, nsvw, 0, 4000);
  ralo(svw, nsvw, 4000);
  sorta(a, b);
  isvwa(1, nsvw) = a;
  isvwa(2, nsvw) = b;
  svw(nsvw) = l;
}

void trysvw(int a, int b) {
  const double l = vdwlim(a, b);
  if (l <= 0.0) return;
  double dmin = 0.0, dmax = 0.0;
  drange(a, b, dmin, dmax);
  if (l > dmin) addsvw(a, b, l);
}

// The full rule of the pair at steric positions p < q.
double rule(int p, int q) {
  using namespace korvadata;
  const int a = iavdw(p), b = iavdw(q);
  return iavgrp(a) == iavgrp(b) && vardis(a, b) ? limit(a, b) : 0.0;
}

// The limit of the positions p < q without the list: none within one unit, else their types'.
double unlisted(int p, int q) {
  using namespace korvadata;
  return ivdwun(p) == ivdwun(q) ? 0.0 : vdwtyl((ivdwty(p) - 1) * nvdwty + ivdwty(q));
}

// The steric atom types: positions of equal radius and group whose hydrogen-bond labels match
// the same others (a label matches its negative; one that matches none is no label at all),
// so that their limits against any other position are equal; and the table of the limits of
// each pair of types.
void types() {
  using namespace korvadata;
  Array<int> hv("vdwatm"), ord("vdwatm"), lab("vdwatm");
  ialo(hv, navdw, 0);
  ialo(ord, navdw, 0);
  ialo(lab, navdw, 0);
  for (int p = 1; p <= navdw; ++p) hv(p) = ihbond(iavdw(p)), ord(p) = p;
  std::sort(hv.data(), hv.data() + navdw);
  auto count = [&](int v) {
    auto r = std::equal_range(hv.data(), hv.data() + navdw, v);
    return static_cast<int>(r.second - r.first);
  };
  // lab(p): 0 for no label that matches, else 1 + its rank among the labels.
  for (int p = 1; p <= navdw; ++p) {
    const int h = ihbond(iavdw(p));
    const bool matched = count(-h) - (h == 0 ? 1 : 0) >= 1;
    lab(p) = matched
                 ? 1 + static_cast<int>(std::lower_bound(hv.data(), hv.data() + navdw, h) -
                                        hv.data())
                 : 0;
  }
  auto less = [&](int p, int q) {
    const int a = iavdw(p), b = iavdw(q);
    if (arad(a) != arad(b)) return arad(a) < arad(b);
    if (iavgrp(a) != iavgrp(b)) return iavgrp(a) < iavgrp(b);
    return lab(p) < lab(q);
  };
  std::sort(ord.data(), ord.data() + navdw, less);
  ialo(ivdwty, navdw, 0);
  Array<int> rep("vdwatm");  // a position of each type
  nvdwty = 0;
  for (int k = 1; k <= navdw; ++k) {
    if (k == 1 || less(ord(k - 1), ord(k))) {
      ++nvdwty;
      ialo(rep, nvdwty, nvdwty);
      rep(nvdwty) = ord(k);
    }
    ivdwty(ord(k)) = nvdwty;
  }
  ralo(vdwtyl, nvdwty * nvdwty, 0);
  for (int s = 1; s <= nvdwty; ++s)
    for (int t = 1; t <= nvdwty; ++t) {
      const int p = rep(s), q = rep(t), a = iavdw(p), b = iavdw(q);
      double l = 0.0;
      if (iavgrp(a) == iavgrp(b))
        l = lab(p) != 0 && lab(q) != 0 && ihbond(a) == -ihbond(b) ? 1.8 : arad(a) + arad(b);
      vdwtyl((s - 1) * nvdwty + t) = l;
    }
}

// Candidate pairs of steric atoms a and b as keys p * 2^32 + q of their positions p < q.
void addkey(Array<long long>& key, int& nk, int a, int b) {
  using korvadata::javdw;
  int p = javdw(a), q = javdw(b);
  if (p == 0 || q == 0 || p == q) return;
  if (p > q) std::swap(p, q);
  ++nk;
  alo(key, nk, nk);
  key(nk) = static_cast<long long>(p) << 32 | q;
}

// Steric atoms in rows of equal label: key label * 2^32 + atom, sorted; first(g) starts the
// g-th run of one label.
int labruns(Array<long long>& lab, int nl, Array<int>& first) {
  std::sort(lab.data(), lab.data() + nl);
  int ng = 0;
  for (int i = 1; i <= nl; ++i)
    if (i == 1 || (lab(i) >> 32) != (lab(i - 1) >> 32)) {
      ++ng;
      ialo(first, ng + 1, ng);
      first(ng) = i;
    }
  ialo(first, ng + 1, 0);
  first(ng + 1) = nl + 1;
  return ng;
}

// The pairs whose limit vdwlol does not give without the list, listed with their own: those
// with an axis atom of the other's unit, those that share a covalent link label and the 1-4
// pairs across a torsion angle. All other pairs of different units have a distance the
// angles change, no label in common and no bond to an axis atom of the other's unit, so that
// the full rule gives them the limit of their types. False, with nothing listed, when the
// candidates cannot be numbered in an int or held (a run of one label is paired with itself).
bool listed() {
  using namespace korvadata;
  Array<long long> key("vdwatm");
  int nk = 0;
  for (int q = 1; q <= navdw; ++q) {
    const int b = iavdw(q), u = iaunit(b);
    for (int r = 2; r <= 3; ++r)
      if (ida(r, u) >= 1 && ida(r, u) <= na) addkey(key, nk, ida(r, u), b);
  }
  // 1-4 pairs: b bonded to the second axis atom of its unit, a to the first. Bonds are
  // followed as each atom lists them, so the atoms that list c are gathered first.
  Array<int> rf("vdwatm"), rb("vdwatm");
  ialo(rf, na + 2, 0);
  rf.fill(0);
  for (int a = 1; a <= na; ++a)
    for (int k = 1; k <= nbond(a); ++k) {
      const int c = ibond(k, a);
      if (c >= 1 && c <= na) ++rf(c + 2);
    }
  for (int c = 1; c <= na + 1; ++c) rf(c + 1) += rf(c);
  ialo(rb, std::max(rf(na + 2), 1), 0);
  for (int a = 1; a <= na; ++a)
    for (int k = 1; k <= nbond(a); ++k) {
      const int c = ibond(k, a);
      if (c >= 1 && c <= na) rb(++rf(c + 1)) = a;
    }
  // Now rb(rf(c) + 1 .. rf(c + 1)) are the atoms that list c.
  for (int q = 1; q <= navdw; ++q) {
    const int b = iavdw(q), u = iaunit(b), c2 = ida(2, u);
    if (c2 < 1 || c2 > na || !bonded(b, ida(3, u))) continue;
    for (int k = rf(c2) + 1; k <= rf(c2 + 1); ++k) addkey(key, nk, rb(k), b);
  }
  // Pairs that share a label of a link layer both reach: isbond equal, or icntct opposite.
  Array<long long> lab("vdwatm");
  Array<int> first("vdwatm");
  // The layers a pair can reach: up to the smaller link count of its atoms.
  int ml = 0;
  for (int q = 1; q <= navdw; ++q) ml = std::max(ml, nalik(iavdw(q)));
  for (int l = 1; l <= ml; ++l) {
    for (int kind = 1; kind <= 2; ++kind) {
      const Array2<int>& t = kind == 1 ? isbond : icntct;
      int nl = 0;
      for (int q = 1; q <= navdw; ++q) {
        const int a = iavdw(q);
        if (nalik(a) < l) continue;
        ++nl;
        alo(lab, nl, nl);
        lab(nl) = static_cast<long long>(t(l, a)) * (1LL << 32) + a;
      }
      const int ng = labruns(lab, nl, first);
      auto atom = [&](int i) { return static_cast<int>(lab(i) & 0xffffffffLL); };
      auto label = [&](int g) { return lab(first(g)) >> 32; };
      for (int g = 1; g <= ng; ++g) {
        int h = g;  // the run paired with run g
        if (kind == 2) {
          const long long want = -label(g);
          if (want < label(g)) continue;
          h = 0;
          for (int lo = 1, hi = ng; lo <= hi && h == 0;) {
            const int mid = (lo + hi) / 2;
            if (label(mid) == want) h = mid;
            else if (label(mid) < want) lo = mid + 1;
            else hi = mid - 1;
          }
          if (h == 0) continue;
        }
        const double ng1 = first(g + 1) - first(g), nh1 = first(h + 1) - first(h);
        const double more = g == h ? ng1 * (ng1 - 1.0) / 2.0 : ng1 * nh1;
        // The keys with the room of their growth (8 bytes each) and the listed pairs; a few
        // million are always held, which spares the memory query for every run.
        const double need = 2.0 * (nk + more);
        if (need > 1.0e7 && cntbound(need, 14.0)) return false;
        for (int i = first(g); i < first(g + 1); ++i)
          for (int j = first(h); j < first(h + 1); ++j)
            if (g != h || j > i) addkey(key, nk, atom(i), atom(j));
      }
    }
  }
  std::sort(key.data(), key.data() + nk);
  // Those whose full rule differs from the rule alone, by position.
  ialo(ivdwsf, navdw + 1, 0);
  ivdwsf.fill(0);
  ialo(ivdwsq, nk, 0);
  ralo(vdwspl, nk, 0);
  int m = 0;
  for (int i = 1; i <= nk; ++i) {
    if (i > 1 && key(i) == key(i - 1)) continue;
    const int p = static_cast<int>(key(i) >> 32), q = static_cast<int>(key(i) & 0xffffffffLL);
    const double v = rule(p, q);
    if (v == unlisted(p, q)) continue;
    ++m;
    ++ivdwsf(p);
    ivdwsq(m) = q;
    vdwspl(m) = v;
  }
  // Counts to first entries.
  int next = 1;
  for (int p = 1; p <= navdw + 1; ++p) {
    const int c = p <= navdw ? ivdwsf(p) : 0;
    ivdwsf(p) = next;
    next += c;
  }
  ialo(ivdwsq, m, 0);
  ralo(vdwspl, m, 0);
  return true;
}

// No steric atoms: the tables of vdwatm empty.
void none() {
  using namespace korvadata;
  navdw = 0;
  vdwcut = -1.0;
  ialo(iavdw, 0, 0);
  javdw.fill(0);
  ifirav.fill(1);
  ialo(ivdwun, 0, 0);
  ialo(ivdwty, 0, 0);
  nvdwty = 0;
  ralo(vdwtyl, 0, 0);
  ialo(ivdwsf, 1, 0);
  ivdwsf(1) = 1;
  ialo(ivdwsq, 0, 0);
  ralo(vdwspl, 0, 0);
}

}  // namespace

void vdwatm() {
  using namespace korvadata;
  navdw = 0;
  vdwcut = -1.0;
  for (int a = 1; a <= na; ++a)
    if (steric(a)) ++navdw;
  ialo(iavdw, navdw, 0);
  Array<int> key("vdwatm");
  ialo(key, 2 * navdw, 0);
  double rmax = 0.0;
  int p = 0;
  for (int a = 1; a <= na; ++a) {
    if (!steric(a)) continue;
    ++p;
    iavdw(p) = a;
    key(2 * p - 1) = iar(a);
    key(2 * p) = iaunit(a);
    rmax = std::max(rmax, arad(a));
  }
  if (navdw > 0) vdwcut = 1.0 + 2.0 * rmax;
  isort2(key.data(), iavdw.data(), navdw, true);

  ialo(ifirav, nr + 1, 0);
  p = 1;
  for (int r = 1; r <= nr; ++r) {
    while (p <= navdw && iar(iavdw(p)) < r) ++p;
    ifirav(r) = p;
  }
  ifirav(nr + 1) = navdw + 1;

  ialo(javdw, na, 0);
  javdw.fill(0);
  for (int q = 1; q <= navdw; ++q) javdw(iavdw(q)) = q;

  ialo(ivdwun, navdw, 0);
  for (int q = 1; q <= navdw; ++q) ivdwun(q) = iaunit(iavdw(q));
  types();
  if (!listed()) {
    none();
    errmsg("Too many atoms with steric repulsion.");
  }
  setsvw();
}

void vdwset(const Array<int>& ip, const Array<int>& iq, const Array<double>& v, int n) {
  using namespace korvadata;
  if (n < 1 || navdw < 2) return;
  // Each position's listed pairs merged with its new ones by second position, a new limit in
  // place of a listed one.
  const int nold = ivdwsf(navdw + 1) - 1;
  Array<int> sf("vdwset"), sq("vdwset");
  Array<double> sl("vdwset");
  ialo(sf, navdw + 1, 0);
  ialo(sq, nold + n, 0);
  ralo(sl, nold + n, 0);
  int m = 0, e = 1;
  for (int p = 1; p <= navdw; ++p) {
    sf(p) = m + 1;
    for (int k = ivdwsf(p), k1 = ivdwsf(p + 1); k < k1 || (e <= n && ip(e) == p);) {
      ++m;
      if (e <= n && ip(e) == p && (k >= k1 || iq(e) <= ivdwsq(k))) {
        if (k < k1 && ivdwsq(k) == iq(e)) ++k;
        sq(m) = iq(e);
        sl(m) = v(e);
        ++e;
      } else {
        sq(m) = ivdwsq(k);
        sl(m) = vdwspl(k);
        ++k;
      }
    }
  }
  sf(navdw + 1) = m + 1;
  ialo(sq, m, 0);
  ralo(sl, m, 0);
  ivdwsf = std::move(sf);
  ivdwsq = std::move(sq);
  vdwspl = std::move(sl);
}

double vdwlim(int a, int b) {
  using namespace korvadata;
  if (a < 1 || b < 1 || a > na || b > na || !javdw.allocated()) return 0.0;
  int i = javdw(a), j = javdw(b);
  if (i == 0 || j == 0 || i == j || iavgrp(a) != iavgrp(b)) return 0.0;
  return vdwlol(i, j);
}

void setsvw() {
  using namespace korvadata;
  nsvw = nsvw0 = 0;
  if (navdw >= 2) {
    for (int p = 1; p < navdw; ++p) {
      const int a = iavdw(p);
      for (int q = p + 1; q < ifirav(iar(a) + 1); ++q) trysvw(a, iavdw(q));
    }
    nsvw0 = nsvw;
    // Main-chain atoms (block number the residue) against those of the next residue.
    if (ifirav(nr) >= 2) {
      for (int p = 1; p < ifirav(nr); ++p) {
        const int a = iavdw(p);
        if (iarb(a) > nr - 1) continue;
        for (int q = ifirav(iarb(a) + 1); q < ifirav(iarb(a) + 2); ++q) {
          const int b = iavdw(q);
          if (iarb(b) <= nr) trysvw(a, b);
        }
      }
    }
  }
  ialo2(isvwa, 2, nsvw, 0, 0);
  ralo(svw, nsvw, 0);
}

}  // namespace korva
