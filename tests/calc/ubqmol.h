// Test support of the target-function tests on real data: ubiquitin, model 1 of 1D3Z read
// with the standard library as a flexible structure, without restraints.
#pragma once

#include <string>

#include "../support/iocmd.h"
#include "../support/stdlib.h"
#include "calc/register.h"
#include "core/korvadata.h"
#include "io/register.h"
#include "molecule/gener.h"

namespace korva::testsupport {

// False when the files cannot be read.
inline bool ubqmol() {
  using namespace korvadata;
  regio();
  regcalc();
  quiet();
  if (run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR") !=
      std::string::npos)
    return false;
  const std::string rp = run("read pdb " KORVA_SOURCE_DIR
                             "/tests/data/pdb/1d3z.pdb structure=1 flexible unknown=skip");
  if (rp.find("ERROR") != std::string::npos || nr != 76) return false;
  i0styp = 1;  // the file lacks protons the library has; its angles serve all the same
  gener();
  ndco = 0;
  return true;
}

}  // namespace korva::testsupport
