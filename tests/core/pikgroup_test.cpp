// The peak rows' grouping counters rebuilt from their numbers and lists, the contributions
// of each peak, and the equality of two peaks' assignments.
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

TEST(Pikeq, PeaksAgreeInTheirUnorderedPairsOfDimensionsOneAndTwo) {
  // Two peaks of numbers 1 and 2, rows given as (atom 1, atom 2, atom 3); p and q are the
  // rows compared.
  struct row {
    int number, a1, a2, a3;
  };
  struct cse {
    std::vector<row> rows;
    int p, q;
    bool want;
  };
  for (const cse& c : std::vector<cse>{
           // (A, B), (C, D) against (D, C), (B, A), in either order.
           {{{1, 1, 2, 0}, {1, 3, 4, 0}, {2, 4, 3, 0}, {2, 2, 1, 0}}, 1, 3, true},
           {{{1, 1, 2, 0}, {1, 3, 4, 0}, {2, 4, 3, 0}, {2, 2, 1, 0}}, 3, 1, true},
           // A pair differs, or the numbers of rows do.
           {{{1, 1, 2, 0}, {1, 3, 4, 0}, {2, 4, 3, 0}, {2, 2, 5, 0}}, 1, 3, false},
           {{{1, 1, 2, 0}, {1, 3, 4, 0}, {2, 1, 2, 0}}, 1, 3, false},
           // The same pair twice is not the pair and another one.
           {{{1, 1, 2, 0}, {1, 1, 2, 0}, {2, 1, 2, 0}, {2, 3, 4, 0}}, 1, 3, false},
           // Dimension 3 is not compared; unassigned single rows are equal.
           {{{1, 1, 2, 7}, {2, 2, 1, 8}}, 1, 2, true},
           {{{1, 0, 0, 0}, {2, 0, 0, 0}}, 1, 2, true},
           // A peak is not equal to itself, and a further row is no peak.
           {{{1, 1, 2, 0}, {2, 1, 2, 0}}, 1, 1, false},
           {{{1, 1, 2, 0}, {1, 3, 4, 0}, {2, 3, 4, 0}}, 2, 3, false}}) {
    npeaks = static_cast<int>(c.rows.size());
    alopik(npeaks, 0);
    for (int i = 1; i <= npeaks; ++i) {
      inipik(i);
      const row& r = c.rows[i - 1];
      npk(i) = r.number;
      ipkl(i) = 1;
      ipa(1, i) = r.a1;
      ipa(2, i) = r.a2;
      ipa(3, i) = r.a3;
    }
    pikpoi();
    EXPECT_EQ(pikeq(c.p, c.q), c.want) << c.p << " " << c.q << " of " << npeaks << " rows";
  }
  npeaks = 0;
  alopik(0, 0);
}

}  // namespace
}  // namespace korva
