// Expressions over arrays: functions of one variable, per-item expressions over a selection,
// the separation of selected values, named vectors, chunks of 500 elements and what a
// failure leaves behind.
#include "eval/func.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/array.h"
#include "base/msg.h"
#include "eval/eval.h"
#include "eval/intrin.h"
#include "lang/vardata.h"
#include "lang/vars.h"

namespace korva {
namespace {

template <class T>
Array<T> arr(std::initializer_list<T> v) {
  Array<T> a{"values"};
  alo(a, static_cast<int>(v.size()), 0);
  int i = 0;
  for (const T& x : v) a(++i) = x;
  return a;
}

template <class T>
std::vector<T> vec(const Array<T>& a) {
  std::vector<T> v;
  for (int i = 1; i <= a.size(); ++i) v.push_back(a(i));
  return v;
}

Array<bool> pick(std::initializer_list<bool> v) { return arr<bool>(v); }

// Intrinsic functions for the tests: tick counts its calls (one per chunk), and inner(x)
// starts a function of one variable of its own, from inside the evaluation, giving its error
// flag; twice(x) evaluates 2*x by the scalar evaluator.
int nticks = 0;
void testfns(std::string_view name, const Array<int>& slots, int n, Array<int>& iv,
             Array<double>& rv, Array<cplx>& cv, Array<std::string>& tv, Array<int>& ty) {
  int s = slots(1);
  if (name == "tick" && n == 0) {
    iv(s) = ++nticks;
    ty(s) = 1;
  } else if (name == "inner" && n == 1) {
    Array<double> x = arr<double>({1.0});
    int err = 5;
    funcr("x+1", "x", x, 1, err);
    iv(s) = err;
    ty(s) = 1;
  } else if (name == "twice" && n == 1 && ty(s) == 2) {
    int err = 0;
    rv(s) = reva("2*" + std::to_string(rv(s)), err);
    ty(s) = err == 0 ? 2 : 0;
  } else {
    ty(s) = 0;
  }
}

class Func : public testing::Test {
 protected:
  void SetUp() override {
    vardata::nvar = 0;
    alovar(1, 20);
    clrerr();
  }
  void TearDown() override { intrindata::xfun = nullptr; }
};

TEST_F(Func, FunctionsOfOneVariable) {
  int err = 7;
  Array<double> x = arr({1.0, 2.5});
  funcr("2*d", "d", x, 2, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(vec(x), (std::vector<double>{2.0, 5.0}));
  funcr("3", "d", x, 2, err);  // an integer expression, delivered as reals
  EXPECT_EQ(err, 0);
  EXPECT_EQ(vec(x), (std::vector<double>{3.0, 3.0}));
  Array<int> k = arr({7, -7, 2});
  funci("k/2*3", "k", k, 3, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(vec(k), (std::vector<int>{9, -9, 3}));
  funci("k*1.5", "k", k, 3, err);  // a real expression for integers fails
  EXPECT_EQ(err, -1);
  EXPECT_EQ(vec(k), (std::vector<int>{9, -9, 3}));
  // Only the first n elements are evaluated; n of 0 evaluates nothing and succeeds.
  funci("k+1", "k", k, 2, err);
  EXPECT_EQ(vec(k), (std::vector<int>{10, -8, 3}));
  err = 7;
  funcr("this is no expression", "d", x, 0, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(vec(x), (std::vector<double>{3.0, 3.0}));
  // The variable of the function hides a variable of the language; others are read.
  vardata::nvar = 2;
  vardata::var(1) = "d";
  vardata::vardef(1) = "100";
  vardata::var(2) = "scale";
  vardata::vardef(2) = "0.5";
  x = arr({4.0, 8.0});
  funcr("d*scale+1", "d", x, 2, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(vec(x), (std::vector<double>{3.0, 5.0}));
}

// A failure writes nothing in its chunk: with at most 500 values nothing changes.
TEST_F(Func, FailureLeavesTheValues) {
  Array<double> x = arr({1.0, 0.0, 4.0});
  int err = 0;
  const char* cases[] = {"1/d", "sqrt(d-1.0)", "d//d", "'a'", "e", "d(1)", "", "1 +", "(d"};
  for (const char* e : cases) {
    err = 0;
    funcr(e, "d", x, 3, err);
    EXPECT_EQ(err, -1) << e;
    EXPECT_EQ(vec(x), (std::vector<double>{1.0, 0.0, 4.0})) << e;
  }
  funcr("1/(d+1)", "d", x, 3, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(vec(x), (std::vector<double>{0.5, 1.0, 0.2}));
}

// tick is called once per call of the vector evaluator, so the result of each element shows
// its chunk: 1200 values are three chunks of 500, 500 and 200 at offsets 0, 500 and 1000,
// and each element still gets its own value.
TEST_F(Func, ChunksOf500) {
  intrindata::xfun = testfns;
  nticks = 0;
  const int n = 1200;
  Array<double> x{"x"};
  ralo(x, n, 0);
  for (int i = 1; i <= n; ++i) x(i) = i;
  int err = -1;
  funcr("tick*10000+d", "d", x, n, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(nticks, 3);
  int count[4] = {0, 0, 0, 0};
  for (int i = 1; i <= n; ++i) {
    int chunk = static_cast<int>(x(i)) / 10000;
    ASSERT_GE(chunk, 1);
    ASSERT_LE(chunk, 3);
    EXPECT_EQ(x(i) - 10000.0 * chunk, i);
    EXPECT_EQ(chunk, (i - 1) / 500 + 1) << i;
    ++count[chunk];
  }
  EXPECT_EQ(count[1], 500);
  EXPECT_EQ(count[2], 500);
  EXPECT_EQ(count[3], 200);
  // Exactly 500 values are one chunk, 501 two.
  nticks = 0;
  funcr("tick+0*d", "d", x, 500, err);
  EXPECT_EQ(nticks, 1);
  funcr("tick+0*d", "d", x, 501, err);
  EXPECT_EQ(nticks, 3);
  EXPECT_EQ(x(500), 2.0);
  EXPECT_EQ(x(501), 3.0);
}

// A failure in a later chunk: the chunks before it keep their new values, the failing
// chunk and those after it their old ones.
TEST_F(Func, FailureInALaterChunk) {
  const int n = 1200;
  Array<double> x{"x"};
  ralo(x, n, 0);
  for (int i = 1; i <= n; ++i) x(i) = i;
  x(700) = 0.0;
  int err = 0;
  funcr("1/d", "d", x, n, err);
  EXPECT_EQ(err, -1);
  for (int i = 1; i <= 500; ++i) ASSERT_EQ(x(i), 1.0 / i) << i;
  for (int i = 501; i <= n; ++i) ASSERT_EQ(x(i), i == 700 ? 0.0 : i) << i;
}

TEST_F(Func, Separation) {
  Array<double> r = arr({1.0, 2.0, 3.0, 4.0, 5.0});  // a b c d e
  Array<bool> sel = pick({false, true, false, true, true});
  int nsel = 0;
  sepr(r, sel, 5, nsel);
  EXPECT_EQ(nsel, 3);
  EXPECT_EQ(vec(r), (std::vector<double>{4.0, 2.0, 5.0, 1.0, 3.0}));  // d b e a c
  sepr(r, sel, 5, nsel);
  EXPECT_EQ(vec(r), (std::vector<double>{1.0, 2.0, 3.0, 4.0, 5.0}));
  // Any selection: the selected values come first in order of position of the gaps, and
  // a second separation restores the order.
  const std::vector<std::vector<bool>> sels = {
      {true, true, true, true, true, true}, {false, false, false, false, false, false},
      {false, false, false, true, true, true}, {true, false, true, false, true, false},
      {false, true, true, false, false, true}};
  for (const auto& s : sels) {
    Array<int> v = arr({10, 20, 30, 40, 50, 60});
    Array<bool> a{"sel"};
    lalo(a, 6, 0);
    for (int i = 1; i <= 6; ++i) a(i) = s[i - 1];
    sepi(v, a, 6, nsel);
    std::vector<int> front(&v(1), &v(1) + nsel), want;
    for (int i = 1; i <= 6; ++i)
      if (s[i - 1]) want.push_back(10 * i);
    std::sort(front.begin(), front.end());
    EXPECT_EQ(front, want);
    for (int i = 1; i <= nsel; ++i)
      if (s[i - 1]) EXPECT_EQ(v(i), 10 * i);  // those already in front stay
    sepi(v, a, 6, nsel);
    EXPECT_EQ(vec(v), (std::vector<int>{10, 20, 30, 40, 50, 60}));
  }
}

TEST_F(Func, PerItemExpressions) {
  Array<double> w = arr({1.0, 2.0, 3.0, 4.0, 5.0});
  Array<bool> sel = pick({false, true, false, true, true});
  int err = -1;
  funcrm("weight*2", "weight", w, sel, 5, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(vec(w), (std::vector<double>{1.0, 4.0, 3.0, 8.0, 10.0}));
  // A failure restores every value to its item.
  funcrm("1/(weight-8)", "weight", w, sel, 5, err);
  EXPECT_EQ(err, -1);
  EXPECT_EQ(vec(w), (std::vector<double>{1.0, 4.0, 3.0, 8.0, 10.0}));
  Array<int> c = arr({1, 2, 3, 4});
  Array<bool> s2 = pick({true, false, false, true});
  funcim("combination*10+1", "combination", c, s2, 4, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(vec(c), (std::vector<int>{11, 2, 3, 41}));
  // No item selected: nothing changes and the call succeeds, even for a bad expression.
  Array<bool> none = pick({false, false, false, false});
  err = -1;
  funcim("1/0", "combination", c, none, 4, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(vec(c), (std::vector<int>{11, 2, 3, 41}));
  // Over more than one chunk.
  const int n = 1100;
  Array<double> v{"v"};
  Array<bool> odd{"odd"};
  ralo(v, n, 0);
  lalo(odd, n, 0);
  for (int i = 1; i <= n; ++i) {
    v(i) = i;
    odd(i) = i % 2 == 1;
  }
  funcrm("value+0.5", "value", v, odd, n, err);
  EXPECT_EQ(err, 0);
  for (int i = 1; i <= n; ++i) ASSERT_EQ(v(i), i % 2 ? i + 0.5 : i) << i;
}

TEST_F(Func, NamedVectors) {
  // Two real vectors, the results in place of the first.
  const int n = 3;
  Array<std::string> names = arr<std::string>({"bound", "distance"});
  Array<int> types = arr({2, 2});
  Array2<double> r{"r"};
  ralo2(r, n, 2, 0, 0);
  const double b[] = {5.0, 6.0, 7.0}, d[] = {4.0, 6.5, 2.0};
  for (int i = 1; i <= n; ++i) {
    r(i, 1) = b[i - 1];
    r(i, 2) = d[i - 1];
  }
  int err = -1;
  rmeva("max(bound,distance)+1", names, 2, nullptr, r.data(), nullptr, types, n, n, r.col(1),
        err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(r(1, 1), 6.0);
  EXPECT_EQ(r(2, 1), 7.5);
  EXPECT_EQ(r(3, 1), 8.0);
  EXPECT_EQ(r(2, 2), 6.5);
  // Integer and complex requests.
  Array<int> ires = arr({0, 0, 0});
  Array<cplx> cres = arr({cplx(), cplx(), cplx()});
  imeva("nint(distance)", names, 2, nullptr, r.data(), nullptr, types, n, n, ires.data(), err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(vec(ires), (std::vector<int>{4, 7, 2}));
  imeva("distance", names, 2, nullptr, r.data(), nullptr, types, n, n, ires.data(), err);
  EXPECT_EQ(err, -1);
  cmeva("2+1", names, 2, nullptr, r.data(), nullptr, types, n, n, cres.data(), err);
  EXPECT_EQ(err, 0);
  for (int i = 1; i <= n; ++i) EXPECT_EQ(cres(i), cplx(3.0f, 0.0f));
  // meva hands back the type delivered.
  int type = 3;
  meva("distance*2", names, 2, nullptr, r.data(), nullptr, types, n, n, ires.data(), nullptr,
       cres.data(), type);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(cres(2), cplx(13.0f, 0.0f));
  type = 2;
  meva("bad +", names, 2, nullptr, r.data(), nullptr, types, n, n, nullptr, nullptr, nullptr,
       type);
  EXPECT_EQ(type, -5);
}

// Neither these routines nor the vector evaluator may start from inside an evaluation of
// theirs; a scalar evaluation may.
TEST_F(Func, NoReentry) {
  intrindata::xfun = testfns;
  Array<double> x = arr({1.5, 2.5});
  int err = 0;
  funcr("inner(d)", "d", x, 2, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(vec(x), (std::vector<double>{-1.0, -1.0}));  // the inner call was refused
  x = arr({1.5, 2.5});
  funcr("twice(d)+d", "d", x, 2, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(vec(x), (std::vector<double>{4.5, 7.5}));
  // After an outer call the work areas are free again.
  Array<double> y = arr({1.0});
  funcr("x+1", "x", y, 1, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(y(1), 2.0);
}

TEST_F(Func, CharacterCodes) {
  EXPECT_EQ(jchar(std::string(1, static_cast<char>(200)) + "x"), 200);
  EXPECT_EQ(jchar("A"), 65);
  EXPECT_EQ(jchar(""), 32);
}

}  // namespace
}  // namespace korva
