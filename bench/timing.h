// Timing of a benchmark's calls with the allocations they make (it includes allocount.h, so it
// too goes in exactly one file of the program).
#pragma once

#include <algorithm>
#include <chrono>

#include "allocount.h"

namespace korva::bench {

// Seconds for n calls of what (k the call number).
template <class F>
double timed(int n, F what) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < n; ++k) what(k);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Seconds per call, the best of five runs of n calls after a warm-up; nal gets the
// allocations of the five runs.
template <class F>
double best(int n, F what, long long& nal) {
  timed(n / 10 + 1, what);
  const long long a0 = nalloc;
  double s = timed(n, what);
  for (int r = 1; r < 5; ++r) s = std::min(s, timed(n, what));
  nal = nalloc - a0;
  return s / n;
}

}  // namespace korva::bench
