// Counts the allocations of a benchmark: the global operator new replaced by one that counts.
// Include it in exactly one file of the program.
#pragma once

#include <cstdlib>
#include <new>

namespace korva::bench {
inline long long nalloc = 0;
}  // namespace korva::bench

void* operator new(std::size_t n) {
  ++korva::bench::nalloc;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
