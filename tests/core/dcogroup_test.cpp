// Multiple-assignment groups of the distance restraints: the counters rebuilt from the bounds,
// the list that starts with a further assignment, and the comparison of two groups' sets of
// atom pairs.
#include "core/dcogroup.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../support/capture.h"
#include "core/korvadata_restraints.h"

namespace korva {
namespace {

using namespace korvadata;

// Entries with the given bounds and pairs (pair k of entry k; (1, 2) when there are fewer).
void fill(const std::vector<double>& b, const std::vector<std::pair<int, int>>& pr = {}) {
  ndco = static_cast<int>(b.size());
  alodco(ndco, 0);
  for (int i = 1; i <= ndco; ++i) {
    inidco(i);
    dco(i) = b[i - 1];
    auto p = i <= static_cast<int>(pr.size()) ? pr[i - 1] : std::pair{1, 2};
    idcoa(1, i) = p.first;
    idcoa(2, i) = p.second;
  }
}

std::vector<int> counters() {
  std::vector<int> c;
  for (int i = 1; i <= ndco; ++i) c.push_back(indco(i));
  return c;
}

TEST(DcoGroups, CountersFollowTheBounds) {
  struct c {
    std::vector<double> bounds;
    std::vector<int> want;
  } cases[] = {
      {{}, {}},
      {{3.0, 0, 0, -2.5, 4.0}, {3, -1, -2, 1, 1}},
      // The first entry of 3.0, 0, 0 removed, its bound taken over by the next.
      {{3.0, 0}, {2, -1}},
      {{-4.0, 0, 0, 0}, {4, -1, -2, -3}},
      // A tiny bound still starts a restraint: the comparison is exact.
      {{5.0, 1e-300, 0}, {1, 2, -1}},
  };
  for (auto& k : cases) {
    fill(k.bounds);
    // Counters left over from an earlier state must not matter.
    for (int i = 1; i <= ndco; ++i) indco(i) = 7;
    dcopoi();
    EXPECT_EQ(counters(), k.want);
  }
  ndco = 0;
}

TEST(DcoGroupsDeathTest, ListStartingWithAFurtherAssignmentIsFatal) {
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        fill({0.0, 3.0});
        dcopoi();
      },
      testing::ExitedWithCode(1),
      "\\*\\*\\* FATAL ERROR: Illegal ambiguous distance restraint\\.");
}

TEST(DcoGroups, EqualGroupsHaveTheSameMultisetOfPairs) {
  // Groups: 1 (5,9),(7,2) | 3 (2,7),(9,5) | 5 (5,9),(5,9) | 7 (9,5) upper | 8 (5,9) lower |
  // 9 (5,9),(7,2),(1,1) | 12 (2,7),(5,9) with a different bound.
  fill({4.0, 0, 3.0, 0, 4.0, 0, 4.0, -2.0, 5.0, 0, 0, 6.0, 0},
       {{5, 9}, {7, 2}, {2, 7}, {9, 5}, {5, 9}, {5, 9}, {9, 5}, {5, 9}, {5, 9}, {7, 2}, {1, 1},
        {2, 7}, {5, 9}});
  dcopoi();
  struct c {
    int i, j;
    bool eq;
  } cases[] = {
      {1, 3, true},    // order of assignments and of atoms does not matter
      {3, 1, true},
      {1, 12, true},   // bounds are ignored
      {1, 1, false},   // a group is not equal to itself
      {1, 5, false},   // a pair twice is not the same as two different pairs
      {5, 1, false},
      {7, 8, true},    // upper and lower limit of the same pair
      {1, 9, false},   // 2 and 3 assignments
      {1, 4, false},   // a further entry of a group
      {2, 3, false},
  };
  for (auto& k : cases) EXPECT_EQ(dcoeq(k.i, k.j), k.eq) << k.i << " " << k.j;
  ndco = 0;
}

TEST(DcoGroups, LargeGroupsCompareAsSets) {
  // Groups of 40 assignments, beyond the small scratch: the same pairs in reverse order, then
  // one pair changed.
  std::vector<double> b(80, 0.0);
  b[0] = 5.0;
  b[40] = 6.0;
  std::vector<std::pair<int, int>> pr;
  for (int m = 0; m < 40; ++m) pr.push_back({m + 1, 100 - m});
  for (int m = 39; m >= 0; --m) pr.push_back({100 - m, m + 1});
  fill(b, pr);
  dcopoi();
  EXPECT_TRUE(dcoeq(1, 41));
  idcoa(2, 60) = 1;
  EXPECT_FALSE(dcoeq(1, 41));
  ndco = 0;
}

}  // namespace
}  // namespace korva
