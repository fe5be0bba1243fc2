#include "noeassign/assaux.h"
#include "noeassign/eclass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/msg.h"
#include "base/printarg.h"
#include "core/korvadata.h"
#include "num/sort.h"
#include "num/specfun.h"

namespace korva {

namespace {

using namespace korvadata;

double tolof(int d, int l) { return std::max(tolppm(d), tolpkl(d, l)); }

void bldtab(agrtab& tab) {
  tab.nl = npkl;
  alo(tab.t, std::max(1, 64 * npkl * npkl), 0);
  for (int l2 = 1; l2 <= npkl; ++l2)
    for (int d2 = 1; d2 <= 8; ++d2)
      for (int l1 = 1; l1 <= npkl; ++l1)
        for (int d1 = 1; d1 <= 8; ++d1) {
          const double a = tolof(d1, l1), b = tolof(d2, l2);
          tab.t(((((l2 - 1) * 8 + d2 - 1) * npkl + l1 - 1) * 8) + d1) =
              1.0 / std::sqrt(a * a + b * b);
        }
}

// The duplicate classes of one run ord(f..e) of positions (step of dupass and eclazz), the
// pagree table built: each member's class value becomes the member of its connected
// component of the agreement relation that comes last in the run. Gives the agreeing pairs.
int classrun(Array<int>& cls, const Array<int>& ord, int f, int e, const Array<int>& rows,
             agrtab& tab, double width) {
  int npair = 0;
  if (f > e) return 0;
  cls(ord(f)) = ord(f);
  for (int j = f + 1; j <= e; ++j) {
    const int v = ord(j);
    cls(v) = v;
    for (int i = f; i < j; ++i) {
      const int u = ord(i);
      cls(u) = cls(cls(u));
      if (pagree(tab, rows(v), rows(u), 1, 1, 0, width) *
              pagree(tab, rows(v), rows(u), 2, 2, 0, width) >
          1.0e-4) {
        ++npair;
        cls(cls(cls(u))) = v;
      }
    }
  }
  for (int i = f; i <= e; ++i) cls(ord(i)) = cls(cls(ord(i)));
  return npair;
}

}  // namespace

double pagree(agrtab& tab, int p, int q, int dp, int dq, int atom, double width) {
  if (p == 0) {
    bldtab(tab);
    return 0.0;
  }
  const int lp = ipkl(p), lq = ipkl(q);
  const double r1 = atom > 0 ? shift(atom, lp) - shift(atom, lq) : 0.0;
  const double x1 = std::abs(ppm(dp, p) - ppm(dq, q) - r1) * tab(dp, lp, dq, lq);
  if (x1 > 1.0) return 0.0;
  double x = x1 * x1;
  const int hp = 5 - dp, hq = 5 - dq;
  if (hp <= ndim(lp) && hq <= ndim(lq)) {
    const int h = atom > 0 && iah(atom) > 0 ? iah(atom) : 0;
    const double r2 = h > 0 ? shift(h, lp) - shift(h, lq) : 0.0;
    const double x2 = std::abs(ppm(hp, p) - ppm(hq, q) - r2) * tab(hp, lp, hq, lq);
    if (x2 > 1.0) return 0.0;
    x += x2 * x2;
  }
  const double s = dp == dq && lp == lq ? 0.75 * width : width;
  // A width of 0 or below lets only identical positions agree: the limit of Q as the width
  // goes to 0.
  if (!(s > 0.0)) return x == 0.0 ? 1.0 : 0.0;
  return gammq(1.5, x / (2.0 * s * s));
}

double prob2(double a, double b, double d) {
  if (a + b <= d) return 1.0;
  // Below |a - b| the ball of radius d around any point of the smaller sphere lies inside the
  // larger one: the probability is (d / max(a, b))^3, which the polynomial, continuous with it
  // at |a - b|, would overshoot by far (to values above 1).
  if (d <= std::abs(a - b)) return std::pow(d / std::max(a, b), 3);
  const double a2 = a * a, b2 = b * b, d2 = d * d, amb = a - b;
  const double num = d2 * (d * (d * (d2 - 9.0 * (a2 + b2)) + 16.0 * (a2 * a + b2 * b)) -
                           9.0 * (a2 - b2) * (a2 - b2)) +
                     amb * amb * amb * amb * (a2 + 4.0 * a * b + b2);
  // Rounding of the polynomial next to a + b, where it is 1, must not give a probability
  // above 1: a support above 1 would turn the network factor of a possibility above 1.
  return std::clamp(num / (32.0 * a2 * a * b2 * b), 0.0, 1.0);
}

void dupass(const Array<int>& rows, int n, Array<int>& cls, agrtab& tab, double width) {
  int npair = 0;
  if (n > 0) {
    alo(cls, n, 0);
    Array<std::int64_t> key{"key"};
    Array<int> ord{"ord"};
    alo(key, n, 0);
    ialo(ord, n, 0);
    for (int i = 1; i <= n; ++i) {
      const int l = ipkl(rows(i));
      std::int64_t k = 0, w = 1;
      for (int d = 1; d <= ndim(l); ++d, w *= 100) k += ipel(d, l) * w;
      key(i) = k;
      ord(i) = i;
    }
    // The order within a run of equal keys is not observable: the classes are the
    // connected components of the agreement relation.
    std::sort(ord.data(), ord.data() + n, [&](int x, int y) {
      return key(x) != key(y) ? key(x) < key(y) : x < y;
    });
    pagree(tab, 0, 0, 0, 0, 0, width);
    for (int f = 1; f <= n;) {
      int e = f + 1;
      while (e <= n && key(ord(e)) == key(ord(f))) ++e;
      npair += classrun(cls, ord, f, e - 1, rows, tab, width);
      f = e;
    }
  }
  putlin(4, "Duplicate peak pairs: " + intp(npair));
}

void sortcu(Array<int>& ifcu) {
  alol(ifcu, 0, na, 0);
  if (ncu < 1) {
    ifcu.fill(1);
    return;
  }
  for (int a = 0; a < na; ++a) ifcu(a) = 0;
  ifcu(na) = ncu + 1;
  Array<int> ord{"ord"};
  ialo(ord, ncu, 0);
  isort(iacu.data(), ord.data(), ncu, false);
  Array<double> tmp{"tmp"};
  ralo(tmp, ncu, 0);
  for (Array<double>* v : {&cu, &dcu}) {
    for (int k = 1; k <= ncu; ++k) tmp(k) = (*v)(ord(k));
    for (int k = 1; k <= ncu; ++k) (*v)(k) = tmp(k);
  }
  // ptr(a) of the 1-based pointer is ifcu(a - 1).
  for (int k = ncu; k >= 1; --k) ifcu(iacu(k) - 1) = k;
  for (int a = na - 1; a >= 0; --a)
    if (ifcu(a) == 0) ifcu(a) = ifcu(a + 1);
}

double pathw(double len, double u) { return len <= u ? 1.0 : std::pow(u / len, 3); }

int rankcut(const double* p, int n, double quality) {
  // Cumulative qualities recomputed from the first place for every k.
  auto cum = [&](int k) {
    double prod = 1.0;
    for (int m = 0; m < k; ++m) prod *= 1.0 - p[m];
    return 1.0 - prod;
  };
  for (int k = 2; k <= n; ++k)
    if (quality > p[k - 1] && 1.02 * cum(k - 1) > cum(k)) return k - 1;
  return n;
}

double damped(int iter, double nw, double old) { return iter > 5 ? 0.5 * (nw + old) : nw; }

int violcls(int v) {
  if (v == -1) return 1;
  if (v >= 1 && v <= 49) return 2;
  if (v >= 50 && v <= 299) return 3;
  if (v >= 300) return 4;
  return 0;
}

void eclazz(Array<int>& cls, int n, int first, int last, const Array<int>& order,
            const Array<int>& rows, int& count, agrtab& tab, double width) {
  if (cls.size() < n) alo(cls, n, 0);
  pagree(tab, 0, 0, 0, 0, 0, width);
  count = classrun(cls, order, first, last, rows, tab, width);
}

void eclass(Array<int>& cls, int n, const Array2<int>& pairs, int npairs) {
  alo(cls, n, 0);
  for (int i = 1; i <= n; ++i) cls(i) = i;
  auto root = [&](int i) {
    while (cls(i) != i) i = cls(i);
    return i;
  };
  for (int k = 1; k <= npairs; ++k) {
    const int a = root(pairs(1, k)), b = root(pairs(2, k));
    if (a != b) cls(a) = b;
  }
  for (int i = 1; i <= n; ++i) cls(i) = root(cls(i));
}

}  // namespace korva
