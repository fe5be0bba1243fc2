// Abbreviation matching against a table of names (icoman) and a choice list (inlist).
#include "base/abbrev.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korva {
namespace {

// Checks how a shortened word is resolved to the 1-based position of a name, with 0 for no match
// and -1 for an ambiguous one. This helper copies a vector into the 1-based array icoman searches,
// so the cases can be written as plain lists. The choice-list test goes through inlist instead,
// which takes its names from one text split at "|" and may also rewrite the value passed in.
int icomanof(const std::vector<std::string>& items, std::string_view word, int n = -99,
             int namelen = -1) {
  Array<std::string> list("list");
  salo(list, static_cast<int>(items.size()), 0);
  for (int i = 1; i <= list.size(); ++i) list(i) = items[i - 1];
  // -99 stands for "all items". It can't be -1, because a negative count is itself tested and has
  // to reach icoman unchanged.
  if (n == -99) n = static_cast<int>(items.size());
  if (namelen < 0) namelen = static_cast<int>(word.size());
  return icoman(word, list, n, namelen);
}

// An exact name wins only if the scan reaches it before a second prefix match: abc, ab gives 2 for
// "ab", while abc, abd, ab gives -1. A blank word is a prefix of every name, so it resolves only
// in a table of one.
TEST(Abbrev, TableOfNames) {
  using v = std::vector<std::string>;
  struct {
    const char* what;
    v items;
    const char* word;
    int want;
  } cases[] = {
      {"exact after one prefix match", v{"abc", "ab"}, "ab", 2},
      // The second prefix match, abd, decides ambiguity before the exact item is reached.
      {"exact after two prefix matches", v{"abc", "abd", "ab"}, "ab", -1},
      {"exact first", v{"ab", "abc"}, "ab", 1},
      {"exact first, later prefix matches", v{"ab", "abc", "abd"}, "ab", 1},
      {"single prefix", v{"select", "count"}, "sel", 1},
      {"two prefixes", v{"abc", "abd"}, "ab", -1},
      {"full name among prefixes", v{"abc", "abd"}, "abc", 1},
      {"no match", v{"abc", "abd"}, "x", 0},
      {"word longer than the item", v{"abc"}, "abcd", 0},
      {"blank word, one item", v{"abc"}, "", 1},
      {"blank word, two items", v{"abc", "abd"}, "", -1},
      {"blank word of blanks", v{"a", "b"}, "   ", -1},
      {"empty table", v{}, "", 0},
      {"case significant", v{"x0"}, "X0", 0},
      {"trailing blanks of the word", v{"abc", "ab"}, "ab  ", 2},
      {"trailing blanks of the items", v{"abc  ", "ab   "}, "ab", 2},
      {"prefix match in the middle", v{"dt", "steps", "levels"}, "st", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(icomanof(c.items, c.word), c.want) << c.what;
}

TEST(Abbrev, TableCountAndWordLength) {
  std::vector<std::string> t{"abc", "ab"};
  EXPECT_EQ(icomanof(t, "ab", 1), 1);  // only the first item is looked at
  EXPECT_EQ(icomanof(t, "ab", 0), 0);
  EXPECT_EQ(icomanof(t, "ab", -1), 0);
  // The word is the first namelen characters, e.g. the name before "=" of name=value.
  std::vector<std::string> spec{"steps", "dt", "levels"};
  // Only "st" is compared, so "=100" can't spoil the match with steps.
  EXPECT_EQ(icomanof(spec, "st=100", -99, 2), 1);
  EXPECT_EQ(icomanof(spec, "levels=-9..9", -99, 6), 3);
  // A length of 10 exceeds the two characters of "dt" and must still match.
  EXPECT_EQ(icomanof(spec, "dt", -99, 10), 2);

  const std::string_view names[] = {"none", "minimal", "normal", "full", "debug"};
  // Both none and normal begin with "no"; one more letter leaves only normal, at position 3.
  EXPECT_EQ(icoman("no", names, 5, 2), -1);
  EXPECT_EQ(icoman("nor", names, 5, 3), 3);
  EXPECT_EQ(icoman("d", names, 5, 1), 5);
  EXPECT_EQ(icoman("NONE", names, 5, 4), 0);
}

// A "*" ending the list asks for the value to be replaced by the full name, but only on a unique
// match: "sel" becomes "select", while an ambiguous "set" or an unmatched "z" stays as given. A
// comma does not separate choices, so "x," finds the fourth entry, "x,y".
TEST(Abbrev, ChoiceList) {
  struct {
    const char* list;
    const char* value;
    int want;
    const char* after;  // the value on return
  } cases[] = {
      {"settings|set", "set", -1, "set"},
      {"set|settings", "set", 1, "set"},
      {"select|count|set|delete|make", "s", -1, "s"},
      {"select|count|set|delete|make", "se", -1, "se"},
      {"select|count|set|delete|make", "sel", 1, "sel"},
      {"select|count|set|delete|make", "set", 3, "set"},
      {"select|count|set|delete|make", "d", 4, "d"},
      {"select|count|set|delete|make", "make", 5, "make"},
      {"select|count|set|delete|make", "x", 0, "x"},
      {"off|x|y|x,y", "x", 2, "x"},
      {"off|x|y|x,y", "x,", 4, "x,"},
      {"off|x|y|x,y", "y", 3, "y"},
      {"off|x|y|x,y", "o", 1, "o"},
      {"select|count*", "sel", 1, "select"},
      {"select|count", "sel", 1, "sel"},
      {"select|count*", "c", 2, "count"},
      {"select|count*", "count", 2, "count"},
      {"select|count", "ount", 0, "ount"},
      {"select|count*", "z", 0, "z"},
      {"set|settings*", "sett", 2, "settings"},
      {"settings|set*", "set", -1, "set"},
      {"abc|abd|ab", "ab", -1, "ab"},
      {"only", "", 1, ""},
      {"only*", "", 1, "only"},
      {"a|b", "", -1, ""},
      {"a|b*", "  ", -1, "  "},
      {"ab|cd   ", "cd", 2, "cd"},  // trailing blanks of the list are insignificant
      {"ab|cd*  ", "c", 2, "cd"},
      {"ab|cd", "cd  ", 2, "cd  "},
  };
  for (const auto& c : cases) {
    // inlist may overwrite its argument, so each case works on its own copy and the result is
    // compared with the expected text afterwards.
    std::string value = c.value;
    EXPECT_EQ(inlist(value, c.list), c.want) << '"' << c.value << "\" in " << c.list;
    EXPECT_EQ(value, c.after) << '"' << c.value << "\" in " << c.list;
  }
}

}  // namespace
}  // namespace korva
