// The assign command: parameters, set-up, short distances, the shift-entry index, the
// molecule-pair table and the assignment possibilities of every selected peak, then the
// rebuilt peak table. All working arrays live in one asswork object made for the call.
#include "noeassign/assnoe.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "calc/swapup.h"
#include "core/chkcsl.h"
#include "core/korvadata.h"
#include "core/korvadata_fields.h"
#include "core/pikgroup.h"
#include "distances/shodis.h"
#include "lang/params.h"
#include "molecule/distab.h"
#include "molecule/selpar.h"
#include "molecule/seltwo.h"
#include "noeassign/assaux.h"
#include "noeassign/assstage.h"
#include "noeassign/asswork.h"
#include "noeassign/netroom.h"
#include "num/specfun.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr double cutshort = 9.0;  // cut-off of the short distances (Angstrom)
constexpr double wzero = 1.0e-8;  // restraints of at most this weight give the short list

// The element an atom counts as against a peak dimension: a pseudo atom is a hydrogen.
int elemh(int a) { return iael(a) == 0 ? 1 : iael(a); }

void wrnchk(std::string_view text) { wrnmsg(text); }

void getpars(asswork& w, Array<std::string>& words, int& n) {
  params(words, n, assspec);
  if (haverr()) return;
  w.prob = rparam("probability");
  w.qual = rparam("quality");
  w.viol = rparam("violation");
  w.delta = rparam("delta");
  w.dist = rparam("distance");
  w.alignf = rparam("alignfactor");
  w.matchf = rparam("matchfactor");
  w.conf = rparam("confidence");
  w.supw = rparam("supportweight");
  w.pathl = iparam("pathlength");
  rrange("elasticity", w.elo, w.ehi);
  w.prefer = iparam("prefer");
  irange("interrange", w.irlo, w.irhi);
  w.unass = rparam("unassigned");
  w.link = iparam("link");
  w.noiden = option("noidentical");
  w.guided = option("guided");
  w.shrt = option("short");
  w.nosafe = option("nosafe");
  w.chgvol = option("changevol");
  if (w.delta > 0.0) w.delta *= w.viol;
  lalo(w.artpk, std::max(npeaks, 1), 0);
  if (havpar("noartifact")) {
    getsel("noartifact", selmode::peaks, w.artpk);
  } else {
    w.artpk.fill(false);
  }
}

// The short-distance list: restraints of weight 0, else the structures, else the covalent
// geometry; pairs with the smaller atom first, and the sorted keys for the look-ups.
void mkshort(asswork& w) {
  w.nshort = 0;
  bool zero = false;
  for (int i = 1; i <= ndco && !zero; ++i) zero = weidco(i) < wzero;
  if (zero) {
    alo2(w.ishort, 2, std::max(ndco, 1), 0, 0);
    ralo(w.dshort, std::max(ndco, 1), 0);
    for (int i = 1; i <= ndco; ++i) {
      const int a = idcoa(1, i), b = idcoa(2, i);
      if (a < 1 || a > na || b < 1 || b > na) continue;
      if (!w.atmcan(a) || !w.atmcan(b)) continue;
      if (!(dco(i) > 0.0 && dco(i) <= cutshort && weidco(i) <= wzero)) continue;
      const int ea = elemh(a), eb = elemh(b);
      bool fits = false;
      for (int l = 1; l <= npkl && !fits; ++l) {
        const int e1 = ipel(1, l), e2 = ipel(2, l);
        fits = (ea == e1 && eb == e2) || (ea == e2 && eb == e1);
      }
      if (!fits) continue;
      ++w.nshort;
      w.ishort(1, w.nshort) = std::min(a, b);
      w.ishort(2, w.nshort) = std::max(a, b);
      w.dshort(w.nshort) = dco(i);
    }
  } else if (nsstr > 0 && w.viol < 0.0) {
    strdis(w.atmcan, cutshort, cutshort, w.ishort, w.dshort, w.nshort);
  } else {
    shodis(w.atmcan, cutshort, w.ishort, w.dshort, w.nshort);
  }
  w.maxlev = INT_MIN;
  for (int k = 1; k <= w.nshort; ++k) {
    const int a = std::min(w.ishort(1, k), w.ishort(2, k));
    const int b = std::max(w.ishort(1, k), w.ishort(2, k));
    w.ishort(1, k) = a, w.ishort(2, k) = b;
    w.maxlev = std::max(w.maxlev, std::abs(irlev(iar(a)) - irlev(iar(b))));
  }
  // Look-up keys, one per pair with its shortest distance.
  alo(w.shkey, std::max(w.nshort, 1), 0);
  ralo(w.shdst, std::max(w.nshort, 1), 0);
  Array<int> ord{"ord"};
  ialo(ord, std::max(w.nshort, 1), 0);
  for (int k = 1; k <= w.nshort; ++k) ord(k) = k;
  auto key = [&](int k) {
    return static_cast<std::int64_t>(w.ishort(1, k)) * (na + 1) + w.ishort(2, k);
  };
  std::sort(ord.data(), ord.data() + w.nshort, [&](int x, int y) {
    return key(x) != key(y) ? key(x) < key(y) : x < y;
  });
  w.nshkey = 0;
  for (int m = 1; m <= w.nshort; ++m) {
    const int k = ord(m);
    if (w.nshkey > 0 && w.shkey(w.nshkey) == key(k)) {
      w.shdst(w.nshkey) = std::min(w.shdst(w.nshkey), w.dshort(k));
      continue;
    }
    ++w.nshkey;
    w.shkey(w.nshkey) = key(k);
    w.shdst(w.nshkey) = w.dshort(k);
  }
}

// molrep: each class of ipp kept at its first molecule pair only; the size of the largest
// class, which sizes the distance buffer.
void mkmolrep(asswork& w) {
  const int nm = std::max(nmol, 1);
  alo2(w.molrep, nm, nm, 0, 0);
  w.molrep.fill(0);
  w.maxcls = 1;
  if (!ipp.allocated() || ipp.extent(1) < nmol) return;
  for (int m1 = 1; m1 <= nmol; ++m1)
    for (int m2 = 1; m2 <= nmol; ++m2) {
      const int c = ipp(m1, m2);
      bool first = true;
      int cnt = 0;
      for (int i = 1; i <= nmol; ++i)
        for (int j = 1; j <= nmol; ++j) {
          if (ipp(i, j) != c) continue;
          ++cnt;
          if (i < m1 || (i == m1 && j < m2)) first = false;
        }
      w.molrep(m1, m2) = first ? c : 0;
      w.maxcls = std::max(w.maxcls, cnt);
    }
}

// The best shift entry of atom i for position x in list l: its difference and width.
void shfbest(const asswork& w, int i, int l, double x, double tol, double& dd, double& t) {
  if (w.ncua(i) > 0) {
    double best = DBL_MAX;
    for (int e = w.ifcu(i - 1); e < w.ifcu(i); ++e) {
      const double te = std::max(tol, dcu(e)), de = std::abs(x - cu(e));
      if (de / te < best) best = de / te, dd = de, t = te;
    }
  } else {
    dd = std::abs(x - shift(i, l));
    t = std::max(tol, dshift(i, l));
  }
}

// The shift-sorted index of the atoms that dimension d (1 or 2) of list l can take: one
// entry per shift entry of an atom with entries, else one for its shift in the list.
const shfidx& index(asswork& w, int l, int d) {
  shfidx& x = w.idx(2 * (l - 1) + d);
  if (x.built) return x;
  x.built = true;
  x.n = 0;
  x.wmax = 0.0;
  const int el = ipel(d, l);
  int m = 0;
  for (int i = 1; i <= na; ++i)
    if (elemh(i) == el && iprot(i, l) > 0 && aobs(i, l))
      m += w.ncua(i) > 0 ? w.ncua(i) : 1;
  alo(x.e, std::max(m, 1), 0);
  for (int i = 1; i <= na; ++i) {
    if (elemh(i) != el || iprot(i, l) <= 0 || !aobs(i, l)) continue;
    if (w.ncua(i) > 0) {
      for (int e = w.ifcu(i - 1); e < w.ifcu(i); ++e) x.e(++x.n) = {cu(e), dcu(e), i};
    } else {
      x.e(++x.n) = {shift(i, l), dshift(i, l), i};
    }
  }
  for (int k = 1; k <= x.n; ++k) x.wmax = std::max(x.wmax, x.e(k).w);
  std::sort(x.e.data(), x.e.data() + x.n,
            [](const shfent& a, const shfent& b) { return a.v != b.v ? a.v < b.v : a.a < b.a; });
  return x;
}

// The partner candidates of atom i for a heavy-atom dimension observing element el.
void conatm(int i, int el, int link, Array<int>& lst, int& n) {
  n = 0;
  if (link == 1) {
    if (iael(i) <= 1) {
      if (iah(i) > 0) {
        alo(lst, 1, 8);
        lst(++n) = iah(i);
      }
    } else {
      alo(lst, std::max(nbond(i), 1), 8);
      for (int k = 1; k <= nbond(i); ++k) {
        const int j = ibond(k, i);
        if (j >= 1 && iael(j) == el) lst(++n) = j;
      }
    }
  } else if (link == 2) {
    const int r = iar(i);
    alo(lst, ifira(r + 1) - ifira(r), 8);
    for (int j = ifira(r); j < ifira(r + 1); ++j)
      if (j != i && elemh(j) == el) lst(++n) = j;
  }
}

// The candidates of dimension d (1 or 2) of row r of a peak of list l into cand.
void cands(asswork& w, int r, int l, int nd, int d, candlist& c) {
  c.n = 0;
  if (ipa(d, r) > 0) {
    c.n = 1;
    c.atm(1) = ipa(d, r);
    c.dev(1) = 0.0;
    c.live(1) = true;
    return;
  }
  const double x = ppm(d, r), tol = w.tol(d);
  const shfidx& ix = index(w, l, d);
  // Atoms whose entries lie within the widest window, tested exactly below.
  const double wid = std::max(tol, ix.wmax);
  const shfent* first = ix.e.data();
  const shfent* last = first + ix.n;
  const shfent* it = std::lower_bound(first, last, x - wid,
                                      [](const shfent& e, double v) { return e.v < v; });
  int nh = 0;
  for (; it != last && it->v <= x + wid; ++it)
    if (std::abs(x - it->v) <= std::max(tol, it->w)) w.hits(++nh) = it->a;
  std::sort(w.hits.data(), w.hits.data() + nh);
  nh = static_cast<int>(std::unique(w.hits.data(), w.hits.data() + nh) - w.hits.data());
  const int h = 5 - d;
  for (int k = 1; k <= nh; ++k) {
    const int i = w.hits(k);
    double dd = 0.0, t = 0.0;
    shfbest(w, i, l, x, tol, dd, t);
    if (dd > t) continue;
    double dev = dd * dd / (tol * tol + t * t);
    if (nd >= h) {
      const int eh = ipel(h, l);
      int np = 0;
      conatm(i, eh, w.link, w.partn, np);
      double best = DBL_MAX, bd = 0.0, bt = 0.0;
      bool any = false;
      for (int m = 1; m <= np; ++m) {
        const int j = w.partn(m);
        if (iprot(j, l) <= 0 || !aobs(j, l) || iael(j) != eh) continue;
        double dj = 0.0, tj = 0.0;
        shfbest(w, j, l, ppm(h, r), w.tol(h), dj, tj);
        const double devj = dj * dj / (w.tol(h) * w.tol(h) + tj * tj);
        if (devj < best) best = devj, bd = dj, bt = tj, any = true;
      }
      if (!any || bd > bt) continue;
      dev += best;
    }
    ++c.n;
    c.atm(c.n) = i;
    c.dev(c.n) = dev;
    c.live(c.n) = true;
  }
  // An atom and the pseudo atoms that represent it: the best fitting of them stays.
  for (int k = 1; k <= c.n; ++k) {
    if (!c.live(k)) continue;
    const int a = c.atm(k), q = iaq(a);
    if (q <= 0) continue;
    const int q2 = iaq(q);
    auto member = [&](int m) {
      const int b = c.atm(m);
      return c.live(m) && (b == a || b == q || (q2 > 0 && b == q2));
    };
    int best = 0;
    for (int m = 1; m <= c.n; ++m)
      if (member(m) && (best == 0 || c.dev(m) < c.dev(best))) best = m;
    for (int m = 1; m <= c.n; ++m)
      if (m != best && member(m)) c.live(m) = false;
  }
  int kept = 0;
  for (int k = 1; k <= c.n; ++k) {
    if (!c.live(k)) continue;
    ++kept;
    c.atm(kept) = c.atm(k);
    c.dev(kept) = c.dev(k);
    c.live(kept) = true;
  }
  c.n = kept;
}

bool ambig(const asswork& w, int a) { return w.ncua(a) == -1 || w.ncua(a) > 1; }

// The fraction of the buffered distances within lim (delta <= 0), or the mean of
// exp(-max(0, d - lim) / delta), the factor 1 / n in single precision.
// The single-precision factor can carry the result past 1 (10 x 0.1f): it is held at 1.
double strfrac(const asswork& w, int nb, double lim) {
  const double f = static_cast<double>(1.0f / static_cast<float>(nb));
  if (w.delta <= 0.0) {
    int k = 0;
    for (int i = 1; i <= nb; ++i) k += w.dbuf(i) <= lim ? 1 : 0;
    return std::min(1.0, k * f);
  }
  double s = 0.0;
  for (int i = 1; i <= nb; ++i) s += std::exp(-std::max(0.0, w.dbuf(i) - lim) / w.delta);
  return std::min(1.0, f * s);
}

// Appends a possibility to the list of the current peak.
void addpos(asswork& w, int a, int b, double dmin, double dmax, double pstr, double pshf) {
  ++w.npos;
  alo(w.pos, w.npos, 1000);
  w.pos(w.npos) = {a, b, dmin, dmax, pstr, pshf};
}

// The pairs of row r of peak p (list l, nd dimensions), upper limit u, in pass `pass`.
void pairs(asswork& w, int p, int r, int l, int nd, bool diag, double u, int pass,
           double& elf) {
  const candlist& c1 = w.cand1;
  const candlist& c2 = w.cand2;
  const bool usestr = w.viol >= 0.0 && nsstr > 0 && !diag;
  for (int k1 = 1; k1 <= c1.n; ++k1) {
    const int a = c1.atm(k1);
    for (int k2 = 1; k2 <= c2.n; ++k2) {
      const int b = c2.atm(k2);
      if (diag ? a != b : a == b) continue;
      const bool amba = ambig(w, a), ambb = ambig(w, b);
      if (amba && ambb) continue;
      if (r > p) {
        bool seen = false;
        for (int m = 1; m <= w.npos && !seen; ++m) seen = w.pos(m).a == a && w.pos(m).b == b;
        if (seen) continue;
      }
      if (w.shrt && (amba || ambb)) {
        if (std::abs(irlev(iar(a)) - irlev(iar(b))) > w.maxlev) continue;
        if (shortd(w, a, b) < 0.0) continue;
      }
      const int ma = iamol(a), mb = iamol(b);
      if (ma > 0 && mb > 0) {
        if (w.molrep(ma, mb) <= 0) continue;
        if (icolor(p) == 8 && ma != mb) continue;
        if (icolor(p) == 9 && ma == mb) continue;
        if (ma != mb) {
          // Without an equivalent atom in the molecule of a the separation cannot be
          // measured: such a pair passes only an unrestricted range.
          const int bs = iasym(b, ma);
          if (bs <= 0) {
            if (w.irlo > 0 || w.irhi < 10000000) continue;
          } else {
            const int sep = std::abs(irlev(iar(a)) - irlev(iar(bs)));
            if (sep < w.irlo || sep > w.irhi) continue;
          }
        }
      }
      const double pshf =
          w.matchf <= 0.0
              ? 1.0
              : gammq(nd / 2.0, (c1.dev(k1) + c2.dev(k2)) / (2.0 * w.matchf * w.matchf));
      if (pshf < w.prob) continue;
      double pstr = 1.0, dmin = 0.0, dmax = 0.0;
      if (usestr) {
        double mean = 0.0, sd = 0.0;
        distab(a, b, w.dtmp, mean, sd, dmin, dmax);
        int nb = 0;
        for (int k = 1; k <= nsstr; ++k) w.dbuf(++nb) = a == b ? 0.0 : w.dtmp(k);
        if (ma > 0 && mb > 0) {
          const int cls = ipp(ma, mb);
          for (int m1 = 1; m1 <= nmol; ++m1)
            for (int m2 = 1; m2 <= nmol; ++m2) {
              if ((m1 == ma && m2 == mb) || ipp(m1, m2) != cls) continue;
              const int a2 = iasym(a, m1), b2 = iasym(b, m2);
              if (a2 <= 0 || b2 <= 0) continue;
              double mn2 = 0.0, mx2 = 0.0;
              distab(a2, b2, w.dtmp, mean, sd, mn2, mx2);
              for (int k = 1; k <= nsstr; ++k) w.dbuf(++nb) = a2 == b2 ? 0.0 : w.dtmp(k);
              dmin = std::min(dmin, mn2);
              dmax = std::min(dmax, mx2);
            }
        }
        pstr = strfrac(w, nb, u + w.viol);
        if (pass == 1 && elf > 1.0) {
          double frac = 0.0;
          const double fct = static_cast<double>(1.0f / static_cast<float>(nb));
          int k = 0;
          for (int i = 1; i <= nb; ++i) k += w.dbuf(i) <= u ? 1 : 0;
          frac = k * fct;
          if (frac >= 0.8) {
            elf = 1.0;
          } else {
            for (int i = 1; i <= 4; ++i) {
              const double g = 1.0 + (w.ehi - 1.0) * 0.25 * i;
              if (strfrac(w, nb, u * g) > 0.8) {
                elf = std::min(elf, g);
                break;
              }
            }
          }
        }
      }
      if (pshf * pstr >= w.prob) {
        ++w.nprob;
      } else if (!(dmin <= w.dist)) {
        continue;
      }
      addpos(w, a, b, dmin, dmax, pstr, pshf);
    }
  }
}

// Makes room for row k of the new part of the table (behind the nold old rows) and for its
// working values.
void newrow(asswork& w, int k, int spare) {
  alopik(w.nold + k, spare);
  for (Array<int>* v : {&w.rowpk}) alo(*v, k, 1000);
  for (Array<double>* v :
       {&w.rowdmin, &w.rowdmax, &w.rowpstr, &w.rowpshf, &w.rownet, &w.rowprob, &w.uplsav})
    alo(*v, k, 1000);
  alo(w.rowsup, k, 1000);
  alo(w.artsel, k, 1000);
}

// Evaluates the selected peak of first row p and appends its new rows.
void evalpk(asswork& w, int p) {
  const int l = ipkl(p), nd = ndim(l), nrow = inpk(p);
  for (int d = 1; d <= 8; ++d) w.tol(d) = d <= nd ? std::max(tolppm(d), tolpkl(d, l)) : 0.0;
  const double t12 = std::max(w.tol(1), w.tol(2));
  bool diag = std::abs(ppm(1, p) - ppm(2, p)) <= t12 && t12 < 100.0;
  if (nd >= 4) {
    const double t34 = std::max(w.tol(3), w.tol(4));
    diag = diag && std::abs(ppm(3, p) - ppm(4, p)) <= t34 && t34 < 100.0;
  }
  const bool usestr = w.viol >= 0.0 && nsstr > 0;
  double elf = 1.0 + w.ehi;
  for (int pass = 1; pass <= 2; ++pass) {
    w.npos = w.nprob = 0;
    const double u = pupl(p);
    for (int r = p; r < p + nrow; ++r) {
      cands(w, r, l, nd, 1, w.cand1);
      cands(w, r, l, nd, 2, w.cand2);
      pairs(w, p, r, l, nd, diag, u, pass, elf);
    }
    if (pass == 2 || !usestr || w.npos == 0 || diag) break;
    double dmx = -DBL_MAX;
    for (int m = 1; m <= w.npos; ++m)
      if (w.pos(m).pshf * w.pos(m).pstr >= w.prob) dmx = std::max(dmx, w.pos(m).dmax);
    double f = elf <= w.ehi ? elf : 1.0;
    if (w.nprob > 0 && u > dmx) f = std::max(w.elo, (1.0 + dmx / u) / 2.0);
    const double u2 = std::max(uplval(1), std::min(uplval(nuv), f * u));
    if (!(std::abs(u - u2) >= 0.01 * u)) break;
    pupl(p) = u2;
    // A peak without a limit (noupl) has no distance its volume could be scaled from.
    if (w.chgvol && u < noupl) vol(p) *= std::pow(u / u2, 6);
  }
  if (!w.nosafe && !usestr) {
    int nkeep = 0;
    for (int m = 1; m <= w.npos; ++m) {
      const double ds = shortd(w, w.pos(m).a, w.pos(m).b);
      if (ds >= 0.0 && ds <= pupl(p)) w.pos(++nkeep) = w.pos(m);
    }
    if (nkeep > 0) {
      ++w.nsafe;
      w.npos = nkeep;
      w.nprob = 0;
      for (int m = 1; m <= w.npos; ++m)
        if (w.pos(m).pshf * w.pos(m).pstr >= w.prob) ++w.nprob;
    }
  }
  if (w.nprob == 0 && w.npos > 0 && w.artpk(p)) {
    w.nprob = w.npos;
    for (int m = 1; m <= w.npos; ++m) w.pos(m).pstr = 1.0;
  }
  const int q = ++w.npke;
  alo(w.pkfrow, q, 1000);
  alo(w.pkprob, q, 1000);
  alo(w.pkdiag, q, 1000);
  w.pkfrow(q) = w.nnew + 1;
  w.pkprob(q) = w.nprob;
  w.pkdiag(q) = diag;
  auto append = [&](int m) {
    const int k = ++w.nnew;
    newrow(w, k, w.nold + w.nnew);
    const int row = w.nold + k;
    coppik(p, row);
    w.rowpk(k) = q;
    w.uplsav(k) = w.uplold(p);
    w.artsel(k) = w.artpk(p);
    w.rownet(k) = 1.0;
    w.rowsup(k).clear();
    if (m == 0) {
      for (int d = 1; d <= 8; ++d) ipa(d, row) = 0;
      volcon(row) = 1.0;
      w.rowdmin(k) = w.rowdmax(k) = w.rowpstr(k) = w.rowpshf(k) = w.rowprob(k) = 0.0;
      return;
    }
    const posent& e = w.pos(m);
    ipa(1, row) = e.a;
    ipa(2, row) = e.b;
    if (nd >= 3) ipa(3, row) = iah(e.b);
    if (nd >= 4) ipa(4, row) = iah(e.a);
    volcon(row) = e.pshf * e.pstr;
    w.rowdmin(k) = e.dmin;
    w.rowdmax(k) = e.dmax;
    w.rowpstr(k) = e.pstr;
    w.rowpshf(k) = e.pshf;
    w.rowprob(k) = e.pshf * e.pstr;
  };
  if (w.npos == 0) {
    append(0);
    return;
  }
  for (int sweep = 1; sweep <= 2; ++sweep)
    for (int m = 1; m <= w.npos; ++m)
      if ((w.pos(m).pshf * w.pos(m).pstr >= w.prob) == (sweep == 1)) append(m);
}

// Set-up: radius, shift-list check, swaps, selected lists and candidate atoms, tolerances.
// False when the command is to end.
bool setup(asswork& w) {
  w.radius = std::pow(static_cast<double>(20.0f * static_cast<float>(na)) / (4.0 * M_PI / 3.0),
                      static_cast<double>(1.0f / 3.0f));
  chkcsl(0, wrnchk);
  if (haverr()) return false;
  swapup();
  if (haverr()) return false;
  lalo(w.lsel, std::max(npkl, 1), 0);
  w.lsel.fill(false);
  for (int i = 1; i <= npeaks; ++i)
    if (psel(i) && inpk(i) > 0 && ipkl(i) >= 1 && ipkl(i) <= npkl) w.lsel(ipkl(i)) = true;
  lalo(w.atmcan, std::max(na, 1), 0);
  w.atmcan.fill(false);
  int maxdim = 0;
  for (int l = 1; l <= npkl; ++l) {
    if (!w.lsel(l)) continue;
    maxdim = std::max(maxdim, ndim(l));
    for (int a = 1; a <= na; ++a)
      if (aobs(a, l) && iprot(a, l) > 0 && (elemh(a) == ipel(1, l) || elemh(a) == ipel(2, l)))
        w.atmcan(a) = true;
  }
  for (int d = 1; d <= std::min(maxdim, 8); ++d)
    if (tolppm(d) <= 0.0) {
      errmsg("Illegal chemical shift tolerance value.");
      return false;
    }
  return true;
}

// Bytes of one row of the peak table, over the fields of its rows.
double pikrow() {
  double b = 0.0;
  fields::each(pikfields, [&](const auto& f) {
    if constexpr (requires { f.a; f.n1; f.n2; }) {
      using A = std::remove_pointer_t<decltype(f.a)>;
      double n = sizeof(typename fields::arrayof<A>::type);
      if constexpr (fields::arrayof<A>::rank >= 2) n *= f.n1;
      if constexpr (fields::arrayof<A>::rank == 3) n *= f.n2;
      b += n;
    }
  });
  return b;
}

// The table as it was before the command, from its old rows 1..nold at row `from` + 1 on,
// with the upper limits and volumes that the elastic step changed, and so the stamp as it
// was: the rows are the ones it named.
void restore(const asswork& w, int from, const pikmark& found) {
  for (int i = 1; i <= w.nold; ++i) {
    if (from > 0) coppik(from + i, i);
    pupl(i) = w.uplold(i);
    vol(i) = w.volold(i);
  }
  npeaks = w.nold;
  alopik(npeaks, 0);
  pikpoi();
  pikput(found);
}

}  // namespace

// The shortest distance of the pair in the short-distance list, or -1 when it is not there.
double shortd(const asswork& w, int a, int b) {
  const std::int64_t k =
      static_cast<std::int64_t>(std::min(a, b)) * (na + 1) + std::max(a, b);
  const std::int64_t* first = w.shkey.data();
  const std::int64_t* last = first + w.nshkey;
  const std::int64_t* it = std::lower_bound(first, last, k);
  return it != last && *it == k ? w.shdst(static_cast<int>(it - first) + 1) : -1.0;
}

void assnoe(std::string_view, const Array<std::string>& in, int nin) {
  Array<std::string> words = in;
  int n = nin;
  asswork w;
  getpars(w, words, n);
  if (haverr()) return;
  if (!setup(w)) return;
  mkshort(w);
  if (haverr()) return;
  putlin(4, "Short distances: " + intp(w.nshort));
  sortcu(w.ifcu);
  ialo(w.ncua, std::max(na, 1), 0);
  for (int i = 1; i <= na; ++i) {
    w.ncua(i) = w.ifcu(i) - w.ifcu(i - 1);
    if (w.ncua(i) == 0) w.ncua(i) = npkl >= 1 && dshift(i, 1) >= w.unass ? -1 : -2;
  }
  mkmolrep(w);
  // Per-peak work storage, sized once for the call.
  alo(w.idx, std::max(2 * npkl, 1), 0);
  ialo(w.hits, std::max(ncu + na, 1), 0);
  ralo(w.dbuf, std::max(nsstr * w.maxcls, 1), 0);
  ralo(w.dtmp, std::max(nsstr, 1), 0);
  ralo(w.tol, 8, 0);
  for (candlist* c : {&w.cand1, &w.cand2}) {
    ialo(c->atm, std::max(na, 1), 0);
    ralo(c->dev, std::max(na, 1), 0);
    lalo(c->live, std::max(na, 1), 0);
  }
  // The stamp of the rows as the command found them, for a command that gives up below.
  const pikmark found = pikget();
  w.nold = npeaks;
  ralo(w.uplold, std::max(npeaks, 1), 0);
  ralo(w.volold, std::max(npeaks, 1), 0);
  for (int i = 1; i <= npeaks; ++i) w.uplold(i) = pupl(i), w.volold(i) = vol(i);
  w.npke = w.nsafe = w.nnew = 0;
  for (int p = 1; p <= w.nold; ++p) {
    if (inpk(p) <= 0) continue;
    if (psel(p)) {
      evalpk(w, p);
      continue;
    }
    for (int r = p; r < p + inpk(p); ++r) {
      const int k = ++w.nnew;
      newrow(w, k, 10000);
      coppik(r, w.nold + k);
      w.rowpk(k) = 0;
      w.uplsav(k) = w.uplold(r);
      w.artsel(k) = w.artpk(r);
    }
  }
  // The new rows to the front, in their order. Where the network stage may refuse its tables
  // (pathlength above 0), the old rows are kept behind them until it has found room, so that
  // a command that fails there leaves the table as it was; the grown table is admitted first,
  // against the same bound as those tables.
  const int nold = w.nold, nnew = w.nnew;
  const bool keep = w.pathl > 0;
  // The storage of the grown table is allocated beside the present one and may hold half as
  // many rows again as it is given.
  if (keep && !rowroom(1.5 * (2.0 * nold + nnew) * pikrow(), nnew)) {
    restore(w, 0, found);
    return;
  }
  pikmov("assign");
  if (keep) {
    alopik(2 * nold + nnew, 0);
    for (int i = 1; i <= nold; ++i) coppik(i, nold + nnew + i);
  }
  for (int k = 1; k <= nnew; ++k) coppik(nold + k, k);
  if (keep)
    for (int i = 1; i <= nold; ++i) coppik(nold + nnew + i, nnew + i);
  npeaks = nnew;
  alopik(keep ? nnew + nold : nnew, 0);
  pikpoi();
  for (Array<int>* v : {&w.rowpk}) alo(*v, std::max(npeaks, 1), 0);
  for (Array<double>* v :
       {&w.rowdmin, &w.rowdmax, &w.rowpstr, &w.rowpshf, &w.rownet, &w.rowprob, &w.uplsav})
    alo(*v, std::max(npeaks, 1), 0);
  alo(w.rowsup, std::max(npeaks, 1), 0);
  alo(w.artsel, std::max(npeaks, 1), 0);
  asspre(w);
  if (!assnet(w)) {
    // Tables that would not fit into memory, or an edge end that cannot be resolved.
    restore(w, nnew, found);
    return;
  }
  assitr(w);
  assfin(w);
}

}  // namespace korva
