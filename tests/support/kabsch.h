// Test support: the least-squares superposition of two point sets worked out independently of
// the system's routine, by the quaternion form (the largest eigenvalue of a symmetric 4 x 4
// matrix built from the correlation sums, found by plain Jacobi rotations), in double
// precision throughout. Points are given as std::vector of {x, y, z}. kmove and kfit also
// give the moved points, from the eigenvector of that eigenvalue taken as the rotation quaternion.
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

// Eigenvalues of a (destroyed) as eig4, with the eigenvectors as the columns of v.
inline std::array<double, 4> eigv4(double a[4][4], double v[4][4]) {
  for (int p = 0; p < 4; ++p)
    for (int q = 0; q < 4; ++q) v[p][q] = p == q ? 1.0 : 0.0;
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
          double vp = v[k][p], vq = v[k][q];
          v[k][p] = c * vp - s * vq;
          v[k][q] = s * vp + c * vq;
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

// The points z moved by the best proper rotation and translation of x onto y.
inline std::vector<point> kmove(const std::vector<point>& x, const std::vector<point>& y,
                                const std::vector<point>& z) {
  const std::size_t n = x.size();
  point cx{}, cy{};
  for (std::size_t i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) {
      cx[k] += x[i][k] / n;
      cy[k] += y[i][k] / n;
    }
  double s[3][3] = {};
  for (std::size_t i = 0; i < n; ++i)
    for (int p = 0; p < 3; ++p)
      for (int q = 0; q < 3; ++q) s[p][q] += (x[i][p] - cx[p]) * (y[i][q] - cy[q]);
  const double xx = s[0][0], xy = s[0][1], xz = s[0][2], yx = s[1][0], yy = s[1][1],
               yz = s[1][2], zx = s[2][0], zy = s[2][1], zz = s[2][2];
  double m[4][4] = {{xx + yy + zz, yz - zy, zx - xz, xy - yx},
                    {yz - zy, xx - yy - zz, xy + yx, zx + xz},
                    {zx - xz, xy + yx, -xx + yy - zz, yz + zy},
                    {xy - yx, zx + xz, yz + zy, -xx - yy + zz}};
  double v[4][4];
  auto ev = eigv4(m, v);
  int b = 0;
  for (int k = 1; k < 4; ++k)
    if (ev[k] > ev[b]) b = k;
  const double q0 = v[0][b], q1 = v[1][b], q2 = v[2][b], q3 = v[3][b];
  const double r[3][3] = {
      {q0 * q0 + q1 * q1 - q2 * q2 - q3 * q3, 2 * (q1 * q2 - q0 * q3), 2 * (q1 * q3 + q0 * q2)},
      {2 * (q1 * q2 + q0 * q3), q0 * q0 - q1 * q1 + q2 * q2 - q3 * q3, 2 * (q2 * q3 - q0 * q1)},
      {2 * (q1 * q3 - q0 * q2), 2 * (q2 * q3 + q0 * q1), q0 * q0 - q1 * q1 - q2 * q2 + q3 * q3}};
  std::vector<point> f(z.size());
  for (std::size_t i = 0; i < z.size(); ++i)
    for (int k = 0; k < 3; ++k)
      f[i][k] = cy[k] + r[k][0] * (z[i][0] - cx[0]) + r[k][1] * (z[i][1] - cx[1]) +
                r[k][2] * (z[i][2] - cx[2]);
  return f;
}

// x moved by the best proper rotation and translation onto y.
inline std::vector<point> kfit(const std::vector<point>& x, const std::vector<point>& y) {
  return kmove(x, y, x);
}

}  // namespace korva::testsupport
