#include "num/svd.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/msg.h"

namespace korva {

namespace {

constexpr double tiny = 0x1p-511;  // square root of the smallest normal value
constexpr double eps52 = 0x1p-52;  // relative precision

using matrix = Array2View<double>;

// |a| with the sign of b, b = 0 counting as positive.
inline double sign(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// Householder reduction of the m by n matrix a (m >= n) to upper bidiagonal form: the
// diagonal goes to w(1..n), the superdiagonal to e(2..n) with e(1) = 0, and the reflections
// stay in a for the accumulations. Returns the norm of the bidiagonal form that scales the
// negligibility tolerance.
double bidiagonalise(matrix a, int m, int n, double* w, double* e) {
  double g = 0.0, scale = 0.0, anorm = 0.0, s, f, h;
  for (int i = 1; i <= n; ++i) {
    const int l = i + 1;
    e[i - 1] = scale * g;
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
    w[i - 1] = scale * g;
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
        // e(l..n) is free until the next column's superdiagonal: it holds the reflection.
        for (int k = l; k <= n; ++k) e[k - 1] = a(i, k) / h;
        for (int j = l; j <= m; ++j) {
          s = 0.0;
          for (int k = l; k <= n; ++k) s += a(j, k) * a(i, k);
          for (int k = l; k <= n; ++k) a(j, k) += s * e[k - 1];
        }
        for (int k = l; k <= n; ++k) a(i, k) *= scale;
      }
    }
    anorm = std::max(anorm, std::fabs(w[i - 1]) + std::fabs(e[i - 1]));
  }
  return anorm;
}

// V from the right-hand reflections kept in the rows of a.
void accumulateright(matrix a, int n, const double* e, matrix v) {
  for (int i = n; i >= 1; --i) {
    if (i < n) {
      const int l = i + 1;
      const double g = e[l - 1];
      if (std::fabs(g) > tiny) {
        // Double division avoids a possible underflow.
        for (int j = l; j <= n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
        for (int j = l; j <= n; ++j) {
          double s = 0.0;
          for (int k = l; k <= n; ++k) s += a(i, k) * v(k, j);
          for (int k = l; k <= n; ++k) v(k, j) += s * v(k, i);
        }
      }
      for (int j = l; j <= n; ++j) v(i, j) = v(j, i) = 0.0;
    }
    v(i, i) = 1.0;
  }
}

// U, in place of a, from the left-hand reflections kept in its columns.
void accumulateleft(matrix a, int m, int n, const double* w) {
  for (int i = n; i >= 1; --i) {
    const int l = i + 1;
    double g = w[i - 1];
    for (int j = l; j <= n; ++j) a(i, j) = 0.0;
    if (std::fabs(g) > tiny) {
      g = 1.0 / g;
      for (int j = l; j <= n; ++j) {
        double s = 0.0;
        for (int k = l; k <= m; ++k) s += a(k, i) * a(k, j);
        double f = (s / a(i, i)) * g;
        for (int k = i; k <= m; ++k) a(k, j) += f * a(k, i);
      }
      for (int j = i; j <= m; ++j) a(j, i) *= g;
    } else {
      for (int j = i; j <= m; ++j) a(j, i) = 0.0;
    }
    a(i, i) += 1.0;
  }
}

// The start l of the block l..k that splits off the bidiagonal form at a negligible
// superdiagonal element; cancel is set when w(l - 1) is negligible instead, so that e(l)
// must be cancelled first. e(1) is always 0, so the search ends at l = 1 at the latest.
int splitpoint(const double* w, const double* e, int k, double tol, bool& cancel) {
  for (int l = k; l >= 1; --l) {
    if (l == 1 || std::fabs(e[l - 1]) <= tol) {
      cancel = false;
      return l;
    }
    if (std::fabs(w[l - 2]) <= tol) {
      cancel = true;
      return l;
    }
  }
  cancel = false;
  return 1;
}

// Rotates e(l) (and what it spreads to along the block l..k) into w, against the negligible
// w(l - 1), updating columns l - 1 and i of U.
void cancelsuper(matrix a, int m, double* w, double* e, int l, int k, double tol) {
  const int nm = l - 1;
  double c = 0.0, s = 1.0;
  for (int i = l; i <= k; ++i) {
    double f = s * e[i - 1];
    e[i - 1] = c * e[i - 1];
    if (std::fabs(f) <= tol) break;
    double g = w[i - 1];
    double h = sqrtab(f, g);
    w[i - 1] = h;
    c = g / h;
    s = -f / h;
    for (int j = 1; j <= m; ++j) {
      double y = a(j, nm), z = a(j, i);
      a(j, nm) = y * c + z * s;
      a(j, i) = -y * s + z * c;
    }
  }
}

// One implicit QR sweep over the block l..k, shifted by the eigenvalue of the trailing 2 by 2
// block nearer its last element.
void qrsweep(matrix a, int m, int n, double* w, double* e, matrix v, int l, int k) {
  double z = w[k - 1];
  double x = w[l - 1];
  const int nm = k - 1;
  double y = w[nm - 1];
  double g = e[nm - 1];
  double h = e[k - 1];
  double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
  g = sqrtab(f, 1.0);
  f = ((x - z) * (x + z) + h * ((y / (f + sign(g, f))) - h)) / x;
  double c = 1.0, s = 1.0;
  for (int j = l; j <= nm; ++j) {
    int i = j + 1;
    g = e[i - 1];
    y = w[i - 1];
    h = s * g;
    g = c * g;
    z = sqrtab(f, h);
    e[j - 1] = z;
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
    w[j - 1] = z;
    // A vanishing z keeps the rotation of the first half of the step.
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
  e[l - 1] = 0.0;
  e[k - 1] = f;
  w[k - 1] = x;
}

// Diagonalises the bidiagonal form (w, e) by shifted QR sweeps, each singular value from the
// last one up with at most 30 passes; a value that does not converge is reported and left
// as the last sweep made it.
void diagonalise(matrix a, int m, int n, double* w, double* e, matrix v, double tol) {
  for (int k = n; k >= 1; --k) {
    for (int its = 1; its <= 30; ++its) {
      bool cancel;
      int l = splitpoint(w, e, k, tol, cancel);
      if (cancel) cancelsuper(a, m, w, e, l, k, tol);
      if (l == k) {
        if (w[k - 1] < 0.0) {
          w[k - 1] = -w[k - 1];
          for (int j = 1; j <= n; ++j) v(j, k) = -v(j, k);
        }
        break;
      }
      if (its == 30) errmsg("SVDCMP: No convergence in 30 iterations");
      qrsweep(a, m, n, w, e, v, l, k);
    }
  }
}

// The decomposition of an m by n matrix with m >= n; e holds n values of work.
void decompose(matrix a, int m, int n, double* w, matrix v, double* e) {
  double anorm = bidiagonalise(a, m, n, w, e);
  accumulateright(a, n, e, v);
  accumulateleft(a, m, n, w);
  // Negligible means absolutely small against the norm, not small at working precision.
  diagonalise(a, m, n, w, e, v, anorm * tiny);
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

void svd(Array2View<double> a, int m, int n, double* w, Array2View<double> v, Array<double>& wk) {
  if (n < 1) return;
  if (m >= n || a.rows() >= n) {
    ralo(wk, n, 16);
    if (m < n) {
      // Fewer rows than columns: rows m + 1..n of a extend the matrix by zero rows.
      for (int j = 1; j <= n; ++j)
        for (int i = std::max(m, 0) + 1; i <= n; ++i) a(i, j) = 0.0;
    }
    decompose(a, std::max(m, n), n, w, v, wk.data());
    return;
  }
  // No room for the extra rows in a: decompose a zero-extended copy held after the work
  // vector, and copy rows 1..m of U back.
  const long long need = static_cast<long long>(n) * (n + 1);
  if (need > std::numeric_limits<int>::max()) aloerr("svd", __LINE__);
  ralo(wk, static_cast<int>(need), 64);
  Array2View<double> t(wk.data() + n, n, n, n, wk.name());
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) t(i, j) = i <= m ? a(i, j) : 0.0;
  decompose(t, n, n, w, v, wk.data());
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= m; ++i) a(i, j) = t(i, j);
}

void svd(Array2View<double> a, int m, int n, double* w, Array2View<double> v) {
  Array<double> wk("svd_work");
  svd(a, m, n, w, v, wk);
}

void svdbs(Array2View<const double> u, const double* w, Array2View<const double> v, int m, int n,
           const double* b, double* x) {
  if (n < 1) return;
  for (int k = 0; k < n; ++k) x[k] = 0.0;
  for (int j = 1; j <= n; ++j) {
    if (!(std::fabs(w[j - 1]) > eps52)) continue;
    double s = 0.0;
    for (int i = 1; i <= m; ++i) s += u(i, j) * b[i - 1];
    double t = s / w[j - 1];
    for (int k = 1; k <= n; ++k) x[k - 1] += t * v(k, j);
  }
}

}  // namespace korva
