// The admissions of the network stage's tables: a block of a path table and a list of a row's
// paths that must grow are taken only when they fit, with the reserve, into what the process
// can still take (here a figure of the test's own in place of memfree); a refused one leaves
// its table as it was, sets the error with the figures and the way out, and the writer refuses
// everything after it.
#include "noeassign/netroom.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/capture.h"
#include "base/msg.h"

namespace korva {
namespace {

constexpr double mb = 1048576.0;

double free4() { return 4.0 * mb; }
double free10() { return 10.0 * mb; }

const std::string wayout =
    "           Give each process more memory, run fewer processes per host, or use "
    "pathlength=1.\n";

// The first block of the weights takes 8 MB (2^20 weights of 8 bytes): with the reserve it
// must fit into the 10 MB free.
TEST(NetRoom, BlockTakenOnlyWithItsReserve) {
  struct blockcase {
    double reserve;
    bool ok;
    const char* error;  // the line of the refusal
  };
  const blockcase cases[] = {
      {0.0, true, ""},
      {1.5 * mb, true, ""},
      {2.0 * mb, true, ""},
      {2.5 * mb, false,
       "*** ERROR: Too many support paths: the tables would need at least 11 MB, 10 MB are "
       "free.\n"},
  };
  for (const blockcase& c : cases) {
    netpaths g;
    netroom rm{c.reserve, free10};
    pathout out{g, rm};
    clrerr();
    testsupport::capture cap;
    out.weight(0.5);
    const std::string text = cap.stop();
    EXPECT_EQ(out.ok, c.ok) << c.reserve;
    EXPECT_EQ(haverr(), !c.ok) << c.reserve;
    EXPECT_EQ(g.pwt.size(), c.ok ? 1 : 0) << c.reserve;
    EXPECT_EQ(text, c.ok ? std::string() : c.error + wayout) << c.reserve;
    clrerr();
  }
}

// A list that must grow takes twice the entries asked for (and 64 beside): 600,000 ints
// then take 4.6 MB, more than the 4 MB free. The refused list keeps its size, and the
// figures count what the writer had admitted before (the list of 1000: 8 kB) on both sides.
TEST(NetRoom, ListThatWouldNotFitIsRefusedAndKept) {
  netpaths g;
  netroom rm{0.0, free4};
  pathout out{g, rm};
  Array<int> a{"a"};
  ialo(a, 10, 0);
  clrerr();
  testsupport::capture cap;
  const bool small = out.fits(a, 10), grown = out.fits(a, 1000);
  const int n = a.size();
  const bool big = out.fits(a, 600000);
  const int m = a.size();
  const bool err = haverr();
  // After a refusal nothing more is taken, not even what would fit.
  const bool after = out.fits(a, 10);
  out.weight(0.5);
  const std::string text = cap.stop();
  clrerr();
  EXPECT_TRUE(small);
  EXPECT_TRUE(grown);
  EXPECT_GE(n, 1000);
  EXPECT_FALSE(big);
  EXPECT_EQ(m, n);
  EXPECT_TRUE(err);
  EXPECT_FALSE(after);
  EXPECT_EQ(g.pwt.size(), 0);
  EXPECT_EQ(text,
            "*** ERROR: Too many support paths: the tables would need at least 5 MB, 4 MB are "
            "free.\n" +
                wayout);
}

}  // namespace
}  // namespace korva
