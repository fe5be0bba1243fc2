// The text appends of the assignment tools: a piece goes after the last non-blank character
// of the text behind one blank or the given number of blanks, without its own trailing
// blanks; a blank piece appends nothing; a piece is cut where the line ends. The line
// buffer and its prints, the number layouts, the text helpers and the element tables.
#include "base/asntools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/capture.h"
#include "base/msg.h"
#include "base/msgdata.h"

namespace korva {
namespace {

TEST(Asntools, Appends) {
  struct {
    std::string s, t;
    int nspace;  // -1: the plain form, one blank
    std::string want;
  } cases[] = {
      {"file=*= ", "HN", -1, "file=*= HN"},
      {"file=*= HN", "=*=", 0, "file=*= HN=*="},
      {"", "A", -1, " A"},
      {"", "A", 0, "A"},
      {"ab   ", "cd  ", -1, "ab cd"},
      {"ab", "  cd", -1, "ab   cd"},
      {"ab", "cd", 3, "ab   cd"},
      {"ab", "cd", -2, "abcd"},  // a negative count counts as 0
      {"ab  ", "", -1, "ab  "},
      {"ab", "    ", 4, "ab"},
  };
  for (const auto& c : cases) {
    std::string s = c.s;
    if (c.nspace == -1)
      output_class::add_str2str1(s, c.t);
    else
      output_class::add_str2str1space(s, c.t, c.nspace);
    EXPECT_EQ(s, c.want) << '"' << c.s << "\" + \"" << c.t << "\" " << c.nspace;
  }
}

// The parameter text of the spectrum command: one label after another.
TEST(Asntools, ParameterText) {
  std::string sp = "probability=0.0<@r<=1.0=1.0 structures=1<=@i=20 file=*= ";
  for (const char* l : {"H1", "H2", "N2"}) {
    output_class::add_str2str1(sp, l);
    output_class::add_str2str1space(sp, "=*=", 0);
  }
  EXPECT_EQ(sp, "probability=0.0<@r<=1.0=1.0 structures=1<=@i=20 file=*= H1=*= H2=*= N2=*=");
}

using namespace output_class;

// The line buffer as a message: leading blanks go, the buffer is blank afterwards.
std::string printed(int level = 1) {
  msgdata::infos = 3;
  testsupport::capture cap;
  print_outputint(level);
  return cap.stop();
}

TEST(LineBuffer, ComposeAndPrint) {
  outstr.clear();
  add_str2out1("A:");
  add_int2out1(5);
  add_real2out1(2.5, 2);
  EXPECT_EQ(outstr, " A: 5 2.50");
  EXPECT_EQ(printed(), "    A: 5 2.50\n");
  EXPECT_TRUE(outstr.empty());
  // A blank buffer prints an empty line (which the message output writes as one blank).
  EXPECT_EQ(printed(), " \n");
  EXPECT_EQ(printed(), " \n");
  add_str2out1space("x", 0);
  add_int2out1space(-12, 2);
  add_str2out1("   ");  // nothing, not even the blank
  add_int2outspaceformat(7, "I3");
  add_real2outspaceformat(3.14159, "F6.2", 0);
  EXPECT_EQ(outstr, "x  -12   7  3.14");
  EXPECT_EQ(printed(12), "x  -12   7  3.14\n");
  Array<std::string> w;
  salo(w, 3, 0);
  w(1) = "HN";
  w(2) = "";
  w(3) = "CA ";
  add_str2outn(w);
  EXPECT_EQ(outstr, " HN CA");
  outstr.clear();
}

TEST(LineBuffer, Numbers) {
  struct {
    double x;
    int d;
    const char* want;
  } reals[] = {
      {3.14159, 3, " 3.142"}, {-3.14159, 3, " -3.142"}, {0.5, 3, " 0.500"},
      {-0.5, 3, " -.500"},    {9.9996, 3, " 10.000"},   {-9.9996, 3, " -10.000"},
      {-0.9996, 3, " -1.000"}, {2.7, 0, " 3."},         {1.0 / 3, 12, " 0.333333333"},
      {123456.0, 3, " 123456.000"},
  };
  for (const auto& c : reals) {
    outstr.clear();
    add_real2out1(c.x, c.d);
    EXPECT_EQ(outstr, c.want) << c.x << " " << c.d;
  }
  struct {
    bool real;
    double x;
    const char* fmt;
    int nspace;
    const char* want;
  } descs[] = {
      {true, 123.4, "F4.2", 1, " ****"}, {false, 1234, "I3", 1, " ***"},
      {false, 5, "I5", 0, "    5"},      {true, 0.456, "F4.2", 2, "  0.46"},
      {true, 1.0, "X9", 1, ""},  // no descriptor: nothing
  };
  for (const auto& c : descs) {
    outstr.clear();
    if (c.real)
      add_real2outspaceformat(c.x, c.fmt, c.nspace);
    else
      add_int2outspaceformat(static_cast<int>(c.x), c.fmt, c.nspace);
    EXPECT_EQ(outstr, c.want) << c.x << " " << c.fmt;
  }
  outstr.clear();
  std::string s = "v";
  add_int2str1(s, -7);
  add_int2str1space(s, 8, 3);
  add_real2str1(s, -0.25, 2);
  add_real2str1(s, 1.5, 1, 0);
  Array<int> a;
  ialo(a, 2, 0);
  a(1) = 10;
  a(2) = -2;
  add_int2strn(s, a);
  EXPECT_EQ(s, "v -7   8 -.251.5 10 -2");
}

// Pieces are cut at the end of the 300-character buffer and of a caller's text.
TEST(LineBuffer, CutAtTheEnd) {
  outstr.assign(297, 'x');
  add_str2out1("abcdef");
  EXPECT_EQ(outstr, std::string(297, 'x').append(" ab"));
  add_int2out1(5);  // no room left
  add_str2out1space("z", 0);
  EXPECT_EQ(outstr.size(), 300u);
  outstr.assign(299, 'x');
  add_str2out1("abc");  // only the blank would fit
  EXPECT_EQ(outstr, std::string(299, 'x'));
  outstr.clear();
  add_str2out1space("y", 400);
  EXPECT_TRUE(outstr.empty());  // the blanks fill the line, the piece has no room
  struct {
    std::string s, t;
    int len;
    std::string want;
  } cases[] = {
      {"abc", "defg", 6, "abc de"}, {"abc", "d", 4, "abc"},
      {"abcdef", "g", 4, "abcd"},   {"abc", "d", 5, "abc d"},
  };
  for (const auto& c : cases) {
    std::string s = c.s;
    add_str2str1(s, c.t, c.len);
    EXPECT_EQ(s, c.want) << c.s << " + " << c.t << " in " << c.len;
  }
  std::string s = "12345";
  add_real2str1(s, 3.14159, 3, 1, 8);
  EXPECT_EQ(s, "12345 3.");
}

TEST(LineBuffer, Errors) {
  msgdata::infos = 3;
  clrerr();
  testsupport::capture cap;
  print_err("no assignment");
  EXPECT_EQ(cap.stop(), "*** ERROR: no assignment\n");
  EXPECT_TRUE(haverr());
  clrerr();
}

TEST(TextHelpers, Split) {
  struct {
    const char* text;
    char sep;
    int len;
    std::vector<std::string> want;
  } cases[] = {
      {"a,b,,c", ',', 1000, {"a", "b", "", "c"}},
      {"abc", ',', 1000, {"abc"}},
      {"HA,HB2 ,QG  ", ',', 1000, {"HA", "HB2", "QG"}},
      {"alpha,be", ',', 3, {"alp", "be"}},
      {",", ',', 1000, {"", ""}},
      {"", ',', 1000, {""}},
  };
  for (const auto& c : cases) {
    Array<std::string> w;
    string_class::split(c.text, c.sep, w, c.len);
    std::vector<std::string> got;
    for (int i = 1; i <= w.size(); ++i) got.push_back(w(i));
    EXPECT_EQ(got, c.want) << c.text;
  }
}

TEST(TextHelpers, DigitsAndLookUp) {
  using namespace string_class;
  struct {
    int i, n;
  } digits[] = {{7, 1}, {-12, 3}, {0, 1}, {2147483647, 10}, {-2147483647 - 1, 11}};
  for (const auto& c : digits) EXPECT_EQ(get_digits(c.i), c.n) << c.i;
  struct {
    char c;
    int v;
  } chars[] = {{'0', 0}, {'1', 1}, {'9', 9}, {'x', -1}, {' ', -1}, {'\0', -1}};
  for (const auto& c : chars) EXPECT_EQ(to_digit(c.c), c.v) << c.c;
  struct {
    const char* t;
    int v;
  } ints[] = {{"a1b2", 12}, {"-5", 5}, {"", 0}, {"   ", 0}, {"007", 7},
              {"99999999999999", 2147483647}};
  for (const auto& c : ints) EXPECT_EQ(toint(c.t), c.v) << c.t;
  Array<std::string> names;
  salo(names, 3, 0);
  names(1) = "CA";
  names(2) = " CB";
  names(3) = "CA";
  EXPECT_EQ(find_index(names, "CA   "), 1);
  EXPECT_EQ(find_index(names, "CB"), 0);  // leading blanks count
  EXPECT_EQ(find_index(names, " CB"), 2);
  EXPECT_EQ(find_index(names, "ca"), 0);  // and case
  Array<int> a;
  ialo(a, 4, 0);
  a(1) = 5;
  a(2) = 3;
  a(3) = 5;
  a(4) = 0;
  EXPECT_EQ(find_indexint(a, 5), 1);
  EXPECT_EQ(find_indexint(a, 0), 4);
  EXPECT_EQ(find_indexint(a, 9), 0);
}

TEST(TextHelpers, Elements) {
  using namespace parameter_class;
  struct {
    int e;
    char letter;
  } cases[] = {{1, 'H'}, {2, 'C'}, {3, 'N'}, {4, 'P'}, {0, ' '}, {5, ' '}};
  for (const auto& c : cases) EXPECT_EQ(element_letter(c.e), c.letter) << c.e;
  EXPECT_EQ(elementnumber[7 - 1], 3);
  EXPECT_EQ(periodictable[7 - 1], 'N');
}

}  // namespace
}  // namespace korva
