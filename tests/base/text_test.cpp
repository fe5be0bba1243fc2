// Text utilities: words, elements, squeezing, extensions, the safe-mode file-name check,
// wildcards, searching, joining and the shortest texts of numbers.
#include "base/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "lang/vanteldata.h"

namespace korva {
namespace {

// Runs split and returns the words found as a vector, so that a test can compare them with one
// literal. The array counts from 1 and gets max elements before split fills it.
std::vector<std::string> words(std::string_view line, int max = 50, std::size_t len = 1000) {
  Array<std::string> w("words");
  salo(w, max, 0);
  // With a count of 0, or still -1, the loop below adds nothing and the result is empty.
  int n = -1;
  split(line, w, n, max, len);
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) out.push_back(w(i));
  return out;
}

TEST(Text, Split) {
  using v = std::vector<std::string>;
  EXPECT_EQ(words("alpha\tbeta"), (v{"alpha", "beta"}));
  EXPECT_EQ(words("   "), v{});
  EXPECT_EQ(words(""), v{});
  EXPECT_EQ(words("  read  seq\r\n"), (v{"read", "seq"}));
  EXPECT_EQ(words(" a  b c ", 2), (v{"a", "b"}));  // the scan stops at max words
  // The rest of a cut word is dropped: "def" does not come back as a word of its own.
  EXPECT_EQ(words("abcdef gh", 50, 3), (v{"abc", "gh"}));  // cut to the element length
}

// Elements count from 1. An empty element, a number past the last one and the number 0 all give
// "", so a caller cannot tell them apart. A separator between quotes does not divide, and a quote
// left open reaches to the end of the text: "'a,b" is a single element.
TEST(Text, Elements) {
  struct {
    int k;
    const char* text;
    const char* want;
  } cases[] = {
      {1, "a,b,c", "a"},         {2, "a,b,c", "b"},         {3, "a,b,c", "c"},
      {4, "a,b,c", ""},          {0, "a,b,c", ""},          {2, "a,,b", ""},
      {2, "x,'y,z',w", "'y,z'"}, {3, "x,'y,z',w", "w"},     {2, "a, b  ", " b"},
      {1, "'a,b", "'a,b"},       {1, "", ""},               {2, "one", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(elemnt(c.k, c.text, ','), c.want) << "element " << c.k << " of " << c.text;
  EXPECT_EQ(elemnt(2, "1:2:3", ':'), "2");
}

TEST(Text, NotabsAndSqueze) {
  std::string t = "a\tb\rc";
  // Each tab or carriage return turns into one blank, so the length of the text stays the same.
  notabs(t);
  EXPECT_EQ(t, "a b c");

  struct {
    const char* text;
    int mode;
    const char* want;
  } cases[] = {
      {"  a   b", 1, "a b"}, {"  a   b", 0, "ab"},       {"  a   b  ", 2, "a b"},
      {"", 1, ""},           {"a\t  b", 1, "a\t b"},      {"   ", 0, ""},
      {"a  b\t", 1, "a b\t"},  // control characters are no blanks here, also at the end
  };
  // Mode 1 leaves one blank of each run between words and mode 0 leaves none; blanks in front go
  // in both. A tab ends a run of blanks: "a", tab, two blanks, "b" keeps the tab and one blank.
  for (const auto& c : cases) {
    std::string s = c.text;
    squeze(s, c.mode);
    EXPECT_EQ(s, c.want) << '"' << c.text << "\" mode " << c.mode;
  }
}

// Only a point in the last part of the path counts as an extension, so "dir.d/demo" still gets
// ".seq", and "]" ends a directory as "/" does. A "|" at the end asks for no extension and is
// itself removed. Blanks in front are dropped, while an empty name and "*" get nothing added.
TEST(Text, DefaultExtension) {
  struct {
    const char* name;
    const char* want;
  } cases[] = {
      {"demo", "demo.seq"},
      {"demo.txt", "demo.txt"},
      {"dir.d/demo", "dir.d/demo.seq"},
      {"demo|", "demo"},
      {"  demo.txt", "demo.txt"},
      {"  demo", "demo.seq"},
      {"", ""},
      {"   ", ""},
      {"*", "*"},
      {"disk:file", "disk:file.seq"},
      {"[dir.x]file", "[dir.x]file.seq"},
      {"a.b/c.d", "a.b/c.d"},
      {"dir.d/", "dir.d/.seq"},
  };
  for (const auto& c : cases) {
    // The name is changed in place, so each case works on a copy.
    std::string n = c.name;
    appext(n, ".seq");
    EXPECT_EQ(n, c.want) << '"' << c.name << '"';
  }
}

// Safe mode with the library directory /opt/lib. A name that passes returns; every refused
// name stops the run with status 1 after its fatal message.
class SafeNames : public testing::Test {
 protected:
  // The mode and the directory are globals shared by the whole test program; the old values are
  // kept here for TearDown to put back.
  void SetUp() override {
    safe0 = msgdata::safe;
    dir0 = msgdata::safdir;
    msgdata::safe = true;
    msgdata::safdir = "/opt/lib";
  }
  void TearDown() override {
    msgdata::safe = safe0;
    msgdata::safdir = dir0;
  }
  bool safe0 = false;
  std::string dir0;
};

using SafeNamesDeathTest = SafeNames;

TEST_F(SafeNames, AllowedNamesPass) {
  // 31 characters is the longest name that passes; the "./" in front is not counted. The refused
  // names include the same forms with 32.
  std::string n31(31, 'a');
  for (std::string n : {std::string("data.seq"), std::string("./data.seq"), n31, "./" + n31,
                        std::string("A-b_c.9"), std::string("/opt/lib/x"),
                        std::string("/opt/lib/macro/init.kor"), std::string("/opt/lib/a b/c"),
                        std::string("data.seq   ")}) {
    // A name that passes must also print nothing. A refusal would end the whole test program here,
    // not just fail this case.
    testsupport::capture cap;
    chknam(n);
    EXPECT_EQ(cap.stop(), "") << n;
  }
  msgdata::safdir = "/opt/lib/";  // a directory written with its final slash
  chknam("/opt/lib/x");
  msgdata::safe = false;  // outside safe mode nothing is checked
  chknam("../../etc/passwd");
}

// The messages are regular expressions, so points, stars and the dollar sign are escaped. The ".."
// rule holds below the library directory too, as "/opt/lib/../etc/x" shows, and the directory
// itself counts as an empty name because nothing follows it.
TEST_F(SafeNamesDeathTest, RefusedNamesAreFatal) {
  const std::string fatal = "\\*\\*\\* FATAL ERROR: ";
  const std::string dots = fatal + "Restricted filename with \"\\.\\.\" is illegal\\.";
  struct {
    std::string name;
    std::string msg;
  } cases[] = {
      {"../x", dots},
      {"sub/x", fatal + "Illegal restricted filename \"sub/x\"\\."},
      {std::string(32, 'a'), fatal + "Restricted filename too long\\."},
      {"./" + std::string(32, 'a'), fatal + "Restricted filename too long\\."},
      {"", fatal + "Empty restricted filename\\."},
      {"./", fatal + "Empty restricted filename\\."},
      {"/opt/lib", fatal + "Empty restricted filename\\."},
      {"a b", fatal + "Illegal restricted filename \"a b\"\\."},
      {"x$y", fatal + "Illegal restricted filename \"x\\$y\"\\."},
      // A sibling whose name only begins with the library directory's name is outside it.
      {"/opt/lib-private/x", fatal + "Illegal restricted filename \"/opt/lib-private/x\"\\."},
      {"/opt/lib/../etc/x", dots},
      {"/opt/lib/" + std::string(32, 'm'), fatal + "Restricted filename too long\\."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The child inherits the globals set by SetUp. If the name is accepted, the child exits with 0
    // and the case fails.
    EXPECT_EXIT(
        {
          testsupport::stdout_to_stderr();
          chknam(c.name);
          std::exit(0);
        },
        testing::ExitedWithCode(1), c.msg);
  }
}

// If the final slash were dropped and the rest compared as a mere prefix, "/opt/lib" would also
// fit "/opt/lib-private/x".
TEST_F(SafeNamesDeathTest, SiblingOfADirectoryWrittenWithItsSlash) {
  msgdata::safdir = "/opt/lib/";
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        chknam("/opt/lib-private/x");
        std::exit(0);
      },
      testing::ExitedWithCode(1), "Illegal restricted filename");
}

// Safe mode over real files: the library directory lib with macro/init.kor, the working
// directory work, and a directory outside both. Links are followed before the check; files
// under the library directory are read but never written.
class SafeFiles : public testing::Test {
 protected:
  void SetUp() override {
    // Parents stand before their children, since mkdir makes one level at a time.
    for (const char* d : {"/lib", "/lib/macro", "/work", "/work/d", "/outside"})
      ASSERT_EQ(::mkdir((root.path() + d).c_str(), 0755), 0);
    for (const char* f : {"/lib/macro/init.kor", "/work/x.txt", "/work/d/y.txt", "/outside/s"})
      std::fclose(std::fopen((root.path() + f).c_str(), "w"));
    link("/outside/s", "out");
    link("/work/d/y.txt", "sub");
    link("/lib/macro/init.kor", "inlib");
    // A symbolic link can be made without its target, which gives a link that leads nowhere.
    link("/none", "gone");
    // The old working directory is saved before the change. TearDown returns to it before the
    // members are destroyed, so the process has left the folder when the destructor of root runs.
    cwd0 = std::filesystem::current_path();
    std::filesystem::current_path(root.path() + "/work");
    safe0 = msgdata::safe;
    dir0 = msgdata::safdir;
    msgdata::safe = true;
    msgdata::safdir = lib();
  }
  void TearDown() override {
    std::filesystem::current_path(cwd0);
    msgdata::safe = safe0;
    msgdata::safdir = dir0;
  }
  // The target is written as a full path under root; the link itself lies in the working
  // directory, where its plain name passes the spelling rules. A failed assertion leaves only this
  // function.
  void link(const std::string& to, const std::string& name) {
    ASSERT_EQ(::symlink((root.path() + to).c_str(), (root.path() + "/work/" + name).c_str()), 0);
  }
  std::string lib() const { return root.path() + "/lib"; }
  testsupport::tempdir root;
  std::filesystem::path cwd0;
  bool safe0 = false;
  std::string dir0;
};

using SafeFilesDeathTest = SafeFiles;

// The file need not exist: "new.txt" passes for both uses, and so does a missing macro when it is
// read.
TEST_F(SafeFiles, AllowedUsesPass) {
  struct {
    std::string name;
    fileuse use;
  } cases[] = {
      {"x.txt", fileuse::read},  {"x.txt", fileuse::write},
      {"new.txt", fileuse::read}, {"new.txt", fileuse::write},
      {"./x.txt", fileuse::write}, {lib() + "/macro/init.kor", fileuse::read},
      {"inlib", fileuse::read},  // a link into the library directory is read there
      {lib() + "/macro/none.kor", fileuse::read},
  };
  for (const auto& c : cases) {
    testsupport::capture cap;
    chknam(c.name, c.use);
    EXPECT_EQ(cap.stop(), "") << c.name;
  }
}

// The link names are all well formed, so their refusal rests on where the links lead and on the
// use. The message shows the name as it was given, not the target.
TEST_F(SafeFilesDeathTest, LinksAndTheLibraryDirectoryAreChecked) {
  struct {
    std::string name;
    fileuse use;
  } cases[] = {
      {"out", fileuse::read},    // a link to a file outside
      {"sub", fileuse::read},    // a link to a file in a subdirectory
      {"gone", fileuse::read},   // a link that leads nowhere
      {"gone", fileuse::write},  // which writing would create outside
      {"out", fileuse::write},
      {"inlib", fileuse::write},  // writing into the library through a link
      {lib() + "/macro/init.kor", fileuse::write},
      {lib() + "/macro/new.kor", fileuse::write},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Paths below lib() begin with the folder of this run and can be long; over 40 characters any
    // text is accepted in their place. Shorter names enter the pattern as they stand, where a
    // point matches any character.
    std::string shown = c.name.size() > 40 ? ".*" : c.name;
    EXPECT_EXIT(
        {
          testsupport::stdout_to_stderr();
          chknam(c.name, c.use);
          std::exit(0);
        },
        testing::ExitedWithCode(1), "FATAL ERROR: Illegal restricted filename \"" + shown);
  }
}

TEST_F(SafeFilesDeathTest, NothingIsWrittenHereWhenHereIsInTheLibrary) {
  // A plain name is taken from the working directory, so "other.txt" would land in the library
  // although nothing in its spelling says so.
  std::filesystem::current_path(lib() + "/macro");
  testsupport::capture cap;
  chknam("init.kor");  // reading stays allowed
  EXPECT_EQ(cap.stop(), "");
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        chknam("other.txt", fileuse::write);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "Illegal restricted filename \"other.txt\"");
}

// The pattern must cover the whole text, and case counts. "*" stands for any run, also an empty
// one, and "?" for exactly one character. In "abcbc" against "*bc" the star must take "abc":
// stopping at the first "bc" would leave "bc" over. "ab" fails against "ab*b" because the second
// "b" needs a character of its own.
TEST(Text, WildcardMatch) {
  struct {
    const char* text;
    const char* pattern;
    bool want;
  } cases[] = {
      {"abc", "ab*", true},   {"ab", "ab*", true},      {"abc", "*c", true},
      {"abcd", "*c", false},  {"abc", "a?c", true},     {"ac", "a?c", false},
      {"", "*", true},        {"anything", "*", true},  {"abc", "A*", false},
      {"", "", true},         {"a", "", false},         {"abc", "abc", true},
      {"abc", "ab", false},   {"aXbYc", "a*b*c", true}, {"acb", "a*b*c", false},
      {"ab", "ab*b", false},  {"abb", "ab*b", true},    {"", "?", false},
      {"", "*?", false},      {"x", "*?", true},        {"abc  ", "a*  ", true},
      {"abcbc", "*bc", true}, {"abcbd", "*b?", true},   {"ab", "a**b", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(match(c.text, c.pattern), c.want) << '"' << c.text << "\" against \"" << c.pattern
                                                << '"';
}

TEST(Text, CaseSearchJoin) {
  // The byte e9 lies outside ASCII and stays as it is in both directions. The escape ends before
  // "z", which is no hexadecimal digit.
  std::string t = "AbC1\xe9z";
  locase(t);
  EXPECT_EQ(t, "abc1\xe9z");
  upcase(t);
  EXPECT_EQ(t, "ABC1\xe9Z");
  EXPECT_EQ(upper_case("mixed Case 9"), "MIXED CASE 9");

  // The result is the position of the last occurrence, counted from 1, and 0 when there is none:
  // the points of "a.b.c" stand at 2 and 4.
  EXPECT_EQ(indexr("a.b.c", "."), 4);
  EXPECT_EQ(indexr("abab", "ab"), 3);
  EXPECT_EQ(indexr("abc", "x"), 0);
  EXPECT_EQ(indexr("abc", "abcd"), 0);

  Array<std::string> w("w");
  salo(w, 3, 0);
  w(1) = "a";
  w(2) = "";
  w(3) = "b  ";
  // One blank goes between neighbours, so the empty second element leaves two in a row. The blanks
  // at the end of the last element are not kept.
  EXPECT_EQ(join(w, 3), "a  b");
  EXPECT_EQ(join(w, 1), "a");
  EXPECT_EQ(join(w, 0), "");

  std::string c = "aa-bb--c";
  // The "-" characters stand at 3, 6 and 7. With the limit 8 the one at 6 is replaced, the first
  // of the last run; with the limit 4 it is the one at 3. A character that does not occur leaves
  // the text unchanged.
  cat(c, '+', 8, '-');
  EXPECT_EQ(c, "aa-bb+-c");
  c = "aa-bb--c";
  cat(c, '+', 4, '-');
  EXPECT_EQ(c, "aa+bb--c");
  cat(c, '+', 8, '#');
  EXPECT_EQ(c, "aa+bb--c");
}

TEST(Text, IntegerTexts) {
  EXPECT_EQ(intstr(0), "0");
  EXPECT_EQ(intstr(-999), "-999");
  EXPECT_EQ(intstr(9999), "9999");
  EXPECT_EQ(intstr(10000), "10000");
  EXPECT_EQ(intstr(-1000), "-1000");
  // The smallest int has no positive counterpart, so its digits cannot be had by negating it as an
  // int.
  EXPECT_EQ(intstr(INT_MIN), "-2147483648");
  EXPECT_EQ(intstr(INT_MAX), "2147483647");
}

TEST(Text, RealTextsWithSixDigits) {
  struct {
    double v;
    const char* want;
  } cases[] = {
      {2.5, "2.5"},
      {1.0e-5, "1.0E-5"},
      {1.0e10, "1.0E+10"},
      {0.0001, "0.0001"},
      {123456789.0, "123456789.0"},
      {-0.5, "-0.5"},
      {0.0, "0.0"},
      {3.14159, "3.14159"},
      {1234.567, "1234.57"},
      {5.0, "5.0"},
      {1.5e12, "1.5E+12"},
      {12345678901.0, "1.234568E+10"},  // seven digits in the exponential form
      {-1.5e-7, "-1.5E-7"},
      {0.00012345678, "0.000123457"},
      {-123.456789, "-123.457"},
      {100.0, "100.0"},
      {9999999999.0, "1.0E+10"},  // rounds to ten digits before the point
      {9.9999996, "10.0"},
      {1.0e100, "1.0+100"},
      {-2.0e-100, "-2.0-100"},
      {1.0e-99, "1.0E-99"},
  };
  for (const auto& c : cases) EXPECT_EQ(numstr(c.v, 6), c.want) << c.v;
}

TEST(Text, RealTextsWithOtherDigitCounts) {
  EXPECT_EQ(numstr(3.14159265, 3), "3.14");
  EXPECT_EQ(numstr(2.5, 1), "2.5");  // at least one decimal
  EXPECT_EQ(numstr(1234.5678, 1), "1234.6");
  EXPECT_EQ(numstr(3.14159265, 9), "3.14159265");
  // Exponential form: the mantissa keeps at least 7 - ndig decimals.
  EXPECT_EQ(numstr(1.5e12, 1), "1.500000E+12");
  // 7 - 2 gives five decimals, so zeros fill up "1.50000". With 7 digits the least is none: 1.5
  // keeps its one needed decimal and 1.0 is left with the bare point.
  EXPECT_EQ(numstr(1.5e12, 2), "1.50000E+12");
  EXPECT_EQ(numstr(1.5e12, 7), "1.5E+12");
  EXPECT_EQ(numstr(1.0e12, 7), "1.E+12");
  // These values have no digits to count, so they come out as words, with the sign kept for minus
  // infinity.
  double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(numstr(inf, 6), "Infinity");
  EXPECT_EQ(numstr(-inf, 6), "-Infinity");
  EXPECT_EQ(numstr(std::nan(""), 6), "NaN");
}

}  // namespace
}  // namespace korva
