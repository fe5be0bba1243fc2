// The bound of the shared size checks: outside a parallel loop the least memory of the
// process group, which every process applies alike; inside one each process's own.
#include <gtest/gtest.h>

#include "base/counts.h"
#include "base/msgdata.h"
#include "base/ossvc.h"

namespace korva {
namespace {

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

}  // namespace
}  // namespace korva
