// The intrinsic functions, called through the scalar evaluator with fixed arguments.
#include "eval/intrin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../support/capture.h"
#include "../support/store.h"
#include "eval/eval.h"
#include "eval/results.h"
#include "lang/vardata.h"
#include "lang/vars.h"
#include "num/sort.h"
#include "plot/grafdata.h"
#include "plot/register.h"

namespace korva {
namespace {

// Checks the functions an expression can call by passing expression texts to ev, which hands back
// what eva left in its output arguments. The type field tells how to read the rest: 1 integer, 2
// real, 4 text, 0 a failed call. Before each test the fixture sets up the global variable store
// and empties the named results. Several tests then change global macro, plot or result state
// directly and check that expressions see the change.
struct value {
  int type = 0, i = 0;
  double r = 0;
  cplx c;
  std::string t;
};

// The type goes in as 0, which requests no particular type, so the expression's own type comes
// back.
value ev(std::string_view text) {
  value v;
  eva(text, v.i, v.r, v.c, v.t, v.type);
  return v;
}

class Intrin : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    vardata::extnsn = ".kor";
    put("v", "'abc'");
    put("l", "1,2,'a,b'");
    put("nul", "NULL");
    inires();
  }
  // Appends without looking for an equal name. The count nvar goes up first, alovar is called with
  // the new count, and only then are the name and definition written at that index.
  static void put(const char* n, const char* t) {
    alovar(++vardata::nvar, 20);
    vardata::var(vardata::nvar) = n;
    vardata::vardef(vardata::nvar) = t;
  }
};

TEST_F(Intrin, IntegerAndTextResults) {
  struct {
    const char* expr;
    int type;
    // For a text result this is its length: val('v') gives 5, three letters plus two quotes.
    int i;
    const char* t;
  } cases[] = {
      {"maxint", 1, 2147483647, ""},
      {"irank", 1, 0, ""},
      {"master", 1, 1, ""},
      {"lenstr('ab  ')", 1, 2, ""},
      {"len_trim('x')", 1, 1, ""},
      {"val('v')", 4, 5, "'abc'"},       // the stored text, quotes included
      {"val('nov','x')", 4, 1, "x"},     // the default of an absent variable
      {"val('nov')", 4, 0, ""},
      {"val('nul','d')", 4, 1, "d"},     // "NULL" counts as absent
      {"length('l')", 1, 3, ""},         // a comma inside quotes does not separate
      {"length('nul')", 1, 0, ""},
      {"length('nov')", 1, 0, ""},
      {"exist('nul')", 1, 1, ""},
      {"def('nul')", 1, 0, ""},
      {"def('v')", 1, 1, ""},
      {"if(0,2,'a')", 4, 1, "a"},
      {"if(1,2,'a')", 1, 2, ""},
      {"match('abc','a*')", 1, 1, ""},
      {"match('abc','A*')", 1, 0, ""},
      {"indexr('a.b.c','.')", 1, 4, ""},
      {"existresult('nothing')", 1, 0, ""},
  };
  for (auto& c : cases) {
    value v = ev(c.expr);
    // A wrong type ends the whole test, while a wrong value is recorded and the loop goes on.
    ASSERT_EQ(v.type, c.type) << c.expr;
    EXPECT_EQ(v.i, c.i) << c.expr;
    if (c.type == 4) EXPECT_EQ(v.t, c.t) << c.expr;
  }
}

TEST_F(Intrin, CallsThatFail) {
  // With no fitted parameters, index 1 is out of range just as 0 is.
  grafdata::grf.mfit = 0;
  for (const char* e : {"if(1.0,2,3)", "fitpar(0)", "fitpar(1)", "macro", "fullmacro",
                        "result('nothing')", "mtime('/no/such/file')", "val(1)", "rand(5,0)",
                        "nosuchfunction(1)"})
    EXPECT_EQ(ev(e).type, 0) << e;
}

TEST_F(Intrin, RandomNumbersRestartFromTheSeed) {
  int seed = -5;
  double x1 = ran1(seed);
  // This number is dropped; it is drawn so that x3 is the third one, which rand(5,3) must
  // reproduce.
  ran1(seed);
  double x3 = ran1(seed);
  value a = ev("rand(5,3)"), b = ev("rand(-5,3)"), c = ev("rand(5)");
  ASSERT_EQ(a.type, 2);
  EXPECT_DOUBLE_EQ(a.r, x3);
  EXPECT_DOUBLE_EQ(b.r, x3);  // the magnitude of the seed counts
  EXPECT_DOUBLE_EQ(c.r, x1);
  value d = ev("rand");
  ASSERT_EQ(d.type, 2);
  EXPECT_GT(d.r, 0.0);
  EXPECT_LT(d.r, 1.0);
}

TEST_F(Intrin, MacrosFilesEnvironmentResultsAndPlotState) {
  // One level above iuint stands for a running macro, whose file name is taken from filnam at that
  // level.
  vardata::iunit = vardata::iuint + 1;
  vardata::filnam(vardata::iunit) = "/x/y/demo";
  EXPECT_EQ(ev("macro").t, "demo");
  EXPECT_EQ(ev("fullmacro").t, "/x/y/demo");
  vardata::iunit = vardata::iuint;

  testsupport::tempdir td;
  const std::string& dir = td.path();
  // The extension equals the extnsn set in SetUp, so existmacro can find this file from the bare
  // name m.
  std::string file = dir + "/m.kor";
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("print x\n", f);
  std::fclose(f);
  EXPECT_EQ(ev("existfile('" + file + "')").i, 1);
  EXPECT_EQ(ev("existfile('" + dir + "/none')").i, 0);
  EXPECT_EQ(ev("existmacro('" + dir + "/m')").i, 1);  // a path: only that file is tried
  EXPECT_EQ(ev("existmacro('m')").i, 0);              // no variable "path"
  put("path", (" ," + dir).c_str());                 // an empty entry is passed over
  EXPECT_EQ(ev("existmacro('m')").i, 1);
  EXPECT_EQ(ev("existcommand('m')").i, 1);
  EXPECT_GT(ev("mtime('" + file + "')").i, 0);

  setenv("KORVA_INTRIN_TEST", "hello", 1);
  EXPECT_EQ(ev("getenv('KORVA_INTRIN_TEST')").t, "hello");
  unsetenv("KORVA_INTRIN_TEST");
  // An unset environment variable is no failure: the result is a text of length 0, whereas
  // result() of an unknown name gives type 0.
  value e = ev("getenv('KORVA_INTRIN_TEST')");
  EXPECT_EQ(e.type, 4);
  EXPECT_EQ(e.i, 0);

  rresul("r", 2.5);
  sresul("s", "text");
  EXPECT_DOUBLE_EQ(ev("result('r')").r, 2.5);
  EXPECT_EQ(ev("result('s')").t, "text");
  EXPECT_EQ(ev("existresult('r')").i, 1);

  vardata::npid = 1234;
  EXPECT_EQ(ev("getpid").i, 1234);
  regplot();  // the plot values reach expressions through the plot folder's slot
  grafdata::grf.xu1 = 7.5;
  EXPECT_DOUBLE_EQ(ev("plotx1").r, 7.5);
  // mfit bounds the index, so after this fitpar(1) works and fitpar(2) still fails.
  grafdata::grf.mfit = 1;
  alo(grafdata::grf.afit, 1, 0);
  alo(grafdata::grf.dafit, 1, 0);
  grafdata::grf.afit(1) = 3.0;
  grafdata::grf.dafit(1) = 0.5;
  EXPECT_DOUBLE_EQ(ev("fitpar(1)").r, 3.0);
  EXPECT_DOUBLE_EQ(ev("fiterr(1)").r, 0.5);
  EXPECT_EQ(ev("fitpar(2)").type, 0);
  // The plot state is global and SetUp does not reset mfit, so it is put back here.
  grafdata::grf.mfit = 0;
}

}  // namespace
}  // namespace korva
