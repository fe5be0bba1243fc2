// Sorting of the distance restraints: the sorted copy of each restraint is built behind the
// list, then the restraints are copied back in the order of their keys.
#include "distances/dcosrt.h"

#include <algorithm>

#include "base/array.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "num/sort.h"

namespace korva {

void dcosrt() {
  using namespace korvadata;
  const int n = ndco;
  if (n < 1) return;
  int kmax = 1;
  for (int i = 1; i <= n; ++i) kmax = std::max(kmax, indco(i));
  const int w = 2 * kmax;
  alodco(2 * n, 0);
  for (int i = 1; i <= n; ++i) sorta(idcoa(1, i), idcoa(2, i));

  // Each restraint with its pairs sorted, into n + 1 .. 2n; start(r) is the first entry of
  // the r-th restraint there.
  Array<int> pr{"pr"}, idx{"idx"}, start{"start"};
  ialo(pr, w, 0);
  ialo(idx, kmax, 0);
  ialo(start, n, 0);
  int nrest = 0, pos = n;
  for (int f = 1; f <= n; f += indco(f)) {
    const int k = indco(f);
    for (int m = 1; m <= k; ++m) {
      pr(2 * m - 1) = idcoa(1, f + m - 1);
      pr(2 * m) = idcoa(2, f + m - 1);
    }
    isort2(pr.data(), idx.data(), k, false);
    for (int m = 1; m <= k; ++m) {
      copdco(f + idx(m) - 1, pos + m);
      dco(pos + m) = 0.0;
      indco(pos + m) = 1 - m;
    }
    dco(pos + 1) = dco(f);
    indco(pos + 1) = k;
    start(++nrest) = pos + 1;
    pos += k;
  }

  // Keys: the pairs of each restraint in order, filled up with zeros.
  Array<int> key{"key"}, ord{"ord"};
  ialo(key, w * nrest, 0);
  ialo(ord, nrest, 0);
  key.fill(0);
  for (int r = 1; r <= nrest; ++r) {
    const int s = start(r);
    for (int m = 0; m < indco(s); ++m) {
      key((r - 1) * w + 2 * m + 1) = idcoa(1, s + m);
      key((r - 1) * w + 2 * m + 2) = idcoa(2, s + m);
    }
  }
  isortm(key.data(), ord.data(), w, nrest, false);
  pos = 0;
  for (int r = 1; r <= nrest; ++r) {
    const int s = start(ord(r));
    for (int m = 0; m < indco(s); ++m) copdco(s + m, ++pos);
  }
  alodco(n, 0);
}

}  // namespace korva
