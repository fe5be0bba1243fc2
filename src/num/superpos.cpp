#include "num/superpos.h"

#include <algorithm>
#include <cmath>

#include "base/msg.h"
#include "num/svd.h"

namespace korva {

double rmsd(Array2View<double> x, Array2View<const double> y, int n, int mode,
            Array2View<double> z, int m, Array<double>& wk, int* ndeg) {
  if (n <= 3) return 0.0;
  // The averaging factor is a single-precision value by design.
  const double f = static_cast<double>(1.0f / static_cast<float>(n));
  double cx[3] = {0.0, 0.0, 0.0}, cy[3] = {0.0, 0.0, 0.0};
  for (int i = 1; i <= n; ++i)
    for (int k = 0; k < 3; ++k) {
      cx[k] += x(k + 1, i);
      cy[k] += y(k + 1, i);
    }
  for (int k = 0; k < 3; ++k) {
    cx[k] *= f;
    cy[k] *= f;
  }
  // Correlation matrix: rows the coordinates of x, columns those of y. The centred points
  // are formed as they are used, so x may be written in the pass that fits it.
  double c[9] = {};
  Array2View<double> cm(c, 3, 3, 3, "rmsd");
  for (int i = 1; i <= n; ++i) {
    const double xc[3] = {x(1, i) - cx[0], x(2, i) - cx[1], x(3, i) - cx[2]};
    const double yc[3] = {y(1, i) - cy[0], y(2, i) - cy[1], y(3, i) - cy[2]};
    for (int b = 0; b < 3; ++b)
      for (int a = 0; a < 3; ++a) cm(a + 1, b + 1) += xc[a] * yc[b];
  }
  for (double& e : c) e *= f;
  const double d = cm(1, 1) * (cm(2, 2) * cm(3, 3) - cm(2, 3) * cm(3, 2)) -
                   cm(1, 2) * (cm(2, 1) * cm(3, 3) - cm(2, 3) * cm(3, 1)) +
                   cm(1, 3) * (cm(2, 1) * cm(3, 2) - cm(2, 2) * cm(3, 1));
  // The determinant against the cube of the mean squared singular value (the squared
  // Frobenius norm over 3), so that the test is the same at any scale of the coordinates.
  double ss = 0.0;
  for (const double e : c) ss += e * e;
  if (std::fabs(d) < 1.0e-5 * std::pow(ss / 3.0, 1.5)) {
    if (ndeg)
      ++*ndeg;
    else
      wrnmsg("Degenerate atom configuration for RMSD calculation.");
  }
  double w[3], v[9];
  Array2View<double> vm(v, 3, 3, 3, "rmsd");
  svd(cm, 3, 3, w, vm, wk);  // U replaces the correlation matrix
  const double wmin = std::min({w[0], w[1], w[2]});
  double s[3];
  for (int k = 0; k < 3; ++k) s[k] = w[k] == wmin && d < 0.0 ? -1.0 : 1.0;
  // A = V diag(s) U^T maps the centred x onto the centred y.
  double a[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double t = 0.0;
      for (int k = 0; k < 3; ++k) t += vm(i + 1, k + 1) * s[k] * cm(j + 1, k + 1);
      a[i][j] = t;
    }
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double xc[3] = {x(1, i) - cx[0], x(2, i) - cx[1], x(3, i) - cx[2]};
    for (int k = 0; k < 3; ++k) {
      const double p = a[k][0] * xc[0] + a[k][1] * xc[1] + a[k][2] * xc[2];
      const double r = p - (y(k + 1, i) - cy[k]);
      sum += r * r;
      if (mode < 0) x(k + 1, i) = p + cy[k];
    }
  }
  if (mode > 0)
    for (int j = 1; j <= m; ++j) {
      const double zc[3] = {z(1, j) - cx[0], z(2, j) - cx[1], z(3, j) - cx[2]};
      for (int k = 0; k < 3; ++k)
        z(k + 1, j) = a[k][0] * zc[0] + a[k][1] * zc[1] + a[k][2] * zc[2] + cy[k];
    }
  return std::sqrt(f * sum);
}

double rmsd(Array2View<double> x, Array2View<const double> y, int n, int mode,
            Array2View<double> z, int m) {
  Array<double> wk("rmsd_work");
  return rmsd(x, y, n, mode, z, m, wk);
}

double rmsd(Array2View<double> x, Array2View<const double> y, int n, int mode) {
  Array<double> wk("rmsd_work");
  return rmsd(x, y, n, mode, x, 0, wk);
}

}  // namespace korva
