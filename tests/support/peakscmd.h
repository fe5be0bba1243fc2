// Test support: a peaks statement run through its command, with what it printed.
#pragma once

#include <string>

#include "../support/capture.h"
#include "../support/qwords.h"
#include "base/array.h"
#include "base/msg.h"
#include "base/text.h"
#include "lang/params.h"
#include "nmr/peaks.h"

namespace korva::testsupport {

// Runs the peaks command on the words of stmt (its action first); returns what it printed.
inline std::string peakscmd(const std::string& stmt) {
  Array<std::string> w{"w"};
  salo(w, 50, 0);
  int n = 0;
  split(stmt, w, n, 50);
  clrerr();
  paramdata::prefix.clear();
  capture cap;
  peaks("peaks", w, n);
  return cap.stop();
}

}  // namespace korva::testsupport
