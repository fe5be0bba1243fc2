/*
 * Checks element symbols for sample atomic numbers up to 110, and that 0, 111 and -1, outside the
 * table, give an empty string.
 */
#include "io/elnam.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

TEST(Elnam, SymbolsByAtomicNumber) {
  struct {
    int iel;
    const char* sym;
  } cases[] = {{1, "H"},   {2, "He"}, {6, "C"},   {7, "N"},  {8, "O"}, {15, "P"}, {16, "S"},
               {20, "Ca"}, {26, "Fe"}, {54, "Xe"}, {92, "U"}, {110, "Ds"}, {0, ""}, {111, ""},
               {-1, ""}};
  for (const auto& c : cases) EXPECT_EQ(elnam(c.iel), c.sym) << c.iel;
}

}  // namespace
}  // namespace korva
