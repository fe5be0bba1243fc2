// Angle arithmetic and the conversions between grids of allowed values and angle intervals.
#include "grid/angint.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "grid/griddata.h"

namespace korva {

namespace {

using grconst::spi;
using grconst::tpi;

// The point midway from u counter-clockwise to v.
double mid(double u, double v) { return angmod((u + v) / 2.0 + (u > v ? spi : 0.0)); }

// Whether a lies in [lo, hi], which wraps through 0 when lo > hi.
bool inside(double a, double lo, double hi) {
  // When lo > hi the interval crosses 0 and either test is enough: for 350 to 10 degrees, 355
  // passes the first and 5 the second.
  return lo <= hi ? lo <= a && a <= hi : a >= lo || a <= hi;
}

}  // namespace

double angmod(double a) {
  // std::fmod keeps the sign of a, so a negative remainder is raised by one turn: -90 degrees
  // becomes 270.
  double r = std::fmod(a, tpi);
  return r < 0.0 ? r + tpi : r;
}

double angdis(double a, double b) {
  const double a1 = angmod(a), b1 = angmod(b);
  return a1 <= b1 ? b1 - a1 : tpi + b1 - a1;
}

void grtoin(const double* x, const bool* flags, int n, double maxgap, double w,
            Array2<double>& iv, int& nint, grwork& wk) {
  nint = 0;
  if (n < 1) return;
  if (maxgap <= 0.0) maxgap = tpi;
  ralo(wk.z, 3 * n, 1);
  lalo(wk.f, 3 * n, 1);
  double* z = wk.z.data() - 1;
  bool* f = wk.f.data() - 1;
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const double a = angmod(x[i]), b = angmod(x[(i + 1) % n]);
    z[++m] = a;
    f[m] = flags[i];
    if (angdis(a, b) > maxgap) {
      z[++m] = angmod(a + 2.0 * w);
      f[m] = false;
      z[++m] = angmod(b - 2.0 * w);
      f[m] = false;
    }
  }
  // The walk must begin at an allowed point whose circular predecessor is forbidden, so that each
  // lower end is stored before its upper end. Finding none means that all points carry the same
  // flag, and the first tells all (-1) from none (0).
  int start = 0;
  for (int i = 1; i <= m && start == 0; ++i)
    if (f[i] && !f[i == 1 ? m : i - 1]) start = i;
  if (start == 0) {
    nint = f[1] ? -1 : 0;
    return;
  }
  if (!iv.allocated() || iv.extent(1) != 2 || iv.extent(2) < (m + 1) / 2)
    ralo2(iv, 2, (m + 1) / 2, 0, 0);
  for (int s = 0; s < m; ++s) {
    const int j = (start - 1 + s) % m + 1;
    if (!f[j]) continue;
    const int p = j == 1 ? m : j - 1, q = j == m ? 1 : j + 1;
    // A lone allowed point opens and closes its interval in the same step. With samples 2 degrees
    // apart and only 10 and 12 allowed, the interval is 9 to 13.
    if (!f[p]) iv(1, ++nint) = mid(z[p], z[j]);
    if (!f[q]) iv(2, nint) = mid(z[j], z[q]);
  }
}

void grtoin(const double* x, const bool* flags, int n, double maxgap, double w,
            Array2<double>& iv, int& nint) {
  grwork wk;
  grtoin(x, flags, n, maxgap, w, iv, nint, wk);
}

void intogr(const Array2<double>& iv, int nint, int mode, const double* y, bool* flags2, int m) {
  for (int j = 0; j < m; ++j) flags2[j] = nint < 0;
  if (nint <= 0 || m < 1) return;
  constexpr double shrink = static_cast<double>(0.001f);
  for (int k = 1; k <= nint; ++k) {
    const double lo = angmod(iv(1, k) + shrink), hi = angmod(iv(2, k) - shrink);
    bool any = false;
    for (int j = 0; j < m; ++j) {
      const double a = angmod(y[j]);
      if (inside(a, lo, hi)) {
        flags2[j] = any = true;
      } else if (mode != 1) {
        // Catches an interval that slips between samples: 20 to 25 degrees covers none of 0, 30
        // and 60, but the cell of 30 runs from 15 to 45 and holds both ends. Neighbours are taken
        // by index, so y must be in circular order.
        const double m1 = mid(y[j == 0 ? m - 1 : j - 1], y[j]);
        const double m2 = mid(y[j], y[j == m - 1 ? 0 : j + 1]);
        if (inside(lo, m1, m2) || inside(hi, m1, m2)) flags2[j] = true;
      }
    }
    if (mode == 1 && !any) {
      int best = 0;
      double dbest = 0.0;
      for (int j = 0; j < m; ++j) {
        const double a = angmod(y[j]);
        double d = tpi;
        for (double e : {lo, hi}) {
          const double t = std::fabs(a - e);
          d = std::min(d, std::min(t, tpi - t));
        }
        if (j == 0 || d < dbest) {
          best = j;
          dbest = d;
        }
      }
      flags2[best] = true;
    }
  }
}

void grtogr(const double* x, const bool* flags, int n, double maxgap, double w, int mode,
            const double* y, bool* flags2, int m) {
  Array2<double> iv{"grtogr"};
  ralo2(iv, 2, 3 * n, 0, 0);
  int nint = 0;
  grtoin(x, flags, n, maxgap, w, iv, nint);
  intogr(iv, nint, mode, y, flags2, m);
}

void oneint(const Array2<double>& iv, int nint, double& lower, double& upper) {
  lower = upper = 0.0;
  if (nint < 1) return;
  double best = -1.0;
  for (int i = 1; i <= nint; ++i) {
    // The last interval is followed by the first, so the list must be in circular order. For 10 to
    // 20 and 100 to 120 degrees the gaps are 80 and 250, and the result is 10 to 120.
    const double e = angmod(iv(2, i)), s = angmod(iv(1, i % nint + 1));
    const double gap = s > e ? s - e : s - e + tpi;
    if (gap > best) {
      best = gap;
      lower = s;
      upper = e;
    }
  }
}

const double* grid2() {
  // Built on the first call and kept afterwards, so callers may hold on to the pointer.
  static const auto g = [] {
    std::array<double, griddata::ngrid> v{};
    for (int k = 0; k < griddata::ngrid; ++k) v[k] = k * grconst::gstep;
    return v;
  }();
  return g.data();
}

}  // namespace korva
