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
using v4i = int __attribute__((vector_size(16)));

// The lanes of a mask of four as bits 0..3 (lane i at bit i).
inline int lanebits(const v4m& in) {
  v2d lo, hi;
  std::memcpy(&lo, &in, sizeof lo);
  std::memcpy(&hi, reinterpret_cast<const char*>(&in) + sizeof lo, sizeof hi);
  return __builtin_ia32_movmskpd(lo) | __builtin_ia32_movmskpd(hi) << 2;
}

// For each mask of four bits the lanes set, packed to the front in lane order (the rest 0),
// and their count: how the loops that take four entries at a time list those that pass a
// test without a branch (a branch on such a test mostly mispredicts), storing all four
// values at once and advancing the count by the lanes set.
struct laneset {
  alignas(16) int idx[16][4];
  int cnt[16];
};
constexpr laneset mklanes() {
  laneset t{};
  for (int k = 0; k < 16; ++k) {
    int n = 0;
    for (int l = 0; l < 4; ++l)
      if (k >> l & 1) t.idx[k][n++] = l;
    t.cnt[k] = n;
  }
  return t;
}
inline constexpr laneset lanesets = mklanes();

// Appends to the list l behind its n entries those of the four values e whose lanes are set
// in the mask bits in, in lane order (l has room for three entries beyond the last, as all
// four are stored); returns the new n. Inlined into the clones of its callers.
__attribute__((always_inline)) inline int listed(int* l, int n, const v4i& e, int in) {
  v4i at;
  std::memcpy(&at, lanesets.idx[in], sizeof at);
  const v4i t = __builtin_shuffle(e, at);
  std::memcpy(l + n, &t, sizeof t);
  return n + lanesets.cnt[in];
}

}  // namespace korva
