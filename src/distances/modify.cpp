// The modify and multiple actions of the distances command.
#include "distances/modify.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/dcogroup.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "distances/dcostat.h"
#include "molecule/drange.h"
#include "molecule/geom.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

enum diagno : int { none = 0, dupl, fixed, norestr, replaced };
const char* const diagtx[] = {"", "duplicate restraint", "fixed distance", "no restriction"};

constexpr double sixth = static_cast<double>(-1.0f / 6.0f);

// Upper limits (bound 0 or above) have the kind 0, lower limits 1.
int kindof(int i) { return dco(i) < 0.0 ? 1 : 0; }

int partner(int a) { return a >= 1 && a <= na && iap(a) > 0 ? iap(a) : 0; }

std::string ljust(std::string s, std::size_t w) {
  if (s.size() < w) s.append(w - s.size(), ' ');
  return s.substr(0, std::max(w, s.size()));
}

std::string rjust(const std::string& s, std::size_t w) {
  return s.size() < w ? std::string(w - s.size(), ' ') + s : s;
}

// The order of restraints ind(1..n) by the keys (smaller atom, larger atom, kind) of the
// three-column records key; the keys of restraint ind(m) are in record m.
void keysrt(Array<int>& key, Array<int>& ind, int n) {
  Array<int> ord{"ord"};
  ialo(ord, std::max(n, 1), 0);
  isortm(key.data(), ord.data(), 3, n, false);
  Array<int> cp = ind;
  for (int m = 1; m <= n; ++m) ind(m) = cp(ord(m));
}

// Restraints ind(1..n) sorted by (smaller atom, larger atom, kind); key ends sorted alike.
void pairsrt(Array<int>& ind, Array<int>& key, int n) {
  ialo(key, 3 * std::max(n, 1), 0);
  for (int m = 1; m <= n; ++m) {
    const int i = ind(m);
    key(3 * m - 2) = std::min(idcoa(1, i), idcoa(2, i));
    key(3 * m - 1) = std::max(idcoa(1, i), idcoa(2, i));
    key(3 * m) = kindof(i);
  }
  keysrt(key, ind, n);
}

bool samekey(const Array<int>& key, int m1, int m2) {
  for (int l = 0; l < 3; ++l)
    if (key(3 * m1 - 2 + l) != key(3 * m2 - 2 + l)) return false;
  return true;
}

// The bound rounded to the 4 decimals of its written form.
double round4(double x) {
  double v = x;
  return readnum(fmtf(x, 11, 4), v) ? v : x;
}

// Name of an atom for the group report: with a partner the pair as HB2/3.
std::string atomtx(int a) {
  std::string s(rtrim(anam(a)));
  const int p = partner(a);
  if (p > 0) {
    const std::string pn(rtrim(anam(p)));
    if (!pn.empty()) s += "/" + pn.substr(pn.size() - 1);
  }
  return ljust(s, 7);
}

// The work of moddco over the restraints 1..n, growing as restraints are appended.
struct modwork {
  Array<int> diag{"diag"};
  Array<double> limit{"limit"};
  int n = 0;

  void grow() {
    ialo(diag, n, 1000);
    ralo(limit, n, 1000);
  }
  // Appends a restraint between x and y with bound bnd, weight w and peak pk.
  void append(int x, int y, double bnd, double w, int pk) {
    alodco(ndco + 1, 1000);
    inidco(++ndco);
    idcoa(1, ndco) = x;
    idcoa(2, ndco) = y;
    dco(ndco) = bnd;
    weidco(ndco) = w;
    idcpk(ndco) = pk;
    n = ndco;
    grow();
    diag(n) = none;
    limit(n) = bnd;
  }
};

}  // namespace

double stereq(double* v, int nv, double ha, double hb, int expand) {
  const double da = 2.0 * ha, db = 2.0 * hb;
  for (bool moved = true; moved;) {
    double old[4];
    std::copy(v, v + nv, old);
    if (nv == 2) {
      v[0] = std::min(v[0], da + v[1]);
      v[1] = std::min(v[1], da + v[0]);
    } else {
      v[0] = std::min({v[0], db + v[1], da + v[2], da + db + v[3]});
      v[1] = std::min({v[1], db + v[0], da + v[3], da + db + v[2]});
      v[2] = std::min({v[2], da + v[0], db + v[3], da + db + v[1]});
      v[3] = std::min({v[3], da + v[1], db + v[2], da + db + v[0]});
    }
    moved = false;
    for (int p = 0; p < nv; ++p) moved = moved || std::abs(v[p] - old[p]) > 0.001;
  }
  double q = 0.0;
  if (expand == 0) {
    double s2 = 0.0;
    for (int p = 0; p < nv; ++p) s2 += v[p] * v[p];
    q = s2 / nv - ha * ha - hb * hb;
    if (q >= 0.0) q = std::sqrt(q);
  } else {
    double s6 = 0.0;
    for (int p = 0; p < nv; ++p) s6 += std::pow(v[p], -6.0);
    q = std::pow(s6, sixth);
  }
  return q;
}

namespace {

// The restraints the phases of moddco work on: the diagnosis and the limit of every
// restraint 1..w.n; ind and key hold the order and the sort keys of each phase; bin the
// bounds 1..n0 before the modifications.
struct modstate {
  modwork w;
  Array<int> ind{"ind"}, key{"key"};
  Array<double> bin{"bin"};
  int n0 = 0;
};

// Duplicates: the strongest of each run takes the run's first slot; the others, with their
// own bounds, are listed as duplicates.
void dupls(modstate& m) {
  Array<int>& ind = m.ind;
  ialo(ind, m.n0, 0);
  for (int i = 1; i <= m.n0; ++i) ind(i) = i;
  pairsrt(ind, m.key, m.n0);
  for (int k = 1, f = 1; k <= m.n0; ++k) {
    if (k == 1 || !samekey(m.key, k, f)) {
      f = k;
      continue;
    }
    const int s = ind(f), i = ind(k);
    if (dco(i) < dco(s) || (dco(i) == dco(s) && weidco(i) > weidco(s))) {
      // Exchanged rather than copied, so that the listed duplicate is the weaker one.
      alodco(ndco + 1, 0);
      copdco(s, ndco + 1);
      copdco(i, s);
      copdco(ndco + 1, i);
      alodco(ndco, 0);
    }
    m.w.diag(i) = dupl;
  }
}

// Restraints between atoms at a fixed distance, and those that restrict nothing in the
// range the molecule allows; those tighter than the range are reported. The limit of each
// restraint becomes the far end of its range.
void ranges(modstate& m) {
  modwork& w = m.w;
  for (int i = 1; i <= m.n0; ++i)
    if (w.diag(i) == none && !vardis(idcoa(1, i), idcoa(2, i))) w.diag(i) = fixed;

  bool toohdr = false;
  for (int i = 1; i <= m.n0; ++i) {
    if (w.diag(i) != none) continue;
    const int a = idcoa(1, i), b = idcoa(2, i);
    double dmin = 0.0, dmax = 0.0;
    if (iexpnd == 0) {
      drange(a, b, dmin, dmax);
      const int pa = partner(a), pb = partner(b);
      auto widen = [&](int x, int y) {
        double lo, hi;
        drange(x, y, lo, hi);
        dmin = std::min(dmin, lo);
        dmax = std::max(dmax, hi);
      };
      if (pa > 0) widen(pa, b);
      if (pb > 0) widen(a, pb);
      if (pa > 0 && pb > 0) widen(pa, pb);
    } else {
      prange(a, b, dmin, dmax);
    }
    const bool upper = dco(i) >= 0.0;
    const double lo = upper ? dmin : -dmax, hi = upper ? dmax : -dmin;
    w.limit(i) = hi;
    if (dco(i) >= hi) {
      w.diag(i) = norestr;
    } else if (dco(i) < lo) {
      if (!toohdr) {
        putlin(3, "@/Too restrictive distance restraints:");
        putlin(3, rjust("limit   dmin   dmax", 61));
        toohdr = true;
      }
      if (inflev() >= 3)
        putlin(3, std::string(upper ? "Upper" : "Lower") + " " + adescr(a) + "  -  " + adescr(b) +
                      " " + fmtf(std::abs(dco(i)), 7, 2) + fmtf(dmin, 7, 2) + fmtf(dmax, 7, 2));
    }
  }
}

// Diastereotopic groups: the restraints left that join the same pairs (or pair and atom),
// by kind, as runs of ind(1..ng) with equal keys.
int stgroups(modstate& m) {
  int ng = 0;
  ialo(m.ind, m.n0, 0);
  ialo(m.key, 3 * std::max(m.n0, 1), 0);
  for (int i = 1; i <= m.n0; ++i) {
    if (m.w.diag(i) != none) continue;
    const int a = idcoa(1, i), b = idcoa(2, i);
    if (partner(a) == 0 && partner(b) == 0) continue;
    const int ka = std::max(a, partner(a)), kb = std::max(b, partner(b));
    m.ind(++ng) = i;
    m.key(3 * ng - 2) = std::min(ka, kb);
    m.key(3 * ng - 1) = std::max(ka, kb);
    m.key(3 * ng) = kindof(i);
  }
  keysrt(m.key, m.ind, ng);
  return ng;
}

// The report line of the group ind(g0..g1) of reference atoms f1 and f2: the input bounds in
// columns by the stored sides of the reference restraint (A its first atom's pair), then
// the individual bound ai and the pseudo-atom bound qq when given.
void grprow(const modstate& m, int g0, int g1, int f1, int f2, bool upper, const std::string& ai,
            const std::string& qq) {
  std::string col[7];
  for (int k = g0; k <= g1; ++k) {
    const int i = m.ind(k), x = idcoa(1, i), y = idcoa(2, i);
    const bool xf = x == f1 || x == partner(f1);
    const int s1 = xf ? x : y, s2 = xf ? y : x;
    const int c = 2 * (s1 == f1 ? 0 : 1) + (s2 == f2 ? 1 : 2);
    col[c] = fmtf(std::abs(m.bin(i)), 6, 2);
  }
  col[5] = ai;
  col[6] = qq;
  std::string line = std::string(upper ? "Upper" : "Lower") + " " + atomtx(f1) +
                     rdescr(iar(f1)) + " - " + atomtx(f2) + rdescr(iar(f2));
  for (int c = 1; c <= 6; ++c) line += col[c].empty() ? std::string(6, ' ') : col[c];
  putlin(4, line);
}

// The floating stereospecific assignments: each diastereotopic group is replaced by a
// restraint to the pseudo atoms, or its members are kept individually at the group's
// largest bound (keepindividual), with the report of every group changed.
void floating(modstate& m, bool keepindividual) {
  modwork& w = m.w;
  const Array<int>& ind = m.ind;
  const Array<int>& key = m.key;
  const Array<double>& bin = m.bin;
  Array<double> half{"half"};
  ralo(half, std::max(na, 1), 0);
  half.fill(0.0);
  for (int i = 1; i <= na; ++i) {
    const int p = partner(i);
    if (p > i) half(i) = half(p) = cdist(i, p, 0) / 2.0;
  }
  const int ng = stgroups(m);

  const bool report = inflev() >= 4;
  bool grphdr = false;
  for (int g0 = 1, g1; g0 <= ng; g0 = g1 + 1) {
    g1 = g0;
    while (g1 < ng && samekey(key, g1 + 1, g0)) ++g1;
    const int r0 = ind(g0);
    const double rlim = w.limit(r0);
    const bool upper = dco(r0) >= 0.0;
    auto lower = [](int x) {
      const int p = partner(x);
      return p > 0 && p < x ? p : x;
    };
    const int f1 = lower(idcoa(1, r0)), f2 = lower(idcoa(2, r0));
    int a = f1, b = f2;
    if (partner(a) == 0) std::swap(a, b);
    const int pa = partner(a), pb = partner(b);
    const bool two = pb > 0;
    const double ha = half(a), hb = two ? half(b) : 0.0;
    const int qa = iaq(a), qb = two ? iaq(b) : b;
    double wmin = weidco(r0);
    int best = r0;
    for (int k = g0; k <= g1; ++k) {
      const int i = ind(k);
      wmin = std::min(wmin, weidco(i));
      if (dco(i) < dco(best) || (dco(i) == dco(best) && weidco(i) > weidco(best))) best = i;
    }
    const int peak = idcpk(best);
    // v(1..4): u1, u2 (one pair) or d11, d12, d21, d22; mem the member at each position.
    double v[5] = {0.0, rlim, rlim, rlim, rlim};
    int mem[5] = {0, 0, 0, 0, 0};
    for (int k = g0; k <= g1; ++k) {
      const int i = ind(k), x = idcoa(1, i), y = idcoa(2, i);
      const bool xa = x == a || x == pa;
      const int sa = xa ? x : y, sb = xa ? y : x;
      const int pos = two ? 2 * (sa == a ? 0 : 1) + (sb == b ? 1 : 2) : (sa == a ? 1 : 2);
      v[pos] = dco(i);
      mem[pos] = i;
    }
    const int nv = two ? 4 : 2;
    double q = stereq(v + 1, nv, ha, hb, iexpnd);
    const double mx = *std::max_element(v + 1, v + 1 + nv);
    const double mn = *std::min_element(v + 1, v + 1 + nv);
    double t = rlim;
    bool pseudo = false;
    int qidx = 0;
    // A pair without a pseudo atom gets no restraint to it; its members stay individual.
    if (q > 0.0 && mx - mn > 0.1001 && qa > 0 && qb > 0) {
      q = upper ? std::abs(q) : -std::abs(q);
      double qmin = 0.0, qmax = 0.0;
      drange(qa, qb, qmin, qmax);
      if ((upper && q < qmax - 0.001) || (!upper && q < -qmin - 0.001)) {
        w.append(qa, qb, q, wmin, peak);
        pseudo = true;
        qidx = ndco;
      }
      t = std::min(rlim, q + ha - 0.001 + hb);
    }
    const bool indiv = keepindividual && mx < t;
    bool changed = pseudo || !indiv;
    if (indiv) {
      for (int k = g0; k <= g1; ++k) {
        const int i = ind(k);
        dco(i) = mx;
        weidco(i) = wmin;
        changed = changed || mx != bin(i);
      }
      for (int p = 1; p <= nv; ++p) {
        if (mem[p] != 0) continue;
        const int x = two ? (p <= 2 ? a : pa) : (p == 1 ? a : pa);
        const int y = two ? (p % 2 == 1 ? b : pb) : b;
        w.append(x, y, mx, wmin, peak);
        changed = true;
      }
    } else {
      for (int k = g0; k <= g1; ++k) w.diag(ind(k)) = replaced;
    }
    if (!report || !changed) continue;
    if (!grphdr) {
      putlin(4, "@/Modifications for floating stereospecific assignments:");
      putlin(4, "       Atom(s) A           Atom(s) B        Input restraint(s)      modified to");
      putlin(4, std::string(40, ' ') + "A1-B1 A1-B2 A2-B1 A2-B2 Ai-Bj QA-QB");
      grphdr = true;
    }
    grprow(m, g0, g1, f1, f2, upper, indiv ? fmtf(std::abs(mx), 6, 2) : "",
           pseudo ? fmtf(std::abs(dco(qidx)), 6, 2) : "");
  }
}

// The restraints that pass the test, in ind sorted by their atom pairs; their number.
template <class P>
int pairsof(modstate& m, P pass) {
  int n = 0;
  ialo(m.ind, m.w.n, 0);
  for (int i = 1; i <= m.w.n; ++i)
    if (pass(i)) m.ind(++n) = i;
  pairsrt(m.ind, m.key, n);
  return n;
}

// The final merge of equal pairs among what is left; the first of each run absorbs the
// others.
void merge(modstate& m) {
  modwork& w = m.w;
  Array<int>& ind = m.ind;
  const int nk = pairsof(m, [&w](int i) { return w.diag(i) == none; });
  for (int k = 2, f = 1; k <= nk; ++k) {
    if (!samekey(m.key, k, f)) {
      f = k;
      continue;
    }
    const int s = ind(f), i = ind(k);
    if (dco(i) == dco(s)) {
      weidco(s) = weidco(i) = std::max(weidco(s), weidco(i));
    } else {
      dco(s) = dco(i) = std::min(dco(s), dco(i));
    }
    w.diag(i) = dupl;
  }
}

// The report of the duplicate, fixed and unrestricting restraints, upper limits first.
void meaningless(modstate& m) {
  modwork& w = m.w;
  Array<int>& ind = m.ind;
  const int nl = pairsof(m, [&w](int i) { return w.diag(i) >= dupl && w.diag(i) <= norestr; });
  if (nl > 0) {
    putlin(4, "@/Meaningless distance restraints:");
    putlin(4, std::string(39, ' ') + "limit  diagnosis");
  }
  for (int kind = 0; kind <= 1; ++kind) {
    for (int k = 1; k <= nl; ++k) {
      const int i = ind(k);
      if (kindof(i) != kind) continue;
      const int x = std::min(idcoa(1, i), idcoa(2, i)), y = std::max(idcoa(1, i), idcoa(2, i));
      putlin(4, std::string(kind == 0 ? "Upper" : "Lower") + " " + adescr(x) + " - " +
                    adescr(y) + fmtf(std::abs(dco(i)), 7, 2) + "  " + diagtx[w.diag(i)]);
    }
  }
}

// The restraints without diagnosis move to the front, in order, their atoms sorted and
// their bounds rounded; the others are dropped.
void compress(const modwork& w) {
  int n = 0;
  for (int i = 1; i <= w.n; ++i) {
    if (w.diag(i) != none) continue;
    copdco(i, ++n);
    sorta(idcoa(1, n), idcoa(2, n));
    dco(n) = round4(dco(n));
    indco(n) = 1;
  }
  ndco = n;
  alodco(n, 0);
  putlin(2, "Number of modified restraints: " + intp(n));
}

}  // namespace

void moddco(bool keepindividual) {
  if (ndco < 1) return;
  for (int i = 1; i <= ndco; ++i)
    if (indco(i) != 1) return errmsg("Command not defined for ambiguous restraints.");
  modstate m;
  m.n0 = ndco;
  m.w.n = m.n0;
  m.w.grow();
  m.w.diag.fill(none);
  m.w.limit.fill(0.0);
  dupls(m);
  ralo(m.bin, m.n0, 0);
  for (int i = 1; i <= m.n0; ++i) m.bin(i) = dco(i);
  ranges(m);
  floating(m, keepindividual);
  merge(m);
  if (inflev() >= 4) meaningless(m);
  compress(m.w);
}

void modmul() {
  if (ndco < 1) return;
  int before = 0;
  for (int i = 1; i <= ndco; ++i) before += indco(i) >= 1 ? 1 : 0;
  Array<bool> gone{"gone"};
  lalo(gone, ndco, 0);
  gone.fill(false);
  Array<std::uint64_t> sig{"sig"};
  dcosig(sig);
  for (int i = 1 + indco(1); i <= ndco; i += indco(i)) {
    for (int j = 1; j < i; j += indco(j)) {
      if (gone(j) || indco(j) != indco(i) || sig(j) != sig(i) || dco(i) * dco(j) <= 0.0 ||
          !dcoeq(i, j))
        continue;
      if (dco(i) > dco(j)) {
        gone(i) = true;
        break;
      }
      gone(j) = true;
    }
  }
  for (int i = 1; i <= ndco; i += indco(i)) {
    if (gone(i)) continue;
    const int k = indco(i);
    for (int m = 0; m < k && !gone(i); ++m)
      if (!vardis(idcoa(1, i + m), idcoa(2, i + m))) gone(i) = true;
    if (gone(i)) continue;
    // An upper limit holds whenever one assignment alone keeps to it, since the r^-6 sum
    // lies below each of its distances; a lower limit only when the r^-6 sum of the
    // smallest distances of all assignments does.
    const double b = dco(i);
    double s6 = 0.0;
    bool anyzero = false;
    for (int m = 0; m < k; ++m) {
      double dmin = 0.0, dmax = 0.0;
      prange(idcoa(1, i + m), idcoa(2, i + m), dmin, dmax);
      if (b >= 0.0 ? b >= dmax : k == 1 && dmin >= -b) {
        gone(i) = true;
        break;
      }
      if (dmin <= 0.0)
        anyzero = true;
      else
        s6 += std::pow(dmin, -6.0);
    }
    if (b < 0.0 && k > 1 && !anyzero && std::pow(s6, -1.0 / 6.0) >= -b) gone(i) = true;
  }
  int n = 0, after = 0;
  for (int i = 1, k; i <= ndco; i += k) {
    k = indco(i);
    if (gone(i)) continue;
    ++after;
    for (int m = 0; m < k; ++m) copdco(i + m, n + 1 + m);
    n += k;
  }
  ndco = n;
  putlin(2, plural(before - after, "distance restraint") + " deleted.");
}

}  // namespace korva
