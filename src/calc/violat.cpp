// Violations of the distance-type terms, then of the other classes.
#include "calc/violat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/msg.h"
#include "base/printarg.h"
#include "calc/violoth.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"
#include "num/lanes.h"
#include "num/powthird.h"

namespace korva {

namespace {

// Element 1 at index 1 of a raw pointer; null for an array without elements.
template <class T>
T* one(Array<T>& a) {
  return a.allocated() && a.ubound() >= 1 ? a.data() - 1 : nullptr;
}

// The r^-6 sum from s0 over the n entries from k of a group (their squared distances in d2);
// the first pair's own squared distance is kept in d02. Its effective squared distance is
// the sum to the power of the single-precision -1/3 (powthird).
inline double rsum(double* d2, double* d02, int k, int n, double s0) {
  double s = s0;
  for (int j = k; j < k + n; ++j) {
    const double q = d2[j];
    s += 1.0 / (q * q * q);
  }
  d02[k] = d2[k];
  return s;
}

// Work room of the groups of an evaluation: the entry, the r^-6 sum and its power of each,
// so that the powers are taken all at once.
constinit Array<int> gentw{"violat_group_entries"};
constinit Array<double> gsumw{"violat_group_sums"}, gpoww{"violat_group_powers"};

void sized(int n) {
  using namespace korvadata;
  ralo(dsq, n, 0);
  ralo(dsq0, n, 0);
  // Three entries of room behind the last, for the lists made four entries at a time.
  ialo(iviol, n + 3, 0);
  ralo(viol, n, 0);
  ralo(sviol, n, 0);
  ralo(qviol, n, 0);
  ralo(tviol, n, 0);
}

// The squared distance of the atoms a and b (atom a at x + 3a).
inline double dist1(const double* x, int a, int b) {
  const double* xa = x + 3 * static_cast<long long>(a);
  const double* xb = x + 3 * static_cast<long long>(b);
  const double dx = xa[0] - xb[0], dy = xa[1] - xb[1], dz = xa[2] - xb[2];
  return dx * dx + dy * dy + dz * dz;
}

// The squared distances of the entries e[0..3] between the atoms p1[e] and p2[e] (atom a at
// x + 3a), lane by lane as the scalar operations give them; inlined into the clones of its
// callers, so that it is compiled for their lanes.
__attribute__((always_inline)) inline void dist4(const double* x, const int* p1, const int* p2,
                                                 const int (&e)[4], v4d& q) {
  const double* a0 = x + 3 * static_cast<long long>(p1[e[0]]);
  const double* a1 = x + 3 * static_cast<long long>(p1[e[1]]);
  const double* a2 = x + 3 * static_cast<long long>(p1[e[2]]);
  const double* a3 = x + 3 * static_cast<long long>(p1[e[3]]);
  const double* c0 = x + 3 * static_cast<long long>(p2[e[0]]);
  const double* c1 = x + 3 * static_cast<long long>(p2[e[1]]);
  const double* c2 = x + 3 * static_cast<long long>(p2[e[2]]);
  const double* c3 = x + 3 * static_cast<long long>(p2[e[3]]);
  const v4d dx = v4d{a0[0], a1[0], a2[0], a3[0]} - v4d{c0[0], c1[0], c2[0], c3[0]};
  const v4d dy = v4d{a0[1], a1[1], a2[1], a3[1]} - v4d{c0[1], c1[1], c2[1], c3[1]};
  const v4d dz = v4d{a0[2], a1[2], a2[2], a3[2]} - v4d{c0[2], c1[2], c2[2], c3[2]};
  q = dx * dx + dy * dy + dz * dz;
}

// The steric entries near an overlap. A pair whose distance is at least its bound plus twice
// the skin cannot overlap before one of its atoms has moved by the skin; so while no atom has
// moved that far since a full pass over the steric entries, only those that were nearer are
// evaluated: the same overlaps, in the same order, with the same distances (the squared
// distances of the others are not renewed, and nothing reads them). The near entries are
// listed at a full pass only for a list that has lasted from the last full pass to this one,
// not while the list is rebuilt at nearly every evaluation.
constexpr double skin = vdwskin;
struct nearset {
  int stamp = -1;                // the interaction list's stamp at the last full pass
  int k0 = 0, k1 = -1, na = -1;  // the steric entries and the atoms of that pass
  bool have = false;             // the entries below are those of that pass
  int n = 0;                     // near entries
  Array<int> ent{"near_entries"};   // ascending, with room for three beyond the last
  Array<double> x0{"near_coords"};  // the coordinates then, atom 1 first
};
constinit nearset nears;

// Whether some atom has moved by the skin (less a margin for the rounding of the distances)
// since the coordinates x0, or its coordinates are not numbers: n atoms from x.
__attribute__((target_clones("avx2", "default"))) bool moved(const double* x, const double* x0,
                                                             int n) {
  constexpr double lim = (skin - 1.0e-6) * (skin - 1.0e-6);
  int far = 0;
  for (int i = 0; i < 3 * n; i += 3) {
    const double dx = x[i] - x0[i], dy = x[i + 1] - x0[i + 1], dz = x[i + 2] - x0[i + 2];
    far |= !(dx * dx + dy * dy + dz * dz < lim);
  }
  return far != 0;
}

// The steric entries k0..k1 in one pass, without the swap map: their squared distances into
// d2 and the overlapping ones listed in iv behind the j there (iv has room for three entries
// beyond the last); returns the new count. Every entry is stored and the count advances
// only past overlaps (they are few and scattered, so a branch mispredicts). With near, the
// entries nearer than their bound b plus twice the skin are listed there behind its nn
// entries likewise. Four entries at a time where the processor has the lanes (chosen at run
// time), two after two otherwise: the same operations lane by lane, so the same values.
__attribute__((target_clones("avx2", "default"))) int steric(const double* x, const int* p1,
                                                             const int* p2, const double* b,
                                                             const double* b2, double* d2,
                                                             int* iv, int k0, int k1, int j,
                                                             int* near, int& nn) {
  int k = k0;
  constexpr double s2 = 2.0 * skin;
  for (; k + 3 <= k1; k += 4) {
    v4d q;
    dist4(x, p1, p2, {k, k + 1, k + 2, k + 3}, q);
    std::memcpy(d2 + k, &q, sizeof q);
    v4d lim;
    std::memcpy(&lim, b2 + k, sizeof lim);
    const v4i e = v4i{0, 1, 2, 3} + k;
    j = listed(iv + 1, j, e, lanebits(q < lim));
    if (near) {
      v4d r;
      std::memcpy(&r, b + k, sizeof r);
      r += s2;
      nn = listed(near, nn, e, lanebits(q < r * r));
    }
  }
  for (; k <= k1; ++k) {
    const double q = dist1(x, p1[k], p2[k]);
    d2[k] = q;
    iv[j + 1] = k;
    j += q < b2[k];
    if (near) {
      near[nn] = k;
      nn += q < (b[k] + s2) * (b[k] + s2);
    }
  }
  return j;
}

// The near entries ent[0..n-1] as steric does the entries: their squared distances into d2
// and the overlapping ones listed in iv behind the j there; returns the new count.
__attribute__((target_clones("avx2", "default"))) int nearby(const double* x, const int* p1,
                                                             const int* p2, const double* b2,
                                                             double* d2, int* iv,
                                                             const int* ent, int n, int j) {
  int i = 0;
  for (; i + 3 < n; i += 4) {
    const int e[4] = {ent[i], ent[i + 1], ent[i + 2], ent[i + 3]};
    v4d q;
    dist4(x, p1, p2, e, q);
    for (int l = 0; l < 4; ++l) d2[e[l]] = q[l];
    const v4d lim = {b2[e[0]], b2[e[1]], b2[e[2]], b2[e[3]]};
    v4i ev;
    std::memcpy(&ev, e, sizeof ev);
    j = listed(iv + 1, j, ev, lanebits(q < lim));
  }
  for (; i < n; ++i) {
    const int k = ent[i];
    const double q = dist1(x, p1[k], p2[k]);
    d2[k] = q;
    iv[j + 1] = k;
    j += q < b2[k];
  }
  return j;
}

// The steric entries nlol+1..nvdw after the j listed violations: the near ones alone while
// they hold, all of them otherwise; returns the new count.
int sterics(const double* x, const int* p1, const int* p2, const double* b2, double* d2,
            int* iv, int j) {
  using namespace korvadata;
  nearset& s = nears;
  const int k0 = nlol + 1, k1 = nvdw;
  const double* xa = x + 3;
  const bool same = s.stamp == ilstamp && s.k0 == k0 && s.k1 == k1 && s.na == na;
  if (same && s.have && !moved(xa, s.x0.data(), na))
    return nearby(x, p1, p2, b2, d2, iv, s.ent.data(), s.n, j);
  s.have = same && k1 >= k0;
  s.stamp = ilstamp, s.k0 = k0, s.k1 = k1, s.na = na;
  s.n = 0;
  if (!s.have) return steric(x, p1, p2, nullptr, b2, d2, iv, k0, k1, j, nullptr, s.n);
  ialo(s.ent, k1 - k0 + 4, 0);
  ralo(s.x0, 3 * na, 0);
  std::copy(xa, xa + 3 * na, s.x0.data());
  return steric(x, p1, p2, one(bound), b2, d2, iv, k0, k1, j, s.ent.data(), s.n);
}

// The squared distances of the entries k0..k1 between the atoms p1[k] and p2[k] into d2:
// four entries at a time where the processor has the lanes (chosen at run time), two after
// two otherwise, the same operations lane by lane, so the same values.
__attribute__((target_clones("avx2", "default"))) void sqdist(const double* x, const int* p1,
                                                              const int* p2, double* d2,
                                                              int k0, int k1) {
  int k = k0;
  for (; k + 3 <= k1; k += 4) {
    v4d q;
    dist4(x, p1, p2, {k, k + 1, k + 2, k + 3}, q);
    std::memcpy(d2 + k, &q, sizeof q);
  }
  for (; k <= k1; ++k) d2[k] = dist1(x, p1[k], p2[k]);
}

void full() {
  using namespace korvadata;
  sized(nvdw);
  double* d2 = one(dsq);
  double* d02 = one(dsq0);
  const double* x = &coo(1, 0);
  const int* s = one(ias);
  const int* p1 = one(ia1);
  const int* p2 = one(ia2);
  // Restraint atoms through the swap map; without an exchange in it, directly.
  bool ident = true;
  for (int i = 1; i <= na && ident; ++i) ident = s[i] == i;
  if (ident) {
    sqdist(x, p1, p2, d2, 1, nlol);
  } else {
    for (int k = 1; k <= nlol; ++k) d2[k] = dist1(x, s[p1[k]], s[p2[k]]);
  }
  const int* g = one(iac);
  const int* nb = one(inbd);
  const int mg = mupl + mlol - mlol1;  // groups at most
  ialo(gentw, mg, mg);
  ralo(gsumw, mg, mg);
  ralo(gpoww, mg, mg);
  int* ge = gentw.data();
  double* gs = gsumw.data();
  double* gp = gpoww.data();
  int ng = 0;
  auto add = [&](int k, double s0) {
    ge[ng] = k;
    gs[ng++] = rsum(d2, d02, k, nb[k], s0);
  };
  if (viocap < 1.0e10 || indcap != 0) {
    // A pseudo pair at the bound plus the cap keeps the effective distance below that sum.
    mupl1 = 0;
    for (int m = 1; m <= mupl; ++m) {
      const int k = g[m];
      double c = viocap;
      if (indcap != 0) c = std::min(c, dcocap(idco(k)));
      const double b = bound(k) + c, b2 = b * b;
      add(k, 1.0 / (b2 * b2 * b2));
    }
  } else {
    for (int m = mupl1 + 1; m <= mupl; ++m) add(g[m], 0.0);
  }
  for (int m = mlol1 + 1; m <= mlol; ++m) add(g[m], 0.0);
  powthird(gs, gp, ng);
  for (int i = 0; i < ng; ++i) d2[ge[i]] = gp[i];

  // The lists are written without branches: every entry is stored and the count advances
  // only past violated ones (violations are few and scattered, so a branch mispredicts).
  int* iv = one(iviol);
  const double* b2 = one(bound2);
  int j = 0;
  for (int m = 1; m <= mupl1; ++m) {
    const int k = g[m];
    iv[j + 1] = k;
    j += d2[k] > b2[k];
  }
  jupl1 = j;
  for (int m = mupl1 + 1; m <= mupl; ++m) {
    const int k = g[m];
    iv[j + 1] = k;
    j += d2[k] > b2[k];
  }
  jupl = j;
  for (int m = mupl + 1; m <= mlol1; ++m) {
    const int k = g[m];
    iv[j + 1] = k;
    j += d2[k] < b2[k];
  }
  jlol1 = j;
  for (int m = mlol1 + 1; m <= mlol; ++m) {
    const int k = g[m];
    iv[j + 1] = k;
    j += d2[k] < b2[k];
  }
  jlol = j;
  jvdw = sterics(x, p1, p2, b2, d2, iv, j);
}

// Trial of swap pair jaswap: only its groups, through the swap map, without cap.
void trial() {
  using namespace korvadata;
  sized(nvdw);
  const int p = jaswap;
  const int e0 = niacsw(p), e1 = niacsw(p + 1);
  double* d2 = one(dsq);
  double* d02 = one(dsq0);
  const double* x = &coo(1, 0);
  for (int t = e0; t < e1; ++t) {
    const int e = iacsw(t), n = inbd(e);
    for (int k = e; k < e + n; ++k) d2[k] = dist1(x, ias(ia1(k)), ias(ia2(k)));
    if (n > 1) d2[e] = powthird(rsum(d2, d02, e, n, 0.0));
  }
  int j = 0;
  for (int t = e0; t < e1; ++t) {
    const int e = iacsw(t);
    if (e <= nupl && dsq(e) > bound2(e)) iviol(++j) = e;
  }
  jupl = j;
  for (int t = e0; t < e1; ++t) {
    const int e = iacsw(t);
    if (e > nupl && dsq(e) < bound2(e)) iviol(++j) = e;
  }
  jlol = jvdw = j;
}

// The form quantities of the listed entries in form M (chosen once for the list).
template <int M>
void formsm() {
  using namespace korvadata;
  const double a = tfasym, c = tfoffs;
  for (int i = 1; i <= jvdw; ++i) {
    const int k = iviol(i);
    const double d2 = dsq(k), b = bound(k), b2 = bound2(k);
    if constexpr (M == 1) {
      viol(i) = (d2 - b2) / (2.0 * b);
    } else if constexpr (M == 2) {
      const double d = std::sqrt(d2);
      viol(i) = d - b;
      sviol(i) = d;
    } else if constexpr (M == 3) {
      const double v = d2 / b2 - 1.0;
      viol(i) = v;
      sviol(i) = std::sqrt((v / a) * (v / a) + 1.0);
    } else if constexpr (M == 4) {
      const double v = std::sqrt(d2) / b - 1.0;
      viol(i) = v;
      sviol(i) = std::sqrt((v / a) * (v / a) + 1.0);
    } else if (i <= jlol) {
      const double d = std::sqrt(d2), v = d - b;
      viol(i) = v;
      sviol(i) = v / d;
      qviol(i) = std::sqrt(a * a + v * v);
      tviol(i) = 2.0 * c / (v * v + 2.0 * c);
    } else {
      viol(i) = (d2 - b2) / (2.0 * b);
    }
  }
}

void forms() {
  byform([](auto m) { formsm<decltype(m)::value>(); });
}

// Term of entry i in form M.
template <int M>
double termm(int i) {
  using namespace korvadata;
  const double v = viol(i), a = tfasym;
  if (i > jlol) {
    // Steric pairs: the integer power of the signed violation (vdw_power is even).
    if constexpr (M == 3) return 0.5 * a * a * (sviol(i) - 1.0);
    if constexpr (M == 4) return 2.0 * a * a * bound2(iviol(i)) * (sviol(i) - 1.0);
    double t = 1.0;
    for (int p = 0; p < nvpowr; ++p) t *= v;
    return t;
  }
  const int k = iviol(i);
  const double w = weight(k);
  if constexpr (M == 3) return 0.5 * a * a * w * (sviol(i) - 1.0);
  if constexpr (M == 4) return 2.0 * a * a * w * bound2(k) * (sviol(i) - 1.0);
  if constexpr (M == 5) {
    const double q = qviol(i);
    return w * v * v / (q * q) * (a * q + tviol(i) * v * v / 2.0);
  }
  return w * v * v;
}

template <int M>
void sumsm(double& u, double& l, double& v) {
  using namespace korvadata;
  const int n1 = jupl, n2 = jlol, n3 = jvdw;
  double su = 0.0, sl = 0.0, sv = 0.0;
  for (int i = 1; i <= n1; ++i) su += termm<M>(i);
  for (int i = n1 + 1; i <= n2; ++i) sl += termm<M>(i);
  for (int i = n2 + 1; i <= n3; ++i) sv += termm<M>(i);
  u = su, l = sl, v = sv;
}

void other(void (*f)(), int& count) {
  count = 0;
  if (f) f();
}

}  // namespace

void violat() {
  using namespace korvadata;
  if (modetf < 1 || modetf > 5) fatmsg("Illegal target function mode " + intp(modetf) + ".");
  if (jaswap > 0)
    trial();
  else
    full();
  forms();
  violaco();
  violcco();
  other(clterm.rdc, jrdc);
  other(clterm.csa, jcsa);
  violpcs();
  violide();
  violsyd();
  violgyr();
  violacs();
}

double dterm(int i) {
  return byform([i](auto m) { return termm<decltype(m)::value>(i); });
}

void dsums(double& u, double& l, double& v) {
  byform([&](auto m) { sumsm<decltype(m)::value>(u, l, v); });
}

}  // namespace korva
