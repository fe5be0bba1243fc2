// The block table: values pushed across a block boundary read back in place and in a walk
// from any element, and the table holds no more blocks than its size needs.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/chunks.h"

namespace korva {
namespace {

TEST(Chunks, ValuesAcrossBlocksReadBackInPlaceAndInAWalk) {
  Chunks<std::int64_t> c{"c"};
  EXPECT_TRUE(c.full());
  const std::int64_t n = 2 * Chunks<std::int64_t>::block + 3;
  for (std::int64_t k = 0; k < n; ++k) c.push(3 * k + 1);
  EXPECT_EQ(c.size(), n);
  EXPECT_EQ(c.capacity(), 3 * Chunks<std::int64_t>::block);
  EXPECT_FALSE(c.full());
  for (std::int64_t k : {std::int64_t{0}, Chunks<std::int64_t>::block - 1,
                         Chunks<std::int64_t>::block, n - 1})
    EXPECT_EQ(c[k], 3 * k + 1) << k;
  const std::int64_t from = Chunks<std::int64_t>::block - 2;
  chunkrd<std::int64_t> rd(c, from);
  bool same = true;
  for (std::int64_t k = from; k < n; ++k) same = same && rd.next() == 3 * k + 1;
  EXPECT_TRUE(same);
  c.release();
  EXPECT_EQ(c.size(), 0);
  EXPECT_EQ(c.capacity(), 0);
}

}  // namespace
}  // namespace korva
