// Descriptors of residues, atoms and torsion angles, and the splitting of residue identifiers.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "../support/handmol.h"
#include "core/descr.h"

namespace korva {
namespace {

using testsupport::handmol;

// The residue field keeps the number whole and right-aligned at column 8; a long number
// overwrites the tail of the name.
TEST(DescrTest, ResidueField) {
  struct c {
    const char* name;
    const char* num;
    const char* field;
  } cases[] = {
      {"ALA", "12", "ALA   12"},
      {"ALA", "1234", "ALA 1234"},
      {"CYSSS", "123", "CYSSS123"},
      {"CYSSS", "1234", "CYSS1234"},  // position 5 gives way
      {"CYSSS", "12345", "CYS12345"},
      {"CYSSS", "123456", "CY123456"},
      {"CYSSS", "", "CYSSS   "},      // an empty number leaves the name alone
      {"CYSS", "A12", "CYSS A12"},
      {"GLY", "B105C", "GLYB105C"},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(std::string(k.name) + " " + k.num);
    handmol({{k.name, k.num, {{"HA"}}, {"PHI"}}});
    EXPECT_EQ(rdescr(1), k.field);
  }
}

TEST(DescrTest, AtomAndAngleDescriptors) {
  handmol({{"ALA", "12", {{"N", 7}, {"HA"}}, {"PHI"}},
           {"ALA", "1234", {{"HA"}, {"HD21X"}}, {"CHI21"}},
           {"ALA", "5", {{"HA"}}, {"PSI"}},
           {"CYSSS", "123456", {{"HB2"}}, {"OMEGA"}},
           {"CYSSS", "", {{"HB2"}}, {}}});
  struct c {
    std::string text, want;
  } cases[] = {
      {adescr(2), "HA    ALA   12"},
      {adescr(3), "HA    ALA 1234"},
      {adescr(4), "HD21X ALA 1234"},
      {adescr(6), "HB2   CY123456"},
      {adescr(7), "HB2   CYSSS   "},  // full width even without a number
      {ddescr(1), "PHI   ALA   12"},
      {ddescr(2), "CHI21 ALA 1234"},
      {ddescr(4), "OMEGA CY123456"},
      {adesc(5), "HA ALA 5"},
      {adesc(3), "HA ALA 1234"},
      {adesc(6), "HB2 CY123456"},
      {adesc(7), "HB2 CYSSS"},
  };
  for (auto& k : cases) EXPECT_EQ(k.text, k.want);
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(adescr(i).size(), 14u) << i;
}

TEST(DescrTest, SplitResidueIdentifiers) {
  struct c {
    const char* text;
    int mode;
    const char* prefix;
    int number;
    const char* suffix;
  } cases[] = {
      {"A12", 0, "A", 12, ""},
      {"A12", 1, "A", 12, ""},
      {"12", 0, "", 12, ""},
      {"12", 1, "A", 12, ""},  // the chain of a residue numbered without one
      {"B105C", 0, "B", 105, "C"},
      {"52A", 0, "", 52, "A"},  // 52 and 52A stay apart
      {"12A3", 0, "", 12, "A3"},
      {"XYZ", 0, "XYZ", 0, ""},
      {"XYZ", 1, "XYZ", 0, ""},
      {"", 0, "", 0, ""},
      {"", 1, "A", 0, ""},
      {"A12   ", 0, "A", 12, ""},
      {"-5", 0, "", -5, ""},
      {"+7B", 0, "", 7, "B"},
      {"A-3", 0, "A", -3, ""},
      {"123456789012X", 0, "", 1234567890, "X"},  // only the first 10 characters are read
      {"-12345678901", 0, "", -123456789, ""},
      // Runs that are no integer, and one beyond the 32-bit range.
      {"1-2", 0, "", 1, ""},
      {"-", 0, "", 0, ""},
      {"B+-", 0, "B", 0, ""},
      {"99999999999", 0, "", INT_MAX, ""},
      {"-9999999999", 0, "", -999999999, ""},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(std::string("\"") + k.text + "\" mode " + std::to_string(k.mode));
    std::string p = "junk", s = "junk";
    int n = -77;
    rsplit(k.text, p, n, s, k.mode);
    EXPECT_EQ(p, k.prefix);
    EXPECT_EQ(n, k.number);
    EXPECT_EQ(s, k.suffix);
  }
}

}  // namespace
}  // namespace korva
