// The peak rows' grouping counters rebuilt from their numbers and lists.
#include "core/pikgroup.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/korvadata.h"

namespace korva {
namespace {

using namespace korvadata;

TEST(Pikpoi, OnlyNeighbouringRowsOfOneListFormAPeak) {
  struct cse {
    std::vector<int> numbers, lists, inpk;
  };
  for (const cse& c : std::vector<cse>{{{5, 5, 6, 5}, {1, 1, 1, 1}, {2, -1, 1, 1}},
                                       {{5, 5}, {1, 2}, {1, 1}},
                                       {{7, 7, 7}, {1, 1, 1}, {3, -1, -2}}}) {
    npeaks = static_cast<int>(c.numbers.size());
    alopik(npeaks, 0);
    for (int i = 1; i <= npeaks; ++i) {
      npk(i) = c.numbers[i - 1];
      ipkl(i) = c.lists[i - 1];
    }
    pikpoi();
    for (int i = 1; i <= npeaks; ++i) EXPECT_EQ(inpk(i), c.inpk[i - 1]) << i;
  }
  npeaks = 0;
  alopik(0, 0);
}

}  // namespace
}  // namespace korva
