// The target-function benchmarks' case: model 1 of ubiquitin (1D3Z) as a flexible structure,
// with upper limits 0.5 A above every proton pair closer than 5 A.
#pragma once

#include <cmath>
#include <string>

#include "../tests/support/iocmd.h"
#include "base/limits.h"
#include "base/msg.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "molecule/geom.h"
#include "molecule/gener.h"

namespace korva::bench {

// Reads the standard library and the demo's ubiquitin sequence and upper limits (demo/ubq);
// false, with a message, when one fails.
inline bool demoubq() {
  for (const char* c : {"read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib",
                        "read seq " KORVA_SOURCE_DIR "/demo/ubq",
                        "read upl " KORVA_SOURCE_DIR "/demo/ubq"})
    if (testsupport::run(c).find("ERROR") != std::string::npos) {
      putlin(-2, "The standard library or the demo's ubiquitin data could not be read.");
      return false;
    }
  return true;
}

// Reads the standard library and model 1; false when either fails.
inline bool ubiquitin() {
  if (testsupport::run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR") !=
      std::string::npos)
    return false;
  const std::string out = testsupport::run(
      "read pdb " KORVA_SOURCE_DIR "/tests/data/pdb/1d3z.pdb structure=1 flexible unknown=skip");
  if (out.find("ERROR") != std::string::npos || korvadata::nr != 76) return false;
  // The file lacks the N-terminal protons, so the structure is read as rigid; its angles are
  // those of the model all the same, and the evaluation is to build its coordinates.
  korvadata::i0styp = 1;
  gener();
  return true;
}

// Upper limits 0.5 A above the proton pairs closer than 5 A in the current coordinates.
inline void limits() {
  using namespace korvadata;
  ndco = 0;
  for (int a = 1; a <= na; ++a) {
    if (iael(a) != 1 || !(std::fabs(coo(1, a)) < undefmin)) continue;
    for (int b = a + 1; b <= na; ++b) {
      if (iael(b) != 1 || !(std::fabs(coo(1, b)) < undefmin)) continue;
      const double d = cdist(a, b, 0);
      if (!(d < 5.0)) continue;
      alodco(ndco + 1, 10000);
      inidco(++ndco);
      int p = a, q = b;
      sorta(p, q);
      idcoa(1, ndco) = p;
      idcoa(2, ndco) = q;
      dco(ndco) = d + 0.5;
    }
  }
}

}  // namespace korva::bench
