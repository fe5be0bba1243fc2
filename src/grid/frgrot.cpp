// Rotation of fragment blocks and the partial target function of one search level.
#include "grid/frgrot.h"

#include <algorithm>
#include <cmath>

#include "base/limits.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_terms.h"
#include "grid/griddata.h"

namespace korva {

namespace {

enum { cupl, clol, cvdw };

// The term of a violated check of class c: squared distance d2, bound b0, squared bound b2.
double term(int c, double d2, double b0, double b2) {
  using namespace korvadata;
  const double a = tfasym, o = tfoffs;
  auto power = [c](double v) {
    if (c != cvdw) return v * v;
    double t = 1.0;
    for (int i = 0; i < nvpowr; ++i) t *= v;
    return t;
  };
  switch (modetf) {
    case 1: return power((d2 - b2) / (2.0 * b0));
    case 2: return power(std::sqrt(d2) - b0);
    case 3: {
      const double v = (d2 / b2 - 1.0) / a;
      return (std::sqrt(v * v + 1.0) - 1.0) * a * a / 2.0;
    }
    case 4: {
      const double v = (std::sqrt(d2) / b0 - 1.0) / a;
      return 2.0 * a * a * b2 * (std::sqrt(v * v + 1.0) - 1.0);
    }
    default: {
      const double v = std::sqrt(d2) - b0, v2 = v * v;
      return v2 / (a * a + v2) * (o * v2 / (v2 + 2.0 * o) + a * std::sqrt(a * a + v2));
    }
  }
}

}  // namespace

void rotat(int p, Array3<double>& xfrag, double phi) {
  using namespace griddata;
  const int t = ifdord(p), nf = nfa;
  const int a2 = ifda(2, t), a3 = ifda(3, t), last = lfda(t);
  const double* x = &xfrag(1, 1, p);
  double* y = &xfrag(1, 1, p - 1);
  if (phi == 0.0) {
    std::copy(x, x + 3 * nf, y);
    return;
  }
  // Atom j (1-based) at x[3 * (j - 1)].
  const double* o = x + 3 * (a3 - 1);
  double u[3] = {o[0] - x[3 * (a2 - 1)], o[1] - x[3 * (a2 - 1) + 1], o[2] - x[3 * (a2 - 1) + 2]};
  const double r = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (double& v : u) v /= r;
  const double c = std::cos(phi), s = std::sin(phi), c1 = 1.0 - c;
  const double m[3][3] = {
      {c + c1 * u[0] * u[0], c1 * u[0] * u[1] - s * u[2], c1 * u[0] * u[2] + s * u[1]},
      {c1 * u[1] * u[0] + s * u[2], c + c1 * u[1] * u[1], c1 * u[1] * u[2] - s * u[0]},
      {c1 * u[2] * u[0] - s * u[1], c1 * u[2] * u[1] + s * u[0], c + c1 * u[2] * u[2]}};
  for (int i = 0; i < 3 * a3; ++i) y[i] = x[i];
  for (int j = a3; j < last; ++j) {
    const double d0 = x[3 * j] - o[0], d1 = x[3 * j + 1] - o[1], d2 = x[3 * j + 2] - o[2];
    for (int i = 0; i < 3; ++i) y[3 * j + i] = m[i][0] * d0 + m[i][1] * d1 + m[i][2] * d2 + o[i];
  }
  for (int i = 3 * std::max(last, a3); i < 3 * nf; ++i) y[i] = x[i];
}

void pakchk(const Array<int>& ichk, chkpak& pk) {
  using namespace korvadata;
  ialo(pk.ab, 2 * std::max(nvdw, 1), 0);
  ralo(pk.b2, std::max(nvdw, 1), 0);
  for (int i = 1; i <= nvdw; ++i) {
    const int e = ichk(i);
    const bool ok = e >= 1 && e <= nvdw;
    pk.ab(2 * i - 1) = ok ? 3 * (ia1(e) - 1) : 0;
    pk.ab(2 * i) = ok ? 3 * (ia2(e) - 1) : 0;
    pk.b2(i) = ok ? bound2(e) : 0.0;
  }
}

void tfadd(int k, const Array3<double>& xfrag, int p, const Array<int>& lupl,
           const Array<int>& llol, const Array<int>& lvdw, const Array<int>& ichk,
           const chkpak& pk, double tfcut, double& f) {
  using namespace korvadata;
  const int lim[3][2] = {{lupl(k) + 1, lupl(k - 1)}, {llol(k) + 1, llol(k - 1)},
                         {lvdw(k) + 1, lvdw(k - 1)}};
  if (lim[0][0] > lim[0][1] && lim[1][0] > lim[1][1] && lim[2][0] > lim[2][1]) return;
  // The innermost loop of the search: plain pointers over the laid-out slots (slot i at
  // [i - 1] of b2, its atoms at [2i - 2] and [2i - 1] of ab).
  const double* x = &xfrag(1, 1, p - 1);
  const int* ab = pk.ab.data();
  const double* b2s = pk.b2.data();
  const bool soft = tfcut <= 0.0;
  const double wc[3] = {wupl, wlol, wvdw};
  auto dsq = [&](int i) {
    const double* xa = x + ab[2 * i - 2];
    const double* xb = x + ab[2 * i - 1];
    const double dx = xa[0] - xb[0], dy = xa[1] - xb[1], dz = xa[2] - xb[2];
    return dx * dx + dy * dy + dz * dz;
  };
  for (int c = cupl; c <= cvdw; ++c) {
    const int i0 = lim[c][0], i1 = lim[c][1];
    for (int i = i0; i <= i1; ++i) {
      const double d2 = dsq(i), b2 = b2s[i - 1];
      if (c == cupl ? d2 <= b2 : d2 > b2) continue;
      if (soft) {
        f = nolim;
        return;
      }
      const int e = ichk(i);
      const double w = c == cvdw ? wc[c] : weight(e) * wc[c];
      f += w * term(c, d2, bound(e), b2);
      if (f > tfcut) return;
    }
  }
}

}  // namespace korva
