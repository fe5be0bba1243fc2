// Benchmarks: a variable store like one a session holds, with the variables x and y.
#pragma once

#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {

inline void benchstore() {
  alovar(10, 0);
  const char* names[] = {"prompt", "echo", "info", "timing", "path", "x", "y"};
  const char* values[] = {"korva>", "off", "normal", "off", "., /lib", "1.5", "-2.25"};
  for (int k = 0; k < 7; ++k) {
    vardata::var(k + 1) = names[k];
    vardata::vardef(k + 1) = values[k];
  }
  vardata::nvar = 7;
}

}  // namespace korva
