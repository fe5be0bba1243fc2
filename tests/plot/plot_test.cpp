// The plot statement and the PostScript file it writes: the file texts line by line, the
// number texts, the settings, the primitives, the curves and the refusals. Every file the
// tests write is rendered by a PostScript interpreter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "eval/eval.h"
#include "lang/hooks.h"
#include "lang/vardata.h"
#include "lang/vars.h"
#include "plot/gcurve.h"
#include "plot/gprim.h"
#include "plot/grafdata.h"
#include "plot/gset.h"
#include "plot/psfile.h"
#include "plotfile.h"

namespace korva {
namespace {

using namespace testsupport;

class Plot : public plotfile {};

TEST_F(Plot, EmptyFileIsHeaderAndTrailer) {
  EXPECT_EQ(open(), "");
  EXPECT_EQ(plot("close"), "");
  lines_t want = header;
  want.insert(want.end(), trailer.begin(), trailer.end());
  expectlines(want, readlines(dir / "t.ps"));
  // Landscape turns the page after the translation; nothing else changes.
  EXPECT_EQ(plot("ps " + (dir / "l").string() + " orientation=landscape"), "");
  plot("close");
  lines_t land = readlines(dir / "l.ps");
  want.insert(want.begin() + 43, "90 rotate");
  expectlines(want, land);
}

// The start-up state that ginit gives: no file, the settings, windows, layout, data and fit
// as at program start, whatever a plot left behind.
TEST_F(Plot, InitGivesTheStartUpState) {
  EXPECT_EQ(open(), "");
  EXPECT_EQ(plot("set textsize=20 rotate=on weight=bold mode=list X1=100 marksize=5"), "");
  grafdata::grf.ipanel = 2;
  grafdata::grf.ndat = 3;
  grafdata::grf.mfit = 2;
  plot("close");
  ginit();
  const grafdata::grafstate fresh;
  EXPECT_TRUE(grafdata::grf.closed);
  EXPECT_EQ(grafdata::grf.tsize, fresh.tsize);
  EXPECT_EQ(grafdata::grf.sizem, fresh.sizem);
  EXPECT_FALSE(grafdata::grf.rotate);
  EXPECT_FALSE(grafdata::grf.bold);
  EXPECT_FALSE(grafdata::grf.list);
  EXPECT_FALSE(grafdata::grf.autox);
  EXPECT_EQ(grafdata::grf.ipanel, -1);
  EXPECT_EQ(grafdata::grf.ndat, 0);
  EXPECT_EQ(grafdata::grf.mfit, 0);
  EXPECT_EQ(grafdata::grf.xd1, 1.0);
  EXPECT_EQ(grafdata::grf.nfonts, 0);
  EXPECT_EQ(grafdata::grf.cfont, "");
}

TEST_F(Plot, DemoStatements) {
  open("demo");
  EXPECT_EQ(plot("line 10 20 30.5 40"), "");
  EXPECT_EQ(plot("set fill=9 color=0.5,0.2,1"), "");
  EXPECT_EQ(plot("rectangle 30 40 10 20"), "");
  EXPECT_EQ(plot("close"), "");
  lines_t want = header;
  for (const char* s : {"", "% line 10 20 30.5 40", "10 20 newpath moveto", "30.5 40 lineto",
                        "stroke", "", "% set fill=9 color=0.5,0.2,1",
                        "/fillmode { 1 paint 2.2 5.2 45 hatch } def",
                        " 0.500 0.200 1.000 setrgbcolor", "", "% rectangle 30 40 10 20",
                        "10 20 30 40 rect borderarea"})
    want.push_back(s);
  want.insert(want.end(), trailer.begin(), trailer.end());
  expectlines(want, readlines(dir / "demo.ps"));
}

TEST_F(Plot, ReopeningCompletesTheOldFile) {
  open("a");
  plot("line 0 0 1 1");
  open("b");
  lines_t a = readlines(dir / "a.ps");
  ASSERT_GE(a.size(), trailer.size());
  expectlines(trailer, lines_t(a.end() - static_cast<long>(trailer.size()), a.end()));
  EXPECT_FALSE(grafdata::grf.closed);
}

// Opening a file prints nothing and leaves no print argument behind (the open's error text,
// with its quoted name, is made only when the open fails): a macro may open any number of
// plot files in one statement's time without another message.
TEST_F(Plot, ManyOpensLeaveNoPrintArguments) {
  printdata::narg = 0;
  for (int i = 1; i <= printdata::maxarg + 2; ++i) {
    ASSERT_EQ(open("f"), "") << i;
    EXPECT_EQ(printdata::narg, 0) << i;
    plot("close");
    // Only the last file is left for the rendering check.
    if (i <= printdata::maxarg) fs::remove(dir / "f.ps");
  }
  EXPECT_TRUE(fs::exists(dir / "f.ps"));
}

TEST_F(Plot, ShrinkTexts) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"     1.0", "1"},          {"    -0.5", "-0.5"},    {"   100.0", "100"},
               {"    12.50", "12.5"},      {"     0.0", "0"},       {"    -0.0", "-0"},
               {"********", "********"},   {"  1.50E+03", "1.5E+03"}, {"2.000e-5", "2e-5"},
               {"  100", "100"},           {"  250.0  x", "250"},   {"   .50", ".5"},
               {"", ""}};
  for (const auto& c : cases) {
    std::string t = c.in;
    int n = -1;
    shrink(t, n);
    EXPECT_EQ(t, c.out) << '"' << c.in << '"';
    EXPECT_EQ(n, static_cast<int>(std::string(c.out).size())) << '"' << c.in << '"';
  }
}

TEST_F(Plot, NumberTexts) {
  const struct {
    double v;
    const char* out;
  } cases[] = {{1.0, "1"},           {-0.5, "-0.5"},        {100.0, "100"},
               {100.04, "100"},      {-0.04, "-0"},         {1234567.0, "********"},
               {250.04, "250"},      {12.5, "12.5"},        {0.0, "0"},
               {999999.9, "999999.9"}, {-99999.9, "-99999.9"}, {-99999.96, "********"},
               {999999.96, "********"}, {0.25, "0.2"},      {0.75, "0.8"}};
  for (const auto& c : cases) {
    char buf[16];
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(numtxt(c.v, buf))), c.out) << c.v;
  }
  // The texts are those of the shared formatter's F8.1 field, shortened.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int k = 0; k < 200000; ++k) {
    const double scale = std::pow(10.0, k % 9 - 2);
    double v = u(rng) * scale;
    if (k % 3 == 0) v = std::round(v * 100.0) / 100.0 + (k % 2 ? 0.05 : -0.05);
    std::string f = fmtf(v, 8, 1);
    int n;
    shrink(f, n);
    char buf[16];
    ASSERT_EQ(std::string(buf, static_cast<std::size_t>(numtxt(v, buf))), f) << v;
  }
}

TEST_F(Plot, LineNumbersAreShortened) {
  open();
  plot("line 1.0 -0.5 100.04 -0.04");
  expectlines({"", "% line 1.0 -0.5 100.04 -0.04", "1 -0.5 newpath moveto", "100 -0 lineto",
               "stroke"},
              body());
}

// One statement on a fresh file: the body it writes and what it prints.
struct stmtcase {
  const char* stmt;
  lines_t lines;  // after the echo lines
  const char* out;
};

TEST_F(Plot, Settings) {
  const std::vector<stmtcase> cases = {
      {"set color=bla", {"0 0 0 setrgbcolor"}, ""},
      {"set color=b", {}, "*** ERROR: Illegal value \"b\" for plot parameter \"color\".\n"},
      {"set color=darkyellow", {"0.0 0.6 0.6 setrgbcolor"}, ""},
      {"set color=lightb", {"0.3 0.7 1.0 setrgbcolor"}, ""},
      {"set color=0.5,0.2,1", {" 0.500 0.200 1.000 setrgbcolor"}, ""},
      {"set color=0.5,0.2,1,7", {" 0.500 0.200 1.000 setrgbcolor"}, ""},
      {"set color=0.5,0.2",
       {},
       "*** ERROR: Illegal value \"0.5 0.2\" for plot parameter \"color\".\n"},
      {"set color=0.5,0.2,1.2",
       {},
       "*** ERROR: Illegal value \"0.5 0.2 1.2\" for plot parameter \"color\".\n"},
      {"set dash=2.5,1", {"[ 2.5 1 ] 0 setdash"}, ""},
      {"set dash=dashed", {"[ 5 4 ] 0 setdash"}, ""},
      {"set dash=dot-dashed", {"[ 5 2 1 2 ] 0 setdash"}, ""},
      {"set dash=solid", {"[ ] 0 setdash"}, ""},
      {"set dash=3,,1", {}, "*** ERROR: Illegal value \"3,,1\" for plot parameter \"dash\".\n"},
      {"set linewidth=0", {"0 setlinewidth"}, ""},
      {"set linewidth=0.5", {"0.5 setlinewidth"}, ""},
      {"set linewidth=-1",
       {},
       "*** ERROR: Illegal value -1.0 for plot parameter \"linewidth\".\n"},
      {"set fill=0", {"/fillmode { } def"}, ""},
      {"set fill=1", {"/fillmode { 0.00 paint } def"}, ""},
      {"set fill=7", {"/fillmode { 0.97 paint } def"}, ""},
      {"set fill=12", {"/fillmode { 1 paint 1.7 4 0 hatch } def"}, ""},
      {"set fill=13", {"/fillmode { 1 paint 0.5 5.5 45 hatch 0.5 5.5 -45 hatch } def"}, ""},
      {"set fill=16", {}, "*** ERROR: Illegal value 16 for plot parameter \"fill\".\n"},
      {"set fill=-1", {}, "*** ERROR: Illegal value -1 for plot parameter \"fill\".\n"},
      {"linewidth=2", {"2 setlinewidth"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stmt);
    open();
    EXPECT_EQ(plot(c.stmt), c.out);
    lines_t want = {"", std::string("% ") + c.stmt};
    if (std::string(c.stmt).rfind("set", 0) != 0) want[1] = std::string("% set ") + c.stmt;
    want.insert(want.end(), c.lines.begin(), c.lines.end());
    expectlines(want, body());
  }
}

TEST_F(Plot, SettingsState) {
  open();
  plot("set marksize=10 textsize=14 align=center,top font=Courier weight=bold angle=oblique");
  EXPECT_EQ(grafdata::grf.sizem, 5.0);
  EXPECT_EQ(grafdata::grf.tsize, 14.0);
  EXPECT_EQ(grafdata::grf.ihalin, 1);
  EXPECT_EQ(grafdata::grf.ivalin, 2);
  EXPECT_EQ(grafdata::grf.font, "Courier");
  EXPECT_TRUE(grafdata::grf.bold);
  EXPECT_TRUE(grafdata::grf.ital);
  plot("set align=left,right");
  EXPECT_EQ(grafdata::grf.ihalin, 2);
  EXPECT_EQ(plot("set align=,top"),
            "*** ERROR: Illegal value \",top\" for plot parameter \"align\".\n");
  EXPECT_EQ(plot("set border=off autoscale=x"), "");
  EXPECT_FALSE(grafdata::grf.border);
  EXPECT_TRUE(grafdata::grf.autox);
  EXPECT_FALSE(grafdata::grf.autoy);
  testsupport::capture c;
  gsets("autoscale", "xy");
  EXPECT_EQ(c.stop(), "*** ERROR: Illegal value \"xy\" for plot parameter \"autoscale\".\n");
  clrerr();
  EXPECT_FALSE(grafdata::grf.autox);
  EXPECT_FALSE(grafdata::grf.autoy);
  // A word that no pass knows is a parse error after the passes before it were applied.
  EXPECT_NE(plot("set textsize=9 nonsense"), "");
  EXPECT_EQ(grafdata::grf.tsize, 9.0);
}

// A parameter not given takes its value from the variable plot_, sub-command, "_", name.
TEST_F(Plot, DefaultsFromVariables) {
  alovar(vardata::nvar + 1, 20);
  ++vardata::nvar;
  vardata::var(vardata::nvar) = "plot_set_color";
  vardata::vardef(vardata::nvar) = "red";
  open();
  EXPECT_EQ(plot("set"), "");
  EXPECT_EQ(plot("set color=blue"), "");
  expectlines({"", "% set", "1 0 0 setrgbcolor", "", "% set color=blue", "0 0 1 setrgbcolor"},
              body());
}

TEST_F(Plot, Primitives) {
  const char* noarc =
      "*** WARNING: Arc not drawn: it has no extent on the page or lies beyond it.\n";
  const std::vector<stmtcase> cases = {
      {"rectangle 30 40 10 20", {"10 20 30 40 rect borderarea"}, ""},
      {"arc 0 0 10", {"0 0 10 10 0 360 arcpath borderarea"}, ""},
      {"arc 10 20 30 5 t1=45 t2=90.25", {"10 20 30 5 45 90.2 arcpath borderarea"}, ""},
      {"dot 0 0", {"0 0 3 3 0 360 arcpath borderarea"}, ""},
      // A half-axis that the tenth of a point of the file writes as 0 is no extent.
      {"arc 0 0 10 0.1", {"0 0 10 0.1 0 360 arcpath borderarea"}, ""},
      {"arc 0 0 10 0.01", {}, noarc},
      {"arc 0 0 -0.04 10", {}, noarc},
      {"square 1 2", {"-2 -1 4 5 rect borderarea"}, ""},
      {"cross 0 0",
       {"-3 -3 newpath moveto", "3 3 lineto", "stroke", "-3 3 newpath moveto", "3 -3 lineto",
        "stroke"},
       ""},
      {"caro 0 0",
       {"0 -4.2 newpath moveto", "4.2 0 lineto", "0 4.2 lineto", "-4.2 0 lineto",
        "closepath borderarea"},
       ""},
      {"polygon 0 0 1 1", {"0 0 newpath moveto", "1 1 lineto", "closepath borderarea"}, ""},
      {"errorbar 0 -10 10",
       {"-3 -10 newpath moveto", "3 -10 lineto", "stroke", "-3 10 newpath moveto", "3 10 lineto",
        "stroke", "0 -10 newpath moveto", "0 10 lineto", "stroke"},
       ""},
      {"errorbar 1 2", {}, "*** ERROR: Illegal number of parameters for an errorbar.\n"},
      {"line 0 0 1", {}, "*** ERROR: Odd number of coordinates.\n"},
      {"line", {}, ""},
      {"line 5 5", {}, ""},
      {"line 0 0 1+1 2*3", {"0 0 newpath moveto", "2 6 lineto", "stroke"}, ""},
      {"line 0 0 1 nosuchvar", {}, "*** ERROR: Illegal expression \"nosuchvar\".\n"},
      {"curve 0 0 10 10 20 10 30 0",
       {"0 0 newpath moveto", "10 10 20 10 30 0 curveto", "stroke"},
       ""},
      {"curve 0 0 10 10 20 10 30 0 40 0", {}, "*** ERROR: Illegal number of points.\n"},
      {"shape 0 0 10 10 20 10 30 0 20 -10 10 -10",
       {"0 0 newpath moveto", "10 10 20 10 30 0 curveto", "20 -10 10 -10 0 0 curveto",
        "closepath borderarea"},
       ""},
      {"shape 0 0 1 1 2 0", {}, ""},
      {"spline 0 0 100 100", {"0 0 newpath moveto", "100 100 lineto", "stroke"}, ""},
      {"spline 1 0 2 1 2 2 3 0", {}, "*** ERROR: x-values for spline are not increasing.\n"},
      {"clip 10 10 20 20",
       {"gsave 10 10 20 20 rect gsave borderarea grestore clip", "grestore"},  // ended by close
       ""},
      {"clip", {}, ""},
      {"clip off", {}, ""},
      {"write 1 0 0 setrgbcolor", {"1 0 0 setrgbcolor"}, ""},
      {"write", {""}, ""},
      {"comment some words", {"% some words"}, ""},
      {"comment", {""}, ""},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stmt);
    open();
    EXPECT_EQ(plot(c.stmt), c.out);
    lines_t want = {"", std::string("% ") + (*c.stmt ? c.stmt : "set")};
    want.insert(want.end(), c.lines.begin(), c.lines.end());
    expectlines(want, body());
  }
  // Refused: a clip with three words, an unknown mark type.
  open();
  EXPECT_NE(plot("clip 1 2 3"), "");
  testsupport::capture c;
  gmark(0, 0, "Dot");
  EXPECT_EQ(c.stop(), "*** ERROR: Illegal mark type \"Dot\".\n");
  clrerr();
}

TEST_F(Plot, BorderOff) {
  open();
  plot("set border=off");
  plot("rectangle 30 40 10 20");
  plot("polygon 0 0 1 1");
  plot("clip 10 10 20 20");
  lines_t b = body();
  const lines_t want = {"",
                        "% set border=off",
                        "",
                        "% rectangle 30 40 10 20",
                        "10 20 30 40 rect area",
                        "",
                        "% polygon 0 0 1 1",
                        "0 0 newpath moveto",
                        "1 1 lineto",
                        "closepath area",
                        "",
                        "% clip 10 10 20 20",
                        "gsave 10 10 20 20 rect gsave area grestore clip",
                        "grestore"};
  expectlines(want, b);
}

TEST_F(Plot, ClipsDoNotNest) {
  open();
  testsupport::capture c;
  gclip(0, 0, 0, 0);  // none active: nothing
  gclip(0, 0, 10, 10);
  gclip(20, 20, 10, 10);
  gclip(0, 0, 0, 0);
  gclip(0, 0, 0, 0);
  EXPECT_EQ(c.stop(), "");
  expectlines({"gsave 0 0 10 10 rect gsave borderarea grestore clip", "grestore",
               "gsave 10 10 20 20 rect gsave borderarea grestore clip", "grestore"},
              body());
}

TEST_F(Plot, Function) {
  open();
  EXPECT_EQ(plot("function 2*x"), "");
  lines_t b = body();
  ASSERT_EQ(b.size(), 2u + 200u + 1u);
  EXPECT_EQ(b[2], "-250 -500 newpath moveto");
  EXPECT_EQ(b[201], "250 500 lineto");
  EXPECT_EQ(b[202], "stroke");
  open();
  EXPECT_EQ(plot("function x nosuch(x)"), "*** ERROR: Illegal expression \"nosuch(x)\".\n");
  EXPECT_EQ(body().size(), 2u + 201u);  // the first graph stays drawn
}

TEST_F(Plot, Thinning) {
  const struct {
    const char* what;
    std::vector<double> x, y;
    std::vector<int> kept;  // the points left, by their number
  } cases[] = {
      {"evenly spaced on a rising line", {0, 1, 2, 3, 4, 5}, {0, 2, 4, 6, 8, 10}, {1, 6}},
      {"zigzag", {0, 10, 20, 30, 40}, {0, 5, 0, 5, 0}, {1, 2, 3, 4, 5}},
      {"within half a point, y between", {0, 10, 20}, {0, 5.3, 10}, {1, 3}},
      {"a point off the chord", {0, 10, 20}, {0, 6, 10}, {1, 2, 3}},
      {"within half a point, y below both", {0, 10, 20}, {0, -0.3, 0}, {1, 2, 3}},
      {"y equal to an end", {0, 10, 20}, {0, 0, 0}, {1, 3}},
      {"two points", {0, 1}, {0, 1}, {1, 2}},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int n = static_cast<int>(c.x.size());
    Array<double> x{"x"}, y{"y"};
    alo(x, n, 0);
    alo(y, n, 0);
    for (int i = 1; i <= n; ++i) x(i) = c.x[i - 1] / 10.0, y(i) = c.y[i - 1] / 10.0;
    // The test is made on the page: a user unit is ten points here.
    grafdata::grf.xu0 = grafdata::grf.yu0 = -25.0;
    grafdata::grf.xu1 = grafdata::grf.yu1 = 25.0;
    redpts(x, y, n);
    ASSERT_EQ(n, static_cast<int>(c.kept.size()));
    for (int i = 1; i <= n; ++i) {
      EXPECT_EQ(x(i), c.x[c.kept[i - 1] - 1] / 10.0);
      EXPECT_EQ(y(i), c.y[c.kept[i - 1] - 1] / 10.0);
    }
  }
}

TEST_F(Plot, Spline) {
  // The natural spline through points on a parabola-like arch: end second derivatives 0,
  // passing through every knot.
  Array<double> x{"x"}, y{"y"}, y2{"y2"};
  alo(x, 4, 0);
  alo(y, 4, 0);
  alo(y2, 4, 0);
  const double xs[] = {0, 1, 2, 3}, ys[] = {0, 1, 1, 0};
  for (int i = 1; i <= 4; ++i) x(i) = xs[i - 1], y(i) = ys[i - 1];
  spline(x, y, 4, 1.0e31, 1.0e31, y2);
  EXPECT_EQ(y2(1), 0.0);
  EXPECT_EQ(y2(4), 0.0);
  // Symmetric data: -1.2 at both inner knots (6 * (-1) = 4 y2 + y2).
  EXPECT_NEAR(y2(2), -1.2, 1e-12);
  EXPECT_NEAR(y2(3), -1.2, 1e-12);
  for (int i = 1; i <= 4; ++i) {
    double v;
    splint(x, y, y2, 4, x(i), v);
    EXPECT_NEAR(v, y(i), 1e-12);
  }
  double v;
  splint(x, y, y2, 4, 1.5, v);
  EXPECT_NEAR(v, 1.15, 1e-12);  // 1 + 2 (0.125 - 0.5) (-1.2) / 6
  // A clamped end: the slope given is the slope of the spline there.
  spline(x, y, 4, 2.0, 1.0e31, y2);
  double a, b;
  splint(x, y, y2, 4, 1e-6, a);
  splint(x, y, y2, 4, 0.0, b);
  EXPECT_NEAR((a - b) / 1e-6, 2.0, 1e-5);
}

TEST_F(Plot, NoFileOpen) {
  const std::string none = "*** ERROR: No plot file open.\n";
  for (const char* s : {"close", "line 0 0 1 1", "", "set color=red", "write x", "errorbar 1 2 3"})
    EXPECT_EQ(plot(s), none) << s;
  EXPECT_EQ(plot("mif " + (dir / "demo").string()),
            "*** ERROR: Illegal plot format \"mif\".\n");
  EXPECT_TRUE(grafdata::grf.closed);
  EXPECT_FALSE(grafdata::grf.list);
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_EQ(plot("ps " + (dir / "nodir" / "x").string()),
            "*** ERROR: Cannot open output plot file \"" + (dir / "nodir" / "x.ps").string() +
                "\".\n");
  EXPECT_TRUE(grafdata::grf.closed);
}

// set mode= switches list mode; ps and file switch it off, also when they fail.
TEST_F(Plot, ListModeSwitch) {
  open();
  EXPECT_EQ(plot("set mode=list"), "");
  EXPECT_TRUE(grafdata::grf.list);
  EXPECT_EQ(plot("set mode=normal"), "");
  EXPECT_FALSE(grafdata::grf.list);
  plot("set mode=list");
  EXPECT_EQ(plot("file " + (dir / "s").string()),
            "*** ERROR: Cannot open input plot file \"" + (dir / "s.grf").string() + "\".\n");
  EXPECT_FALSE(grafdata::grf.list);
  EXPECT_EQ(grafdata::grf.iugrf, 0);
  plot("set mode=list");
  open("u");
  EXPECT_FALSE(grafdata::grf.list);
}

// Page coordinates beyond what a field of one decimal in 8 columns holds are written at its
// ends, never as asterisks.
TEST_F(Plot, PageCoordinatesAreClamped) {
  open();
  EXPECT_EQ(plot("set X0=0 X1=1e-9"), "");
  plot("line 0 0 1 1");
  plot("set X0=-250 X1=250");
  plot("line -1e9 0 0 0");
  // A mark whose centre lies beyond the page range is not drawn at all.
  EXPECT_EQ(plot("dot 1e12 -1e12"),
            "*** WARNING: Arc not drawn: it has no extent on the page or lies beyond it.\n");
  lines_t b = body();
  expectlines({"", "% set X0=0 X1=1e-9", "", "% line 0 0 1 1", "-250 0 newpath moveto",
               "999999.9 1 lineto", "stroke", "", "% set X0=-250 X1=250", "", "% line -1e9 0 0 0",
               "-99999.9 0 newpath moveto", "0 0 lineto", "stroke", "", "% dot 1e12 -1e12"},
              b);
  for (const auto& l : readlines(dir / "t.ps")) EXPECT_EQ(l.find('*'), std::string::npos) << l;
}

// A window whose range would be empty is refused and the old window kept.
TEST_F(Plot, EmptyRangesAreRefused) {
  open();
  EXPECT_EQ(plot("set X0=1 X1=1"),
            "*** ERROR: Illegal value 1.0 for plot parameter \"X1\".\n");
  int err = 0;
  EXPECT_EQ(reva("plotx0", err), 1.0);
  EXPECT_EQ(reva("plotx1", err), 250.0);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(plot("set y0=250"), "*** ERROR: Illegal value 250.0 for plot parameter \"y0\".\n");
  // Both ends in one statement: only the window they give counts, so a reversed window can be
  // set back; two equal ends are refused at the second, the first taken as alone.
  EXPECT_EQ(plot("set X0=10 X1=0"), "");
  EXPECT_EQ(plot("set X0=0 X1=10"), "");
  EXPECT_EQ(reva("plotx0", err), 0.0);
  EXPECT_EQ(reva("plotx1", err), 10.0);
  EXPECT_EQ(plot("set X0=3 X1=3"), "*** ERROR: Illegal value 3.0 for plot parameter \"X1\".\n");
  EXPECT_EQ(reva("plotx0", err), 3.0);
  EXPECT_EQ(reva("plotx1", err), 10.0);
  EXPECT_EQ(grafdata::grf.yd0, -250.0);
  plot("line 0 0 1 1");  // the transforms stay finite
  for (const auto& l : body()) {
    EXPECT_EQ(l.find("nan"), std::string::npos) << l;
    EXPECT_EQ(l.find("inf"), std::string::npos) << l;
  }
  // The intrinsic functions show the windows of the open file.
  open();
  plot("set x0=-100 x1=100 Y0=0 Y1=10");
  EXPECT_EQ(reva("viewx0", err), -100.0);
  EXPECT_EQ(reva("viewx1", err), 100.0);
  EXPECT_EQ(reva("ploty0", err), 0.0);
  EXPECT_EQ(reva("ploty1", err), 10.0);
  EXPECT_EQ(err, 0);
  EXPECT_DOUBLE_EQ(xgrf(50.0), 20.0);
  EXPECT_DOUBLE_EQ(ygrf(5.0), 0.0);
  EXPECT_DOUBLE_EQ(xpt(6.0), 15.0);
}

}  // namespace
}  // namespace korva
