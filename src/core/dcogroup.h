// Multiple-assignment groups of the distance restraints. A restraint with k alternative atom
// pairs occupies k consecutive entries: the first carries the bound (positive an upper limit,
// negative a lower limit) and the counter k, each further entry the bound exactly 0 and the
// negative offset back to the first. The bounds are the primary information; the counters
// are rebuilt from them after any edit of the list.
#pragma once

namespace korva {

// Rebuilds korvadata::indco of entries 1..ndco from the bounds. A list that begins with a
// bound of 0 has no restraint for that entry to join: fatal.
void dcopoi();

// True when entries i and j are the first entries of two different groups with the same
// multiset of unordered atom pairs; bounds and every other field are ignored.
bool dcoeq(int i, int j);

}  // namespace korva
