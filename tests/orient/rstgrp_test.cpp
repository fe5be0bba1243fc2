// The deletion of grouped restraints, with counters that describe their groups afterwards.
#include "orient/rstgrp.h"

#include <gtest/gtest.h>

#include <vector>

namespace korva {
namespace {

// Entries carry their old position as a value; after the deletion each kept group has its
// head first with the member count and its further members the offsets back to it.
TEST(GroupDeletion, KeptMembersFormTheirGroupAnew) {
  struct tcase {
    const char* what;
    std::vector<int> cnt;
    std::vector<int> gone;  // positions deleted
    std::vector<int> kept, want;
  } const cases[] = {
      {"nothing", {3, -1, -2, 1}, {}, {1, 2, 3, 4}, {3, -1, -2, 1}},
      {"the head", {3, -1, -2, 1}, {1}, {2, 3, 4}, {2, -1, 1}},
      {"a middle member", {3, -1, -2, 1}, {2}, {1, 3, 4}, {2, -1, 1}},
      {"the last member", {3, -1, -2, 1}, {3}, {1, 2, 4}, {2, -1, 1}},
      {"all but one member", {1, 3, -1, -2}, {2, 3}, {1, 4}, {1, 1}},
      // Members of two groups that become neighbours stay in their own groups.
      {"between two groups", {2, -1, 2, -1}, {2, 3}, {1, 4}, {1, 1}},
      {"a whole group", {1, 2, -1, 1}, {2, 3}, {1, 4}, {1, 1}},
      {"everything", {2, -1, 1}, {1, 2, 3}, {}, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const int n = static_cast<int>(k.cnt.size());
    Array<int> cnt{"cnt"}, val{"val"};
    Array<bool> gone{"gone"};
    ialo(cnt, n, 0);
    ialo(val, n, 0);
    lalo(gone, n, 0);
    for (int i = 1; i <= n; ++i) {
      cnt(i) = k.cnt[static_cast<std::size_t>(i - 1)];
      val(i) = i;
      gone(i) = false;
    }
    for (int i : k.gone) gone(i) = true;
    const int m = delgrp(cnt, n, gone, [&](int i, int j) {
      val(j) = val(i);
      cnt(j) = cnt(i);
    });
    ASSERT_EQ(m, static_cast<int>(k.kept.size()));
    for (int j = 1; j <= m; ++j) {
      EXPECT_EQ(val(j), k.kept[static_cast<std::size_t>(j - 1)]) << j;
      EXPECT_EQ(cnt(j), k.want[static_cast<std::size_t>(j - 1)]) << j;
    }
  }
}

}  // namespace
}  // namespace korva
