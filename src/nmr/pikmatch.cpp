// Peak-list match: the list and dimension look-ups, tolerances, row tables and match score
// shared with the offset search (at one point, or at every point of a grid at once), and the
// match action itself.
#include "nmr/pikmatch.h"
#include "nmr/closepeaks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/spectradata.h"
#include "eval/results.h"
#include "lang/params.h"

namespace korva::peakmatch {

namespace {

using namespace korvadata;

// The partner factor exp(-z*z) of one dimension is taken as 0 beyond z*z = z2cut, where it
// is 0 in double precision anyway (z*z above 745.2).
constexpr double z2cut = 746.0;

// The first rows of the two lists by position, rebuilt when a position or a width changes:
// those of list 1 in table order, those of list 2 in strips of matched dimension 2 (one
// strip for one matched dimension), each sorted by position in matched dimension 1, so that
// the partners of a peak near it in both dimensions lie in a few short stretches.
struct layout {
  bool valid = false;
  int nd = 0, m1 = 0, m2 = 0;
  std::vector<double> wb;   // [j]: the widths the strips and factors were made for
  std::vector<double> a;    // [c * nd + j]: matched dimension j + 1 of list 1's first row c + 1
  std::vector<double> x;    // [j * m2 + i]: the same of list 2's i-th first row in that order
  double x0 = 0.0, h = 0.0, xabs = 0.0;  // strip s holds positions from x0 + s h in dimension 2
  int ns = 1;
  std::vector<int> sb;      // [s]: first row of strip s; [ns]: m2
  std::vector<int> best;    // [c]: the best partner of peak c in the last evaluation, or -1
  std::vector<int> s0;      // [c]: the first strip of peak c then, and its stretches in the
  std::vector<int> st;      // strips from there: [(c * nstc + s - s0) * 2 + 0/1], lo and hi
  std::vector<double> w, rw, o;  // [j]: widths, their inverses, offsets of this evaluation
  // The factors exp(-z*z) of the partners scored in the last evaluation, at its offsets op:
  // peak c's n[c] partners ci[c * ncache + e] (increasing) with their factors
  // cf[(c * ncache + e) * nd + j]; ti and tf hold those of the peak in hand.
  std::vector<double> op;
  bool opvalid = false;
  std::vector<int> cn, ci, ti;
  std::vector<double> cf, tf;
  std::vector<int> hit;     // work space of one peak: the partners that may count, their
  std::vector<double> hz;   // approximate z*z sums, and the scores that count
  std::vector<double> val;
  std::vector<double> sc;   // the non-zero partner scores of one peak, all of them
};
constexpr int nstc = 6;     // stretches kept per peak
constexpr int ncache = 16;  // partners whose factors are kept per peak
layout lay;

int strip(double y) {
  const double s = std::floor((y - lay.x0) / lay.h);
  return !(s >= 0.0) ? 0 : s >= lay.ns ? lay.ns - 1 : static_cast<int>(s);
}

void build() {
  const int nd = numdim;
  lay.nd = nd;
  lay.wb.resize(static_cast<std::size_t>(nd));
  for (int j = 0; j < nd; ++j) lay.wb[j] = static_cast<double>(tolp(j + 1, 1)) * sigma;
  lay.a.clear();
  for (int k = 1; k <= n1; ++k)
    if (inpk(peaknums(1, k)) > 0)
      for (int j = 1; j <= nd; ++j) lay.a.push_back(ppm(ppmlocation(j, 1), peaknums(1, k)));
  lay.m1 = static_cast<int>(lay.a.size()) / std::max(nd, 1);
  std::vector<int> q;
  for (int k = 1; k <= n2; ++k)
    if (inpk(peaknums(2, k)) > 0) q.push_back(peaknums(2, k));
  const int m2 = static_cast<int>(q.size());
  lay.m2 = m2;
  const int d21 = ppmlocation(1, 2);
  lay.ns = 1, lay.x0 = 0.0, lay.h = 1.0, lay.xabs = 0.0;
  if (nd >= 2 && m2 > 0) {
    const int d22 = ppmlocation(2, 2);
    double lo = ppm(d22, q[0]), hi = lo;
    for (int r : q) lo = std::min(lo, ppm(d22, r)), hi = std::max(hi, ppm(d22, r));
    // Strips of seven widths, at most about two per row.
    const double h = 7.0 * lay.wb[1];
    const double span = hi - lo;
    if (std::isfinite(span) && h > 0.0) {
      lay.x0 = lo;
      lay.h = std::max(h, span / (2.0 * m2 + 16.0));
      lay.ns = static_cast<int>(std::min(span / lay.h, 2.0 * m2 + 16.0)) + 1;
      lay.xabs = std::max(std::fabs(lo), std::fabs(hi));
    }
  }
  std::vector<int> sn(q.size(), 0);
  if (lay.ns > 1)
    for (std::size_t i = 0; i < q.size(); ++i) sn[i] = strip(ppm(ppmlocation(2, 2), q[i]));
  std::vector<int> ord(q.size());
  for (std::size_t i = 0; i < q.size(); ++i) ord[i] = static_cast<int>(i);
  std::sort(ord.begin(), ord.end(), [&](int u, int v) {
    const double pu = ppm(d21, q[u]), pv = ppm(d21, q[v]);
    if (sn[u] != sn[v]) return sn[u] < sn[v];
    return pu < pv || (pu == pv && q[u] < q[v]);
  });
  lay.sb.assign(static_cast<std::size_t>(lay.ns) + 1, m2);
  for (int i = m2 - 1; i >= 0; --i) lay.sb[sn[ord[i]]] = i;
  for (int s = lay.ns - 1; s >= 0; --s) lay.sb[s] = std::min(lay.sb[s], lay.sb[s + 1]);
  lay.x.resize(static_cast<std::size_t>(nd) * q.size());
  for (int j = 1; j <= nd; ++j)
    for (std::size_t i = 0; i < q.size(); ++i)
      lay.x[static_cast<std::size_t>(j - 1) * q.size() + i] = ppm(ppmlocation(j, 2), q[ord[i]]);
  const auto m1 = static_cast<std::size_t>(lay.m1);
  lay.best.assign(m1, -1);
  lay.s0.assign(m1, -nstc - 1);
  lay.st.assign(m1 * nstc * 2, 0);
  for (auto* v : {&lay.w, &lay.rw, &lay.o, &lay.op}) v->assign(static_cast<std::size_t>(nd), 0.0);
  lay.opvalid = false;
  lay.cn.assign(m1, 0);
  lay.ci.assign(m1 * ncache, 0);
  lay.cf.assign(m1 * ncache * static_cast<std::size_t>(nd), 0.0);
  lay.ti.assign(ncache, 0);
  lay.tf.assign(static_cast<std::size_t>(ncache * nd), 0.0);
  lay.hit.resize(q.size());
  lay.hz.resize(q.size());
  lay.val.resize(q.size());
  lay.sc.reserve(q.size());
  lay.valid = true;
}

const double* row1(int c) {
  return &lay.a[static_cast<std::size_t>(c) * static_cast<std::size_t>(lay.nd)];
}

// The partner score of list 1's first row c (positions a) and list 2's first row i in the
// layout's order at the offsets lay.o, exactly as the score defines it.
double pscore(const double* a, int i) {
  double f = 1.0;
  for (int j = 0; j < lay.nd && f > 0.0; ++j) {
    const double z = (a[j] - lay.x[static_cast<std::size_t>(j * lay.m2 + i)] - lay.o[j]) / lay.w[j];
    f = z * z > z2cut ? 0.0 : f * std::exp(-z * z);
  }
  return f;
}

// A bound on |t| in matched dimension j + 1 beyond which z*z there exceeds zb.
double bound(int j, double zb) { return lay.w[j] * std::sqrt(zb) * (1.0 + 0x1p-40); }

// Calls run(lo, hi) for the stretches [lo, hi) of the partners of peak c whose differences
// t = a - x - o lie within +-b1 in dimension 1, in the strips that can hold a difference
// within +-b2 in dimension 2, in increasing order. t falls as the position grows (rounding
// keeps that order), so a partner outside has |t| > b1 or > b2; the rounding of the strip
// bounds is covered by a margin. The stretches are walked from those of the last evaluation
// where it looked at the same strips.
template <class F>
void stretches(int c, double b1, double b2, F run) {
  const double* a = row1(c);
  int slo = 0, shi = 0;
  if (lay.ns > 1) {
    const double m = 0x1p-40 * (std::fabs(a[1]) + std::fabs(lay.o[1]) + b2 + lay.xabs);
    slo = strip(a[1] - lay.o[1] - b2 - m);
    shi = strip(a[1] - lay.o[1] + b2 + m);
  }
  const double* x = lay.x.data();
  const double a0 = a[0], o0 = lay.o[0];
  const auto cc = static_cast<std::size_t>(c);
  const int c0 = lay.s0[cc];
  int* kept = &lay.st[cc * nstc * 2];
  int old[nstc * 2];
  std::copy(kept, kept + nstc * 2, old);
  for (int s = slo; s <= shi; ++s) {
    const int beg = lay.sb[s], end = lay.sb[s + 1];
    int lo, hi;
    if (s - c0 >= 0 && s - c0 < nstc) {
      lo = std::clamp(old[(s - c0) * 2], beg, end);
      hi = std::clamp(old[(s - c0) * 2 + 1], beg, end);
    } else {
      lo = hi = beg + (end - beg) / 2;
    }
    while (lo > beg && a0 - x[lo - 1] - o0 <= b1) --lo;
    while (lo < end && !(a0 - x[lo] - o0 <= b1)) ++lo;
    hi = std::max(hi, lo);
    while (hi > lo && !(a0 - x[hi - 1] - o0 >= -b1)) --hi;
    while (hi < end && a0 - x[hi] - o0 >= -b1) ++hi;
    if (s - slo < nstc) kept[(s - slo) * 2] = lo, kept[(s - slo) * 2 + 1] = hi;
    if (lo < hi) run(lo, hi);
  }
  lay.s0[cc] = slo;
}

// The sum of the k largest partner scores of peak c in ascending order, from every partner
// that can score above 0.
double fullscore(int c, int k) {
  const double* a = row1(c);
  std::vector<double>& sc = lay.sc;
  sc.clear();
  stretches(c, bound(0, z2cut), lay.nd > 1 ? bound(1, z2cut) : 0.0, [&](int lo, int hi) {
    for (int i = lo; i < hi; ++i) {
      const double f = pscore(a, i);
      if (f > 0.0) sc.push_back(f);
    }
  });
  double sum = 0.0;
  auto first = sc.begin();
  if (static_cast<int>(sc.size()) > k) {
    first = sc.end() - k;
    std::nth_element(sc.begin(), first, sc.end());
  }
  std::sort(first, sc.end());
  for (auto it = first; it != sc.end(); ++it) sum += *it;
  return sum;
}

// The same sum from the partners near the best one alone, or false where these do not fix
// it to the last bit. The scores are products of rounded exponentials, so a partner whose
// z*z sum (exact over the rounded squares) exceeds zc scores at most theta; delta, the
// distance of zc from the best sum, puts the count of such partners times theta far below
// the last bit of the best score. The scores above theta are summed in ascending order
// twice, once on 0 and once on the largest sum the others can make: the sum is monotonic in
// its start, so where both end alike it is exact. The best partner of the last evaluation
// bounds the stretches to look at. ND is numdim, or 0 for any.
template <int ND>
bool quickscore(int c, int k, double delta, double zcap, unsigned same, double& sum) {
  const double* a = row1(c);
  const int nd = ND > 0 ? ND : lay.nd, m2 = lay.m2;
  // The approximate sums (from the inverse widths) are within a factor 1 +- 2^-40 of the
  // exact ones.
  constexpr double lo40 = 1.0 - 0x1p-40;
  const double* x = lay.x.data();
  const double* o = lay.o.data();
  const double* rw = lay.rw.data();
  const double* w = lay.w.data();
  auto zsum = [&](int i) {
    double z2 = 0.0;
    for (int j = 0; j < nd; ++j) {
      const double u = (a[j] - x[j * m2 + i] - o[j]) * rw[j];
      z2 += u * u;
    }
    return z2;
  };
  double zb = zcap;
  const auto cc = static_cast<std::size_t>(c);
  const int b = lay.best[cc];
  if (b >= 0) zb = std::min(zcap, zsum(b) + delta);
  int* hit = lay.hit.data();
  double* hz = lay.hz.data();
  int nh = 0;
  stretches(c, bound(0, zb), nd > 1 ? bound(1, zb) : 0.0, [&](int lo, int hi) {
    for (int i = lo; i < hi; ++i) {
      const double z2 = zsum(i);
      hit[nh] = i;
      hz[nh] = z2;
      nh += z2 * lo40 <= zb;
    }
  });
  double zmin = std::numeric_limits<double>::infinity();
  int ib = -1;
  for (int h = 0; h < nh; ++h)
    if (hz[h] < zmin) zmin = hz[h], ib = hit[h];
  lay.best[cc] = ib;
  const double zc = std::min(zb, zmin + delta);
  // 2^-n >= exp(-zc) for n = trunc(zc / ln 2); the rounding of n is in the margin.
  const int n2z = static_cast<int>(std::min(zc * 1.4426950408889634, 4000.0));
  const double theta = std::ldexp(1.0, -n2z) * (1.0 + 0x1p-30) + 0x1p-1070;
  // The scores as pscore forms them, from factors kept where the offset of their dimension
  // is that of the last evaluation.
  double* v = lay.val.data();
  int r = 0;
  const int* ci = &lay.ci[cc * ncache];
  double* cf0 = &lay.cf[cc * ncache * static_cast<std::size_t>(nd)];
  const double* cf = cf0;
  const int cn = lay.cn[cc];
  int* ti = lay.ti.data();
  double* tf = lay.tf.data();
  int p = 0, tn = 0;
  for (int h = 0; h < nh; ++h) {
    if (hz[h] * lo40 > zc) continue;
    const int i = hit[h];
    while (p < cn && ci[p] < i) ++p;
    const double* old = p < cn && ci[p] == i ? cf + p * nd : nullptr;
    double* nf = tn < ncache ? tf + tn * nd : nullptr;
    double f = 1.0;
    for (int j = 0; j < nd; ++j) {
      double e;
      if (old != nullptr && j < 32 && (same >> j & 1u) != 0) {
        e = old[j];
      } else {
        const double z = (a[j] - x[j * m2 + i] - o[j]) / w[j];
        e = z * z > z2cut ? 0.0 : std::exp(-z * z);
      }
      if (nf != nullptr) nf[j] = e;
      f *= e;
    }
    if (nf != nullptr) ti[tn++] = i;
    v[r] = f;
    r += f > theta;
  }
  std::copy(ti, ti + tn, lay.ci.begin() + static_cast<std::ptrdiff_t>(cc * ncache));
  std::copy(tf, tf + tn * nd, cf0);
  lay.cn[cc] = tn;
  std::sort(v, v + r);
  if (k <= r) {
    sum = 0.0;
    for (int i = r - k; i < r; ++i) sum += v[i];
    return true;
  }
  double lo0 = 0.0, hi0 = theta * std::min(k - r, m2) * (1.0 + 0x1p-20);
  for (int i = 0; i < r; ++i) lo0 += v[i], hi0 += v[i];
  sum = lo0;
  return lo0 == hi0;
}

// The score of every peak of list 1 at the offsets of this evaluation; numpeaks counts.
template <int ND>
double total(int k, double delta, double zcap, unsigned same) {
  double t = 0.0;
  for (int c = 0; c < lay.m1; ++c) {
    double sum = 0.0;
    if (!quickscore<ND>(c, k, delta, zcap, same, sum)) sum = fullscore(c, k);
    if (sum > 0.1) ++numpeaks;
    t += sum;
  }
  return t;
}

// Batcher's odd-even merge network for N inputs: comparator c orders elements lo[c] <
// hi[c].
template <int N>
struct network {
  static constexpr int count() {
    int c = 0;
    for (int p = 1; p < N; p <<= 1)
      for (int k = p; k >= 1; k >>= 1)
        for (int j = k % p; j + k < N; j += 2 * k)
          for (int i = 0; i < std::min(k, N - j - k); ++i)
            c += (i + j) / (2 * p) == (i + j + k) / (2 * p);
    return c;
  }
  std::array<int, count()> lo{}, hi{};
  constexpr network() {
    int c = 0;
    for (int p = 1; p < N; p <<= 1)
      for (int k = p; k >= 1; k >>= 1)
        for (int j = k % p; j + k < N; j += 2 * k)
          for (int i = 0; i < std::min(k, N - j - k); ++i)
            if ((i + j) / (2 * p) == (i + j + k) / (2 * p)) lo[c] = i + j, hi[c++] = i + j + k;
  }
};

template <int N>
void netsort(double* v) {
  static constexpr network<N> net{};
  double x[N];
  std::copy(v, v + N, x);
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((std::tie(x[net.lo[I]], x[net.hi[I]]) =
          std::pair(std::min(x[net.lo[I]], x[net.hi[I]]), std::max(x[net.lo[I]], x[net.hi[I]]))),
     ...);
  }(std::make_index_sequence<net.lo.size()>());
  std::copy(x, x + N, v);
}

// Sorts v[0..n) ascending: a network up to 16 values (which holds them in registers,
// free of the branches a comparison sort mispredicts), else a comparison sort.
void smallsort(double* v, int n) {
  switch (n) {
    case 0: case 1: return;
    case 2: return netsort<2>(v);
    case 3: return netsort<3>(v);
    case 4: return netsort<4>(v);
    case 5: return netsort<5>(v);
    case 6: return netsort<6>(v);
    case 7: return netsort<7>(v);
    case 8: return netsort<8>(v);
    case 9: return netsort<9>(v);
    case 10: return netsort<10>(v);
    case 11: return netsort<11>(v);
    case 12: return netsort<12>(v);
    case 13: return netsort<13>(v);
    case 14: return netsort<14>(v);
    case 15: return netsort<15>(v);
    case 16: return netsort<16>(v);
    default: std::sort(v, v + n);
  }
}

// Work space of gridmatch, kept between calls. A block is a box of grid points, at most
// cs[j] offsets in dimension j starting at offset b0[j] (0-based); its bn[j] offsets are
// gv[pre[j] + v], lo[j] to hi[j]. For the peak in hand, candidate u is partner cu[u] with
// its differences a - x in ct[u * nd + j], and its record holds the approximate square tq
// and the factor exp(-z*z) te at offset v of dimension j, at [u * pre[nd] + pre[j] + v].
// The points of the block sum into acc and count into cnt, dimension 1 fastest.
struct gridwork {
  std::vector<int> bn, b0, pre, vi, cs;
  std::vector<double> gv, lo, hi, bd;
  std::vector<int> cu, ru;
  std::vector<double> ct, tq, te, rq, rs, fm, hz, val, acc, pw;
  std::vector<int> cnt;
};
gridwork gw;

// Gathers into gw.cu and gw.ct the partners of peak c that can come within zb (in z*z sum)
// at some offset of the block: in every dimension the difference t - o lies within
// bound(j, zb) for some o in [lo, hi]; the bound is capped at z2cut, beyond which a
// partner scores 0. The rounding of t - o is monotonic in o, so the test at the box's
// ends is sound. Returns the count.
int gather(int c, double zb) {
  const int nd = lay.nd, m2 = lay.m2;
  const double* a = row1(c);
  const double* x = lay.x.data();
  const double* lo = gw.lo.data();
  const double* hi = gw.hi.data();
  double* bd = gw.bd.data();
  for (int j = 0; j < nd; ++j) bd[j] = bound(j, std::min(zb, z2cut));
  int slo = 0, shi = 0;
  if (lay.ns > 1) {
    const double m = 0x1p-40 * (std::fabs(a[1]) + std::max(std::fabs(lo[1]), std::fabs(hi[1])) +
                                bd[1] + lay.xabs);
    slo = strip(a[1] - hi[1] - bd[1] - m);
    shi = strip(a[1] - lo[1] + bd[1] + m);
  }
  const double a0 = a[0], lo0 = lo[0], hi0 = hi[0], b0 = bd[0];
  int n = 0;
  for (int s = slo; s <= shi; ++s) {
    // t = a0 - x falls as x grows, in each strip sorted by x.
    const double* beg = x + lay.sb[s];
    const double* end = x + lay.sb[s + 1];
    const double* f = std::partition_point(beg, end, [&](double y) { return !(a0 - y - hi0 <= b0); });
    const double* l = std::partition_point(f, end, [&](double y) { return a0 - y - lo0 >= -b0; });
    for (const double* y = f; y < l; ++y) {
      const int i = static_cast<int>(y - x);
      bool in = true;
      for (int j = 1; j < nd && in; ++j) {
        const double t = a[j] - x[j * m2 + i];
        in = t - hi[j] <= bd[j] && t - lo[j] >= -bd[j];
      }
      if (!in) continue;
      gw.cu[n] = i;
      for (int j = 0; j < nd; ++j) gw.ct[static_cast<std::size_t>(n * nd + j)] = a[j] - x[j * m2 + i];
      ++n;
    }
  }
  return n;
}

// The scores of peak c at the points of the block added to gw.acc (and whether they exceed
// 0.1 to gw.cnt), each the exact score as calcrealmatch gives it. The candidates are
// gathered once for the block with one bound zb on the z*z sum: that of the candidate whose
// largest sum over the block is least, plus delta2, so that at every point the best partner
// lies within zb and zb - delta2 bounds the best sum. Their factors are formed once per
// offset of each dimension, not once per point.
template <int ND>
void blockpeak(int c, int k, double delta, double delta2, double zcap) {
  const int nd = ND > 0 ? ND : lay.nd;
  constexpr double lo40 = 1.0 - 0x1p-40;
  const double* rw = lay.rw.data();
  const double* w = lay.w.data();
  const double* lo = gw.lo.data();
  const double* hi = gw.hi.data();
  // The largest approximate sum of candidate u over the block; by the monotonic rounding of
  // t - o it is reached at one of the box's ends in each dimension.
  auto corner = [&](int u) {
    double z2 = 0.0;
    for (int j = 0; j < nd; ++j) {
      const double t = gw.ct[static_cast<std::size_t>(u * nd + j)];
      const double p = (t - lo[j]) * rw[j], q = (t - hi[j]) * rw[j];
      z2 += std::max(p * p, q * q);
    }
    return z2;
  };
  auto least = [&](int n) {
    double f = std::numeric_limits<double>::infinity();
    for (int u = 0; u < n; ++u) f = std::min(f, corner(u));
    return f;
  };
  // A first bound from a partner at the centre of the box with room to spare.
  double zb = delta2 + 1.0;
  for (int j = 0; j < nd; ++j) {
    const double h = (hi[j] - lo[j]) * rw[j];
    zb += 0.5 * h * h;
  }
  zb = std::min(zb, zcap);
  int n = gather(c, zb);
  if (n == 0 && zb < zcap) n = gather(c, zb = zcap);
  if (n == 0) return;  // every partner scores 0 at every point
  const double zf = std::min(zcap, least(n) + delta2);
  if (zf > zb) {
    n = gather(c, zb = zf);
  } else if (zf < zb) {
    // Keep the candidates within the smaller bound.
    zb = zf;
    double* bd = gw.bd.data();
    for (int j = 0; j < nd; ++j) bd[j] = bound(j, std::min(zb, z2cut));
    int m = 0;
    for (int u = 0; u < n; ++u) {
      bool in = true;
      for (int j = 0; j < nd && in; ++j) {
        const double t = gw.ct[static_cast<std::size_t>(u * nd + j)];
        in = t - hi[j] <= bd[j] && t - lo[j] >= -bd[j];
      }
      if (!in) continue;
      gw.cu[m] = gw.cu[u];
      for (int j = 0; j < nd; ++j)
        gw.ct[static_cast<std::size_t>(m * nd + j)] = gw.ct[static_cast<std::size_t>(u * nd + j)];
      ++m;
    }
    n = m;
  }
  // The records of the candidates.
  const int* bn = gw.bn.data();
  const int* pre = gw.pre.data();
  const int sw = pre[nd];
  double* tq = gw.tq.data();
  double* te = gw.te.data();
  const double* gv = gw.gv.data();
  for (int u = 0; u < n; ++u)
    for (int j = 0; j < nd; ++j) {
      const double t = gw.ct[static_cast<std::size_t>(u * nd + j)];
      double* q = tq + u * sw + pre[j];
      double* e = te + u * sw + pre[j];
      for (int v = 0; v < bn[j]; ++v) {
        const double d = t - gv[pre[j] + v];
        const double p = d * rw[j];
        q[v] = p * p;
        // A factor is read only where the sum, and so this square, is within zb.
        double f = 0.0;
        if (q[v] * lo40 <= zb) {
          const double z = d / w[j];
          f = z * z > z2cut ? 0.0 : std::exp(-z * z);
        }
        e[v] = f;
      }
    }
  // The rows of the block: dimension 1 runs inside each.
  const int nb1 = bn[0];
  int* vi = gw.vi.data();
  std::fill(vi, vi + nd, 0);
  int* ru = gw.ru.data();
  double* rq = gw.rq.data();
  double* rs = gw.rs.data();
  double* fm = gw.fm.data();
  double* hz = gw.hz.data();
  double* val = gw.val.data();
  const double* pw = gw.pw.data();
  const int m2 = lay.m2;
  double* acc = gw.acc.data();
  int* cnt = gw.cnt.data();
  // theta bounds the score of a partner whose sum exceeds z: 2^-n >= exp(-z) for
  // n = trunc(z / ln 2), the rounding of n is in the margin; beyond the table 2^-n is 0.
  const int npw = static_cast<int>(gw.pw.size()) - 1;
  auto theta = [&](double z) {
    return pw[std::min(static_cast<int>(std::min(z * 1.4426950408889634, 4000.0)), npw)];
  };
  // Scores below pd of the best are left out (pd 2^-8 of the last bit divided among the
  // partners, as delta); the bound of the error of a sum in any order.
  const double pd = std::ldexp(1.0, -static_cast<int>(std::ceil(delta / std::log(2.0))));
  const double e4 = 4.0 * (m2 + 2.0) * 0x1p-52;
  // The sum of the scores above t, sorted, into sum; false where the scores left out (each
  // at most t) may change its last bit.
  auto sorted = [&](int r, double t, double& sum) {
    smallsort(val, r);
    sum = 0.0;
    if (k <= r) {
      for (int q = r - k; q < r; ++q) sum += val[q];
      return true;
    }
    double hs = t * std::min(k - r, m2) * (1.0 + 0x1p-20);
    for (int q = 0; q < r; ++q) sum += val[q], hs += val[q];
    return sum == hs;
  };
  // The same at point v of the row from every candidate of the block within delta2 of the
  // best sum (a partner beyond scores at most theta of that bound).
  auto blocksorted = [&](int v, double& sum) {
    double zmin = std::numeric_limits<double>::infinity();
    for (int u = 0; u < n; ++u) {
      const double* q = tq + u * sw;
      double zs = q[v];
      for (int j = 1; j < nd; ++j) zs += q[pre[j] + vi[j]];
      hz[u] = zs;
      zmin = std::min(zmin, zs);
    }
    const double z = std::min(zb, zmin + delta2);
    const double t = theta(z);
    int r = 0;
    for (int u = 0; u < n; ++u) {
      if (!(hz[u] * lo40 <= z)) continue;
      const double* e = te + u * sw;
      double f = e[v];
      for (int j = 1; j < nd; ++j) f *= e[pre[j] + vi[j]];
      val[r] = f;
      r += f > t;
    }
    return sorted(r, t, sum);
  };
  for (int row = 0;; ++row) {
    // The sums of dimensions 2 and up; a bound zr on the best sum plus delta in the row,
    // from the candidate whose larger end of the row is least, and the candidates that can
    // come within zr. A partner beyond zr scores at most theta(zr) anywhere in the row.
    double fr = std::numeric_limits<double>::infinity();
    for (int u = 0; u < n; ++u) {
      double rest = 0.0;
      for (int j = 1; j < nd; ++j) rest += tq[u * sw + pre[j] + vi[j]];
      rq[u] = rest;
      fr = std::min(fr, rest + std::max(tq[u * sw], tq[u * sw + nb1 - 1]));
    }
    const double zr = std::min(zb, fr + delta);
    const double tr = theta(zr);
    int m = 0;
    for (int u = 0; u < n; ++u)
      if (rq[u] * lo40 <= zr) ru[m++] = u;
    // Their scores at each point of the row, [v * m + h], and the largest fm[v]. A factor
    // not formed (its square beyond zb) stands as 0 for one whose score is at most
    // theta(zb), so the scores above any bound of theta(zr) and up are exact.
    std::fill(fm, fm + nb1, 0.0);
    for (int h = 0; h < m; ++h) {
      const double* e = te + ru[h] * sw;
      double er[ND > 0 ? ND : 1];
      if (ND > 0) {
        for (int j = 1; j < ND; ++j) er[j] = e[pre[j] + vi[j]];
        for (int v = 0; v < nb1; ++v) {
          double f = e[v];
          for (int j = 1; j < ND; ++j) f *= er[j];
          rs[v * m + h] = f;
          fm[v] = std::max(fm[v], f);
        }
      } else {
        for (int v = 0; v < nb1; ++v) {
          double f = e[v];
          for (int j = 1; j < nd; ++j) f *= e[pre[j] + vi[j]];
          rs[v * m + h] = f;
          fm[v] = std::max(fm[v], f);
        }
      }
    }
    for (int v = 0; v < nb1; ++v) {
      const double* fv = rs + v * m;
      // The scores that count lie above th, at least theta(zr) and otherwise so far below
      // the best that the ones left out cannot reach the last bit of the sum. Those below
      // cv (2^-30 of the best) are summed unsorted: in ascending order they come after the
      // ones left out and before the large ones, so the sum is the large ones added in
      // ascending order to what those before them make. That lies within the bounds of a
      // sum of non-negative terms in any order (relative error at most (m2 + 2) 2^-53 each
      // way) around the small ones' sum ps, plus the left-out ones' bound; the result is
      // monotonic in it, so where both bounds end alike it is exact.
      const double th = std::max(tr, fm[v] * pd);
      const double cv = std::max(th, fm[v] * 0x1p-30);
      int r = 0, nl = 0;
      double ps = 0.0;
      for (int h = 0; h < m; ++h) {
        const double f = fv[h];
        const bool in = f > th, big = in && f >= cv;
        r += in;
        val[nl] = f;
        nl += big;
        ps += in && !big ? f : 0.0;
      }
      double sum = 0.0;
      bool ok = false;
      if (k > r && nl > 0) {
        smallsort(val, nl);
        const double ob = th * std::min(k - r, m2) * (1.0 + 0x1p-20);
        double sl = std::max(0.0, ps * (1.0 - e4) - 0x1p-1074);
        double sh = (ps * (1.0 + e4) + ob) * (1.0 + e4) + 0x1p-1073;
        for (int q = 0; q < nl; ++q) sl += val[q], sh += val[q];
        ok = sl == sh;
        sum = sl;
      } else if (k <= r) {
        // The k largest: every score that counts, sorted.
        int rr = 0;
        for (int h = 0; h < m; ++h) {
          val[rr] = fv[h];
          rr += fv[h] > th;
        }
        ok = sorted(rr, th, sum);
      }
      // Else from the block's candidates, whose left-out scores lie further below the last
      // bit, or from every partner in reach.
      if (!ok) ok = blocksorted(v, sum);
      if (!ok) {
        lay.o[0] = gv[v];
        for (int j = 1; j < nd; ++j) lay.o[j] = gv[pre[j] + vi[j]];
        sum = fullscore(c, k);
      }
      const int e = row * nb1 + v;
      acc[e] += sum;
      cnt[e] += sum > 0.1;
    }
    int j = 1;
    while (j < nd && ++vi[j] == bn[j]) vi[j++] = 0;
    if (j >= nd) break;
  }
}

// Whether the blank-padded texts a and b are equal.
bool same(std::string_view a, std::string_view b) { return rtrim(a) == rtrim(b); }

}  // namespace

void newpos() { lay.valid = false; }

void splitstring(std::string_view text, char delim, int n, Array<std::string>& fields) {
  salo(fields, std::max(n, 1), 0);
  for (int k = 1; k <= fields.size(); ++k) fields(k).clear();
  const std::string_view t = rtrim(text.substr(0, std::min<std::size_t>(text.size(), maxval)));
  std::size_t from = 0;
  for (int k = 1; k <= n; ++k) {
    if (from > t.size()) break;
    const std::size_t at = t.find(delim, from);
    const std::size_t end = at == std::string_view::npos ? t.size() : at;
    fields(k) = std::string(rtrim(t.substr(from, end - from)));
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
}

bool getlists(const Array<std::string>& names) {
  const std::string a(rtrim(names(1))), b(rtrim(names(2)));
  if (npkl >= 3 && (a.empty() || b.empty())) {
    errmsg("Two peak lists must be chosen for match.");
    return false;
  }
  if (npkl < 2) {
    errmsg("Exactly two peak lists must be selected.");
    return false;
  }
  if (a.empty() && b.empty()) {
    numpkl = {1, 2};
    return true;
  }
  auto full = [](std::string s) { return s.find(".peaks") == std::string::npos ? s + ".peaks" : s; };
  const std::string n1s = full(a), n2s = full(b);
  int l1 = 0, l2 = 0;
  if (n1s == n2s) {
    for (int l = 1; l <= npkl && l2 == 0; ++l) {
      if (!same(pklnam(l), n1s)) continue;
      if (l1 == 0) l1 = l;
      else l2 = l;
    }
  } else {
    for (int l = 1; l <= npkl; ++l) {
      if (same(pklnam(l), n1s)) l1 = l;
      if (same(pklnam(l), n2s)) l2 = l;
    }
  }
  // A name that matches no loaded list would leave a list number of an earlier action.
  if (l1 == 0 || l2 == 0) {
    const std::string& miss = l1 == 0 ? n1s : n2s;
    errmsg(n1s == n2s && l1 != 0 ? "Only one peak list " + strq(miss) + " is loaded."
                                 : "Peak list " + strq(miss) + " is not loaded.");
    return false;
  }
  numpkl = {l1, l2};
  return true;
}

void dimnam(Array2<std::string>& dnam) {
  numdim = 1 + static_cast<int>(std::count(dims(2).begin(), dims(2).end(), '+'));
  salo2(dnam, numdim, 2, 0, 0);
  for (int i = 1; i <= 2; ++i) {
    Array<std::string> g{"g"};
    splitstring(dims(i), '+', numdim, g);
    for (int j = 1; j <= numdim; ++j) dnam(j, i) = g(j);
  }
}

void checkdimensions(const Array2<std::string>& names, int nd, const std::array<int, 2>& lists,
                     const Array<std::string>& listnames, Array2<int>& location, bool& failed,
                     bool checkelements, bool expected) {
  failed = false;
  ialo2(location, std::max(nd, 1), 2, 0, 0);
  location.fill(0);
  for (int i = 1; i <= 2; ++i) {
    int is = 0;
    if (expected) {
      for (int s = 1; s <= spectradata::nspec && is == 0; ++s)
        if (same(spectradata::spec(s).name, listnames(i))) is = s;
      if (is == 0) {
        std::string nm(rtrim(listnames(i)));
        nm.resize(maxval, ' ');
        errmsg(strp("peaklist" + nm + "not found in library."));
        dealloc();
        failed = true;
        return;
      }
    } else {
      is = ipspec(lists[i - 1]);
      // A list without a spectrum type has no dimension labels to look the names up in.
      if (is < 1 || is > spectradata::nspec) {
        errmsg("Peak list " + strq(rtrim(pklnam(lists[i - 1]))) + " has no spectrum type.");
        dealloc();
        failed = true;
        return;
      }
    }
    const spectradata::spectype& st = spectradata::spec(is);
    for (int j = 1; j <= nd; ++j) {
      int k = 0;
      for (int d = 1; d <= std::min(st.ndim, spectradata::maxdim) && k == 0; ++d)
        if (same(st.label[static_cast<std::size_t>(d - 1)], names(j, i))) k = d;
      if (k == 0) {
        std::string two = names(j, i).substr(0, 2);
        two.resize(2, ' ');
        errmsg(strp("Selected dimension " + two + " not found in peaklist" + fmti(i, 2) + "."));
        dealloc();
        failed = true;
        return;
      }
      location(j, i) = k;
    }
  }
  if (checkelements)
    for (int j = 1; j <= nd; ++j)
      if (ipel(location(j, 1), lists[0]) != ipel(location(j, 2), lists[1]))
        wrnmsg("Unequivalent dimensions selected in peaklists!");
}

bool settol() {
  alo2(tolp, std::max(numdim, 1), 2, 0, 0);
  tolp.fill(0.0f);
  for (int i = 1; i <= 2; ++i) {
    const int l = numpkl[static_cast<std::size_t>(i - 1)];
    bool any = false;
    for (int d = 1; d <= 8; ++d) any = any || tolpkl(d, l) > 0.0;
    for (int j = 1; j <= numdim; ++j) {
      const int d = ppmlocation(j, i);
      if (any) {
        tolp(j, i) = static_cast<float>(tolpkl(d, l));
      } else {
        const int e = ipel(d, l);
        tolp(j, i) = e == 1 ? 0.03f : e == 6 || e == 7 ? 0.4f : 0.0f;
      }
    }
  }
  // The score divides by the tolerances of list 1.
  for (int j = 1; j <= numdim; ++j) {
    if (tolp(j, 1) > 0.0f) continue;
    errmsg("Tolerance of dimension " + intstr(ppmlocation(j, 1)) + " of peak list " +
           strq(rtrim(pklnam(numpkl[0]))) + " is not positive.");
    return false;
  }
  return true;
}

void mktables() {
  n1 = n2 = maxpossmatch = 0;
  for (int r = 1; r <= npeaks; ++r) {
    if (ipkl(r) == numpkl[0]) {
      ++n1;
      if (inpk(r) > 0) ++maxpossmatch;
    } else if (ipkl(r) == numpkl[1]) {
      ++n2;
    }
  }
  ialo2(peaknums, 2, std::max({n1, n2, 1}), 0, 0);
  int k1 = 0, k2 = 0;
  for (int r = 1; r <= npeaks; ++r) {
    if (ipkl(r) == numpkl[0]) peaknums(1, ++k1) = r;
    else if (ipkl(r) == numpkl[1]) peaknums(2, ++k2) = r;
  }
  lay.valid = false;
}

double calcrealmatch(const Array<double>& o) {
  bool fits = lay.valid && lay.nd == numdim;
  for (int j = 0; j < numdim && fits; ++j)
    fits = lay.wb[j] == static_cast<double>(tolp(j + 1, 1)) * sigma;
  if (!fits) build();
  const double s = std::max(sigma, 1.0);
  const double nbest = std::min(static_cast<double>(maxpeaks) * s, 2.0e9);
  const int k = std::min(static_cast<int>(nbest), n2);
  numpeaks = 0;
  if (k <= 0) {
    lay.opvalid = false;
    return -0.0;
  }
  const int nd = numdim;
  for (int j = 0; j < nd; ++j) {
    lay.w[j] = lay.wb[j];
    lay.rw[j] = 1.0 / lay.w[j];
    lay.o[j] = o(j + 1);
  }
  // Beyond zcap in sum some dimension is beyond z2cut, and the partner scores 0.
  const double zcap = nd * z2cut + 1.0;
  // The others together stay below 2^-8 of the last bit of the best score.
  const double delta = std::log(2.0) * (61.0 + std::log2(std::min(k, lay.m2) + 1.0));
  // The dimensions (up to 32) whose offset is that of the last evaluation.
  unsigned same = 0;
  if (lay.opvalid)
    for (int j = 0; j < std::min(nd, 32); ++j)
      if (lay.o[j] == lay.op[j]) same |= 1u << j;
  const double t = nd == 3 ? total<3>(k, delta, zcap, same)
                 : nd == 2 ? total<2>(k, delta, zcap, same)
                 : nd == 1 ? total<1>(k, delta, zcap, same)
                           : total<0>(k, delta, zcap, same);
  lay.op = lay.o;
  lay.opvalid = true;
  return -t;
}

void gridmatch(const Array2<double>& g, const Array<int>& nv, Array<double>& s) {
  const int nd = numdim;
  int np = 1;
  for (int j = 1; j <= nd; ++j) np *= nv(j);
  ralo(s, np, 0);
  s.fill(-0.0);
  bool fits = lay.valid && lay.nd == nd;
  for (int j = 0; j < nd && fits; ++j)
    fits = lay.wb[j] == static_cast<double>(tolp(j + 1, 1)) * sigma;
  if (!fits) build();
  const double sg = std::max(sigma, 1.0);
  const double nbest = std::min(static_cast<double>(maxpeaks) * sg, 2.0e9);
  const int k = std::min(static_cast<int>(nbest), n2);
  numpeaks = 0;
  lay.opvalid = false;
  if (k <= 0 || np <= 0) return;
  for (int j = 0; j < nd; ++j) {
    lay.w[j] = lay.wb[j];
    lay.rw[j] = 1.0 / lay.w[j];
  }
  const double zcap = nd * z2cut + 1.0;
  const double delta = std::log(2.0) * (61.0 + std::log2(std::min(k, lay.m2) + 1.0));
  const double delta2 = delta + std::log(2.0) * 24.0;
  // Blocks of up to 16 offsets per dimension and 8192 points.
  const auto und = static_cast<std::size_t>(nd);
  for (auto* v : {&gw.bn, &gw.b0, &gw.vi, &gw.cs}) v->assign(und, 0);
  gw.pre.assign(und + 1, 0);
  for (auto* v : {&gw.lo, &gw.hi, &gw.bd}) v->assign(und, 0.0);
  long long pts = 1;
  for (int j = 0; j < nd; ++j) pts *= gw.cs[j] = std::min(nv(j + 1), 16);
  while (pts > 8192) {
    const int j = static_cast<int>(std::max_element(gw.cs.begin(), gw.cs.end()) - gw.cs.begin());
    pts = pts / gw.cs[j] * ((gw.cs[j] + 1) / 2);
    gw.cs[j] = (gw.cs[j] + 1) / 2;
  }
  int sw = 0;
  for (int j = 0; j < nd; ++j) sw += gw.cs[j];
  const auto m2 = static_cast<std::size_t>(std::max(lay.m2, 1));
  gw.gv.resize(static_cast<std::size_t>(sw));
  gw.cu.resize(m2);
  gw.ct.resize(m2 * und);
  gw.tq.resize(m2 * static_cast<std::size_t>(sw));
  gw.te.resize(m2 * static_cast<std::size_t>(sw));
  gw.ru.resize(m2);
  gw.rq.resize(m2);
  gw.rs.resize(m2 * static_cast<std::size_t>(gw.cs[0]));
  gw.hz.resize(m2 * static_cast<std::size_t>(gw.cs[0]));
  gw.val.resize(m2);
  gw.fm.resize(static_cast<std::size_t>(gw.cs[0]));
  gw.pw.resize(1100);
  for (std::size_t n = 0; n < gw.pw.size(); ++n)
    gw.pw[n] = std::ldexp(1.0, -static_cast<int>(n)) * (1.0 + 0x1p-30) + 0x1p-1070;
  gw.acc.resize(static_cast<std::size_t>(pts));
  gw.cnt.resize(static_cast<std::size_t>(pts));
  for (;;) {
    int ne = 1;
    for (int j = 0; j < nd; ++j) {
      gw.bn[j] = std::min(gw.cs[j], nv(j + 1) - gw.b0[j]);
      gw.pre[j + 1] = gw.pre[j] + gw.bn[j];
      ne *= gw.bn[j];
      gw.lo[j] = std::numeric_limits<double>::infinity();
      gw.hi[j] = -gw.lo[j];
      for (int v = 0; v < gw.bn[j]; ++v) {
        const double o = g(gw.b0[j] + v + 1, j + 1);
        gw.gv[gw.pre[j] + v] = o;
        gw.lo[j] = std::min(gw.lo[j], o);
        gw.hi[j] = std::max(gw.hi[j], o);
      }
    }
    std::fill(gw.acc.begin(), gw.acc.begin() + ne, 0.0);
    std::fill(gw.cnt.begin(), gw.cnt.begin() + ne, 0);
    for (int c = 0; c < lay.m1; ++c) {
      if (nd == 3) blockpeak<3>(c, k, delta, delta2, zcap);
      else if (nd == 2) blockpeak<2>(c, k, delta, delta2, zcap);
      else if (nd == 1) blockpeak<1>(c, k, delta, delta2, zcap);
      else blockpeak<0>(c, k, delta, delta2, zcap);
    }
    // The block's points into s, and the count of the grid's last point.
    bool last = true;
    std::fill(gw.vi.begin(), gw.vi.end(), 0);
    for (int e = 0; e < ne; ++e) {
      int p = 0;
      for (int j = nd - 1; j >= 0; --j) p = p * nv(j + 1) + gw.b0[j] + gw.vi[j];
      s(p + 1) = -gw.acc[e];
      for (int j = 0; j < nd && ++gw.vi[j] == gw.bn[j]; ++j) gw.vi[j] = 0;
    }
    for (int j = 0; j < nd; ++j) last = last && gw.b0[j] + gw.bn[j] == nv(j + 1);
    if (last) numpeaks = gw.cnt[ne - 1];
    int j = 0;
    while (j < nd && (gw.b0[j] += gw.cs[j]) >= nv(j + 1)) gw.b0[j++] = 0;
    if (j >= nd) break;
  }
}

void calcexpmatch(int& expmatch, int& artexpmatch, int& expref, int& explist) {
  using spectradata::expik;
  expmatch = artexpmatch = expref = explist = 0;
  for (int e = 1; e <= spectradata::nexp; ++e) {
    if (expik(e).list == 1) ++expref;
    else if (expik(e).list == 2) ++explist;
  }
  if (expref < 1) return;
  for (int e1 = 1; e1 <= spectradata::nexp; ++e1) {
    if (expik(e1).list != 1) continue;
    int c = 0;
    for (int e2 = 1; e2 <= spectradata::nexp; ++e2) {
      if (expik(e2).list != 2) continue;
      bool eq = true;
      for (int j = 1; j <= numdim && eq; ++j)
        eq = expik(e1).atom[static_cast<std::size_t>(ppmlocation(j, 1) - 1)] ==
             expik(e2).atom[static_cast<std::size_t>(ppmlocation(j, 2) - 1)];
      if (eq) ++c;
    }
    if (c > 0) {
      ++expmatch;
      artexpmatch += c;
    }
  }
}

void shiftpeaks(const Array<float>& offsets) {
  for (int k = 1; k <= n2; ++k)
    for (int j = 1; j <= numdim; ++j)
      ppm(ppmlocation(j, 2), peaknums(2, k)) += static_cast<double>(offsets(j));
  lay.valid = false;
}

void dealloc() {
  numpeaksclose.release();
  peaksclose.release();
  ppmlocation.release();
  peaknums.release();
  tolp.release();
  lay = layout{};
}

std::string valtxt(const Array<float>& v, int n, bool offsets) {
  std::string t;
  for (int j = 1; j <= n; ++j) {
    const float o = v(j);
    int w = 6;
    if (offsets) w = o >= 9.9995f ? 7 : o >= 0.0f ? 6 : o > -9.9995f ? 7 : 8;
    t += fmtf(o, w, 3);
    if (j < n) t += ",";
  }
  return t;
}

void pmatch(const Array<bool>&) {
  sigma = rparam("sigma");
  maxpeaks = iparam("maxpeaks");
  diml = std::string(rtrim(getpar("dimensions"))).substr(0, maxval);
  const bool expected = option("expected");
  Array<std::string> names{"names"};
  splitstring(diml, ',', 2, dims);
  splitstring(getpar("peaks"), ',', 2, names);
  Array2<std::string> dnam{"dnam"};
  dimnam(dnam);
  bool failed = false;
  if (!expected) {
    if (!(sigma > 0.0)) {
      errmsg("The width factor sigma must be positive.");
      return;
    }
    if (!getlists(names)) return;
    checkdimensions(dnam, numdim, numpkl, names, ppmlocation, failed, false, false);
    if (failed) return;
    mktables();
    if (!settol()) return dealloc();
    iresul("max possible match", maxpossmatch);
    Array<double> zero{"zero"};
    ralo(zero, numdim, 0);
    zero.fill(0.0);
    const double m = std::fabs(calcrealmatch(zero));
    rresul("realmatch", m);
    iresul("numpini", numpeaks);
    putlin(2, "Peak match is " + realp(m, 1) + ".");
  } else {
    checkdimensions(dnam, numdim, numpkl, names, ppmlocation, failed, false, true);
    if (failed) return;
    int expmatch = 0, artexpmatch = 0, expref = 0, explist = 0;
    calcexpmatch(expmatch, artexpmatch, expref, explist);
    iresul("expref", expref);
    iresul("explist", explist);
    iresul("expmatch", expmatch);
    iresul("artexpmatch", artexpmatch);
    putlin(2, "Expected match is " + intp(expmatch) + ".");
  }
  dealloc();
}

}  // namespace korva::peakmatch
