// Peak-list match: the list and dimension look-ups, tolerances, row tables and match score
// shared with the offset search, and the match action itself.
#include "nmr/pikmatch.h"

#include <algorithm>
#include <cmath>
#include <limits>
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
  numdim = 1 + static_cast<int>(std::count(dims(2).begin(), dims(2).end(), '+'));
  Array2<std::string> dnam{"dnam"};
  salo2(dnam, numdim, 2, 0, 0);
  for (int i = 1; i <= 2; ++i) {
    Array<std::string> g{"g"};
    splitstring(dims(i), '+', numdim, g);
    for (int j = 1; j <= numdim; ++j) dnam(j, i) = g(j);
  }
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
