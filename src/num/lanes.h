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

// Four doubles, for loops compiled also for processors with wider lanes (chosen at run time
// through function clones). No function takes or gives them by value, which would change the
// calling convention between the clones: loops move them with memcpy.
using v4d = double __attribute__((vector_size(32)));
using v4m = decltype(v4d{} < v4d{});

}  // namespace korva
