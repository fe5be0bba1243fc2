// The rules of the later assign stages that stand on their own: the support record and its
// text, the direct path weight, the ranking cut, the damping of the iterations and the
// violation classes of the unassigned peaks.
#include "noeassign/supdata.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "noeassign/assaux.h"

namespace korva {
namespace {

struct supcase {
  const char* what;
  std::vector<std::array<double, 3>> sups;  // i, j, p
  int len;
  std::string text;  // trailing blanks left out
};

TEST(Supdata, RecordsTheStrongestAndWritesThemAsItems) {
  const supcase cases[] = {
      {"five direct supports, four stored and the count",
       {{1, 0, 0.5}, {2, 0, 0.4}, {3, 0, 0.3}, {4, 0, 0.2}, {5, 0, 0.1}},
       32,
       "1=50, 2=40, 3=30, 4=20...(5)"},
      {"arrival order does not matter: strongest first",
       {{5, 0, 0.1}, {3, 0, 0.3}, {1, 0, 0.5}},
       32,
       "1=50, 3=30, 5=10"},
      {"two peaks, a short distance with a peak, a near-neighbour path",
       {{12, 45, 0.87}, {-320, 17, 0.45}, {0, 88, 0.12}},
       32,
       "12/45=87, 3.2/17=45, ~88=12"},
      {"equal supports keep their order of arrival", {{7, 0, 0.4}, {8, 0, 0.4}}, 32, "7=40, 8=40"},
      {"supports below 0.01 are neither stored nor counted", {{1, 0, 0.009}, {2, 0, 0.0}}, 32, ""},
      {"a short field cuts by item and keeps room for the ending",
       {{1001, 2002, 0.9}, {3003, 4004, 0.8}, {5005, 6006, 0.7}},
       32,
       "1001/2002=90...(3)"},
  };
  for (const auto& c : cases) {
    supinf(0, 0, 1.0);
    for (const auto& s : c.sups) supinf(static_cast<int>(s[0]), static_cast<int>(s[1]), s[2]);
    std::string t;
    supstr(t, c.len);
    ASSERT_EQ(static_cast<int>(t.size()), c.len) << c.what;
    const std::size_t k = t.find_last_not_of(' ');
    EXPECT_EQ(k == std::string::npos ? std::string() : t.substr(0, k + 1), c.text) << c.what;
  }
}

TEST(Supdata, ClearingEmptiesTheRecord) {
  supinf(3, 0, 0.6);
  supinf(0, 0, 1.0);
  std::string t;
  supstr(t, 32);
  EXPECT_EQ(t, std::string(32, ' '));
  EXPECT_EQ(supdata::nsup, 0);
}

TEST(Network, DirectPathWeight) {
  // A support peak of upper limit 6.0 for a peak of 3.0 lends (3/6)^3; within the limit 1.
  EXPECT_DOUBLE_EQ(pathw(6.0, 3.0), 0.125);
  EXPECT_DOUBLE_EQ(pathw(3.0, 3.0), 1.0);
  EXPECT_DOUBLE_EQ(pathw(2.0, 5.0), 1.0);
}

TEST(FinalChoice, RankingCut) {
  const struct {
    std::vector<double> p;
    double quality;
    int kept;
  } cases[] = {
      // Q(1) = 0.6, Q(2) = 0.62 > 1.02 x 0.6 = 0.612: both stay.
      {{0.6, 0.05}, 0.5, 2},
      // Q(2) = 0.604 < 0.612: the second is cut.
      {{0.6, 0.01}, 0.5, 1},
      // A second place at or above the quality is never cut.
      {{0.6, 0.5}, 0.5, 2},
      {{0.6, 0.01}, 0.01, 2},
      // One place: nothing to cut.
      {{0.5}, 0.5, 1},
      // The cut at place 2 takes every place behind it.
      {{0.9, 0.01, 0.01}, 0.5, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rankcut(c.p.data(), static_cast<int>(c.p.size()), c.quality), c.kept)
        << c.p[0] << " " << c.p[1];
}

TEST(Iterations, DampingStartsAtIterationSix) {
  for (int it = 1; it <= 5; ++it) EXPECT_DOUBLE_EQ(damped(it, 0.2, 0.8), 0.2) << it;
  for (int it = 6; it <= 15; ++it) EXPECT_DOUBLE_EQ(damped(it, 0.2, 0.8), 0.5) << it;
}

TEST(Comparison, ViolationClasses) {
  // 0: left unassigned for low quality, not for a violation.
  const int cases[][2] = {{-1, 1}, {0, 0}, {1, 2}, {49, 2}, {50, 3}, {299, 3}, {300, 4},
                          {100000, 4}, {-2, 0}};
  for (const auto& c : cases) EXPECT_EQ(violcls(c[0]), c[1]) << c[0];
}

}  // namespace
}  // namespace korva
