// The scalar evaluator: the expression language's rules by table, the typed entry points,
// variables with element and substring selectors, limits, and evaluations nested inside a
// function call.
#include "eval/eval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "base/msg.h"
#include "eval/intrin.h"
#include "eval/tokens.h"
#include "lang/values.h"
#include "lang/vardata.h"
#include "lang/vars.h"

#include "../support/store.h"

namespace korva {
namespace {

struct value {
  int type = 0;
  int i = -999;
  double r = -999.0;
  cplx c{-999.0f, -999.0f};
  std::string t = "untouched";
};

value ev(std::string_view text, int req = 0) {
  value v;
  v.type = req;
  eva(text, v.i, v.r, v.c, v.t, v.type);
  return v;
}

using testsupport::store;

class Eval : public testing::Test {
 protected:
  void SetUp() override {
    store({});
    clrerr();
  }
  void TearDown() override { intrindata::xfun = nullptr; }
};

void expect_int(std::string_view e, int want) {
  value v = ev(e);
  EXPECT_EQ(v.type, 1) << e;
  EXPECT_EQ(v.i, want) << e;
}
void expect_real(std::string_view e, double want, double tol = 1e-12) {
  value v = ev(e);
  EXPECT_EQ(v.type, 2) << e;
  EXPECT_NEAR(v.r, want, tol) << e;
}
void expect_cplx(std::string_view e, float re, float im, float tol = 1e-6f) {
  value v = ev(e);
  EXPECT_EQ(v.type, 3) << e;
  EXPECT_NEAR(v.c.real(), re, tol) << e;
  EXPECT_NEAR(v.c.imag(), im, tol) << e;
}
void expect_text(std::string_view e, std::string_view want) {
  value v = ev(e);
  EXPECT_EQ(v.type, 4) << e;
  EXPECT_EQ(v.t, want) << e;
  EXPECT_EQ(v.i, static_cast<int>(want.size())) << e;
}
void expect_fail(std::string_view e) {
  value v = ev(e);
  EXPECT_LE(v.type, 0) << e << " gave type " << v.type;
}

TEST_F(Eval, PrecedenceAndIntegerArithmetic) {
  const std::pair<const char*, int> cases[] = {
      {"2**-2", 0},          {"-2**2", -4},         {"(-2)**2", 4},       {"2**3**2", 512},
      {"2*3**2", 18},        {"-3**2", -9},         {"(-1)**-3", -1},     {"(-1)**-2", 1},
      {"1**-5", 1},          {"7/2", 3},            {"-7/2", -3},         {"7/(-2)", -3},
      {"2*-3", -6},          {"2--3", 5},           {"2+-3", -1},         {"2-+3", -1},
      {"2++3", 5},           {"6/-3", -2},          {"2**+3", 8},         {"-2+3", 1},
      {"+5", 5},             {"1+(-2)", -1},        {"-(1+2)", -3},       {"2+3*4", 14},
      {"(2+3)*4", 20},       {"10-2-3", 5},         {"100/10/5", 2},      {"2*(3+(4-1))", 12},
      {"  12  ", 12},        {"2147483647", 2147483647},                  {"0", 0},
  };
  for (auto& [e, want] : cases) expect_int(e, want);
}

TEST_F(Eval, RelationsAndLogic) {
  const std::pair<const char*, int> cases[] = {
      {"1 .or. 0 .and. 0", 0},     {".not. 1 .eq. 2", 1},        {"1 .eq. -1", 0},
      {"!0", 1},                   {"!5", 0},                    {".not. -1", 0},
      {"1 < 2 == 1", 1},           {"1.eq.1", 1},                {"1 .ne. 1.5", 1},
      {"2 >= 2.0", 1},             {"3 <= 2", 0},                {"3 > 2", 1},
      {"2 != 2", 0},               {"1 .lt. 2 .and. 2 .lt. 3", 1}, {".true. .and. .false.", 0},
      {".true. .eqv. .false.", 0}, {"1 .neqv. 0", 1},            {"3 && 5", 1},
      {"0 || 0", 0},               {"1 + 1 .eq. 2", 1},          {"-1 .lt. 0 .and. -2 .lt. 0", 1},
      {"'abc' .lt. 'abd'", 1},     {"'ab' .eq. 'ab  '", 1},      {"'ab ' < 'ab!'", 1},
      {"'b' > 'a'", 1},            {"'' == '   '", 1},           {"(1.0,0.0) .eq. 1", 1},
      {"(1.0,2.0) != (1.0,2.0)", 0},
  };
  for (auto& [e, want] : cases) expect_int(e, want);
}

// Every relation in both spellings, on operands equal, below and above, for each pair of
// operand types that may be compared: a relation that mixes up < and <= shows only on equal
// operands.
TEST_F(Eval, RelationsOnEqualAndUnequalOperands) {
  struct {
    const char* a;
    const char* b;
    int order;  // -1: a below b, 0: equal, 1: above
  } pairs[] = {
      {"2", "2", 0},        {"2", "2.0", 0},        {"2.5", "2.5", 0},    {"-0.0", "0.0", 0},
      {"1.0E20", "1.0E20", 0}, {"'ab'", "'ab  '", 0}, {"''", "' '", 0},   {"1", "2", -1},
      {"2.0", "1", 1},      {"-3", "-2.5", -1},     {"'ab'", "'ac'", -1}, {"'b'", "'a  '", 1},
      {"2147483647", "2147483646", 1},
  };
  struct {
    const char* dot;
    const char* sym;
    bool lt, eq, gt;  // whether the relation holds for each order
  } ops[] = {
      {".lt.", "<", true, false, false},  {".le.", "<=", true, true, false},
      {".gt.", ">", false, false, true},  {".ge.", ">=", false, true, true},
      {".eq.", "==", false, true, false}, {".ne.", "!=", true, false, true},
  };
  for (auto& p : pairs)
    for (auto& o : ops) {
      int want = p.order < 0 ? o.lt : p.order == 0 ? o.eq : o.gt;
      for (const char* op : {o.dot, o.sym})
        expect_int(std::string(p.a) + " " + op + " " + p.b, want);
    }
}

TEST_F(Eval, RealsAndNumbers) {
  const std::pair<const char*, double> cases[] = {
      {"2.0**-2", 0.25}, {"7/2.0", 3.5},     {"1.e3", 1000.0},   {"2.5d0", 2.5},
      {".5", 0.5},       {"5.", 5.0},        {"1e-3", 0.001},    {"1.5E+2", 150.0},
      {"2.0**3", 8.0},   {"4**0.5", 2.0},    {"1+0.5", 1.5},     {"-2.0**2", -4.0},
      {"1.5/-0.5", -3.0},
  };
  for (auto& [e, want] : cases) expect_real(e, want);
  value v = ev("(-8.0)**(1.0/3.0)");  // negative base, non-integral exponent: no failure
  EXPECT_EQ(v.type, 2);
  EXPECT_TRUE(std::isnan(v.r));
}

TEST_F(Eval, StandardFunctions) {
  const std::pair<const char*, int> ints[] = {
      {"max(1,2,3)", 3},      {"max(5)", 5},          {"min(4,2,8)", 2},     {"mod(5)", 5},
      {"mod(-7,2)", -1},      {"mod(7,-2)", 1},       {"sign(3,-0)", 3},     {"sign(3,-2)", -3},
      {"dim(5,3)", 2},        {"dim(3,5)", 0},        {"abs(-5)", 5},        {"int(2.7)", 2},
      {"int(-2.7)", -2},      {"int((3.9,1.0))", 3},  {"nint(2.5)", 3},      {"nint(-2.5)", -3},
      {"nint(2.49)", 2},      {"ichar('A')", 65},     {"len('ab  ')", 4},    {"len('')", 0},
      {"index('abcabc','c')", 3}, {"index('abc','x')", 0}, {"sin (1.0) .gt. 0.8", 1},
  };
  for (auto& [e, want] : ints) expect_int(e, want);
  const std::pair<const char*, double> reals[] = {
      {"anint(2.5)", 3.0},         {"anint(-2.5)", -3.0},      {"aint(-2.7)", -2.0},
      {"sign(3.0,-0.0)", 3.0},     {"sign(3.0,-1.0)", -3.0},   {"mod(7.5,2.0)", 1.5},
      {"abs((3.0,4.0))", 5.0},     {"aimag((1.0,2.0))", 2.0},  {"real((1.5,2.0))", 1.5},
      {"atan2(1.0,1.0)", std::atan(1.0)},                      {"sqrt(2.0)**2", 2.0},
      {"exp(log(3.0))", 3.0},      {"log10(1000.0)", 3.0},     {"acos(-1.0)", std::acos(-1.0)},
      {"max(1.5,-2.0)", 1.5},      {"cosh(0.0)", 1.0},         {"atan2(2.0)", 2.0},
      // real of an integer keeps the 24 significant bits of a single-precision number
      {"real(16777217)", 16777216.0},
  };
  for (auto& [e, want] : reals) expect_real(e, want, 1e-12);
  expect_text("char(321)", "A");
  expect_text("index('ab')", "ab");
  expect_cplx("sqrt((-1.0,0.0))", 0.0f, 1.0f);
  expect_cplx("sin((0.0,1.0))", 0.0f, 1.1752012f);
  expect_cplx("conjg((1.0,2.0))", 1.0f, -2.0f);
  expect_cplx("cmplx(1,2)", 1.0f, 2.0f);
  expect_cplx("cmplx(1.5,-2.5)", 1.5f, -2.5f);
  expect_cplx("exp((0.0,0.0))", 1.0f, 0.0f);
}

TEST_F(Eval, ComplexArithmetic) {
  expect_cplx("(1,2)", 1.0f, 2.0f);
  expect_cplx("(1.0,2.5)*(0.0,1.0)", -2.5f, 1.0f);
  expect_cplx("(1.0,2.0)/(3.0,4.0)", 0.44f, 0.08f);  // (11 + 2i) / 25
  expect_cplx("(-1.5, 2*1.5)", -1.5f, 3.0f);
  expect_cplx("(1.0,1.0)**2", 0.0f, 2.0f);
  expect_cplx("(0.0,1.0)**-1", 0.0f, -1.0f);
  expect_cplx("(1.0,2.0)+1", 2.0f, 2.0f);
  expect_cplx("2*(1.0,1.0)", 2.0f, 2.0f);
  expect_cplx("-(1.0,2.0)", -1.0f, -2.0f);
  expect_cplx("(2.0,0.0)**(2.0,0.0)", 4.0f, 0.0f, 1e-5f);
  // The parts are single precision: 0.1 is rounded to the nearest float.
  value v = ev("(0.1,0.0)");
  EXPECT_EQ(v.c.real(), 0.1f);
  EXPECT_NE(static_cast<double>(v.c.real()), 0.1);
}

TEST_F(Eval, Texts) {
  expect_text("'ab'//'cd'", "abcd");
  expect_text("'ab '//'c'", "ab c");
  expect_text("'abc '", "abc ");
  expect_text("''", "");
  expect_text("'it''s'", "it's");
  expect_text("''''", "'");
  expect_text("'a'//'b'//'c'", "abc");
  expect_text("('x')", "x");
  // A text of any origin followed by (i) is split into list elements.
  expect_int("('1,2,3')(2)", 2);
  expect_text("('a,''b,c''')(2)", "b,c");
  expect_fail("('1,2,3')(4)");
}

TEST_F(Eval, Failures) {
  const char* cases[] = {
      "7/0", "7.0/0.0", "(1.0,0.0)/(0.0,0.0)", "mod(1,0)", "mod(1.0,0.0)",  // division by zero
      "2 - -3", "2** -3", "1+--2", "'ab'//-'c'",                             // misplaced signs
      "'a' .eq. 1", "'a'+1", "-'a'", "'a'//1", "1//2", "1.5 .and. 1", ".not. 1.5",
      "(1.0,2.0) < 1", "(1.0,0.0) .lt. (2.0,0.0)", "(1,2.5)", "((1.0,1.0),1.0)", "('a','b')",
      "1 .EQ. 1", "2 .foo. 3", "1 = 1", "1 & 1", "1 | 1", "1 <", "!", "2 +", "2 */ 3",
      "2 +* 3", "1.2.3", "2x", "'abc", "^2", "1;2", "\"a\"", "1 2", "f()", "", "   ",
      "2147483648", "99999999999999999999", "1e400", "(1+2", "1+2)", "()", "sin",
      "sin(1)", "int(2)", "real(2.5)", "max(1,2.0)", "max('a','b')", "sqrt(-1.0)",
      "log(0.0)", "log((0.0,0.0))", "log10(-1.0)", "asin(1.5)", "acos(-1.01)",
      "atan2(0.0,0.0)", "ichar('AB')", "ichar('')", "len(1)", "index('a',1)", "cmplx(1,2.0)",
      "mod(1,2,3)", "sin(1.0,2.0)", "abs('a')", "int(1.0e10)", "nint(-3.0e9)", "x(1)",
      "unknownfunction", "unknownfunction(1)",
  };
  for (const char* e : cases) expect_fail(e);
}

TEST_F(Eval, SplittingFailuresGiveThePosition) {
  EXPECT_EQ(ev("1 + $x").type, -5);
  EXPECT_EQ(ev("'abc").type, -1);
  EXPECT_EQ(ev("  2147483648").type, -3);
  EXPECT_EQ(ev("1 .EQ. 1").type, -3);
  EXPECT_EQ(ev("2 =3").type, -3);
  EXPECT_EQ(ev("2 +").type, -3);
  // A failure of the reduction has no position.
  EXPECT_EQ(ev("7/0").type, 0);
}

TEST_F(Eval, RequestedTypes) {
  value v = ev("2", 2);
  EXPECT_EQ(v.type, 2);
  EXPECT_EQ(v.r, 2.0);
  EXPECT_EQ(v.i, -999);  // only the delivered type's output is written
  v = ev("1+1", 3);
  EXPECT_EQ(v.type, 3);
  EXPECT_EQ(v.c, cplx(2.0f, 0.0f));
  v = ev("0.1", 3);
  EXPECT_EQ(v.c, cplx(0.1f, 0.0f));
  EXPECT_EQ(ev("2.5", 1).type, 0);
  EXPECT_EQ(ev("(1.0,1.0)", 2).type, 0);
  EXPECT_EQ(ev("5", 4).type, 0);
  EXPECT_EQ(ev("5+0", 4).type, 0);
  EXPECT_EQ(ev("'a'", 3).type, 0);
  EXPECT_EQ(ev("'a'", 4).t, "a");
  v = ev("garbage $$$", 5);  // a type above 4 is refused before the text is read
  EXPECT_EQ(v.type, 0);
  EXPECT_EQ(ev("1.5", -1).type, 2);
}

TEST_F(Eval, TypedEntryPoints) {
  int err = 7;
  EXPECT_EQ(ieva("3*4", err), 12);
  EXPECT_EQ(err, 0);
  ieva("2.5", err);
  EXPECT_EQ(err, -1);
  EXPECT_EQ(reva("2", err), 2.0);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(reva("1/4.0", err), 0.25);
  EXPECT_EQ(err, 0);
  reva("'x'", err);
  EXPECT_EQ(err, -1);
  EXPECT_EQ(ceva("2", err), cplx(2.0f, 0.0f));
  EXPECT_EQ(err, 0);
  EXPECT_EQ(ceva("(1.0,2.5)*(0.0,1.0)", err), cplx(-2.5f, 1.0f));
  EXPECT_EQ(err, 0);
  std::string s = "old";
  seva("5", s, err);
  EXPECT_EQ(err, -1);
  seva("'ab'//'c '", s, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(s, "abc ");
  EXPECT_FALSE(leva("0", err));
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(leva("-3", err));
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(leva("2 > 1", err));
  EXPECT_EQ(err, 0);
  EXPECT_FALSE(leva("'a'", err));
  EXPECT_EQ(err, -1);
  EXPECT_FALSE(leva("1.0", err));
  EXPECT_EQ(err, -1);
}

TEST_F(Eval, VariablesByName) {
  store({{"x", "5"},
         {"v", "1,2,3"},
         {"sp", "1, 2,  3"},
         {"q", "'hello'"},
         {"h", "hello"},
         {"q2", "'ab  cd'"},
         {"sin", "2.0"},
         {"e", "''"},
         {"c", "(1.0,2.0)"},
         {"c2", "(1,2.5)"},
         {"l", "1,'a,b',3"},
         {"n", "NULL"},
         {"b", ".true."},
         {"f", ".false."},
         {"r", "1.5e3"},
         {"big", "1.000000+100"},
         {"neg", "-5"},
         {"x", "7"},  // a later entry of the same name (a local) hides the first
         {"blank", ""}});
  const std::pair<const char*, int> ints[] = {
      {"x", 7},       {"x*2", 14},    {"v(2)", 2},    {"v(1)+v(3)", 4}, {"v(1+1)", 2},
      {"sp(3)", 3},   {"l(3)", 3},    {"b", 1},       {"f", 0},         {"neg", -5},
      {"-neg", 5},    {"v(v(2))", 2}, {"len(q)", 5},  {"x(1)", 7},
  };
  for (auto& [e, want] : ints) expect_int(e, want);
  expect_real("sin", 2.0);  // the variable hides the standard function
  expect_real("sin*2", 4.0);
  expect_real("r", 1500.0);
  expect_real("big", 1.0e100, 1e88);
  expect_cplx("c", 1.0f, 2.0f);
  expect_cplx("c2", 1.0f, 2.5f);
  expect_text("q", "hello");
  expect_text("q(2:3)", "el");
  expect_text("q(4:)", "lo");
  expect_text("q(:1)", "h");
  expect_text("q(1+1:2+1)", "el");
  expect_text("q2(1:4)", "ab");  // trailing blanks of a substring are removed
  expect_text("q(3:2)", "");
  expect_text("l(2)", "a,b");
  expect_text("q//'!'", "hello!");
  const char* fails[] = {"v(4)", "v(0)", "v(-1)", "v(1.0)", "v", "h(2:3)", "q(0:2)",
                         "q(2:9)", "q(1.0:2)", "e", "e//'x'", "n", "n+1", "blank", "x(1,2)",
                         "x(2)", "v (2)", "h"};
  for (const char* e : fails) expect_fail(e);
}

// A text with inner quotes goes into a variable in its stored form, with doubled quotes, and
// comes back as the same text.
TEST_F(Eval, QuotedTextsSurviveTheStore) {
  for (std::string t : {"it's", "'", "a''b", " x '"}) {
    store({{"t", ""}});
    vardata::vardef(1) = enquot(t);
    value v = ev("t");
    EXPECT_EQ(v.type, 4) << t;
    EXPECT_EQ(v.t, t);
    EXPECT_EQ(v.i, static_cast<int>(t.size()));
    // The same rule inside an expression.
    EXPECT_EQ(ev(enquot(t)).t, t);
  }
}

TEST_F(Eval, Limits) {
  auto sum = [](int n) {
    std::string e = "1";
    for (int k = 2; k <= n; ++k) e += "+1";
    return e;
  };
  expect_int(sum(26), 26);
  EXPECT_EQ(ev(sum(27)).type, -53);  // the 27th operand, at character 53
  auto brackets = [](int depth) {
    return std::string(depth, '(') + "1" + std::string(depth, ')');
  };
  expect_int(brackets(499), 1);  // 999 tokens
  EXPECT_EQ(ev(brackets(500)).type, -1001);
  auto args = [](int n) {
    std::string e = "max(1";
    for (int k = 2; k <= n; ++k) e += "," + std::to_string(k);
    return e + ")";
  };
  expect_int(args(20), 20);
  expect_fail(args(21));
  std::string names;
  for (int k = 1; k <= 21; ++k) names += (k > 1 ? "+f" : "f") + std::to_string(k);
  EXPECT_EQ(ev(names).type, -(static_cast<int>(names.size()) - 2));  // the 21st name
  // A concatenation stops at the length of a value.
  std::string a(600, 'a');
  value v = ev("'" + a + "'//'" + a + "'");
  EXPECT_EQ(v.type, 4);
  EXPECT_EQ(v.i, maxtxt);
  EXPECT_EQ(v.t.size(), static_cast<std::size_t>(maxtxt));
}

// The splitter as the vector evaluator uses it: vector variables first, no text constants,
// no text functions.
TEST_F(Eval, SplitterForTheVectorEvaluator) {
  store({{"d", "5"}, {"len", "3"}});
  auto vecvar = [](const void*, std::string_view name) -> int {
    return name == "d" ? 1 : name == "bad" ? -1 : 0;
  };
  splmode md;
  md.vec = true;
  md.vecvar = vecvar;
  auto ts = std::make_unique<tokstr>();
  opntab ot;
  opnini(ot);
  ASSERT_EQ(spltok("d+len+abs(2)+index(x)", *ts, ot, md), 0);
  EXPECT_EQ(ot.n, 4);
  EXPECT_EQ(ot.kind(1), okvec);  // the vector hides the variable d
  EXPECT_EQ(ot.ref(1), 1);
  EXPECT_EQ(ot.kind(2), okvar);      // len is a variable
  EXPECT_EQ(ts->t[5], 'f');          // abs is a standard function
  EXPECT_EQ(ts->nfn, 2);             // index is no standard function here, and x no variable
  EXPECT_EQ(ts->fnam[1], "index");
  EXPECT_EQ(ts->t[10], 128);         // the code of the first intrinsic name
  EXPECT_EQ(spltok("bad", *ts, ot, md), -1);
  EXPECT_EQ(spltok("d + 'a'", *ts, ot, md), -5);
  md = splmode{};
  ASSERT_EQ(spltok("d + 'a'", *ts, ot, md), 0);
  EXPECT_EQ(ot.kind(1), okvar);
  EXPECT_EQ(ot.type(2), 4);
}

// Intrinsic functions for the tests: num(expression text) evaluates its argument as a nested
// expression, as a system function evaluating a selection does; answer is 42 and word the
// text "word"; every other name is declined.
void testfns(std::string_view name, const Array<int>& slots, int n, Array<int>& iv,
             Array<double>& rv, Array<cplx>& cv, Array<std::string>& tv, Array<int>& ty) {
  int s = slots(1);
  if (name == "answer" && n == 0) {
    iv(s) = 42;
    ty(s) = 1;
  } else if (name == "word" && n == 0) {
    tv(s) = "word  ignored";
    iv(s) = 4;
    ty(s) = 4;
  } else if (name == "num" && n == 1 && ty(s) == 4) {
    int t = 0;
    std::string text = tv(s);
    eva(text, iv(s), rv(s), cv(s), tv(s), t);
    ty(s) = t > 0 ? t : 0;
  } else if (name == "pick" && n == 3 && ty(s) == 1) {
    int k = slots(iv(s) != 0 ? 2 : 3);
    ty(s) = ty(k);
    iv(s) = iv(k);
    rv(s) = rv(k);
    cv(s) = cv(k);
    tv(s) = tv(k);
  } else {
    ty(s) = 0;
  }
}

TEST_F(Eval, IntrinsicFunctionsAfterTheSystemFunctions) {
  expect_fail("answer");
  intrindata::xfun = testfns;
  expect_int("answer", 42);
  expect_int("answer*2+answer", 126);
  expect_text("word//'s'", "words");
  expect_int("pick(1, 2, 'x')", 2);
  expect_text("pick(0, 2, 'x')", "x");
  expect_fail("pick(1.0, 2, 3)");
  expect_fail("answer(1)");
  expect_fail("nothing");
}

TEST_F(Eval, NestedEvaluationLeavesTheOuterIntact) {
  intrindata::xfun = testfns;
  store({{"x", "3"}, {"v", "10,20,30"}});
  // The outer evaluation has operands and operators pending around each nested one.
  expect_int("1 + num('2*3') * 2 + 4", 17);
  expect_int("v(2) + num('v(3) - x') * x - num('x')", 20 + 27 * 3 - 3);
  // Two levels deep, with the doubled quotes of a text inside a text.
  expect_int("num('num(''5'')+1') + x", 9);
  expect_text("num('''a''//''b''') // 'c'", "abc");
  // A nested failure fails its call only; evaluations afterwards are unaffected.
  expect_fail("1 + num('1/0')");
  expect_int("num('7') + 1", 8);
}

}  // namespace
}  // namespace korva
