/*
 * Reports a bad index with its bounds on standard error and aborts, calling flushout first because
 * abort need not flush streams.
 */
#include "base/array.h"

#include <cstdio>
#include <cstdlib>

#include "base/msg.h"

namespace korva::arraydetail {

void outofrange(const char* name, long long index, long long lo, long long hi, int dim) {
  flushout();
  std::fprintf(stderr, "array %s: index %lld of dimension %d outside the bounds %lld to %lld\n",
               name, index, dim, lo, hi);
  std::abort();
}

}  // namespace korva::arraydetail
