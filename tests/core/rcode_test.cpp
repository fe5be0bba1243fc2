// One-letter codes of residue names.
#include <gtest/gtest.h>

#include "core/names.h"

namespace korva {
namespace {

// Variants such as CYSS, HIST and GLYC take the letter of their three-letter stem, while ABC, AL
// and the empty name fall back to X.
TEST(Rcode, Table) {
  struct {
    const char* name;
    char code;
  } cases[] = {{"GLY", 'G'},  {"RADE", 'A'}, {"RCYT", 'C'}, {"CYSS", 'C'}, {"HIST", 'H'},
               {"U", 'U'},    {"URA", 'U'},  {"THY", 'T'},  {"ABC", 'X'}, {"", 'X'},
               {"GLYC", 'G'}, {"METN", 'M'}, {"RGUA", 'G'}, {"A", 'A'},   {"AL", 'X'}};
  for (auto& c : cases) EXPECT_EQ(rcode(c.name), c.code) << c.name;
}

}  // namespace
}  // namespace korva
