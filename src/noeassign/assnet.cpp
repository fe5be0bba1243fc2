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
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

bool ambnet(const asswork& w, int a) { return w.ncua(a) > 1 || w.ncua(a) == -1; }

// The first row of the peak of row r.
int frow(int r) { return inpk(r) < 0 ? r + inpk(r) : r; }

// The graph, grouped by atom: the ends of atom a are ptr(a-1)+1 .. ptr(a).
struct graph {
  Array<int> nbatm{"nbatm"};
  Array<double> nbdis{"nbdis"};
  Array<int> nbptr{"nbptr"};
  Array<int> edatm{"edatm"}, edlab{"edlab"};
  Array<double> edlen{"edlen"};
  Array<int> edptr{"edptr"};
};

// ptr(0..na) from the atoms of the sorted ends atm(1..n).
void mkptr(const Array<int>& atm, int n, Array<int>& ptr) {
  ialol(ptr, 0, na, 0);
  ptr.fill(0);
  for (int k = 1; k <= n; ++k) ptr(atm(k)) = k;
  for (int a = 1; a <= na; ++a)
    if (ptr(a) == 0) ptr(a) = ptr(a - 1);
}

void nearby(const asswork& w, graph& g) {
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

// The edges; false when an end of a peak row cannot be resolved among the symmetry copies.
bool edges(const asswork& w, graph& g) {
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
  for (int a = 1; a <= na; ++a) {
    const int n = g.edptr(a) - g.edptr(a - 1);
    if (n > 1) {
      Array<int> ord{"edord"};
      ialo(ord, n, 0);
      isort(lab.data() + g.edptr(a - 1), ord.data(), n, false);
    }
  }
  ialo(g.edatm, std::max(e, 1), 0);
  ralo(g.edlen, std::max(e, 1), 0);
  g.edlab = lab;
  for (int a = 1; a <= na; ++a)
    for (int k = g.edptr(a - 1) + 1; k <= g.edptr(a); ++k) {
      const int l = lab(k);
      if (l < 0) {
        const int i = -l;
        g.edatm(k) = w.ishort(1, i) == a ? w.ishort(2, i) : w.ishort(1, i);
        g.edlen(k) = w.dshort(i);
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
      g.edatm(k) = o;
      g.edlen(k) = pupl(l);
    }
  return true;
}

void addpath(asswork& w, int l1, int l2, double wt, int grp) {
  const int k = ++w.npath;
  const int spare = k + 100000;
  if (w.ipath.extent(2) < k) ialo2(w.ipath, 2, k, 0, spare);
  if (w.wpath.size() < k) ralo(w.wpath, k, spare);
  if (w.gpath.size() < k + 2) ialol(w.gpath, 0, k + 1, spare);
  w.ipath(1, k) = l1;
  w.ipath(2, k) = l2;
  w.wpath(k) = wt;
  w.gpath(k) = grp;
}

void search(asswork& w, const graph& g) {
  agrtab tab;
  pagree(tab, 0, 0, 0, 0, 0, 0.0);
  w.npath = 0;
  ialol(w.ppath, 0, npeaks, 0);
  w.ppath.fill(0);
  ialol(w.gpath, 0, 1, 0);
  w.gpath(0) = -1;
  ialo2(w.ipath, 2, 1, 0, 0);
  ralo(w.wpath, 1, 0);
  const bool align = w.alignf > 0.0;
  auto agr = [&](int p, int q, int dp, int dq, int atom) {
    return pagree(tab, p, q, dp, dq, atom, w.alignf);
  };
  auto cls = [&](int l) { return w.idup(w.rowpk(frow(l))); };
  for (int q = 1; q <= w.npke; ++q) {
    if (w.pkdiag(q)) continue;
    const int r0 = w.pkfrow(q);
    const double u = pupl(r0);
    const int dcl = w.idup(q);
    for (int t = r0; t < r0 + w.pkprob(q); ++t) {
      const int a = ipa(1, t), b = ipa(2, t);
      const bool fa = ambnet(w, a), fb = ambnet(w, b);
      const int n0 = w.npath;
      bool anchored = false;
      for (int k = g.edptr(a - 1) + 1; k <= g.edptr(a) && !anchored; ++k) {
        if (g.edatm(k) != b) continue;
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
        if (v > 0.05) addpath(w, l, 0, wt, 0);
        if (l < 0 && wt > 0.99) anchored = true;
      }
      if (!anchored && w.pathl >= 2) {
        for (int k1 = g.edptr(a - 1) + 1; k1 <= g.edptr(a); ++k1) {
          const int c = g.edatm(k1), l1 = g.edlab(k1);
          if (c == b) continue;
          int f1 = 0, g1 = -1;
          if (l1 < 0) {
            if (fa) continue;
          } else {
            f1 = frow(l1);
            g1 = cls(l1);
            if (g1 == dcl) continue;
          }
          for (int k2 = g.edptr(b - 1) + 1; k2 <= g.edptr(b); ++k2) {
            if (g.edatm(k2) != c) continue;
            const int l2 = g.edlab(k2);
            if (l1 < 0 && l2 < 0) continue;
            int f2 = 0;
            if (l2 < 0) {
              if (fb) continue;
            } else {
              f2 = frow(l2);
              const int g2 = cls(l2);
              if (g2 == dcl || g2 == g1) continue;
            }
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
            if (v > 0.05) addpath(w, l1, l2, p, c);
          }
        }
      }
      if (!anchored && w.pathl >= 3 && !fa && !fb) {
        for (int i = g.nbptr(a - 1) + 1; i <= g.nbptr(a); ++i)
          for (int j = g.nbptr(b - 1) + 1; j <= g.nbptr(b); ++j) {
            const int a2 = g.nbatm(i), b2 = g.nbatm(j);
            for (int k = g.edptr(a2 - 1) + 1; k <= g.edptr(a2); ++k) {
              const int l = g.edlab(k);
              if (g.edatm(k) != b2 || l <= 0) continue;
              const int f = frow(l);
              if (w.idup(w.rowpk(f)) == dcl) continue;
              const double p = prob2(g.nbdis(i) + g.nbdis(j), g.edlen(k), u);
              if (p * w.rowprob(l) > 0.05) addpath(w, 0, l, p, -f);
            }
          }
      }
      w.ppath(t) = w.npath;
      const int n = w.npath - n0;
      if (n > 1) {
        Array<int> ord{"pathord"};
        ialo(ord, n, 0);
        isort(w.gpath.data() + 1 + n0, ord.data(), n, false);
        Array2<int> ip{"pathip"};
        Array<double> wp{"pathwp"};
        ialo2(ip, 2, n, 0, 0);
        ralo(wp, n, 0);
        for (int m = 1; m <= n; ++m) {
          ip(1, m) = w.ipath(1, n0 + ord(m));
          ip(2, m) = w.ipath(2, n0 + ord(m));
          wp(m) = w.wpath(n0 + ord(m));
        }
        for (int m = 1; m <= n; ++m) {
          w.ipath(1, n0 + m) = ip(1, m);
          w.ipath(2, n0 + m) = ip(2, m);
          w.wpath(n0 + m) = wp(m);
        }
      }
    }
  }
  for (int r = 1; r <= npeaks; ++r)
    if (w.ppath(r) == 0) w.ppath(r) = w.ppath(r - 1);
  ialo2(w.ipath, 2, std::max(w.npath, 1), 0, 0);
  ralo(w.wpath, std::max(w.npath, 1), 0);
  ialol(w.gpath, 0, w.npath + 1, 0);
  w.gpath(w.npath + 1) = -1;
  w.paths = true;
  putlin(4, "Paths: " + intp(w.npath));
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
  graph g;
  nearby(w, g);
  if (!edges(w, g)) return false;
  search(w, g);
  return true;
}

}  // namespace korva
