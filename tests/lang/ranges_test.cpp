// Number ranges of parameters: the text form, and the allowed bounds that come in with lo and hi.
#include "lang/ranges.h"

#include <gtest/gtest.h>

#include "../support/store.h"
#include "base/msg.h"

namespace korva {
namespace {

TEST(Ranges, IntegerRangesWithinOneToTen) {
  struct {
    const char* text;
    bool err;
    int lo, hi;  // when err is false
  } cases[] = {
      {"3..5", false, 3, 5}, {"3-5", false, 3, 5},  {"..4", false, 1, 4},
      {"7..", false, 7, 10}, {"*", false, 1, 10},   {"5", false, 5, 5},
      // A range of one value, in each form, and at either bound.
      {"5..5", false, 5, 5}, {"5-5", false, 5, 5},  {"1..1", false, 1, 1},
      {"10..10", false, 10, 10}, {"1..10", false, 1, 10}, {" 2 .. 3 ", false, 2, 3},
      {"2*2..2+2", false, 4, 4},
      {"-3", true, 0, 0},  {"5..3", true, 0, 0}, {"..", true, 0, 0},   {"0..5", true, 0, 0},  {"5..11", true, 0, 0},
      {"11", true, 0, 0},  {"x..5", true, 0, 0}, {"11..", true, 0, 0}, {"..0", true, 0, 0},
  };
  testsupport::store();
  for (auto& c : cases) {
    int lo = 1, hi = 10;
    bool err = false;
    rangei(c.text, lo, hi, err);
    clrerr();
    EXPECT_EQ(err, c.err) << c.text;
    if (!c.err) {
      EXPECT_EQ(lo, c.lo) << c.text;
      EXPECT_EQ(hi, c.hi) << c.text;
    }
  }
}

TEST(Ranges, RealRangesKnowNoDash) {
  struct {
    const char* text;
    bool err;
    double lo, hi;
  } cases[] = {
      {"0.5..2", false, 0.5, 2.0}, {"2..2", false, 2.0, 2.0}, {"-1..-1", false, -1.0, -1.0},
      {"-2.5", false, -2.5, -2.5}, {"..1", false, -10.0, 1.0}, {"1-2", false, -1.0, -1.0},
      {"2..1", true, 0, 0},              {"-11..0", true, 0, 0},
  };
  testsupport::store();
  for (auto& c : cases) {
    double lo = -10.0, hi = 10.0;
    bool err = false;
    ranger(c.text, lo, hi, err);
    clrerr();
    EXPECT_EQ(err, c.err) << c.text;
    if (!c.err) {
      EXPECT_EQ(lo, c.lo) << c.text;
      EXPECT_EQ(hi, c.hi) << c.text;
    }
  }
}

}  // namespace
}  // namespace korva
