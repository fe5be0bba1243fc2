#include "core/dcogroup.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/msg.h"
#include "core/korvadata_restraints.h"
#include "num/sort.h"

namespace korva {

void dcopoi() {
  using namespace korvadata;
  int first = 0;
  for (int i = 1; i <= ndco; ++i) {
    if (dco(i) != 0.0) {
      indco(i) = 1;
      first = i;
    } else {
      if (first == 0) fatmsg("Illegal ambiguous distance restraint.");
      ++indco(first);
      indco(i) = first - i;
    }
  }
}

namespace {

// The k pairs of the group starting at entry i into pr (pair m at pr[2m], pr[2m+1]), each
// with its smaller atom first, sorted when k > 1.
void grppr(int i, int k, int* pr, int* idx) {
  using korvadata::idcoa;
  for (int m = 0; m < k; ++m) {
    const int a = idcoa(1, i + m), b = idcoa(2, i + m);
    pr[2 * m] = std::min(a, b);
    pr[2 * m + 1] = std::max(a, b);
  }
  if (k > 1) isort2(pr, idx, k, false);
}

}  // namespace

bool dcoeq(int i, int j) {
  using korvadata::indco;
  const int k = indco(i);
  if (i == j || k < 0 || indco(j) < 0 || k != indco(j)) return false;
  // The compare actions call this for many pairs of restraints: the usual small groups are
  // sorted on the stack.
  constexpr int nsmall = 32;
  std::array<int, 4 * nsmall> sbuf;
  std::array<int, nsmall> sidx;
  std::vector<int> lbuf, lidx;
  int *buf = sbuf.data(), *idx = sidx.data();
  if (k > nsmall) {
    lbuf.resize(4 * static_cast<std::size_t>(k));
    lidx.resize(static_cast<std::size_t>(k));
    buf = lbuf.data();
    idx = lidx.data();
  }
  int* pi = buf;
  int* pj = buf + 2 * k;
  grppr(i, k, pi, idx);
  grppr(j, k, pj, idx);
  return std::equal(pi, pi + 2 * k, pj);
}

}  // namespace korva
