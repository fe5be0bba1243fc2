// The signature of a restraint's assignment set: the same for every order of the assignments
// and of the atoms of a pair, so that the loops over pairs of restraints miss no equal sets.
#include "distances/dcostat.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/dcogroup.h"
#include "core/korvadata.h"

namespace korva {
namespace {

using namespace korvadata;

using pairs = std::vector<std::pair<int, int>>;

// Two restraints with the given assignments; whether their signatures agree and whether
// dcoeq finds them equal.
std::pair<bool, bool> same(const pairs& p, const pairs& q) {
  ndco = static_cast<int>(p.size() + q.size());
  alodco(ndco, 0);
  int i = 0;
  for (const pairs* g : {&p, &q})
    for (std::size_t m = 0; m < g->size(); ++m) {
      inidco(++i);
      dco(i) = m == 0 ? 3.0 : 0.0;
      idcoa(1, i) = (*g)[m].first;
      idcoa(2, i) = (*g)[m].second;
    }
  dcopoi();
  Array<std::uint64_t> sig{"sig"};
  dcosig(sig);
  const int j = static_cast<int>(p.size()) + 1;
  return {sig(1) == sig(j), dcoeq(1, j)};
}

TEST(DcoSignature, EqualSetsAgree) {
  struct c {
    pairs p, q;
    bool eq;
  } cases[] = {
      {{{5, 9}}, {{9, 5}}, true},
      {{{5, 9}, {7, 2}}, {{2, 7}, {9, 5}}, true},
      {{{1, 2}, {1, 3}, {2, 3}}, {{3, 2}, {2, 1}, {3, 1}}, true},
      {{{5, 9}, {5, 9}}, {{5, 9}, {7, 2}}, false},
      {{{5, 9}}, {{5, 10}}, false},
      {{{1, 4}, {2, 3}}, {{1, 3}, {2, 4}}, false},
  };
  for (auto& k : cases) {
    auto [sig, eq] = same(k.p, k.q);
    EXPECT_EQ(eq, k.eq);
    if (k.eq) EXPECT_TRUE(sig);
    else EXPECT_FALSE(sig);  // these differ; the signature may agree for others
  }
  ndco = 0;
}

}  // namespace
}  // namespace korva
