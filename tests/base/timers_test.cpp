// Clocks: elapsed wall-clock and CPU seconds since the first call, the local date and time.
//
// The first-call tests run in a fresh copy of the test program (the "threadsafe" death-test
// style re-executes it), so that no earlier call in the same process has taken the start.
#include "base/timers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <thread>

namespace korva {
namespace {

class ClocksDeathTest : public testing::Test {
 protected:
  void SetUp() override {
    style0 = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  void TearDown() override { GTEST_FLAG_SET(death_test_style, style0); }
  std::string style0;
};

TEST_F(ClocksDeathTest, WallClockCountsFromTheFirstCall) {
  EXPECT_EXIT(
      {
        int first = iwall();
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        int later = iwall();
        std::fprintf(stderr, "first %d later %d\n", first, later);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "first 0 later [12]\n");
}

// iwall counts local civil time: moving the clock's zone moves the count by its offset.
TEST_F(ClocksDeathTest, WallClockFollowsLocalCivilTime) {
  EXPECT_EXIT(
      {
        setenv("TZ", "UTC0", 1);
        tzset();
        int first = iwall();
        setenv("TZ", "EAST-5", 1);  // five hours ahead of UTC
        tzset();
        int later = iwall();
        std::fprintf(stderr, "first %d later %d\n", first, later);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "first 0 later 1800[01]\n");
}

TEST_F(ClocksDeathTest, CpuClockCountsFromTheFirstCall) {
  EXPECT_EXIT(
      {
        double first = timnow();
        volatile double s = 0;
        for (long i = 0; i < 20000000; ++i) s = s + 1.0 / static_cast<double>(i + 1);
        double later = timnow();
        std::fprintf(stderr, "first %s later %s\n", first == 0.0 ? "zero" : "nonzero",
                     later > 0.0 && later < 60.0 ? "positive" : "wrong");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "first zero later positive\n");
}

TEST(Clocks, CpuAndWallClocksNeverRunBackwards) {
  double t0 = timnow();
  int w0 = iwall();
  volatile double s = 0;
  for (long i = 0; i < 1000000; ++i) s = s + static_cast<double>(i);
  EXPECT_GE(timnow(), t0);
  EXPECT_GE(iwall(), w0);
}

std::string strf(const char* f, std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char b[32];
  std::strftime(b, sizeof b, f, &tm);
  return b;
}

TEST(Clocks, DateAndTimeTexts) {
  // Read between two readings of the clock, so that a second boundary does not matter.
  std::time_t t0 = std::time(nullptr);
  std::string d = uxdate(), h = uxtime();
  std::time_t t1 = std::time(nullptr);
  EXPECT_TRUE(std::regex_match(d, std::regex("[0-3][0-9]-[01][0-9]-[0-9]{4}"))) << d;
  EXPECT_TRUE(std::regex_match(h, std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]"))) << h;
  EXPECT_TRUE(d == strf("%d-%m-%Y", t0) || d == strf("%d-%m-%Y", t1)) << d;
  EXPECT_TRUE(h == strf("%H:%M:%S", t0) || h == strf("%H:%M:%S", t1)) << h;
}

}  // namespace
}  // namespace korva
