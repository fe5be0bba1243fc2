// The pointer forms of the growable-array routines, reached by no command: ipalo, rpalo,
// lpalo, spalo, ipalol, ipalo2, rpalo2, lpalo2, spalo2 and the reallocation steps spalob and
// spalo2b, under their names and argument orders, for callers that hold an array by pointer.
//
// A pointer array here is the house Array (or Array2) its holder points at: "associated"
// is allocated, and resizing hands the holder new storage, so any other pointer into the old
// storage is invalid afterwards. The rank-1 forms and ipalol follow the rule of their twins
// (ialo, ialol); the rank-2 forms decide on the larger of the two spares, sign included:
// positive grows only, 0 sets exactly n1 by n2, negative never changes an associated array.
// A reallocation keeps the block 1..min(nk, old extent k) per dimension; the elements outside
// it start as new ones.
#pragma once

#include <algorithm>
#include <string>

#include "base/array.h"

namespace korva {

// The reallocation step: a to exactly n elements (n1 by n2), keeping the leading keep (keep1
// by keep2) elements; the caller sees to it that the kept block fits the old and the new array.
template <class T>
void palob(Array<T>& a, int n, int keep) {
  const int ext = std::max(n, 0);
  a.reshape(1, ext, true, __LINE__);
  for (int i = std::max(keep, 0) + 1; i <= ext; ++i) a(i) = T();
}

template <class T>
void palo2b(Array2<T>& a, int n1, int n2, int keep1, int keep2) {
  const long long ext[2] = {std::max(n1, 0), std::max(n2, 0)};
  a.reshape(ext, __LINE__);
  for (int j = 1; j <= ext[1]; ++j)
    for (int i = 1; i <= ext[0]; ++i)
      if (i > keep1 || j > keep2) a(i, j) = T();
}

// Rank 2 pointer rule: the larger spare decides whether an associated array changes.
template <class T>
void palo2(Array2<T>& a, int n1, int n2, int spare1, int spare2) {
  const int s = std::max(spare1, spare2);
  const int e1 = std::max(n1 + std::max(spare1, 0), 0), e2 = std::max(n2 + std::max(spare2, 0), 0);
  if (!a.allocated()) return palo2b(a, e1, e2, 0, 0);
  if (s < 0) return;
  const int o1 = a.extent(1), o2 = a.extent(2);
  if (s > 0 && o1 >= n1 && o2 >= n2) return;
  if (s == 0 && o1 == n1 && o2 == n2) return;
  palo2b(a, e1, e2, std::min(n1, o1), std::min(n2, o2));
}

inline void ipalo(Array<int>& a, int n, int spare) { alo(a, n, spare); }
inline void rpalo(Array<double>& a, int n, int spare) { alo(a, n, spare); }
inline void lpalo(Array<bool>& a, int n, int spare) { alo(a, n, spare); }
inline void spalo(Array<std::string>& a, int n, int spare) { alo(a, n, spare); }
inline void ipalol(Array<int>& a, int lo, int hi, int spare) { alol(a, lo, hi, spare); }
inline void ipalo2(Array2<int>& a, int n1, int n2, int s1, int s2) { palo2(a, n1, n2, s1, s2); }
inline void rpalo2(Array2<double>& a, int n1, int n2, int s1, int s2) {
  palo2(a, n1, n2, s1, s2);
}
inline void lpalo2(Array2<bool>& a, int n1, int n2, int s1, int s2) { palo2(a, n1, n2, s1, s2); }
inline void spalo2(Array2<std::string>& a, int n1, int n2, int s1, int s2) {
  palo2(a, n1, n2, s1, s2);
}
inline void spalob(Array<std::string>& a, int n, int keep) { palob(a, n, keep); }
inline void spalo2b(Array2<std::string>& a, int n1, int n2, int keep1, int keep2) {
  palo2b(a, n1, n2, keep1, keep2);
}

}  // namespace korva
