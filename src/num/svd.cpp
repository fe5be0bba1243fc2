#include "num/svd.h"

#include <algorithm>
#include <cmath>

#include "base/array.h"
#include "base/msg.h"

namespace korva {

namespace {

constexpr double tiny = 0x1p-511;   // square root of the smallest normal value
constexpr double eps52 = 0x1p-52;   // relative precision

// |a| with the sign of b, b = 0 counting as positive.
inline double sign(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// Work storage kept for the run: the superdiagonal, and the zero-extended matrix for a
// caller whose column length has no room for the extra rows.
Array<double> work("svd_e");
Array<double> wext("svd_a");

void decompose(double* ap, int m, int n, int mp, int np, double* w, double* vp) {
  auto a = [=](int i, int j) -> double& { return ap[(i - 1) + static_cast<long>(j - 1) * mp]; };
  auto v = [=](int i, int j) -> double& { return vp[(i - 1) + static_cast<long>(j - 1) * np]; };
  ralo(work, n, 16);
  double* e1 = work.data();
  auto e = [=](int i) -> double& { return e1[i - 1]; };
  auto ww = [=](int i) -> double& { return w[i - 1]; };

  // Householder reduction to upper bidiagonal form.
  double g = 0.0, scale = 0.0, anorm = 0.0, s, f, h;
  int l = 1;
  for (int i = 1; i <= n; ++i) {
    l = i + 1;
    e(i) = scale * g;
    g = s = scale = 0.0;
    if (i <= m) {
      for (int k = i; k <= m; ++k) scale += std::fabs(a(k, i));
      if (scale > tiny) {
        for (int k = i; k <= m; ++k) {
          a(k, i) /= scale;
          s += a(k, i) * a(k, i);
        }
        f = a(i, i);
        g = -sign(std::sqrt(s), f);
        h = f * g - s;
        a(i, i) = f - g;
        for (int j = l; j <= n; ++j) {
          s = 0.0;
          for (int k = i; k <= m; ++k) s += a(k, i) * a(k, j);
          f = s / h;
          for (int k = i; k <= m; ++k) a(k, j) += f * a(k, i);
        }
        for (int k = i; k <= m; ++k) a(k, i) *= scale;
      }
    }
    ww(i) = scale * g;
    g = s = scale = 0.0;
    if (i <= m && i != n) {
      for (int k = l; k <= n; ++k) scale += std::fabs(a(i, k));
      if (scale > tiny) {
        for (int k = l; k <= n; ++k) {
          a(i, k) /= scale;
          s += a(i, k) * a(i, k);
        }
        f = a(i, l);
        g = -sign(std::sqrt(s), f);
        h = f * g - s;
        a(i, l) = f - g;
        for (int k = l; k <= n; ++k) e(k) = a(i, k) / h;
        for (int j = l; j <= m; ++j) {
          s = 0.0;
          for (int k = l; k <= n; ++k) s += a(j, k) * a(i, k);
          for (int k = l; k <= n; ++k) a(j, k) += s * e(k);
        }
        for (int k = l; k <= n; ++k) a(i, k) *= scale;
      }
    }
    anorm = std::max(anorm, std::fabs(ww(i)) + std::fabs(e(i)));
  }
  // Negligible means absolutely small against the norm, not small at working precision.
  const double tol = anorm * tiny;

  // Accumulation of the right-hand transformations.
  for (int i = n; i >= 1; --i) {
    if (i < n) {
      if (std::fabs(g) > tiny) {
        // Double division avoids a possible underflow.
        for (int j = l; j <= n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
        for (int j = l; j <= n; ++j) {
          s = 0.0;
          for (int k = l; k <= n; ++k) s += a(i, k) * v(k, j);
          for (int k = l; k <= n; ++k) v(k, j) += s * v(k, i);
        }
      }
      for (int j = l; j <= n; ++j) v(i, j) = v(j, i) = 0.0;
    }
    v(i, i) = 1.0;
    g = e(i);
    l = i;
  }

  // Accumulation of the left-hand transformations.
  for (int i = n; i >= 1; --i) {
    l = i + 1;
    g = ww(i);
    for (int j = l; j <= n; ++j) a(i, j) = 0.0;
    if (std::fabs(g) > tiny) {
      g = 1.0 / g;
      for (int j = l; j <= n; ++j) {
        s = 0.0;
        for (int k = l; k <= m; ++k) s += a(k, i) * a(k, j);
        f = (s / a(i, i)) * g;
        for (int k = i; k <= m; ++k) a(k, j) += f * a(k, i);
      }
      for (int j = i; j <= m; ++j) a(j, i) *= g;
    } else {
      for (int j = i; j <= m; ++j) a(j, i) = 0.0;
    }
    a(i, i) += 1.0;
  }

  // Diagonalisation of the bidiagonal form.
  for (int k = n; k >= 1; --k) {
    for (int its = 1; its <= 30; ++its) {
      bool cancel = true;
      int nm = 0;
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        if (l == 1 || std::fabs(e(l)) <= tol) {  // e(1) is always 0
          cancel = false;
          break;
        }
        if (std::fabs(ww(nm)) <= tol) break;
      }
      if (cancel) {
        double c = 0.0;
        s = 1.0;
        for (int i = l; i <= k; ++i) {
          f = s * e(i);
          e(i) = c * e(i);
          if (std::fabs(f) <= tol) break;
          g = ww(i);
          h = sqrtab(f, g);
          ww(i) = h;
          c = g / h;
          s = -f / h;
          for (int j = 1; j <= m; ++j) {
            double y = a(j, nm), z = a(j, i);
            a(j, nm) = y * c + z * s;
            a(j, i) = -y * s + z * c;
          }
        }
      }
      double z = ww(k);
      if (l == k) {
        if (z < 0.0) {
          ww(k) = -z;
          for (int j = 1; j <= n; ++j) v(j, k) = -v(j, k);
        }
        break;
      }
      if (its == 30) errmsg("SVDCMP: No convergence in 30 iterations");
      // Shift from the trailing 2 by 2 block, then one QR sweep on the block l..k.
      double x = ww(l);
      nm = k - 1;
      double y = ww(nm);
      g = e(nm);
      h = e(k);
      f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = sqrtab(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + sign(g, f))) - h)) / x;
      double c = 1.0;
      s = 1.0;
      for (int j = l; j <= nm; ++j) {
        int i = j + 1;
        g = e(i);
        y = ww(i);
        h = s * g;
        g = c * g;
        z = sqrtab(f, h);
        e(j) = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = -x * s + g * c;
        h = y * s;
        y = y * c;
        for (int jj = 1; jj <= n; ++jj) {
          double xv = v(jj, j), zv = v(jj, i);
          v(jj, j) = xv * c + zv * s;
          v(jj, i) = -xv * s + zv * c;
        }
        z = sqrtab(f, h);
        ww(j) = z;
        if (z > tiny) {
          c = f / z;
          s = h / z;
        }
        f = c * g + s * y;
        x = -s * g + c * y;
        for (int jj = 1; jj <= m; ++jj) {
          double ya = a(jj, j), za = a(jj, i);
          a(jj, j) = ya * c + za * s;
          a(jj, i) = -ya * s + za * c;
        }
      }
      e(l) = 0.0;
      e(k) = f;
      ww(k) = x;
    }
  }
}

}  // namespace

double sqrtab(double a, double b) {
  double aa = std::fabs(a), bb = std::fabs(b);
  if (aa > bb) {
    double r = bb / aa;
    return aa * std::sqrt(1.0 + r * r);
  }
  if (bb <= tiny) return 0.0;
  double r = aa / bb;
  return bb * std::sqrt(1.0 + r * r);
}

void svd(double* a, int m, int n, int mp, int np, double* w, double* v) {
  if (n < 1) return;
  if (m >= n) {
    decompose(a, m, n, mp, np, w, v);
    return;
  }
  // Fewer rows than columns: decompose the matrix extended by zero rows to n rows.
  if (mp >= n) {
    for (int j = 1; j <= n; ++j)
      for (int i = std::max(m, 0) + 1; i <= n; ++i) a[(i - 1) + static_cast<long>(j - 1) * mp] = 0.0;
    decompose(a, n, n, mp, np, w, v);
    return;
  }
  ralo(wext, n * n, 64);
  double* t = wext.data();
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i)
      t[(i - 1) + static_cast<long>(j - 1) * n] =
          i <= m ? a[(i - 1) + static_cast<long>(j - 1) * mp] : 0.0;
  decompose(t, n, n, n, np, w, v);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= m; ++i)
      a[(i - 1) + static_cast<long>(j - 1) * mp] = t[(i - 1) + static_cast<long>(j - 1) * n];
}

void svdbs(const double* u, const double* w, const double* v, int m, int n, int mp, int np,
           const double* b, double* x) {
  if (n < 1) return;
  for (int k = 0; k < n; ++k) x[k] = 0.0;
  for (int j = 1; j <= n; ++j) {
    if (!(std::fabs(w[j - 1]) > eps52)) continue;
    const double* uj = u + static_cast<long>(j - 1) * mp;
    double s = 0.0;
    for (int i = 0; i < m; ++i) s += uj[i] * b[i];
    double t = s / w[j - 1];
    const double* vj = v + static_cast<long>(j - 1) * np;
    for (int k = 0; k < n; ++k) x[k] += t * vj[k];
  }
}

}  // namespace korva
