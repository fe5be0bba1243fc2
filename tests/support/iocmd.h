// Test support: a read or write statement run through its command, with what it printed.
#pragma once

#include <string>

#include "../support/capture.h"
#include "base/array.h"
#include "base/msgdata.h"
#include "base/text.h"
#include "io/read.h"
#include "io/write.h"
#include "lang/params.h"

namespace korva::testsupport {

// Runs "read ..." or "write ..." (the command word first); returns what it printed.
inline std::string run(const std::string& stmt) {
  Array<std::string> w("words");
  salo(w, 50, 0);
  int n = 0;
  split(stmt, w, n, 50);
  for (int k = 1; k < n; ++k) w(k) = w(k + 1);
  --n;
  msgdata::erflag = false;
  paramdata::prefix.clear();
  capture out;
  if (stmt.rfind("read", 0) == 0)
    readf(w, n);
  else
    writef(w, n, "3.97");
  return out.stop();
}

}  // namespace korva::testsupport
