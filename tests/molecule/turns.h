// Turning the rigid units of the torsion-angle tree by hand, for tests that compare distance
// ranges with the distances the angles reach: the rotation about a unit's axis as the
// current coordinates stand, whether an atom moves with a unit, and the extremes of a
// distance over a full grid of one or two angles.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/korvadata_molecule.h"
#include "core/korvadata_structures.h"

namespace korva::testsupport {

using vec = std::array<double, 3>;

inline vec pos(int a) {
  using korvadata::coo;
  return {coo(1, a), coo(2, a), coo(3, a)};
}

inline double dist(const vec& x, const vec& y) {
  return std::sqrt((x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) +
                   (x[2] - y[2]) * (x[2] - y[2]));
}

// Rotation by t about the axis of unit u (from its second to its third atom).
struct turn {
  double m[3][3];
  vec o;
  turn(int u, double t) : o(pos(korvadata::ida(2, u))) {
    vec e = pos(korvadata::ida(3, u));
    double l = dist(e, o);
    double k[3] = {(e[0] - o[0]) / l, (e[1] - o[1]) / l, (e[2] - o[2]) / l};
    double c = std::cos(t), s = std::sin(t), v = 1.0 - c;
    double w[3][3] = {{0, -k[2], k[1]}, {k[2], 0, -k[0]}, {-k[1], k[0], 0}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = (i == j ? c : 0.0) + s * w[i][j] + v * k[i] * k[j];
  }
  vec operator()(const vec& x) const {
    vec d = {x[0] - o[0], x[1] - o[1], x[2] - o[2]}, r;
    for (int i = 0; i < 3; ++i) r[i] = o[i] + m[i][0] * d[0] + m[i][1] * d[1] + m[i][2] * d[2];
    return r;
  }
};

// Atom a moves with unit u (1 or more): its unit is u or lies below u.
inline bool under(int a, int u) {
  for (int w = korvadata::iaunit(a); w > 0; w = korvadata::iprev(w))
    if (w == u) return true;
  return false;
}

// Smallest and largest distance of a and b with the angle of unit ua, and of unit ub when it
// is not 0, in n steps each over the full turn; ub is turned first, so ua may carry ub.
inline std::array<double, 2> grid(int a, int b, int ua, int ub, int n) {
  const double h = 2.0 * std::numbers::pi / n;
  std::vector<std::array<vec, 2>> xy;
  for (int j = 0; j < (ub > 0 ? n : 1); ++j) {
    vec x = pos(a), y = pos(b);
    if (ub > 0) {
      turn r(ub, j * h);
      if (under(a, ub)) x = r(x);
      if (under(b, ub)) y = r(y);
    }
    xy.push_back({x, y});
  }
  const bool ma = under(a, ua), mb = under(b, ua);
  std::array<double, 2> ext = {1e30, 0.0};
  for (int i = 0; i < n; ++i) {
    turn r(ua, i * h);
    for (const auto& p : xy) {
      double d = dist(ma ? r(p[0]) : p[0], mb ? r(p[1]) : p[1]);
      ext = {std::min(ext[0], d), std::max(ext[1], d)};
    }
  }
  return ext;
}

}  // namespace korva::testsupport
