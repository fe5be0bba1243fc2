// The network stage of the assign command: the reports of the possibilities, the fixed
// support peaks, the duplicate classes, the graph of short distances and probable peak
// assignments grouped by atom, and the support paths of every probable row.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/msg.h"
#include "base/printarg.h"
#include "core/korvadata.h"
#include "noeassign/assaux.h"
#include "noeassign/assstage.h"
#include "noeassign/netroom.h"
#include "noeassign/supdata.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

bool ambnet(const asswork& w, int a) { return w.ncua(a) > 1 || w.ncua(a) == -1; }

// The first row of the peak of row r.
int frow(int r) { return inpk(r) < 0 ? r + inpk(r) : r; }

// The near neighbours of the search, grouped by atom: those of atom a are nbptr(a-1)+1 ..
// nbptr(a).
struct nearlist {
  Array<int> nbatm{"nbatm"};
  Array<double> nbdis{"nbdis"};
  Array<int> nbptr{"nbptr"};
};

// ptr(0..na) from the atoms of the sorted ends atm(1..n).
void mkptr(const Array<int>& atm, int n, Array<int>& ptr) {
  ialol(ptr, 0, na, 0);
  ptr.fill(0);
  for (int k = 1; k <= n; ++k) ptr(atm(k)) = k;
  for (int a = 1; a <= na; ++a)
    if (ptr(a) == 0) ptr(a) = ptr(a - 1);
}

void nearby(const asswork& w, nearlist& g) {
  int m = 0;
  for (int i = 1; i <= w.nshort; ++i) m += w.dshort(i) <= 3.5 ? 1 : 0;
  Array<int> atm{"nbend"}, idx{"nbidx"};
  ialo(atm, std::max(2 * m, 1), 0);
  ialo(idx, std::max(2 * m, 1), 0);
  int k = 0;
  for (int i = 1; i <= w.nshort; ++i) {
    if (w.dshort(i) > 3.5) continue;
    for (int s = 1; s <= 2; ++s) {
      ++k;
      atm(k) = w.ishort(s, i);
      idx(k) = i;
    }
  }
  isort(atm.data(), idx.data(), k, true);
  mkptr(atm, k, g.nbptr);
  ialo(g.nbatm, std::max(k, 1), 0);
  ralo(g.nbdis, std::max(k, 1), 0);
  for (int e = 1; e <= k; ++e) {
    const int i = idx(e);
    g.nbatm(e) = w.ishort(1, i) == atm(e) ? w.ishort(2, i) : w.ishort(1, i);
    g.nbdis(e) = w.dshort(i);
  }
  putlin(4, "Nearby atoms: " + intp(m));
}

// Bytes of the near-neighbour list, of the edge lists with the temporaries of their sorting,
// and of the per-row arrays of the search: at most as much as they take at once.
double graphbytes(const asswork& w) {
  int m = 0;
  for (int i = 1; i <= w.nshort; ++i) m += w.dshort(i) <= 3.5 ? 1 : 0;
  const double ends = 2.0 * (static_cast<double>(w.maxcls) * npeaks + w.nshort) + 1.0;
  const double near = 2.0 * m * (4 + 4 + 4 + 8);  // ends and indices; nbatm, nbdis
  // atm, lab and the other atom of each end; edatm, edlab, edlen, edpn; the sort keys of
  // the ends of one atom (at most all of them).
  const double edge = ends * (3 * 4 + 2 * 4 + 2 * 8 + 3 * 4);
  const double ptr = 2.0 * 4.0 * (na + 1);  // nbptr, edptr
  const double rows = static_cast<double>(std::max(npeaks, 1)) * (3 * 8 + 2 * 4 + 1);
  return near + edge + ptr + rows;
}

// The edges; false when an end of a peak row cannot be resolved among the symmetry copies.
bool edges(asswork& w) {
  netpaths& g = w.net;
  const int cap = std::max(2 * (w.maxcls * npeaks + w.nshort), 1);
  Array<int> atm{"edend"}, lab{"edlab"};
  ialo(atm, cap, 0);
  ialo(lab, cap, 0);
  int e = 0;
  auto add = [&](int a, int l) {
    ++e;
    ialo(atm, e, cap);
    ialo(lab, e, cap);
    atm(e) = a;
    lab(e) = l;
  };
  for (int s = 1; s <= 2; ++s) {
    for (int i = 1; i <= w.nshort; ++i) add(w.ishort(s, i), -i);
    for (int q = 1; q <= w.npket; ++q) {
      if (w.pkdiag(q)) continue;
      for (int t = w.pkfrow(q); t < w.pkfrow(q) + w.pkprob(q); ++t) {
        if (!(w.rowprob(t) > 0.05)) continue;
        const int a = ipa(1, t), b = ipa(2, t);
        if (!ambnet(w, a) && !ambnet(w, b) &&
            std::abs(irlev(iar(a)) - irlev(iar(b))) <= w.maxlev) {
          const double ds = shortd(w, a, b);
          if (ds >= 0.0 && ds < pupl(t)) continue;
        }
        add(ipa(s, t), t);
        const int ma = iamol(a), mb = iamol(b);
        if (ma <= 0 || mb <= 0) continue;
        for (int m1 = 1; m1 <= nmol; ++m1)
          for (int m2 = 1; m2 <= nmol; ++m2) {
            if ((m1 == ma && m2 == mb) || ipp(m1, m2) != ipp(ma, mb)) continue;
            const int a2 = iasym(a, m1), b2 = iasym(b, m2);
            // A copy without both equivalent atoms is left out on both sides.
            if (a2 <= 0 || b2 <= 0) continue;
            add(s == 1 ? a2 : b2, t);
          }
      }
    }
  }
  putlin(4, "Edges: " + intp(e));
  isort(atm.data(), lab.data(), e, true);
  mkptr(atm, e, g.edptr);
  // The atom at the other end of every end.
  Array<int> oth{"edoth"};
  ialo(oth, std::max(e, 1), 0);
  for (int a = 1; a <= na; ++a)
    for (int k = g.edptr(a - 1) + 1; k <= g.edptr(a); ++k) {
      const int l = lab(k);
      if (l < 0) {
        const int i = -l;
        oth(k) = w.ishort(1, i) == a ? w.ishort(2, i) : w.ishort(1, i);
        continue;
      }
      const int a1 = ipa(1, l), b1 = ipa(2, l);
      int o = 0;
      if (a1 == a) {
        o = b1;
      } else if (b1 == a) {
        o = a1;
      } else if (iamol(a1) > 0 && iamol(b1) > 0) {
        const int ma = iamol(a1), mb = iamol(b1), c = ipp(ma, mb);
        for (int m1 = 1; m1 <= nmol && o == 0; ++m1)
          for (int m2 = 1; m2 <= nmol && o == 0; ++m2) {
            if ((m1 == ma && m2 == mb) || ipp(m1, m2) != c) continue;
            if (iasym(a1, m1) == a) {
              o = iasym(b1, m2);
            } else if (iasym(b1, m2) == a) {
              o = iasym(a1, m1);
            }
          }
      }
      if (o <= 0) {
        errmsg("Path search messed up.");
        return false;
      }
      oth(k) = o;
    }
  // The ends of each atom ordered by their other atom, then by label.
  ialo(g.edatm, std::max(e, 1), 0);
  ialo(g.edlab, std::max(e, 1), 0);
  ralo(g.edlen, std::max(e, 1), 0);
  ralo(g.edpn, std::max(e, 1), 0);
  Array<int> key{"edkey"}, ord{"edord"};
  for (int a = 1; a <= na; ++a) {
    const int k0 = g.edptr(a - 1), n = g.edptr(a) - k0;
    if (n == 0) continue;
    ialo(key, 2 * n, n);
    ialo(ord, n, n);
    for (int m = 1; m <= n; ++m) key(2 * m - 1) = oth(k0 + m), key(2 * m) = lab(k0 + m);
    isort2(key.data(), ord.data(), n, false);
    for (int m = 1; m <= n; ++m) {
      const int k = k0 + m, l = key(2 * m);
      g.edatm(k) = key(2 * m - 1);
      g.edlab(k) = l;
      g.edlen(k) = l < 0 ? w.dshort(-l) : pupl(l);
    }
  }
  return true;
}

// The ends of atom a whose other atom is c: k0 .. k1 - 1.
void endsto(const netpaths& g, int a, int c, int& k0, int& k1) {
  const int* base = g.edatm.data() - 1;  // base[k] is edatm(k)
  const auto [lo, hi] = std::equal_range(base + g.edptr(a - 1) + 1, base + g.edptr(a) + 1, c);
  k0 = static_cast<int>(lo - base);
  k1 = static_cast<int>(hi - base);
}

// The atoms c that the ends of both a and b reach, other than b, in ascending order: visit(c,
// i0, i1, j0, j1) with a's ends to c i0 .. i1 - 1 and b's j0 .. j1 - 1. The search and the
// iterations take the two-edge paths of a row in this order.
template <class F>
void common(const netpaths& g, int a, int b, F visit) {
  int i = g.edptr(a - 1) + 1, j = g.edptr(b - 1) + 1;
  const int ie = g.edptr(a) + 1, je = g.edptr(b) + 1;
  while (i < ie && j < je) {
    const int ca = g.edatm(i), cb = g.edatm(j);
    if (ca < cb) {
      while (i < ie && g.edatm(i) == ca) ++i;
    } else if (cb < ca) {
      while (j < je && g.edatm(j) == cb) ++j;
    } else {
      const int i0 = i, j0 = j;
      while (i < ie && g.edatm(i) == ca) ++i;
      while (j < je && g.edatm(j) == ca) ++j;
      if (ca != b) visit(ca, i0, i, j0, j);
    }
  }
}

// Reads the bits of the two-edge paths from bit k on.
class bitrd {
 public:
  bitrd(const Chunks<std::uint64_t>& c, std::int64_t k)
      : c_(c), k_(k >> 6), nw_(static_cast<int>(k & 63)) {}
  bool next() {
    if (!have_) {
      word_ = c_[k_] >> nw_;
      have_ = true;
    }
    const bool b = (word_ & 1) != 0;
    word_ >>= 1;
    if (++nw_ == 64) {
      nw_ = 0;
      ++k_;
      have_ = false;
    }
    return b;
  }

 private:
  const Chunks<std::uint64_t>& c_;
  std::int64_t k_;
  int nw_;
  std::uint64_t word_ = 0;
  bool have_ = false;
};

// A listed path of the row being searched: label, weight and group.
struct lpath {
  int l = 0;
  double wt = 0.0;
  int grp = 0;
};

// The support paths of every probable row. False, with the error set, when their tables
// would not fit into memory.
bool search(asswork& w, const nearlist& nb, netroom& rm) {
  netpaths& g = w.net;
  agrtab tab;
  pagree(tab, 0, 0, 0, 0, 0, 0.0);
  for (Array<std::int64_t>* v : {&g.xbeg, &g.bbeg, &g.wbeg}) {
    alo(*v, std::max(npeaks, 1), 0);
    v->fill(0);
  }
  for (Array<int>* v : {&g.nnear, &g.ndir}) {
    ialo(*v, std::max(npeaks, 1), 0);
    v->fill(0);
  }
  lalo(g.walk, std::max(npeaks, 1), 0);
  g.walk.fill(false);
  pathout out{g, rm};
  Array<lpath> dl{"dirpath"}, nl{"nearpath"};
  Array<int> ngrp{"neargrp"}, nord{"nearord"};
  const bool align = w.alignf > 0.0;
  auto agr = [&](int p, int q, int dp, int dq, int atom) {
    return pagree(tab, p, q, dp, dq, atom, w.alignf);
  };
  auto cls = [&](int l) { return w.idup(w.rowpk(frow(l))); };
  for (int q = 1; q <= w.npke && out.ok; ++q) {
    if (w.pkdiag(q)) continue;
    const int r0 = w.pkfrow(q);
    const double u = pupl(r0);
    const int dcl = w.idup(q);
    for (int t = r0; t < r0 + w.pkprob(q) && out.ok; ++t) {
      const int a = ipa(1, t), b = ipa(2, t);
      const bool fa = ambnet(w, a), fb = ambnet(w, b);
      // Direct support, in label order; a short distance of weight above 0.99 anchors the
      // row, whose search ends there.
      bool anchored = false;
      int nd = 0;
      int kd0 = 0, kd1 = 0;
      endsto(g, a, b, kd0, kd1);
      for (int k = kd0; k < kd1 && !anchored && out.ok; ++k) {
        const int l = g.edlab(k);
        int f = 0;
        if (l < 0) {
          if (fa || fb) continue;
        } else {
          if (w.noiden && ipa(1, l) == a) continue;
          f = frow(l);
          if (w.idup(w.rowpk(f)) == dcl) continue;
        }
        double wt = pathw(g.edlen(k), u);
        if (l > 0 && align) {
          wt *= ipa(1, l) == a ? agr(f, r0, 1, 1, a) * agr(f, r0, 2, 2, b)
                               : agr(f, r0, 2, 1, a) * agr(f, r0, 1, 2, b);
        }
        if (fa || fb) wt = 1.0 - (1.0 - wt) * (1.0 - wt);
        const double v = l > 0 ? wt * w.rowprob(l) : wt;
        if (v > 0.05 && out.fits(dl, nd + 1)) dl(++nd) = lpath{l, wt, 0};
        if (l < 0 && wt > 0.99) anchored = true;
      }
      // Two-edge paths a-c-b: a bit for every pair of ends, a weight for every kept pair.
      if (!anchored && w.pathl >= 2 && out.ok) {
        g.walk(t) = true;
        g.bbeg(t) = g.nbit;
        g.wbeg(t) = g.pwt.size();
        common(g, a, b, [&](int c, int i0, int i1, int j0, int j1) {
          for (int k1 = i0; k1 < i1; ++k1) {
            const int l1 = g.edlab(k1);
            int f1 = 0, g1 = -1;
            bool skip = false;
            if (l1 < 0) {
              skip = fa;
            } else {
              f1 = frow(l1);
              g1 = cls(l1);
              skip = g1 == dcl;
            }
            for (int k2 = j0; k2 < j1; ++k2) {
              const int l2 = g.edlab(k2);
              int f2 = 0;
              bool keep = !skip && !(l1 < 0 && l2 < 0);
              if (keep) {
                if (l2 < 0) {
                  keep = !fb;
                } else {
                  f2 = frow(l2);
                  const int g2 = cls(l2);
                  keep = g2 != dcl && g2 != g1;
                }
              }
              if (keep) {
                double p = prob2(g.edlen(k1), g.edlen(k2), u);
                if (align) {
                  int m1 = 0, m2 = 0;
                  if (l1 > 0) {
                    if (ipa(1, l1) == a) {
                      p *= agr(f1, r0, 1, 1, a);
                      m1 = 2;
                    } else {
                      p *= agr(f1, r0, 2, 1, a);
                      m1 = 1;
                    }
                  }
                  if (l2 > 0) {
                    if (ipa(2, l2) == b) {
                      p *= agr(f2, r0, 2, 2, b);
                      m2 = 1;
                    } else {
                      p *= agr(f2, r0, 1, 2, b);
                      m2 = 2;
                    }
                  }
                  if (l1 > 0 && l2 > 0) p *= agr(f1, f2, m1, m2, c);
                }
                if (fa || fb) p = 1.0 - (1.0 - p) * (1.0 - p);
                double v = p;
                if (l1 > 0) v *= w.rowprob(l1);
                if (l2 > 0) v *= w.rowprob(l2);
                keep = v > 0.05;
                if (keep) out.weight(p);
              }
              out.bit(keep);
            }
          }
        });
      }
      // Near-neighbour paths, by ascending group -f.
      int nn = 0;
      if (!anchored && w.pathl >= 3 && !fa && !fb && out.ok) {
        for (int i = nb.nbptr(a - 1) + 1; i <= nb.nbptr(a) && out.ok; ++i)
          for (int j = nb.nbptr(b - 1) + 1; j <= nb.nbptr(b) && out.ok; ++j) {
            int k0 = 0, k1 = 0;
            endsto(g, nb.nbatm(i), nb.nbatm(j), k0, k1);
            for (int k = k0; k < k1 && out.ok; ++k) {
              const int l = g.edlab(k);
              if (l <= 0) continue;
              const int f = frow(l);
              if (w.idup(w.rowpk(f)) == dcl) continue;
              const double p = prob2(nb.nbdis(i) + nb.nbdis(j), g.edlen(k), u);
              if (p * w.rowprob(l) > 0.05 && out.fits(nl, nn + 1)) nl(++nn) = lpath{l, p, -f};
            }
          }
        if (nn > 1 && out.fits(ngrp, nn) && out.fits(nord, nn)) {
          for (int m = 1; m <= nn; ++m) ngrp(m) = nl(m).grp;
          isort(ngrp.data(), nord.data(), nn, false);
        }
      }
      if (!out.ok) break;
      g.xbeg(t) = g.xlab.size();
      for (int m = 1; m <= nn; ++m) {
        const lpath& p = nl(nn > 1 ? nord(m) : m);
        out.list(p.l, p.wt);
      }
      for (int m = 1; m <= nd; ++m) out.list(dl(m).l, dl(m).wt);
      g.nnear(t) = nn;
      g.ndir(t) = nd;
    }
  }
  out.flush();
  if (!out.ok) return false;
  // The count was checked against the numbers an int holds with every block.
  const int npath = static_cast<int>(g.pwt.size() + g.xlab.size());
  w.paths = true;
  putlin(4, "Paths: " + intp(npath));
  return true;
}

// The normalised weight of the row of edge label l, 1 for a short distance.
double edgew(const asswork& w, int l) { return l > 0 ? w.pnorm(l) : 1.0; }

// What the support record shows of an edge: the peak number of a row, minus the nearest
// integer to 100 times a short distance, 0 for none.
int edgeid(const asswork& w, int l) {
  if (l > 0) return npk(l);
  if (l < 0) return -static_cast<int>(std::lround(100.0 * w.dshort(-l)));
  return 0;
}

}  // namespace

void asspre(asswork& w) {
  int nun = 0, nps = 0;
  for (int q = 1; q <= w.npke; ++q) {
    if (w.pkprob(q) <= 0) ++nun;
    nps += w.pkprob(q);
  }
  putlin(4, "Unassigned peaks: " + intp(nun));
  putlin(4, "Assignment possibilities: " + intp(nps));
  putlin(4, "Safe short-range peaks: " + intp(w.nsafe));
  w.npket = w.npke;
  for (int p = 1; p <= npeaks; ++p) {
    if (inpk(p) <= 0 || psel(p)) continue;
    bool full = true;
    for (int r = p; r < p + inpk(p) && full; ++r)
      full = ipa(1, r) > 0 && ipa(2, r) > 0 && ipa(1, r) != ipa(2, r);
    if (!full) continue;
    const int q = ++w.npket;
    ialo(w.pkfrow, q, q);
    ialo(w.pkprob, q, q);
    lalo(w.pkdiag, q, q);
    w.pkfrow(q) = p;
    w.pkprob(q) = inpk(p);
    w.pkdiag(q) = false;
    w.rowpk(p) = q;
    for (int r = p; r < p + inpk(p); ++r) w.rowprob(r) = 1.0;
  }
  const int n = std::max(w.npket, 1);
  ialo(w.pkfrow, n, 0);
  ialo(w.pkprob, n, 0);
  lalo(w.pkdiag, n, 0);
}

bool assnet(asswork& w) {
  agrtab tab;
  ialo(w.idup, std::max(w.npket, 1), 0);
  dupass(w.pkfrow, w.npket, w.idup, tab, w.alignf);
  if (w.pathl <= 0) return true;
  netroom rm{netreserve(npeaks)};
  if (!rm.admit(graphbytes(w))) return false;
  nearlist nb;
  nearby(w, nb);
  if (!edges(w)) return false;
  if (search(w, nb, rm)) return true;
  w.net = netpaths{};
  return false;
}

void netpn(asswork& w) {
  netpaths& g = w.net;
  for (int k = 1; k <= g.edlab.size(); ++k) g.edpn(k) = edgew(w, g.edlab(k));
}

double netsup(const asswork& w, int r, double b, bool report) {
  const netpaths& g = w.net;
  // The listed paths: near-neighbour groups (one per peak of the supporting row), then the
  // direct group.
  std::int64_t k = g.xbeg(r);
  const std::int64_t kn = k + g.nnear(r), kd = kn + g.ndir(r);
  while (k < kd) {
    const std::int64_t ke = k < kn ? kn : kd;
    const int grp = k < kn ? frow(g.xlab[k]) : 0;
    double best = -1.0;
    int bl = 0;
    for (; k < ke && (grp == 0 || frow(g.xlab[k]) == grp); ++k) {
      const int l = g.xlab[k];
      const double s = g.xwt[k] * edgew(w, l);
      if (s > best) best = s, bl = l;
    }
    b *= 1.0 - best;
    if (report) {
      if (grp == 0) {
        supinf(edgeid(w, bl), 0, best);
      } else {
        supinf(0, edgeid(w, bl), best);
      }
    }
  }
  if (!g.walk(r)) return b;
  // The two-edge groups, one per atom c, walked as the search took them.
  bitrd bits(g.pbit, g.bbeg(r));
  chunkrd<double> wts(g.pwt, g.wbeg(r));
  common(g, ipa(1, r), ipa(2, r), [&](int, int i0, int i1, int j0, int j1) {
    double best = -1.0;
    int b1 = 0, b2 = 0;
    for (int k1 = i0; k1 < i1; ++k1) {
      const double p1 = g.edpn(k1);
      for (int k2 = j0; k2 < j1; ++k2) {
        if (!bits.next()) continue;
        const double s = wts.next() * p1 * g.edpn(k2);
        if (s > best) best = s, b1 = k1, b2 = k2;
      }
    }
    if (best < 0.0) return;  // no kept pair: supports are never negative
    b *= 1.0 - best;
    if (report) supinf(edgeid(w, g.edlab(b1)), edgeid(w, g.edlab(b2)), best);
  });
  return b;
}

}  // namespace korva
