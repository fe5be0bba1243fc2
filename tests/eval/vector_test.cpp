// The vector evaluator: element-wise rules, delivery of the requested type, offsets, what a
// failure leaves untouched, vector variables against variables of the language, list
// elements, intrinsic functions per call and per element, and agreement with the scalar
// evaluator element by element.
#include "eval/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/array.h"
#include "base/msg.h"
#include "eval/eval.h"
#include "eval/intrin.h"
#include "lang/vardata.h"
#include "lang/vars.h"

#include "../support/store.h"

namespace korva {
namespace {

using testsupport::store;

constexpr int sentinel = -999;

// Vector variables of up to 8 columns of rows elements, and result arrays filled with a
// sentinel.
struct vecs {
  int rows;
  int nv = 0;
  Array<std::string> names{"names"};
  Array<int> types{"types"};
  Array2<int> iv{"iv"};
  Array2<double> rv{"rv"};
  Array2<cplx> cv{"cv"};
  Array<int> ires{"ires"};
  Array<double> rres{"rres"};
  Array<cplx> cres{"cres"};
  std::unique_ptr<vecwork> work = std::make_unique<vecwork>();

  explicit vecs(int n) : rows(n) {
    salo(names, 8, 0);
    ialo(types, 8, 0);
    ialo2(iv, rows, 8, 0, 0);
    ralo2(rv, rows, 8, 0, 0);
    alo2(cv, rows, 8, 0, 0);
    ialo(ires, rows, 0);
    ralo(rres, rows, 0);
    alo(cres, rows, 0);
    clear();
  }
  void clear() {
    ires.fill(sentinel);
    rres.fill(sentinel);
    cres.fill(cplx(sentinel, sentinel));
  }
  int add(const std::string& name, int type) {
    ++nv;
    names(nv) = name;
    types(nv) = type;
    return nv;
  }
  void ints(const std::string& name, std::initializer_list<int> v) {
    int j = add(name, 1), i = 0;
    for (int x : v) iv(++i, j) = x;
  }
  void reals(const std::string& name, std::initializer_list<double> v) {
    int j = add(name, 2), i = 0;
    for (double x : v) rv(++i, j) = x;
  }
  void comps(const std::string& name, std::initializer_list<cplx> v) {
    int j = add(name, 3), i = 0;
    for (cplx x : v) cv(++i, j) = x;
  }
  // The delivered type of text over count elements after offset (count 0: all rows).
  int run(std::string_view text, int req, int count = 0, int offset = 0) {
    int type = req;
    mevaw(text, names, nv, iv.data(), rv.data(), cv.data(), types, rows,
          count ? count : rows - offset, ires.data(), rres.data(), cres.data(), type, *work,
          offset);
    return type;
  }
  bool untouched() const {
    for (int i = 1; i <= rows; ++i)
      if (ires(i) != sentinel || rres(i) != sentinel || cres(i) != cplx(sentinel, sentinel))
        return false;
    return true;
  }
};

class VectorEval : public testing::Test {
 protected:
  void SetUp() override {
    store({});
    clrerr();
  }
  void TearDown() override { intrindata::xfun = nullptr; }
};

TEST_F(VectorEval, ElementwiseArithmeticAndDelivery) {
  vecs v(3);
  v.reals("d", {1.0, 2.0, 4.0});
  v.ints("k", {7, -7, 0});
  EXPECT_EQ(v.run("1/d", 2), 2);
  EXPECT_EQ(v.rres(1), 1.0);
  EXPECT_EQ(v.rres(2), 0.5);
  EXPECT_EQ(v.rres(3), 0.25);
  v.clear();
  EXPECT_EQ(v.run("k/2", 1), 1);  // integer division truncates toward zero
  EXPECT_EQ(v.ires(1), 3);
  EXPECT_EQ(v.ires(2), -3);
  EXPECT_EQ(v.ires(3), 0);
  EXPECT_EQ(v.rres(1), sentinel);  // only the requested type's results are written
  v.clear();
  EXPECT_EQ(v.run("k/2", 2), 2);
  EXPECT_EQ(v.rres(1), 3.0);
  EXPECT_EQ(v.rres(2), -3.0);
  EXPECT_EQ(v.ires(1), sentinel);
  v.clear();
  EXPECT_EQ(v.run("k+1", 3), 3);
  EXPECT_EQ(v.cres(1), cplx(8.0f, 0.0f));
  EXPECT_EQ(v.cres(2), cplx(-6.0f, 0.0f));
  v.clear();
  EXPECT_EQ(v.run("d/4+0.1", 3), 3);  // a real becomes (the real rounded to 32 bits, 0)
  EXPECT_EQ(v.cres(1), cplx(static_cast<float>(0.25 + 0.1), 0.0f));
  v.clear();
  EXPECT_EQ(v.run("sqrt((-1.0,0.0))", 3), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(v.cres(i), cplx(0.0f, 1.0f));
  v.clear();
  EXPECT_EQ(v.run("d*k", 0), 2);  // no requested type: the expression's own
  EXPECT_EQ(v.rres(2), -14.0);
  // A delivered type above the requested one, or a requested text, fails and writes nothing.
  v.clear();
  EXPECT_EQ(v.run("d*2", 1), 0);
  EXPECT_EQ(v.run("(1.0,0.0)*k", 2), 0);
  EXPECT_EQ(v.run("k", 4), 0);
  EXPECT_TRUE(v.untouched());
}

TEST_F(VectorEval, OneElementFailsTheWholeCall) {
  vecs v(3);
  v.reals("d", {1.0, 0.0, 4.0});
  v.reals("s", {4.0, -1.0, 9.0});
  v.ints("k", {2, 0, 5});
  const char* cases[] = {"1/d",         "1/(d*2.0)",      "k/k",       "mod(k,k)",
                         "mod(d,d)",    "2/-k",           "k**-1",     "sqrt(s)",
                         "log(d)",      "log10(s)",       "asin(s/2)", "acos(d*2.0-2.5)",
                         "atan2(d,d)",  "(1.0,1.0)/d",    "log((1.0,0.0)*d)", "int(d*1.0e10)"};
  for (const char* e : cases) {
    v.clear();
    EXPECT_EQ(v.run(e, 0), 0) << e;
    EXPECT_TRUE(v.untouched()) << e;
  }
  // The same expressions succeed where no element breaks the rule.
  v.clear();
  EXPECT_EQ(v.run("sqrt(s*s)", 2), 2);
  EXPECT_EQ(v.rres(2), 1.0);
}

TEST_F(VectorEval, OffsetsReadAndWriteTheirRowsOnly) {
  vecs v(6);
  v.reals("d", {1, 2, 3, 4, 5, 6});
  v.ints("k", {10, 20, 30, 40, 50, 60});
  EXPECT_EQ(v.run("d+k", 2, 2, 3), 2);  // elements 4 and 5
  const double want[] = {sentinel, sentinel, sentinel, 44.0, 55.0, sentinel};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(v.rres(i), want[i - 1]) << i;
  // Results in place of the first vector: every value of an element is read before its
  // result is written.
  EXPECT_EQ(v.run("k+d*d+d", 0), 2);
  double* col1 = v.rv.data();
  int type = 2;
  mevaw("d*d-d+k", v.names, v.nv, v.iv.data(), v.rv.data(), v.cv.data(), v.types, v.rows, 6,
        nullptr, col1, nullptr, type, *v.work, 0);
  EXPECT_EQ(type, 2);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(v.rv(i, 1), i * i - i + 10.0 * i) << i;
  // Counts outside 1 to 500 are refused.
  EXPECT_EQ(v.run("d", 2, -1), 0);
}

TEST_F(VectorEval, NamesVectorsVariablesAndFunctions) {
  store({{"x", "100"}, {"y", "0.5"}, {"t", "'text'"}, {"w", "word"}, {"sin", "7"}});
  vecs v(2);
  v.ints("x", {1, 2});
  v.reals("sin", {0.25, 0.5});
  v.ints("x", {3, 4});  // the last equal name counts
  EXPECT_EQ(v.run("x*10+y", 2), 2);  // the vector hides the variable x
  EXPECT_EQ(v.rres(1), 30.5);
  EXPECT_EQ(v.rres(2), 40.5);
  EXPECT_EQ(v.run("sin+1", 2), 2);  // and the standard function sin
  EXPECT_EQ(v.rres(1), 1.25);
  EXPECT_EQ(v.rres(2), 1.5);
  // Texts have no place: constants, concatenation, substrings, text variables, the text
  // functions (len and index are no standard functions here), and d(1) of a vector d.
  const char* fails[] = {"'a'", "x//x", "t(1:2)", "t", "t//t", "w", "len(t)", "index(t,t)",
                         "ichar(t)", "char(x)", "x(1)", "x .eq. t", "t(1)"};
  for (const char* e : fails) {
    v.clear();
    EXPECT_LE(v.run(e, 0), 0) << e;
    EXPECT_TRUE(v.untouched()) << e;
  }
  EXPECT_EQ(v.run("x + 'a'", 1), -5);  // a quote is no token
  vecs bad(2);
  bad.add("d", 4);
  bad.reals("r", {1, 2});
  EXPECT_EQ(bad.run("d", 2), -1);  // a vector variable of type 4 fails at splitting
  EXPECT_EQ(bad.run("r+d", 2), -3);
  EXPECT_EQ(bad.run("r", 2), 2);
  EXPECT_EQ(bad.run("   ", 2), 0);
}

TEST_F(VectorEval, ListElementPerElement) {
  store({{"v", "1.5,2.5,3.5"}, {"m", "1, 2.5"}, {"e", "1,,3"}, {"q", "'a,b',2"}});
  vecs v(3);
  v.ints("k", {3, 1, 3});
  v.ints("j", {1, 4, 1});
  v.ints("z", {1, 0, 2});
  v.ints("one", {1, 1, 1});
  v.reals("r", {1, 2, 3});
  EXPECT_EQ(v.run("v(k)", 2), 2);
  EXPECT_EQ(v.rres(1), 3.5);
  EXPECT_EQ(v.rres(2), 1.5);
  EXPECT_EQ(v.rres(3), 3.5);
  EXPECT_EQ(v.run("v(k)*2+v(4-k)", 2), 2);
  EXPECT_EQ(v.rres(1), 8.5);
  EXPECT_EQ(v.rres(2), 6.5);
  EXPECT_EQ(v.run("m(one)", 1), 1);  // leading blanks of an element are skipped
  EXPECT_EQ(v.ires(3), 1);
  const char* fails[] = {"v(j)",    // beyond the list
                         "v(z)",    // below 1
                         "v(r)",    // a real index
                         "m(k-1)",  // the elements have different types
                         "e(k-1)",  // an empty element
                         "q(k-2)",  // a text element
                         "r(k)"};   // a vector variable has no elements
  for (const char* e : fails) {
    v.clear();
    EXPECT_EQ(v.run(e, 0), 0) << e;
    EXPECT_TRUE(v.untouched()) << e;
  }
}

// Intrinsic functions for the tests: tick counts its calls, half(i) is i / 2.0 and counts its
// calls, and inner(x) starts a vector evaluation of its own on the work areas in use.
int nticks = 0, nhalf = 0;
vecwork* inwork = nullptr;
void testfns(std::string_view name, const Array<int>& slots, int n, Array<int>& iv,
             Array<double>& rv, Array<cplx>& cv, Array<std::string>& tv, Array<int>& ty) {
  int s = slots(1);
  if (name == "tick" && n == 0) {
    iv(s) = ++nticks;
    ty(s) = 1;
  } else if (name == "half" && n == 1 && ty(s) == 1) {
    ++nhalf;
    rv(s) = iv(s) / 2.0;
    ty(s) = 2;
  } else if (name == "nest" && n == 1 && ty(s) == 2) {  // a nested scalar evaluation
    int t = 2;
    std::string text = "2*" + std::to_string(rv(s));
    eva(text, iv(s), rv(s), cv(s), tv(s), t);
    ty(s) = t;
  } else if (name == "inner" && n == 1) {
    Array<std::string> names{"names"};
    Array<int> types{"types"};
    double r = 0;
    int t = 2;
    mevaw("1.0", names, 0, nullptr, nullptr, nullptr, types, 1, 1, nullptr, &r, nullptr, t,
          *inwork, 0);
    iv(s) = t;
    ty(s) = 1;
  } else if (name == "word" && n == 0) {
    tv(s) = "word";
    iv(s) = 4;
    ty(s) = 4;
  } else {
    ty(s) = 0;
  }
}

TEST_F(VectorEval, IntrinsicFunctions) {
  intrindata::xfun = testfns;
  vecs v(4);
  v.ints("k", {1, 2, 3, -4});
  v.reals("d", {0.5, 1.5, 2.5, 3.5});
  // Without arguments: one call for the evaluation, its value in every element.
  nticks = 0;
  EXPECT_EQ(v.run("tick+0*k", 1), 1);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(v.ires(i), 1);
  EXPECT_EQ(v.run("tick*10+k", 1), 1);  // the next call has the next value
  EXPECT_EQ(v.ires(1), 21);
  EXPECT_EQ(v.ires(4), 16);
  EXPECT_EQ(nticks, 2);
  // With arguments: one call per element, each with its own argument.
  nhalf = 0;
  EXPECT_EQ(v.run("half(k)+d", 2), 2);
  const double want[] = {1.0, 2.5, 4.0, 1.5};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(v.rres(i), want[i - 1]);
  EXPECT_EQ(nhalf, 4);
  EXPECT_EQ(v.run("half(k)", 1), 0);  // a real result for an integer request
  // A nested scalar evaluation inside a function call is allowed.
  EXPECT_EQ(v.run("nest(d)-d", 2), 2);
  EXPECT_EQ(v.rres(3), 2.5);
  // Failures: a declined name, unsuitable arguments, a text result.
  v.clear();
  for (const char* e : {"nothing", "nothing(k)", "half(d)", "word", "tick(k)"})
    EXPECT_EQ(v.run(e, 0), 0) << e;
  EXPECT_TRUE(v.untouched());
  // A vector evaluation cannot start on the work areas of one in progress.
  inwork = v.work.get();
  EXPECT_EQ(v.run("inner(k)", 1), 1);
  EXPECT_EQ(v.ires(1), 0);
  vecwork other;
  inwork = &other;
  EXPECT_EQ(v.run("inner(k)", 1), 1);
  EXPECT_EQ(v.ires(1), 2);
  EXPECT_FALSE(v.work->busy);
}

// rand without arguments is one number for the whole call; rand(k) restarts the generator
// from the seed k for every element.
TEST_F(VectorEval, RandomNumbers) {
  vecs v(4);
  v.reals("d", {1, 2, 3, 4});
  v.ints("k", {3, 5, 3, 5});
  ASSERT_EQ(v.run("rand+0*d", 2), 2);
  const double first = v.rres(1);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(v.rres(i), first);
  ASSERT_EQ(v.run("rand+0*d", 2), 2);
  EXPECT_NE(v.rres(1), first);
  EXPECT_EQ(v.rres(4), v.rres(1));
  ASSERT_EQ(v.run("rand(k)", 2), 2);
  EXPECT_EQ(v.rres(1), v.rres(3));
  EXPECT_EQ(v.rres(2), v.rres(4));
  EXPECT_NE(v.rres(1), v.rres(2));
}

TEST_F(VectorEval, LimitsAreThoseOfTheScalarEvaluator) {
  vecs v(2);
  v.ints("k", {1, 2});
  std::string e = "k";
  for (int i = 2; i <= 26; ++i) e += "+k";
  EXPECT_EQ(v.run(e, 1), 1);
  EXPECT_EQ(v.ires(2), 52);
  EXPECT_EQ(v.run(e + "+k", 1), -(static_cast<int>(e.size()) + 2));  // the 27th operand
  std::string m = "max(k";
  for (int i = 2; i <= 20; ++i) m += ",k";
  EXPECT_EQ(v.run(m + ")", 1), 1);
  EXPECT_EQ(v.ires(2), 2);
  EXPECT_EQ(v.run(m + ",k)", 1), 0);  // 21 arguments
  EXPECT_EQ(v.run(std::string(499, '(') + "k" + std::string(499, ')'), 1), 1);
}

// The scalar evaluator with the elements' values in variables of the language, and the
// vector evaluator with them in vector variables, on the same expressions: the same type
// and the same value in every element, and a failure of the vector call exactly when the
// scalar evaluator fails for some element.
TEST_F(VectorEval, AgreesWithTheScalarEvaluator) {
  const char* xs[] = {"0.5", "-1.25", "2.0", "3.75", "0.0"};
  const char* ks[] = {"3", "-7", "0", "1", "2"};
  const char* cs[] = {"(1.0,2.0)", "(-0.5,0.25)", "(0.0,0.0)", "(2.0,-1.0)", "(1.5,0.0)"};
  const int n = 5;
  const char* exprs[] = {
      "x*2+k/3-x*k+1.5*(x-k)**2-k", "k/2", "-k/2", "k**2", "2**k", "k**-1", "(k+1)*(k-1)",
      "x**k", "x**0.5", "x**2.0", "x**-2", "2*-x", "x/-2", "-x**2", "(-x)**2", "1.0/(x+2.0)",
      "1/k", "x/k", "(x,x*2)", "(k,k)", "(x,k)", "c*c+1", "c/(1.0,1.0)", "c**2", "c**k",
      "c**-k", "1/c", "c+x", "c .eq. (1.0,2.0)", "c != c", "c < 1", "abs(x)+abs(k)",
      "abs(c)", "aimag(c)", "real(c)", "real(k)", "real(x)", "int(x*3.0)", "int(c)", "int(k)",
      "nint(x)", "anint(x)", "aint(x)", "conjg(c)", "cmplx(x,x)", "cmplx(k,k)", "cmplx(k,x)",
      "sqrt(abs(x))", "sqrt(x)", "sqrt(c)", "exp(x)", "exp(c)", "log(abs(x)+1.0)", "log(x)",
      "log(c)", "log10(abs(x)+0.5)", "sin(x)+cos(x)*tan(x)", "sin(c)", "cos(c)", "atan(x)",
      "sinh(x)-cosh(x)+tanh(x)", "asin(x/4.0)", "acos(x/4.0)", "acos(x)", "atan2(x,1.0)",
      "atan2(x,x)", "sin(1)", "mod(k,3)", "mod(x,1.5)", "mod(k,k)", "mod(k)", "sign(k,-k)",
      "sign(x,-x)", "dim(k,1)", "dim(x,1.0)", "max(k,2,-k)", "min(x,1.0,-x)", "max(k,x)",
      "max(k)", "min(c,c)", "x .gt. 0 .and. k .ne. 0", ".not. k", "!k", "k .eqv. 1",
      "k .neqv. 0", "x <= k", "x == 2", "x .le. 2.0", "x .ge. 2", "k <= 2", "k >= 2",
      "k .le. k", "x .ge. x", "c .eq. (1.5,0.0)", "k > 0 || x < 0", "x .and. 1", "y*x+k", "v(k+8)*2",
      "v(k+9)", "x - -1", "k 1", "(x)", "((k))+(k)", "+x", "-(-k)",
  };
  for (const char* e : exprs) {
    // Element by element through the scalar evaluator.
    int stype[n];
    int si[n];
    double sr[n];
    cplx sc[n];
    bool fails = false;
    for (int i = 0; i < n; ++i) {
      store({{"x", xs[i]},
             {"k", ks[i]},
             {"c", cs[i]},
             {"y", "1.5"},
             {"v", "10,20,30,40,50,60,70,80,90,100,110"}});
      std::string t;
      stype[i] = 0;
      eva(e, si[i], sr[i], sc[i], t, stype[i]);
      fails = fails || stype[i] <= 0;
      if (i > 0 && !fails) ASSERT_EQ(stype[i], stype[0]) << e;
    }
    // All elements at once.
    store({{"x", "1000"}, {"k", "1000"}, {"c", "1000"}, {"y", "1.5"},
           {"v", "10,20,30,40,50,60,70,80,90,100,110"}});
    vecs v(n);
    v.reals("x", {0.5, -1.25, 2.0, 3.75, 0.0});
    v.ints("k", {3, -7, 0, 1, 2});
    v.comps("c", {{1.0f, 2.0f}, {-0.5f, 0.25f}, {0.0f, 0.0f}, {2.0f, -1.0f}, {1.5f, 0.0f}});
    int vtype = v.run(e, 0);
    if (fails) {
      EXPECT_LE(vtype, 0) << e;
      if (stype[0] < 0) EXPECT_EQ(vtype, stype[0]) << e;  // the same splitting failure
      EXPECT_TRUE(v.untouched()) << e;
      continue;
    }
    ASSERT_EQ(vtype, stype[0]) << e;
    for (int i = 0; i < n; ++i) {
      switch (vtype) {
        case 1: EXPECT_EQ(v.ires(i + 1), si[i]) << e << " element " << i + 1; break;
        case 2:
          if (std::isnan(sr[i])) EXPECT_TRUE(std::isnan(v.rres(i + 1))) << e << " " << i + 1;
          else EXPECT_EQ(v.rres(i + 1), sr[i]) << e << " element " << i + 1;
          break;
        default: EXPECT_EQ(v.cres(i + 1), sc[i]) << e << " element " << i + 1; break;
      }
    }
  }
}

}  // namespace
}  // namespace korva
