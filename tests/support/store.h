// Test support: the variable store emptied at the interactive level, with optional entries.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva::testsupport {

// The store holding the given (name, text) entries, oldest first, at the interactive level.
inline void store(std::initializer_list<std::pair<std::string, std::string>> vars = {}) {
  vardata::nvar = 0;
  vardata::iunit = vardata::iuint;
  alovar(1, 20);
  alol(vardata::nlvar, vardata::iuint, vardata::iumax, 0);
  alol(vardata::filnam, vardata::iuint, vardata::iumax, 0);
  for (int u = vardata::iuint; u <= vardata::iumax; ++u) vardata::nlvar(u) = 0;
  for (auto& [n, t] : vars) {
    alovar(vardata::nvar + 1, 20);
    ++vardata::nvar;
    vardata::var(vardata::nvar) = n;
    vardata::vardef(vardata::nvar) = t;
  }
}

}  // namespace korva::testsupport
