// Deletion from a restraint class whose entries form groups joined with "&" or "AND"
// (grouping counters as in the data store: the head holds the member count, a further member
// the negative offset back to its head).
#pragma once

#include "base/array.h"

namespace korva {

// Keeps the entries 1..n not flagged in gone, in their order, copying entry k to slot j with
// cop(k, j) (j <= k). The kept entries of one group form that group anew, its first kept entry
// the head, so every counter describes its group whichever members went. Returns the number
// kept; the caller sets the count.
template <class Copy>
int delgrp(Array<int>& cnt, int n, const Array<bool>& gone, Copy cop) {
  int kept = 0, head = 0, orig = 0;
  for (int k = 1; k <= n; ++k) {
    // The group of entry k in the old numbering, read before any copy lands on k.
    const int first = cnt(k) >= 0 ? k : k + cnt(k);
    if (gone(k)) continue;
    cop(k, ++kept);
    if (first != orig) {
      orig = first;
      head = kept;
      cnt(kept) = 1;
    } else {
      ++cnt(head);
      cnt(kept) = head - kept;
    }
  }
  return kept;
}

}  // namespace korva
