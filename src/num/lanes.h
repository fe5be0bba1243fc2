// Two doubles as one value, the lanes in which pair and distance loops take two entries at a
// time (the baseline vector width of every x86-64 target, through the compiler's vector
// types). Each lane rounds as the scalar operation does, so results are those of a scalar loop.
#pragma once

#include <cstring>

namespace korva {

using v2d = double __attribute__((vector_size(16)));
// The mask of a comparison of two v2d: all bits set in a lane where it holds.
using v2m = decltype(v2d{} < v2d{});

inline v2d load2(const double* p) {
  v2d v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store2(double* p, v2d v) { std::memcpy(p, &v, sizeof v); }

}  // namespace korva
