// The variable and alias store: assignment, selections, scopes, listings and aliases.
#include "lang/vars.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../support/capture.h"
#include "base/msg.h"
#include "base/text.h"
#include "eval/eval.h"
#include "lang/values.h"
#include "lang/vanteldata.h"
#include "lang/vardata.h"

namespace korva {
namespace {

using testsupport::capture;

// The store as the interpreter leaves it at start, at the interactive level.
void reset() {
  vardata::nvar = 0;
  vardata::nalias = 0;
  vardata::iunit = vardata::iuint;
  alovar(1, 20);
  aloali(1, 10);
  alol(vardata::nlvar, vardata::iuint, vardata::iumax, 0);
  for (int u = vardata::iuint; u <= vardata::iumax; ++u) vardata::nlvar(u) = 0;
  msgdata::infos = msgdata::infof = 3;
  msgdata::iured = 0;
  vanteldata::prompt.clear();
  clrerr();
}

// A statement of the language: the words of line after the command word.
void stmt(std::string_view cmd, std::string_view line) {
  Array<std::string> w{"w"};
  salo(w, 50, 0);
  int n = 0;
  split(line, w, n, 50);
  if (cmd == "alias") cmdali(w, n);
  else cmdset(cmd, w, n);
}

// What a statement prints.
std::string out(std::string_view cmd, std::string_view line) {
  capture c;
  stmt(cmd, line);
  return c.stop();
}

std::string val(std::string_view name) { return getval(name); }

// Enters macro level iunit + 1 with the given local variables (name, value), as a macro
// start does: nlvar of the level is the first position after the store.
void enter(std::initializer_list<std::pair<const char*, const char*>> locals) {
  int u = ++vardata::iunit;
  vardata::nlvar(u) = vardata::nvar + 1;
  for (auto& [n, v] : locals) {
    ++vardata::nvar;
    alovar(vardata::nvar, 20);
    vardata::var(vardata::nvar) = n;
    vardata::vardef(vardata::nvar) = v;
  }
}

void leave() {
  vardata::nvar = vardata::nlvar(vardata::iunit) - 1;
  --vardata::iunit;
}

class Vars : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
};

TEST_F(Vars, SetJoinsWordsAndKeepsBlankValues) {
  stmt("set", "x = a   b");
  EXPECT_EQ(val("x"), "a b");
  stmt("set", "y := it is");
  EXPECT_EQ(val("y"), "it is");
  // set never evaluates, external and global not with ":=".
  stmt("set", "e=1+2");
  EXPECT_EQ(val("e"), "1+2");
  stmt("external", "f:=1+2");
  EXPECT_EQ(val("f"), "1+2");
  // set x= stores a blank value; a variable without value ("NULL") is not listed.
  stmt("set", "z=");
  EXPECT_EQ(vardata::vardef(ivar("z", vardata::var, vardata::nvar)), "");
  setvar("n", "NULL", 0);
  EXPECT_EQ(out("set", "z n"), "    z =\n    n = NULL\n");
  EXPECT_EQ(out("set", "n"), "    n = NULL\n");
  EXPECT_EQ(out("set", "z"), "    z =\n");
  std::string all = out("set", "");
  EXPECT_EQ(all.find("    n ="), std::string::npos) << all;
  EXPECT_NE(all.find("    z =\n"), std::string::npos) << all;
}

TEST_F(Vars, NameRules) {
  const std::string n32(32, 'v');
  struct {
    std::string name;
    std::string err;  // empty: accepted
  } cases[] = {
      {"9lives", ""},
      {"a_B_9", ""},
      {n32, ""},
      {"a-b", "*** ERROR: Illegal variable name \"a-b\".\n"},
      {n32 + "w", "*** ERROR: Illegal variable name \"" + n32 + "w\".\n"},
      {"(2)", "*** ERROR: Missing variable name.\n"},
  };
  for (auto& c : cases) {
    reset();
    std::string o = out("set", c.name + "=1");
    EXPECT_EQ(o, c.err) << c.name;
    EXPECT_EQ(haverr(), !c.err.empty()) << c.name;
    EXPECT_EQ(vardata::nvar, c.err.empty() ? 1 : 0) << c.name;
    if (c.err.empty()) EXPECT_EQ(val(c.name), "1");
  }
  // Two long names that agree in their first 32 characters stay apart: both are refused.
  reset();
  out("set", n32 + "a=1");
  out("set", n32 + "b=2");
  EXPECT_EQ(vardata::nvar, 0);
}

TEST_F(Vars, StatementErrors) {
  struct {
    const char* cmd;
    const char* line;
    const char* msg;
  } cases[] = {
      {"show", "x=1", "*** ERROR: Illegal parameter \"=\".\n"},
      {"unset", "x=1", "*** ERROR: Illegal parameter \"=\".\n"},
      {"eval", "x", "*** ERROR: Missing \"=\".\n"},
      {"set", "=1", "*** ERROR: Missing variable name.\n"},
      {"alias", "only", "*** ERROR: Illegal number of parameters.\n"},
      {"alias", "a b c", "*** ERROR: Illegal number of parameters.\n"},
  };
  for (auto& c : cases) {
    reset();
    EXPECT_EQ(out(c.cmd, c.line), c.msg) << c.cmd << " " << c.line;
    EXPECT_TRUE(haverr());
    EXPECT_EQ(vardata::nvar, 0);
    EXPECT_EQ(vardata::nalias, 0);
  }
}

TEST_F(Vars, ExternalHidesOlderAndUnsetRemovesNewest) {
  stmt("set", "x=1");
  stmt("set", "w=2");
  stmt("external", "x:=5");
  EXPECT_EQ(vardata::nvar, 3);
  EXPECT_EQ(val("x"), "5");
  EXPECT_EQ(out("show", ""), "    x = 1 (hidden)\n    w = 2\n    x = 5\n");
  EXPECT_EQ(out("set", ""), "    w = 2\n    x = 5\n");
  EXPECT_EQ(out("global", ""), "    w = 2\n    x = 5\n");
  // A plain assignment changes the newest x.
  stmt("set", "x=6");
  EXPECT_EQ(vardata::vardef(1), "1");
  EXPECT_EQ(vardata::vardef(3), "6");
  stmt("unset", "x");
  EXPECT_EQ(vardata::nvar, 2);
  EXPECT_EQ(val("x"), "1");
  stmt("unset", "x");
  EXPECT_EQ(ivar("x", vardata::var, vardata::nvar), 0);
  EXPECT_EQ(val("w"), "2");
}

TEST_F(Vars, UnsetPatternsAndListings) {
  for (const char* s : {"a1=1", "a2=2", "b=3", "long_name=4"}) stmt("set", s);
  EXPECT_EQ(out("set", ""), "    a1        = 1\n    a2        = 2\n    b         = 3\n"
                            "    long_name = 4\n");
  EXPECT_EQ(out("set", "a? b"), "    a1 = 1\n    a2 = 2\n    b  = 3\n");
  EXPECT_EQ(out("set", "zz"), "    No variables defined.\n");
  EXPECT_EQ(out("show", "zz"), "    No global variables defined.\n");
  stmt("unset", "");
  EXPECT_EQ(vardata::nvar, 4);
  stmt("unset", "a*");
  EXPECT_EQ(vardata::nvar, 2);
  EXPECT_EQ(vardata::var(1), "b");
  EXPECT_EQ(vardata::var(2), "long_name");
  stmt("unset", "*");
  EXPECT_EQ(vardata::nvar, 0);
  EXPECT_EQ(out("set", ""), "    No variables defined.\n");
}

TEST_F(Vars, ListingPrintsValuesLiterally) {
  // A value is no message text: its percent signs stay as they are.
  stmt("set", "p=50%s %d");
  EXPECT_EQ(out("set", "p"), "    p = 50%s %d\n");
}

TEST_F(Vars, AliasesStaySortedAndReplaceInPlace) {
  EXPECT_EQ(out("alias", ""), "    No aliases.\n");
  stmt("alias", "b B");
  stmt("alias", "a A");
  stmt("alias", "c C");
  EXPECT_EQ(vardata::nalias, 3);
  EXPECT_EQ(out("alias", ""), "    Aliases:\n    a  A\n    b  B\n    c  C\n");
  stmt("alias", "a AA");
  stmt("alias", "bb X");
  EXPECT_EQ(vardata::nalias, 4);
  EXPECT_EQ(out("alias", ""), "    Aliases:\n    a   AA\n    b   B\n    bb  X\n    c   C\n");
  for (int i = 2; i <= vardata::nalias; ++i) EXPECT_LT(vardata::alias(i - 1), vardata::alias(i));
}

TEST_F(Vars, AliasInsertionKeepsOrderForAnySequence) {
  const char* names[] = {"m", "d", "x", "a", "q", "e", "z", "b", "m", "a", "y", "c"};
  for (const char* n : names) stmt("alias", std::string(n) + " " + n + "!");
  EXPECT_EQ(vardata::nalias, 10);
  for (int i = 1; i <= vardata::nalias; ++i) {
    if (i > 1) EXPECT_LT(vardata::alias(i - 1), vardata::alias(i));
    EXPECT_EQ(vardata::alidef(i), vardata::alias(i) + "!");
  }
}

TEST_F(Vars, LocalsHideGlobalsAndNewNamesAreGlobal) {
  stmt("set", "x=global");
  enter({{"nparam", "0"}, {"x", "local"}});
  EXPECT_EQ(vardata::nlvar(11), 2);
  EXPECT_EQ(val("x"), "local");
  stmt("set", "x=changed");  // the newest x: the local one
  EXPECT_EQ(vardata::vardef(1), "global");
  EXPECT_EQ(vardata::vardef(3), "changed");
  // A new name goes to the end of the global part, ahead of the locals.
  stmt("set", "y=new");
  EXPECT_EQ(vardata::nlvar(11), 3);
  EXPECT_EQ(vardata::var(2), "y");
  EXPECT_EQ(vardata::var(3), "nparam");
  EXPECT_EQ(vardata::var(4), "x");
  stmt("global", "x:=g2");
  EXPECT_EQ(vardata::vardef(1), "g2");
  EXPECT_EQ(vardata::vardef(4), "changed");
  // show lists the global part only; set lists what is visible.
  EXPECT_EQ(out("show", ""), "    x = g2\n    y = new\n");
  EXPECT_EQ(out("set", ""), "    y      = new\n    nparam = 0\n    x      = changed\n");
  // external searches what existed when the level was entered: here the globals.
  stmt("external", "z:=1");
  EXPECT_EQ(vardata::var(3), "z");
  EXPECT_EQ(vardata::nlvar(11), 4);

  // A nested level: external reaches the enclosing level's local, global does not.
  enter({{"nparam", "0"}, {"x", "inner"}});
  EXPECT_EQ(vardata::nlvar(12), 6);
  stmt("external", "x:=ext");
  EXPECT_EQ(vardata::vardef(5), "ext");  // the local x of level 11
  EXPECT_EQ(vardata::vardef(7), "inner");
  stmt("global", "x:=glob");
  EXPECT_EQ(vardata::vardef(1), "glob");
  // unset of a global closes the store up and moves both boundaries.
  stmt("unset", "y");
  EXPECT_EQ(vardata::nvar, 6);
  EXPECT_EQ(vardata::nlvar(11), 3);
  EXPECT_EQ(vardata::nlvar(12), 5);
  EXPECT_EQ(vardata::var(3), "nparam");
  EXPECT_EQ(vardata::var(5), "nparam");
  // unset x removes the innermost local only.
  stmt("unset", "x");
  EXPECT_EQ(vardata::nvar, 5);
  EXPECT_EQ(vardata::nlvar(12), 5);
  EXPECT_EQ(val("x"), "ext");
  leave();
  EXPECT_EQ(val("x"), "ext");
  leave();
  EXPECT_EQ(vardata::nvar, 2);
  EXPECT_EQ(val("x"), "glob");
  EXPECT_EQ(val("z"), "1");
}

TEST_F(Vars, PromptFollowsItsVariable) {
  stmt("set", "prompt:=KORVA>");
  EXPECT_EQ(vanteldata::prompt, "KORVA>");
  stmt("set", "prompt=" + std::string(120, 'p'));
  EXPECT_EQ(vanteldata::prompt, std::string(100, 'p'));
  stmt("unset", "prompt");
  EXPECT_EQ(vanteldata::prompt, "");
}

TEST_F(Vars, EarlierErrorIsNoRejection) {
  seterr();
  setvar("x", "1", 0);
  EXPECT_EQ(val("x"), "1");
  EXPECT_TRUE(haverr());
}

TEST_F(Vars, IvarAndGetval) {
  Array<std::string> names{"names"};
  salo(names, 4, 0);
  names(1) = "a";
  names(2) = "b";
  names(3) = "a";
  names(4) = "c";
  EXPECT_EQ(ivar("a", names, 4), 3);
  EXPECT_EQ(ivar("a  ", names, 2), 1);
  EXPECT_EQ(ivar("d", names, 4), 0);
  EXPECT_EQ(ivar("a", names, 0), 0);
  EXPECT_EQ(getval("nothing"), "");
  setvar("v", "NULL", 0);
  EXPECT_EQ(getval("v"), "NULL");
}

// ---- Assignments that evaluate expressions -----------------------------------------------

class VarsEval : public Vars {};

TEST_F(VarsEval, ElementAndSubstringAssignment) {
  struct {
    const char* start;  // nullptr: the variable does not exist
    const char* line;
    const char* result;
  } cases[] = {
      {nullptr, "x(3)=c", ",,c"},
      {",,c", "x(1)=a", "a,,c"},
      {"a,b,c", "x(2)=", "a,,c"},
      {"a,b,c", "x(3)=", "a,b"},
      {"a,b", "x(1)=", ",b"},
      {"a,,c", "x(3)=", "a"},
      {"a,b", "x(2)=q", "a,q"},
      {"a,b", "x(3)=q", "a,b,q"},
      {"a,b", "x(5)=e", "a,b,,,e"},
      {"a,b", "x(5)=", "a,b"},
      {"a", "x(1)=", ""},
      {"NULL", "x(2)=b", ",b"},
      {"'p,q',r", "x(2)=s", "'p,q',s"},
      {"a,b", "x(1+1)=u,v", "a,u,v"},
      {"abcd", "x(2:3)=ZZ", "aZZd"},
      {"abcd", "x(3:)=Z", "abZ"},
      {"abcd", "x(:2)=Z", "Z cd"},
      {"ab", "x(5:6)=YZ", "ab  YZ"},
      {"abcd", "x(2:2)=", "a cd"},
  };
  for (auto& c : cases) {
    reset();
    if (c.start) setvar("x", c.start, 0);
    std::string o = out("set", c.line);
    EXPECT_EQ(o, "") << c.line;
    EXPECT_EQ(val("x"), c.result) << (c.start ? c.start : "(new)") << " " << c.line;
  }
  reset();
  stmt("set", "x(3)=c");
  stmt("set", "x(1)=a");
  EXPECT_EQ(out("set", ""), "    x = a,,c\n");
}

TEST_F(VarsEval, SelectionErrorsLeaveTheValue) {
  struct {
    const char* line;
    const char* msg;
  } cases[] = {
      {"x(3:2)=y", "Illegal substring selection \"x(3:2)\"."},
      {"x(0)=y", "Illegal selection \"x(0)\"."},
      {"x(-1)=y", "Illegal selection \"x(-1)\"."},
      {"x(undefined_v)=y", "Illegal selection \"x(undefined_v)\"."},
      {"x(2=y", "Illegal selection \"x(2\"."},
      {"x(1:1001)=y", "Illegal substring selection \"x(1:1001)\"."},
      {"x(1.5:2)=y", "Illegal expression \"1.5\"."},
      // An element past the value's 1000 characters.
      {"x(5000)=a", "Illegal selection \"x(5000)\"."},
      {"x(998)=ab", "Illegal selection \"x(998)\"."},
  };
  for (auto& c : cases) {
    reset();
    setvar("x", "abcd", 0);
    EXPECT_EQ(out("set", c.line), std::string("*** ERROR: ") + c.msg + "\n") << c.line;
    EXPECT_TRUE(haverr());
    EXPECT_EQ(val("x"), "abcd") << c.line;
    EXPECT_EQ(vardata::nvar, 1);
  }
  // The last element that still fits.
  reset();
  stmt("set", "y(998)=ab");
  EXPECT_FALSE(haverr());
  EXPECT_EQ(val("y"), std::string(997, ',') + "ab");
  // A refused element assignment creates no variable.
  reset();
  out("set", "n(5000)=a");
  EXPECT_EQ(vardata::nvar, 0);
}

TEST_F(VarsEval, EvalStoresTextForms) {
  struct {
    const char* line;
    const char* stored;
  } cases[] = {
      {"i=2+3", "5"},
      {"r=1.5", "1.5"},
      {"r=1/4.0", "0.25"},
      {"c=(1,2)", "(1.0,2.0)"},
      {"s='ab'", "'ab'"},
      {"s='it''s'", "'it''s'"},
      // Six significant digits: the stored text is rounded, also up to the next decade.
      {"r=2.0/3.0", "0.666667"},
      {"r=-1.0/3.0", "-0.333333"},
      {"r=9.9999996", "10.0"},
      {"r=0.99999996", "1.0"},
      {"r=2.0/3.0*1.0E-5", "6.666667E-6"},
      {"r=2.0E10/3.0", "6666666666.7"},
      {"r=2.0E11/3.0", "6.666667E+10"},
      {"r=1.0E20", "1.0E+20"},
  };
  for (auto& c : cases) {
    reset();
    EXPECT_EQ(out("eval", c.line), "") << c.line;
    std::string name(1, c.line[0]);
    EXPECT_EQ(val(name), c.stored) << c.line;
  }
  // The stored text is the value: what is read back is 0.666667, not two thirds.
  reset();
  stmt("eval", "r=2.0/3.0");
  stmt("eval", "y=r*3000000");
  EXPECT_EQ(val("y"), "2000001.0");
  reset();
  EXPECT_EQ(out("eval", "b=1+"), "*** ERROR: Illegal expression \"1+\".\n");
  EXPECT_EQ(vardata::nvar, 0);
  stmt("external", "x=5");
  EXPECT_EQ(val("x"), "5");
  stmt("global", "g=2*3");
  EXPECT_EQ(val("g"), "6");
}

TEST_F(VarsEval, QuotedTextReadsBack) {
  stmt("eval", "s='it''s'");
  int err = 0;
  std::string t;
  seva("s", t, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(t, "it's");
  EXPECT_EQ(unquot(val("s")), "it's");
  // Once more through the store: the doubled quotes survive a second round.
  stmt("eval", "u=s//'!'");
  EXPECT_EQ(val("u"), "'it''s!'");
}

TEST_F(VarsEval, TextTooLongForItsQuotes) {
  setvar("u", "'" + std::string(500, 'a') + "'", 0);
  EXPECT_EQ(out("eval", "t=u//u"), "*** ERROR: Illegal expression \"u//u\".\n");
  EXPECT_EQ(ivar("t", vardata::var, vardata::nvar), 0);
  setvar("u", "'" + std::string(499, 'a') + "'", 0);
  EXPECT_EQ(out("eval", "t=u//u"), "");
  EXPECT_EQ(val("t"), "'" + std::string(998, 'a') + "'");
}

}  // namespace
}  // namespace korva
