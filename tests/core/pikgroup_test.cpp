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

TEST(Pikvol, ContributionsOfEachPeakSumToOne) {
  // Peaks of the rows: numbers give the grouping, a peak of zero sum keeps its contributions.
  struct cse {
    std::vector<int> numbers;
    std::vector<double> volcon, want;
  };
  for (const cse& c : std::vector<cse>{{{1, 1}, {0.0, 0.0}, {0.0, 0.0}},
                                       {{1, 1}, {1.0, 3.0}, {0.25, 0.75}},
                                       {{1, 2, 2, 2}, {0.5, 0.5, 0.5, 1.0}, {1.0, 0.25, 0.25, 0.5}},
                                       {{3, 3}, {0.5, -0.5}, {0.5, -0.5}}}) {
    npeaks = static_cast<int>(c.numbers.size());
    alopik(npeaks, 0);
    for (int i = 1; i <= npeaks; ++i) {
      inipik(i);
      npk(i) = c.numbers[i - 1];
      ipkl(i) = 1;
      volcon(i) = c.volcon[i - 1];
    }
    pikpoi();
    pikvol();
    for (int i = 1; i <= npeaks; ++i) EXPECT_DOUBLE_EQ(volcon(i), c.want[i - 1]) << i;
  }
  npeaks = 0;
  alopik(0, 0);
}

}  // namespace
}  // namespace korva
