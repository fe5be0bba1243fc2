// Test support: the least-squares superposition of two point sets worked out independently of
// the system's routine, by the quaternion form (the largest eigenvalue of a symmetric 4 x 4
// matrix built from the correlation sums, found by plain Jacobi rotations), in double
// precision throughout. Points are given as std::vector of {x, y, z}.
#pragma once

#include <array>
#include <cmath>
#include <vector>

namespace korva::testsupport {

using point = std::array<double, 3>;

// Eigenvalues of the symmetric 4 x 4 matrix a (destroyed) by cyclic Jacobi rotations.
inline std::array<double, 4> eig4(double a[4][4]) {
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0.0;
    for (int p = 0; p < 4; ++p)
      for (int q = p + 1; q < 4; ++q) off += a[p][q] * a[p][q];
    if (off < 1e-30) break;
    for (int p = 0; p < 4; ++p)
      for (int q = p + 1; q < 4; ++q) {
        if (a[p][q] == 0.0) continue;
        double th = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        double t = (th >= 0 ? 1.0 : -1.0) / (std::fabs(th) + std::sqrt(th * th + 1.0));
        double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < 4; ++k) {
          double kp = a[k][p], kq = a[k][q];
          a[k][p] = c * kp - s * kq;
          a[k][q] = s * kp + c * kq;
        }
        for (int k = 0; k < 4; ++k) {
          double pk = a[p][k], qk = a[q][k];
          a[p][k] = c * pk - s * qk;
          a[q][k] = s * pk + c * qk;
        }
      }
  }
  return {a[0][0], a[1][1], a[2][2], a[3][3]};
}

// RMSD of y and x after the best proper rotation and translation of x onto y.
inline double kabsch(const std::vector<point>& x, const std::vector<point>& y) {
  const std::size_t n = x.size();
  point cx{}, cy{};
  for (std::size_t i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      cx[k] += x[i][k] / n;
      cy[k] += y[i][k] / n;
    }
  double s[3][3] = {}, g = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    point a, b;
    for (int k = 0; k < 3; ++k) {
      a[k] = x[i][k] - cx[k];
      b[k] = y[i][k] - cy[k];
      g += a[k] * a[k] + b[k] * b[k];
    }
    for (int p = 0; p < 3; ++p)
      for (int q = 0; q < 3; ++q) s[p][q] += a[p] * b[q];
  }
  const double xx = s[0][0], xy = s[0][1], xz = s[0][2], yx = s[1][0], yy = s[1][1],
               yz = s[1][2], zx = s[2][0], zy = s[2][1], zz = s[2][2];
  double m[4][4] = {{xx + yy + zz, yz - zy, zx - xz, xy - yx},
                    {yz - zy, xx - yy - zz, xy + yx, zx + xz},
                    {zx - xz, xy + yx, -xx + yy - zz, yz + zy},
                    {xy - yx, zx + xz, yz + zy, -xx - yy + zz}};
  auto ev = eig4(m);
  double lmax = ev[0];
  for (double e : ev) lmax = std::fmax(lmax, e);
  double r2 = (g - 2.0 * lmax) / n;
  return std::sqrt(std::fmax(r2, 0.0));
}

}  // namespace korva::testsupport
