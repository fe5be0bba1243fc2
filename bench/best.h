// The best of five runs, the figure most benchmarks give.
#pragma once

#include <algorithm>
#include <chrono>

namespace korva::bench {

// Seconds of the fastest of five runs of f.
template <class F>
double best(F f) {
  double b = 1e30;
  for (int r = 0; r < 5; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    auto t1 = std::chrono::steady_clock::now();
    b = std::min(b, std::chrono::duration<double>(t1 - t0).count());
  }
  return b;
}

}  // namespace korva::bench
