// The bound of the shared size checks: outside a parallel loop the least memory of the
// process group, which every process applies alike; inside one each process's own. The
// refusals give what the tables would need and what there is, and name the process of the
// group that could not hold them.
#include <gtest/gtest.h>

#include <string>

#include "../support/capture.h"
#include "base/counts.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/ossvc.h"

namespace korva {
namespace {

constexpr double mb = 1048576.0;

// The refusal that f prints, its error flag cleared.
template <class F>
std::string refusal(F f) {
  clrerr();
  testsupport::capture cap;
  EXPECT_FALSE(f());
  EXPECT_TRUE(haverr());
  clrerr();
  return cap.stop();
}

TEST(Counts, GroupBoundOutsideParallelLoopsOwnInside) {
  const double own = memsize();
  ASSERT_GT(own, 1.0e6);
  // Another process of the group could hold only a millionth of this one.
  setgrpmem(own * 1.0e-6, 1);
  const double n = 1000.0, bytes = own * 1.0e-7;  // a tenth of what this process may hold
  EXPECT_STREQ(cntbound(n, bytes), "the tables would not fit into memory");
  msgdata::iploop = 1;
  EXPECT_EQ(cntbound(n, bytes), nullptr);
  msgdata::iploop = 0;
  setgrpmem(-1.0, -1);
  EXPECT_EQ(cntbound(n, bytes), nullptr);
  EXPECT_STREQ(cntbound(n, own), "the tables would not fit into memory");
}

// Megabytes of 2^20 bytes: what is needed rounded up, what there is rounded down.
TEST(Counts, Megabytes) {
  struct mbcase {
    double b;
    bool up;
    const char* text;
  };
  const mbcase cases[] = {
      {0.0, true, "0 MB"},          {0.0, false, "0 MB"},
      {1.0, true, "1 MB"},          {1.0, false, "0 MB"},
      {mb, true, "1 MB"},           {mb, false, "1 MB"},
      {1234.5 * mb, true, "1235 MB"}, {1234.5 * mb, false, "1234 MB"},
  };
  for (const mbcase& c : cases) EXPECT_EQ(mbytes(c.b, c.up), c.text) << c.b << " " << c.up;
}

TEST(Counts, RefusalsGiveTheFigures) {
  // A lone process, then process 2 of a group as the one with the least memory.
  setgrpmem(100.0 * mb, -1);
  EXPECT_EQ(refusal([] { return sizeok("atom pairs", 1000.0, 0.5 * mb); }),
            "*** ERROR: Too many atom pairs: the tables would need 500 MB, the process may "
            "hold 100 MB.\n");
  setgrpmem(100.0 * mb, 2);
  EXPECT_EQ(refusal([] { return cntok("runs", "1000", 1000.0, 0.5 * mb); }),
            "*** ERROR: Illegal value \"1000\" for parameter \"runs\": the tables would need "
            "500 MB, process 2 may hold 100 MB.\n");
  // Bounds without figures stay as they were.
  EXPECT_EQ(refusal([] { return sizeok("atom pairs", 3.0e9, 1.0); }),
            "*** ERROR: Too many atom pairs: more items than can be numbered.\n");
  setgrpmem(-1.0, -1);
  EXPECT_EQ(refusal([] { return roomok("support paths", 600.2 * mb, 599.9 * mb); }),
            "*** ERROR: Too many support paths: the tables would need at least 601 MB, 599 MB "
            "are free.\n");
  EXPECT_EQ(refusal([] { return roomok("support paths", 600.0 * mb, 10.0 * mb, 3, "Less."); }),
            "*** ERROR: Too many support paths: the tables would need at least 600 MB, 10 MB "
            "are free on process 3.\n           Less.\n");
  EXPECT_TRUE(roomok("support paths", 10.0 * mb, 10.0 * mb, 3, "Less."));
}

}  // namespace
}  // namespace korva
