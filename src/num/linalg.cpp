/*
 * Solves dense linear systems and diagonalises symmetric matrices. A general system is factored by
 * ludcmp and then solved by lubksb with the same a and indx, as often as there are right-hand
 * sides; a symmetric positive definite one goes through choldc and cholsl, which share a and p.
 * The factorings and jacobi overwrite their matrix, so a caller who still needs it must keep a
 * copy. Matrix indices start at 1, while the plain vectors are addressed from 0.
 */
#include "num/linalg.h"

#include <cmath>
#include <utility>

#include "base/msg.h"

namespace korva {

// Crout's scheme, column by column: U ends up on and above the diagonal, L below it, with L's unit
// diagonal not stored. d becomes 1 or -1 with the parity of the row exchanges, so d times the
// product of the diagonal is the determinant.
void ludcmp(Array2View<double> a, int n, int* indx, double& d, Array<double>& wk) {
  const double tiny = static_cast<double>(1.0e-20f);
  d = 1.0;
  if (n < 1) return;
  ralo(wk, n, 16);
  double* vv = wk.data();  // row scale factors
  // Every row is examined before any element changes, so a zero row leaves a untouched.
  for (int i = 1; i <= n; ++i) {
    double big = 0.0;
    for (int j = 1; j <= n; ++j) {
      double t = std::fabs(a(i, j));
      if (t > big) big = t;
    }
    if (big == 0.0) fatmsg("Singular matrix in ludcmp.");
    vv[i - 1] = 1.0 / big;
  }
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i < j; ++i) {
      double sum = a(i, j);
      for (int k = 1; k < i; ++k) sum -= a(i, k) * a(k, j);
      a(i, j) = sum;
    }
    double big = 0.0;
    int imax = j;  // stays j only when every figure is not a number
    for (int i = j; i <= n; ++i) {
      double sum = a(i, j);
      for (int k = 1; k < j; ++k) sum -= a(i, k) * a(k, j);
      a(i, j) = sum;
      // Candidates are compared relative to the largest element of their original row. For rows
      // (1, 1000) and (1, 1) the figures are 0.001 and 1, so the second row becomes the pivot.
      double dum = vv[i - 1] * std::fabs(sum);
      if (dum >= big) {  // among equal figures the later row wins
        big = dum;
        imax = i;
      }
    }
    if (j != imax) {
      for (int k = 1; k <= n; ++k) std::swap(a(imax, k), a(j, k));
      d = -d;
      // Row j's old scale moves with it to imax; the slot of j needs no update because later
      // columns search only below row j.
      vv[imax - 1] = vv[j - 1];
    }
    indx[j - 1] = imax;
    // A zero pivot is replaced by a tiny number so that the divisions here and in lubksb stay
    // defined.
    if (a(j, j) == 0.0) a(j, j) = tiny;
    if (j != n) {
      double dum = 1.0 / a(j, j);
      for (int i = j + 1; i <= n; ++i) a(i, j) *= dum;
    }
  }
}

void ludcmp(Array2View<double> a, int n, int* indx, double& d) {
  Array<double> wk("ludcmp_scale");
  ludcmp(a, n, indx, d, wk);
}

void lubksb(Array2View<const double> a, int n, const int* indx, double* b) {
  // ii is the first row with a nonzero right-hand side; until it is found the inner sums are
  // skipped, which saves work for unit vectors.
  int ii = 0;
  for (int i = 1; i <= n; ++i) {
    // Undoes the row exchanges on the fly, in the order ludcmp made them; b is overwritten by the
    // solution.
    int l = indx[i - 1];
    double sum = b[l - 1];
    b[l - 1] = b[i - 1];
    if (ii != 0) {
      for (int j = ii; j < i; ++j) sum -= a(i, j) * b[j - 1];
    } else if (sum != 0.0) {
      ii = i;
    }
    b[i - 1] = sum;
  }
  for (int i = n; i >= 1; --i) {
    double sum = b[i - 1];
    for (int j = i + 1; j <= n; ++j) sum -= a(i, j) * b[j - 1];
    b[i - 1] = sum / a(i, i);
  }
}

// Reads only the diagonal and upper triangle of a and leaves them intact. The factor L goes below
// the diagonal and its own diagonal into p: for 4, 2, 5 (a11, a12, a22), p is 2, 2 and a(2, 1) is
// 1.
void choldc(Array2View<double> a, int n, double* p) {
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) {
      double sum = a(i, j);
      for (int k = i - 1; k >= 1; --k) sum -= a(i, k) * a(j, k);
      if (i == j) {
        // Written as a negation so that a sum that is not a number fails too.
        if (!(sum > 0.0)) fatmsg("Cholesky decomposition failed.");
        p[i - 1] = std::sqrt(sum);
      } else {
        a(j, i) = sum / p[i - 1];
      }
    }
  }
}

void cholsl(Array2View<const double> a, int n, const double* p, const double* b, double* x) {
  for (int i = 1; i <= n; ++i) {
    double sum = b[i - 1];
    for (int k = i - 1; k >= 1; --k) sum -= a(i, k) * x[k - 1];
    x[i - 1] = sum / p[i - 1];
  }
  for (int i = n; i >= 1; --i) {
    double sum = x[i - 1];
    // The second pass solves with the transpose of L, hence the swapped indices.
    for (int k = i + 1; k <= n; ++k) sum -= a(k, i) * x[k - 1];
    x[i - 1] = sum / p[i - 1];
  }
}

// Cyclic Jacobi rotations: d receives the eigenvalues, unsorted, and the columns of v the matching
// eigenvectors. Only the elements above the diagonal of a are changed.
void jacobi(Array2View<double> a, int n, double* d, Array2View<double> v, int& nrot,
            Array<double>& wk) {
  nrot = 0;
  if (n < 1) return;
  ralo(wk, 2 * n, 32);
  double* b = wk.data();  // the diagonal at the start of the sweep
  double* z = b + n;      // its changes during the sweep
  for (int ip = 1; ip <= n; ++ip) {
    for (int iq = 1; iq <= n; ++iq) v(ip, iq) = 0.0;
    v(ip, ip) = 1.0;
    b[ip - 1] = d[ip - 1] = a(ip, ip);
    z[ip - 1] = 0.0;
  }
  const double frac = static_cast<double>(0.2f);
  for (int sweep = 1; sweep <= 50; ++sweep) {
    double sm = 0.0;
    for (int ip = 1; ip < n; ++ip)
      for (int iq = ip + 1; iq <= n; ++iq) sm += std::fabs(a(ip, iq));
    if (sm == 0.0) return;
    // The first three sweeps rotate only the larger elements; with n = 3 and sm = 4.5 the
    // threshold is 0.1.
    double tresh = sweep < 4 ? frac * sm / (n * n) : 0.0;
    for (int ip = 1; ip < n; ++ip) {
      for (int iq = ip + 1; iq <= n; ++iq) {
        double g = 100.0 * std::fabs(a(ip, iq));
        double dp = std::fabs(d[ip - 1]), dq = std::fabs(d[iq - 1]);
        // After four sweeps an element too small to alter either diagonal value, even a
        // hundredfold, is dropped without a rotation.
        if (sweep > 4 && dp + g == dp && dq + g == dq) {
          a(ip, iq) = 0.0;
        } else if (std::fabs(a(ip, iq)) > tresh) {
          double h = d[iq - 1] - d[ip - 1];
          double t;
          if (std::fabs(h) + g == std::fabs(h)) {
            t = a(ip, iq) / h;
          } else {
            double theta = 0.5 * h / a(ip, iq);
            // The smaller root is taken, keeping the angle within 45 degrees. For diagonal 0 and 3
            // with element 2, theta is 0.75, t is 0.5 and h becomes 1, giving the eigenvalues -1
            // and 4.
            t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
            if (theta < 0.0) t = -t;
          }
          double c = 1.0 / std::sqrt(1.0 + t * t);
          double s = t * c;
          double tau = s / (1.0 + c);
          h = t * a(ip, iq);
          z[ip - 1] -= h;
          z[iq - 1] += h;
          d[ip - 1] -= h;
          d[iq - 1] += h;
          a(ip, iq) = 0.0;
          auto rotate = [&](double& x, double& y) {
            double gx = x, hy = y;
            x = gx - s * (hy + gx * tau);
            y = hy + s * (gx - hy * tau);
          };
          // Three loops are needed so that each index pair stays in the upper triangle.
          for (int j = 1; j < ip; ++j) rotate(a(j, ip), a(j, iq));
          for (int j = ip + 1; j < iq; ++j) rotate(a(ip, j), a(j, iq));
          for (int j = iq + 1; j <= n; ++j) rotate(a(ip, j), a(iq, j));
          for (int j = 1; j <= n; ++j) rotate(v(j, ip), v(j, iq));
          ++nrot;
        }
      }
    }
    for (int ip = 0; ip < n; ++ip) {
      // Rebuilding d from the summed changes of the sweep limits the rounding error that the
      // single updates gather.
      b[ip] += z[ip];
      d[ip] = b[ip];
      z[ip] = 0.0;
    }
  }
  fatmsg("No convergence in Jacobi decomposition.");
}

void jacobi(Array2View<double> a, int n, double* d, Array2View<double> v, int& nrot) {
  Array<double> wk("jacobi_work");
  jacobi(a, n, d, v, nrot, wk);
}

}  // namespace korva
