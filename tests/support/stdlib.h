// Test support: the message state of a fresh run, and the standard library of the source tree
// read into an emptied residue library.
#pragma once

#include <string>

#include "../support/capture.h"
#include "base/msgdata.h"
#include "base/printarg.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "core/spectradata.h"
#include "io/getlib.h"

namespace korva::testsupport {

// Normal information levels, no error, process 0 outside parallel loops, no redirection.
inline void quiet() {
  msgdata::infos = msgdata::infof = 3;
  msgdata::erflag = false;
  msgdata::icrank = msgdata::iploop = 0;
  msgdata::iured = msgdata::iured0 = 0;
  printdata::narg = 0;
}

// Empties the library and reads data/lib/standard.lib on unit iu; returns what the reader
// printed (empty for a clean read). The caller tests haverr().
inline std::string stdlib(int iu = 10) {
  using namespace korvadata;
  naa = nattyp = maxdih = maxat = 0;
  spectradata::nspec = 0;
  alolib(0, 0, 0, 0, 0);
  if (!units::open(iu, KORVA_SOURCE_DIR "/data/lib/standard.lib", units::mode::read))
    return "data/lib/standard.lib cannot be opened";
  capture cap;
  getlib(iu, 0);
  units::close(iu);
  return cap.stop();
}

}  // namespace korva::testsupport
