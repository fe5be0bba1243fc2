// Test support: a statement's words as the interpreter hands them to a command routine.
#pragma once

#include <string>

#include "base/array.h"

namespace korva::testsupport {

// The words of stmt apart at blanks outside double quotes, the quotes dropped, into w(1..n):
// a text in double quotes belongs to the word it stands in, and "" alone is an empty word.
inline void qwords(const std::string& stmt, Array<std::string>& w, int& n) {
  salo(w, 50, 0);
  n = 0;
  bool quoted = false, open = false;
  for (char ch : stmt) {
    if (ch == ' ' && !quoted) {
      open = false;
      continue;
    }
    if (!open) w(++n).clear();
    open = true;
    if (ch == '"')
      quoted = !quoted;
    else
      w(n) += ch;
  }
}

}  // namespace korva::testsupport
