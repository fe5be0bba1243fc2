// Residue lists over small sequences: patterns, ranges by match and by key, negative
// numbers, chain prefixes and colons, lists of items; and the chain parts of the number
// texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/handmol.h"
#include "core/korvadata_molecule.h"
#include "core/reslist.h"

namespace korva {
namespace {

using testsupport::handres;

// A sequence of residues with the given number texts and no atoms.
void numbered(const std::vector<std::string>& nums) {
  std::vector<handres> res;
  for (auto& n : nums) res.push_back({"ALA", n, {}, {}});
  testsupport::handmol(res);
}

std::vector<std::string> range(const std::string& pre, int lo, int hi) {
  std::vector<std::string> v;
  for (int i = lo; i <= hi; ++i) v.push_back(pre + std::to_string(i));
  return v;
}

// The selected residues' number texts, joined by blanks.
std::string selected(std::string list) {
  Array<bool> mask{"mask"};
  selres(list, mask);
  std::string out;
  for (int r = 1; r <= korvadata::nr; ++r)
    if (mask(r)) out += (out.empty() ? "" : " ") + korvadata::rnum(r);
  return out;
}

struct listcase {
  const char* list;
  const char* want;
};

void check(const std::vector<listcase>& cases) {
  for (auto& c : cases) {
    SCOPED_TRACE(std::string("list \"") + c.list + "\"");
    EXPECT_EQ(selected(c.list), c.want);
  }
}

TEST(Selres, PatternsRangesAndItems) {
  numbered({"-3", "-2", "-1", "1", "2", "3", "4", "5", "7", "10", "11", "12", "27A", "5"});
  const std::string all = "-3 -2 -1 1 2 3 4 5 7 10 11 12 27A 5";
  check({
      {"", all.c_str()},
      {"   ", all.c_str()},
      {"*", all.c_str()},
      {" * ", all.c_str()},
      {"3,*", all.c_str()},
      {"5", "5 5"},            // every residue with the number text
      {"1?", "10 11 12"},
      {"3..7", "3 4 5 7"},
      {"3-7", "3 4 5 7"},
      {"-3", "-3"},            // a leading minus is no range separator
      {"-3-1", ""},            // one pattern
      {"-3..-1", "-3 -2 -1"},
      {"7..", "7 10 11 12 27A 5"},
      {"..-2", "-3 -2"},
      {"1..2,4,10..11", "1 2 4 10 11"},
      {"7..3", ""},
      {"4..5", "4 5 7 10 11 12 27A 5"},  // the last residue numbered 5 ends the range
      // Bounds by key: 7 is the first residue not below 6, the trailing 5 the last not above 9.
      {"6..9", "7 10 11 12 27A 5"},
      {"27..27B", "27A 5"},    // a suffix sorts above none
      {"1 .. 3", "1 2 3"},     // blanks are removed
      {":::", ""},             // one empty item
      {"1,,3", "1 3"},
      {"99", ""},
  });
}

TEST(Selres, BoundsOutsideTheNumbers) {
  numbered(range("", 1, 150));
  EXPECT_EQ(selected("0..3"), "1 2 3");
  std::string tail;
  for (int i = 100; i <= 150; ++i) tail += (tail.empty() ? "" : " ") + std::to_string(i);
  EXPECT_EQ(selected("100..200"), tail);
  EXPECT_EQ(selected("151..200"), "");
  EXPECT_EQ(selected("..0"), "");
}

TEST(Selres, ChainPrefixes) {
  auto nums = range("", 1, 50);
  auto b = range("B", 1, 50);
  nums.insert(nums.end(), b.begin(), b.end());
  numbered(nums);
  EXPECT_EQ(selected("48..B2"), "48 49 50 B1 B2");
  EXPECT_EQ(selected("45..60"), "45 46 47 48 49 50");  // every B key lies above 60
  EXPECT_EQ(selected("B:3..B:5"), "B3 B4 B5");
  EXPECT_EQ(selected("B3..B5"), "B3 B4 B5");
  EXPECT_EQ(selected("A0..A9"), "");  // A sorts below B and above no prefix: no residue between
  EXPECT_EQ(selected("B49.."), "B49 B50");
}

TEST(Selres, TextLosesColonsAndBlanks) {
  numbered({"A5", "A6"});
  std::string t = " A:5 , A6 ";
  Array<bool> mask{"mask"};
  selres(t, mask);
  EXPECT_EQ(t, "A5,A6");
  EXPECT_TRUE(mask(1));
  EXPECT_TRUE(mask(2));
}

TEST(Msplit, PrefixesNumbersSuffixes) {
  Array<std::string> chain{"chain"}, suffix{"suffix"};
  Array<int> number{"number"};
  bool any = true;
  numbered({"1", "2", "3"});
  msplit(chain, number, suffix, any);
  EXPECT_FALSE(any);
  numbered({"1", "2", "B1", "LONGER7X", "12C"});
  msplit(chain, number, suffix, any);
  EXPECT_TRUE(any);
  const char* pre[] = {"", "", "B", "LONGE", ""};
  const int num[] = {1, 2, 1, 7, 12};
  const char* suf[] = {"", "", "", "X", "C"};
  for (int r = 1; r <= 5; ++r) {
    SCOPED_TRACE(korvadata::rnum(r));
    EXPECT_EQ(chain(r), pre[r - 1]);
    EXPECT_EQ(number(r), num[r - 1]);
    EXPECT_EQ(suffix(r), suf[r - 1]);
  }
}

}  // namespace
}  // namespace korva
