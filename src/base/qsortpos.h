// The quicksort on positions that the id lists and the range tree order by: key(i) reads
// position i, swp(i, j) exchanges two; the pivot is the key at the middle position, with
// exchanges from both ends, so equal keys end in the order these exchanges give them.
#pragma once

namespace korva {

// Sorts positions lo..hi. The two parts are disjoint, so sorting the smaller one first
// (bounding the depth) gives the same order as sorting them left to right.
template <class Key, class KeyAt, class Swap>
void qsortpos(int lo, int hi, const KeyAt& key, const Swap& swp) {
  while (lo < hi) {
    const Key pivot = key((lo + hi) / 2);
    int i = lo, j = hi;
    do {
      while (key(i) < pivot) ++i;
      while (pivot < key(j)) --j;
      if (i <= j) {
        swp(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      if (lo < j) qsortpos<Key>(lo, j, key, swp);
      lo = i;
    } else {
      if (i < hi) qsortpos<Key>(i, hi, key, swp);
      hi = j;
    }
  }
}

}  // namespace korva
