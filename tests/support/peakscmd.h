// Test support: a peaks statement run through its command, with what it printed.
#pragma once

#include <string>

#include "../support/capture.h"
#include "base/array.h"
#include "base/msg.h"
#include "base/text.h"
#include "lang/params.h"
#include "nmr/peaks.h"

namespace korva::testsupport {

// The words of stmt apart at blanks outside double quotes, the quotes dropped, into w(1..n).
inline void qwords(const std::string& stmt, Array<std::string>& w, int& n) {
  salo(w, 50, 0);
  n = 0;
  bool quoted = false, open = false;
  for (char ch : stmt) {
    if (ch == '"') {
      quoted = !quoted;
    } else if (ch == ' ' && !quoted) {
      open = false;
    } else {
      if (!open) w(++n).clear();
      open = true;
      w(n) += ch;
    }
  }
}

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
