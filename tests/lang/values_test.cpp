// Readers and writers between variable texts and program values.
#include "lang/values.h"

#include <gtest/gtest.h>

#include <string>

#include "base/msg.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {
namespace {

// The writers store variables that getval reads back, so each test starts with an empty store at
// the interactive level. The error flag is cleared on both sides, because tests here provoke
// errors and then read haverr().
class Values : public ::testing::Test {
 protected:
  void SetUp() override {
    vardata::nvar = 0;
    vardata::iunit = vardata::iuint;
    alovar(1, 20);
    clrerr();
  }
  void TearDown() override { clrerr(); }
};

// Builds an Array from a list; elements count from 1, hence the increment before each store.
Array<double> reals(std::initializer_list<double> v) {
  Array<double> a{"reals"};
  ralo(a, static_cast<int>(v.size()), 0);
  int i = 0;
  for (double x : v) a(++i) = x;
  return a;
}

TEST_F(Values, SingleIntegers) {
  // The variable starts at 99, so a row with value 99 shows that nothing was assigned. On success
  // the text is rewritten in normal form (" -12 " becomes "-12"); on failure it stays as given.
  // 2147483648 is one above the largest 32-bit int and is refused, not wrapped.
  struct {
    const char* text;
    bool ok;
    int value;
    const char* after;
  } cases[] = {
      {"5", true, 5, "5"},
      {" -12 ", true, -12, "-12"},
      {"+7", true, 7, "7"},
      {"1 2", true, 12, "12"},  // blanks inside an item are ignored
      {"", true, 99, "99"},     // no item: the value stays and the text shows it
      {"2147483647", true, 2147483647, "2147483647"},
      {"5,6", false, 99, "5,6"},
      {"5,", false, 99, "5,"},
      {"2.0", false, 99, "2.0"},
      {"1e3", false, 99, "1e3"},
      {"abc", false, 99, "abc"},
      {"-", false, 99, "-"},
      {"2147483648", false, 99, "2147483648"},
  };
  for (auto& c : cases) {
    clrerr();
    std::string t = c.text;
    int v = 99;
    EXPECT_EQ(expi(t, v), c.ok) << c.text;
    EXPECT_EQ(haverr(), !c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(t, c.after) << c.text;
  }
}

TEST_F(Values, SingleReals) {
  // Same scheme with 7.25 as the start value. The rewritten text has a decimal point even for
  // whole numbers, "D" is accepted as an exponent letter, and a number too large for a double,
  // such as 1e999, is an error.
  struct {
    const char* text;
    bool ok;
    double value;
    const char* after;
  } cases[] = {
      {"2.50", true, 2.5, "2.5"},
      {"1e3", true, 1000.0, "1000.0"},
      {"1E+3", true, 1000.0, "1000.0"},
      {"3", true, 3.0, "3.0"},
      {"-2.5D-3", true, -0.0025, "-0.0025"},
      {".5", true, 0.5, "0.5"},
      {"5.", true, 5.0, "5.0"},
      {" 0.05 ", true, 0.05, "0.05"},
      {"1.0E20", true, 1.0e20, "1.0E+20"},
      {"", true, 7.25, "7.25"},
      {"abc", false, 7.25, "abc"},
      {"1.5,2", false, 7.25, "1.5,2"},
      {"1e", false, 7.25, "1e"},
      {".", false, 7.25, "."},
      {"1e999", false, 7.25, "1e999"},
      {"1.5x", false, 7.25, "1.5x"},
  };
  for (auto& c : cases) {
    clrerr();
    std::string t = c.text;
    double v = 7.25;
    EXPECT_EQ(expr(t, v), c.ok) << c.text;
    EXPECT_EQ(haverr(), !c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(t, c.after) << c.text;
  }
}

// A comma inside quotes does not separate items, so 'a,b' is one text, stored with its quotes; the
// bare a,b is two items and is refused. An empty text leaves v alone and receives its value.
TEST_F(Values, SingleTextKeepsQuotedCommas) {
  std::string t = "'a,b'", v = "old";
  EXPECT_TRUE(exps(t, v));
  EXPECT_EQ(v, "'a,b'");
  t = "a,b";
  EXPECT_FALSE(exps(t, v));
  EXPECT_EQ(v, "'a,b'");
  EXPECT_EQ(t, "a,b");
  clrerr();
  t = "";
  EXPECT_TRUE(exps(t, v));
  EXPECT_EQ(t, "'a,b'");
}

TEST_F(Values, RealListWithFixedCount) {
  Array<double> v = reals({1, 2, 3, 4, 5, 6, 7, 8});
  std::string t = "0.03";
  // A count above 0 going in is fixed. Fewer items replace only the leading elements, and the text
  // is then rewritten with all 8; a ninth item is an error that changes neither the array nor the
  // text.
  int n = 8;
  EXPECT_TRUE(exprm(t, v, n));
  EXPECT_EQ(n, 8);
  EXPECT_EQ(v(1), 0.03);
  EXPECT_EQ(v(2), 2.0);
  EXPECT_EQ(t, "0.03,2.0,3.0,4.0,5.0,6.0,7.0,8.0");
  t = "1,2,3,4,5,6,7,8,9";
  EXPECT_FALSE(exprm(t, v, n));
  EXPECT_TRUE(haverr());
  EXPECT_EQ(v(1), 0.03);
  EXPECT_EQ(t, "1,2,3,4,5,6,7,8,9");
  // One bad item spoils the whole list.
  clrerr();
  t = "9,x";
  // The 9 is legal by itself, yet v(1) keeps 0.03: no item is stored until the whole list has been
  // read.
  EXPECT_FALSE(exprm(t, v, n));
  EXPECT_EQ(v(1), 0.03);
}

TEST_F(Values, ListsWithFreeCount) {
  Array<double> v{"v"};
  std::string t = "2.4, 5.5 ,6.0";
  // A count of 0 going in means free: the call sizes the array and returns the number of items. It
  // must be set back to 0 before each further call, or the last count would act as a fixed one.
  int n = 0;
  EXPECT_TRUE(exprm(t, v, n));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(v(3), 6.0);
  EXPECT_EQ(t, "2.4,5.5,6.0");
  t = "";
  n = 0;
  EXPECT_TRUE(exprm(t, v, n));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(t, "");

  Array<int> iv{"iv"};
  std::string many;
  // The items are the last digits of 1 to maxitm, so the final one is 0 only while maxitm is a
  // multiple of ten.
  for (int i = 1; i <= maxitm; ++i) many += (i > 1 ? "," : "") + std::to_string(i % 10);
  n = 0;
  EXPECT_TRUE(expim(many, iv, n));
  EXPECT_EQ(n, maxitm);
  EXPECT_EQ(iv(maxitm), 0);
  std::string more = many + ",1";
  n = 0;
  EXPECT_FALSE(expim(more, iv, n));
  EXPECT_EQ(n, 0);
  clrerr();
  // An empty item between commas is an error, although a wholly empty text is a legal list of no
  // items.
  t = "1,,2";
  n = 0;
  EXPECT_FALSE(expim(t, iv, n));
}

TEST_F(Values, TextLists) {
  Array<std::string> v{"v"};
  salo(v, 3, 0);
  v(3) = "keep";
  // Leading blanks of an item belong to the text and trailing ones are dropped, so ", c " gives "
  // c". The third element has no item and keeps its value, which the rewritten text then shows.
  std::string t = "'a,b', c ";
  EXPECT_TRUE(expsm(t, v, 3));
  EXPECT_EQ(v(1), "'a,b'");
  EXPECT_EQ(v(2), " c");
  EXPECT_EQ(v(3), "keep");
  EXPECT_EQ(t, "'a,b', c,keep");
  t = "a,b,c,d";
  EXPECT_FALSE(expsm(t, v, 3));
  clrerr();
  t = "x,y";
  // With a count of 0 the two items are accepted and the text stays as it is.
  EXPECT_TRUE(expsm(t, v, 0));
  EXPECT_EQ(t, "x,y");
}

TEST_F(Values, WritersAndAssignment) {
  imprm("r", reals({1, 2.5, 0.0001}), 3);
  EXPECT_EQ(getval("r"), "1.0,2.5,0.0001");
  impi("i", -12);
  EXPECT_EQ(getval("i"), "-12");
  // Reals are written with six significant digits, so a third is stored as 0.333333 and reading it
  // back does not give the exact value.
  impr("x", 1.0 / 3.0);
  EXPECT_EQ(getval("x"), "0.333333");
  imps("s", "it's   ");
  EXPECT_EQ(getval("s"), "it's");
  imprm("e", reals({1}), 0);
  EXPECT_EQ(getval("e"), "");
  Array<int> iv{"iv"};
  ialo(iv, 2, 0);
  iv(1) = 3;
  iv(2) = -4;
  impim("l", iv, 2);
  EXPECT_EQ(getval("l"), "3,-4");
  Array<std::string> sv{"sv"};
  salo(sv, 2, 0);
  // Trailing blanks are dropped from each element. The quotes of the second are kept, so its comma
  // does not split it when the list is read again.
  sv(1) = "a  ";
  sv(2) = "'b,c'";
  impsm("m", sv, 2);
  EXPECT_EQ(getval("m"), "a,'b,c'");
}

TEST_F(Values, ListTextsStopAtWholeElements) {
  Array<double> v{"v"};
  ralo(v, 300, 0);
  v.fill(1.5);
  std::string t;
  // A further element would need 4 more characters, 1003 in all, so the text ends after the 250th
  // rather than inside a number.
  listr(v, 300, t);
  // 250 elements of three characters and 249 commas fill 999 characters.
  EXPECT_EQ(t.size(), 999u);
  EXPECT_EQ(t.substr(t.size() - 4), ",1.5");
  int n = 250;
  Array<double> back{"back"};
  EXPECT_TRUE(exprm(t, back, n));
  EXPECT_EQ(back(250), 1.5);
}

TEST_F(Values, QuotesRoundTrip) {
  struct {
    // Inner quotes are doubled and one pair is put around the text: two quotes become four, six
    // with the pair. A text not enclosed in a pair, including a lone quote, passes through unquot
    // unchanged.
    const char* text;
    const char* quoted;
  } cases[] = {{"it's", "'it''s'"}, {"", "''"}, {"''", "''''''"}, {"ab", "'ab'"}};
  for (auto& c : cases) {
    EXPECT_EQ(enquot(c.text), c.quoted);
    EXPECT_EQ(unquot(c.quoted), c.text);
  }
  EXPECT_EQ(unquot("plain"), "plain");
  EXPECT_EQ(unquot("'"), "'");
}

}  // namespace
}  // namespace korva
