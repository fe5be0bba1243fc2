// Labels, tick positions, panel layout and frames in the plot file: the lines each writes
// with the default windows (user coordinates equal page points there), the label formats,
// the panels' page windows and the settings put back. Every file the tests write is
// rendered by a PostScript interpreter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "../support/capture.h"
#include "base/msg.h"
#include "eval/eval.h"
#include "plot/gaxes.h"
#include "plot/grafdata.h"
#include "plot/psfile.h"
#include "plotfile.h"

namespace korva {
namespace {

using namespace testsupport;

class Axes : public plotfile {
 protected:
  // The body from the echo comment of the last of the statements on, on a fresh file.
  lines_t drawn(const std::vector<std::string>& stmts, std::string* out = nullptr) {
    open();
    std::string o;
    for (const auto& s : stmts) o += plot(s);
    if (out != nullptr) *out = o;
    lines_t b = body();
    std::size_t k = b.size();
    const std::string echo = "% " + stmts.back();
    while (k > 0 && b[k - 1] != echo) --k;
    return lines_t(b.begin() + static_cast<long>(k > 0 ? k - 1 : 0), b.end());
  }
  // The texts shown or measured, in order.
  static lines_t shown(const lines_t& b) {
    lines_t s;
    for (const auto& l : b) {
      for (const std::string e : {") show", ") process"}) {
        if (l.size() > e.size() && l[0] == '(' && l.compare(l.size() - e.size(), e.size(), e) == 0)
          s.push_back(l.substr(1, l.size() - e.size() - 1));
      }
    }
    return s;
  }
  static double fn(const char* name) {
    int err = 0;
    const double v = reva(name, err);
    EXPECT_EQ(err, 0) << name;
    return v;
  }
};

lines_t cat(lines_t a, const lines_t& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The lines that centre (f -0.5) or right-align (f -1) the segments of a text.
lines_t aligned(const lines_t& inner, const std::string& f) {
  lines_t l = {"/text {"};
  l.insert(l.end(), inner.begin(), inner.end());
  l.push_back("} def");
  l.push_back("/process { stringwidth pop add } def");
  l.push_back("gsave 0 text grestore " + f + " mul 0 rmoveto");
  l.push_back("/process { show } def text");
  return l;
}

lines_t stroke(const std::string& from, const std::string& to) {
  return {from + " newpath moveto", to + " lineto", "stroke"};
}

// With the default windows and line width the ticks start 0.8 points off the window, a full
// tick is 6 points long (2 mark sizes), a blank one 3.6, and a label point lies 1.8 tick
// lengths off: 250.8 + 10.8 = 261.6.
TEST_F(Axes, Labels) {
  const std::string f12 = "/Helvetica 12 font";
  const struct {
    const char* stmt;
    lines_t lines;
  } cases[] = {
      // Centred, the top at the point: 12 * 0.7 below it.
      {"label x 2 @n cm", cat(cat(stroke("2 -250.8", "2 -256.8"), {"", "2 -270 moveto"}),
                              aligned({f12, "(2 cm) process"}, "-0.5"))},
      {"label bottom 5", stroke("5 -250.8", "5 -254.4")},
      {"label x -100 @n", cat(cat(stroke("-100 -250.8", "-100 -256.8"), {"", "-100 -270 moveto"}),
                              aligned({f12, "(-100) process"}, "-0.5"))},
      {"label top 5 @n", cat(cat(stroke("5 250.8", "5 256.8"), {"", "5 261.6 moveto"}),
                             aligned({f12, "(5) process"}, "-0.5"))},
      // Right-aligned, the middle at the point: 12 * 0.35 below it.
      {"label y 3.5 @(F6.2)",
       cat(cat(stroke("-256.8 3.5", "-250.8 3.5"), {"", "-261.6 -0.7 moveto"}),
           aligned({f12, "(3.50) process"}, "-1"))},
      {"label right 0 x=@n",
       cat(stroke("250.8 0", "256.8 0"), {"", "261.6 -4.2 moveto", f12, "(x=0) show"})},
      {"label left 7", stroke("-254.4 7", "-250.8 7")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stmt);
    std::string out;
    expectlines(cat({"% " + std::string(c.stmt)}, c.lines), drawn({c.stmt}, &out));
    EXPECT_EQ(out, "");
  }
  // Sizes follow the line width and mark size: offsets 0.8 line widths, ticks 2 mark sizes.
  expectlines({"% label x 0", "0 -252.4 newpath moveto", "0 -258.4 lineto", "stroke"},
              drawn({"set linewidth=3 marksize=10", "label x 0"}));
  // Offsets and lengths are kept in points whatever the windows.
  expectlines({"% label y 0", "-254.4 0 newpath moveto", "-250.8 0 lineto", "stroke"},
              drawn({"set X0=-500 X1=500 x0=-250 x1=250 Y0=0 Y1=1 y0=0 y1=100", "label y 0"}));
}

TEST_F(Axes, LabelTexts) {
  const struct {
    const char* text;
    double v;
    const char* label;
  } cases[] = {
      {"@n", 0.0, "0"},
      {"@n", 0.30000000000000004, "0.3"},
      {"@n", 2.5, "2.5"},
      {"@n", 10.0, "10"},
      {"@n", 0.001, "0.001"},
      {"@n", -1.5, "-1.5"},
      {"@n", 1.0e-6, "0"},
      {"x = @n cm", 2.0, "x = 2 cm"},
      {"@(F6.2)", 3.14159, "3.14"},
      {"@(E10.3)", 1234.5, "0.123E+04"},
      {"@(f5.1)", 2.26, "2.3"},
      {"@( F8.3 ) deg", -12.5, "-12.500 deg"},
      {"@(1PE10.2)", 1234.5, "1.23E+03"},
      {"@(ES9.2)", 0.00125, "1.25E-03"},
      {"@(G10.3)", 2.5, "2.50"},
      {"@(F5.1)", 123456.0, "*****"},
      {"@(F32.1)", 1.0, "1.0"},
      {"no number", 1.0, "no number"},
      // Only the later of "@n" and "@(" is replaced.
      {"@n = @(F4.1)", 1.0, "@n = 1.0"},
      {"abcdefghijklmnopqrstuvwxyz0123456789", 0.0, "abcdefghijklmnopqrstuvwxyz012345"},
      {"a @n", 1234.0, "a 1234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    open();
    testsupport::capture cap;
    glabel(-1, c.v, c.text);
    const std::string out = cap.stop();
    clrerr();
    lines_t s = shown(body());
    if (std::string(c.label).find("@n") != std::string::npos) {
      EXPECT_EQ(out, "*** ERROR: Illegal embedded text command \"@n\".\n");
      EXPECT_EQ(s, lines_t{});
    } else {
      EXPECT_EQ(out, "");
      EXPECT_EQ(s, lines_t{c.label});
    }
  }
}

TEST_F(Axes, IllegalLabelFormats) {
  const struct {
    const char* text;
    const char* quoted;
  } cases[] = {
      {"@(F40.2)", "@(F40.2)"}, {"@()", "@()"},
      {"@(F5.1", "@(F5.1"},     {"@(F5.1 cm", "@(F5.1 cm"},
      {"a @(I5) b", "@(I5) b"}, {"@(A10)", "@(A10)"},
      {"@(F5)", "@(F5)"},       {"@(F5.1,F5.1)", "@(F5.1,F5.1)"},
      {"@(2F5.1)", "@(2F5.1)"}, {"@(F0.1)", "@(F0.1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    open();
    plot("set align=right,top rotate=on");
    testsupport::capture cap;
    glabel(1, c.text == std::string("@(F0.1)") ? 1.0e40 : 2.0, c.text);
    EXPECT_EQ(cap.stop(), std::string("*** ERROR: Illegal label format \"") + c.quoted + "\".\n");
    clrerr();
    // Nothing drawn, the alignment and rotation as before.
    EXPECT_EQ(grafdata::grf.ihalin, 2);
    EXPECT_EQ(grafdata::grf.ivalin, 2);
    EXPECT_TRUE(grafdata::grf.rotate);
    lines_t b = body();
    EXPECT_EQ(b.size(), 2u);
  }
  // Through the statement; the later directive is replaced and the earlier one refused as
  // a text command after the tick was drawn.
  std::string out;
  EXPECT_EQ(drawn({"label x 2 @(F40.2)"}, &out), lines_t{"% label x 2 @(F40.2)"});
  EXPECT_EQ(out, "*** ERROR: Illegal label format \"@(F40.2)\".\n");
  expectlines(cat({"% label x 3.14159 @(F5.1) @n"}, stroke("3.1 -250.8", "3.1 -256.8")),
              drawn({"set align=left,bottom", "label x 3.14159 @(F5.1) @n"}, &out));
  EXPECT_EQ(out, "*** ERROR: Illegal embedded text command \"@(\".\n");
  EXPECT_EQ(grafdata::grf.ihalin, 0);
  EXPECT_EQ(grafdata::grf.ivalin, 0);
}

TEST_F(Axes, LabelsPutTheSettingsBack) {
  open();
  plot("set align=right,top rotate=on");
  EXPECT_EQ(plot("label x 2 @n"), "");
  EXPECT_EQ(grafdata::grf.ihalin, 2);
  EXPECT_EQ(grafdata::grf.ivalin, 2);
  EXPECT_TRUE(grafdata::grf.rotate);
  // Written unrotated and centred all the same.
  lines_t b = body();
  expectlines(cat({"", "2 -270 moveto"}, aligned({"/Helvetica 12 font", "(2) process"}, "-0.5")),
              lines_t(b.begin() + 7, b.end()));
  // Another side code draws nothing and changes nothing.
  open();
  testsupport::capture c;
  glabel(3, 1.0, "@n");
  glabel(0, 1.0, "@(F40.2)");
  EXPECT_EQ(c.stop(), "");
  EXPECT_EQ(body(), lines_t{});
}

TEST_F(Axes, TickPositions) {
  const struct {
    double a, b;
    int i1, i2;
    double step;
  } cases[] = {
      {0, 10, 0, 10, 1},
      {0, 100, 0, 10, 10},
      {0, 35, 0, 7, 5},
      {-1, 1, -5, 5, 0.2},
      {0, 7, 0, 14, 0.5},
      {2, 3, 20, 30, 0.1},
      {-250, 250, -5, 5, 50},
      {-180, 180, -3, 3, 50},
      {0.5, 10, 1, 10, 1},
      // In doubles 0.7 / 0.05 is just below 14: the top tick is missing.
      {0, 0.7, 0, 13, 0.05},
      // A multiple within 1e-4 outside a positive start or a negative end still counts.
      {1.00005, 5, 2, 10, 0.5},
      {1.0002, 5, 3, 10, 0.5},
      {-5, -1.00005, -10, -2, 0.5},
      {-5, -1.0002, -10, -3, 0.5},
      {1e-3, 2e-3, 10, 20, 1e-4},
      // No positive range, or one too narrow for integer indices: no ticks.
      {10, 0, 0, -1, 0},
      {5, 5, 0, -1, 0},
      {1e10, 1e10 + 1, 0, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " .. " + std::to_string(c.b));
    int i1 = 99, i2 = 99;
    double step = -1;
    ticpts(c.a, c.b, i1, i2, step);
    EXPECT_EQ(i1, c.i1);
    EXPECT_EQ(i2, c.i2);
    EXPECT_DOUBLE_EQ(step, c.step);
  }
}

TEST_F(Axes, Layout) {
  expectlines({"% layout rows=2 columns=2", "0.9 setlinewidth"},
              drawn({"layout rows=2 columns=2"}));
  open();
  plot("layout rows=2 columns=2");
  EXPECT_EQ(grafdata::grf.tsize, 11.0);
  EXPECT_NEAR(grafdata::grf.sizem, 3.0 * std::pow(250.0 / 300.0, 0.6), 1e-6);
  EXPECT_NEAR(grafdata::grf.width, 0.896, 1e-3);
  // The layout statement does not move the page window.
  EXPECT_EQ(fn("viewx0"), -250.0);
  EXPECT_EQ(fn("viewy1"), 250.0);
  plot("text 0 0 a");
  EXPECT_EQ(body().at(7), "/Helvetica 11 font");
  // f stops at 0.33: text never below 4 points.
  lines_t b = drawn({"layout rows=100 columns=100"});
  expectlines({"% layout rows=100 columns=100", "0.3 setlinewidth"}, b);
  open();
  plot("layout rows=100 columns=100");
  EXPECT_EQ(grafdata::grf.tsize, 4.0);
  plot("text 0 0 a");
  EXPECT_EQ(body().at(7), "/Helvetica 4 font");
  // One cell of 500 x 750 points: factor 1, whatever the sizes were.
  open();
  plot("set textsize=20 marksize=2 linewidth=3");
  plot("layout");
  EXPECT_EQ(grafdata::grf.tsize, 12.0);
  EXPECT_EQ(grafdata::grf.sizem, 3.0);
  EXPECT_EQ(body().back(), "1 setlinewidth");
  // An area that would give empty page windows is refused, and no layout is made; with a
  // fixed aspect the height of the area takes no part.
  open();
  EXPECT_EQ(plot("layout x0=10 x1=10"),
            "*** ERROR: Illegal value 10.0 for plot parameter \"x1\".\n");
  EXPECT_EQ(plot("layout rows=2 y0=5 y1=5"),
            "*** ERROR: Illegal value 5.0 for plot parameter \"y1\".\n");
  EXPECT_EQ(grafdata::grf.ipanel, -1);
  EXPECT_EQ(plot("layout rows=2 y0=5 y1=5 aspect=1"), "");
  plot("frame panel=2");
  EXPECT_EQ(fn("viewx1"), 250.0);
  EXPECT_EQ(fn("viewy1"), 5.0 - 500.0);
  // The parse keeps rows and columns above 0 and the gaps inside (0, 1).
  open();
  for (const char* s : {"layout rows=0", "layout columns=0", "layout xgap=0", "layout ygap=1"})
    EXPECT_NE(plot(s), "") << s;
}

TEST_F(Axes, Panels) {
  const struct {
    double x0, x1, y0, y1;
  } quad[] = {{-200, 0, 75, 375}, {50, 250, 75, 375}, {-200, 0, -300, 0}, {50, 250, -300, 0}};
  open();
  // Without a layout the page window stays.
  plot("frame");
  EXPECT_EQ(fn("viewx0"), -250.0);
  EXPECT_EQ(fn("viewy0"), -250.0);
  plot("layout rows=2 columns=2");
  for (const auto& q : quad) {
    EXPECT_EQ(plot("frame"), "");
    EXPECT_EQ(fn("viewx0"), q.x0);
    EXPECT_EQ(fn("viewx1"), q.x1);
    EXPECT_EQ(fn("viewy0"), q.y0);
    EXPECT_EQ(fn("viewy1"), q.y1);
  }
  // Beyond rows x columns: below the last row; then on from there.
  plot("frame panel=5");
  EXPECT_EQ(fn("viewy1"), -375.0);
  EXPECT_EQ(fn("viewy0"), -675.0);
  EXPECT_EQ(fn("viewx0"), -200.0);
  plot("frame");
  EXPECT_EQ(fn("viewx0"), 50.0);
  EXPECT_EQ(fn("viewy1"), -375.0);
  plot("frame panel=2");
  EXPECT_EQ(fn("viewx0"), 50.0);
  EXPECT_EQ(fn("viewy1"), 375.0);
  // A fixed aspect: panels hang down from y1, y0 takes no part.
  plot("layout rows=2 columns=2 aspect=1 y0=0");
  plot("frame panel=3");
  EXPECT_EQ(fn("viewx0"), -200.0);
  EXPECT_EQ(fn("viewx1"), 0.0);
  EXPECT_EQ(fn("viewy1"), 125.0);
  EXPECT_EQ(fn("viewy0"), -75.0);
  // A new file ends the layout.
  open("u");
  plot("frame");
  EXPECT_EQ(fn("viewx0"), -250.0);
  EXPECT_EQ(fn("viewy1"), 250.0);
}

// The frame of the default windows: ticks every 50 points (step 50, i = -5 .. 5), labels at
// the even ones, the titles, the frame line half a line width outside the window and the
// clip to the window.
TEST_F(Axes, Frame) {
  open();
  EXPECT_EQ(plot("frame xtext=X ytext=Y"), "");
  lines_t want = {"", "% frame xtext=X ytext=Y"};
  bool font = true;
  for (int side : {1, 2}) {
    for (int i = -5; i <= 5; ++i) {
      const std::string p = std::to_string(50 * i);
      const bool lab = i % 2 == 0;
      const std::string len = lab ? "256.8" : "254.4";
      want = cat(want, side == 1 ? stroke(p + " -250.8", p + " -" + len)
                                 : stroke("-" + len + " " + p, "-250.8 " + p));
      if (!lab) continue;
      // Bottom: centred, top at the point; left: right-aligned, middle at the point.
      char pos[32];
      std::snprintf(pos, sizeof pos, "%g", 50.0 * i - 4.2);
      want.push_back("");
      want.push_back(side == 1 ? p + " -270 moveto" : "-261.6 " + std::string(pos) + " moveto");
      lines_t inner;
      if (font) inner.push_back("/Helvetica 12 font");
      font = false;
      inner.push_back("(" + p + ") process");
      want = cat(want, aligned(inner, side == 1 ? "-0.5" : "-1"));
    }
  }
  // x title: 0.5 + 3 * 3 + 1.2 * 12 below the window, its top there (8.4 lower still).
  want = cat(want, cat({"", "0 -282.3 moveto"}, aligned({"(X) process"}, "-0.5")));
  // y title: the longest label has 4 characters, 3.5 * 3 + 4 * 0.7 * 12 + 0.5 left of it.
  want = cat(want, cat(cat({"-294.6 0 moveto 90 rotate"}, aligned({"(Y) process"}, "-0.5")),
                       {"-90 rotate"}));
  want = cat(want, {"/fillmode { } def", "-250.5 -250.5 250.5 250.5 rect borderarea",
                    "gsave -250 -250 250 250 rect gsave area grestore clip", "/fillmode { } def",
                    "grestore"});
  expectlines(want, body());
  EXPECT_EQ(grafdata::grf.ihalin, 0);
  EXPECT_EQ(grafdata::grf.ivalin, 0);
  EXPECT_FALSE(grafdata::grf.rotate);
}

TEST_F(Axes, FrameParts) {
  const lines_t frame = {"/fillmode { } def", "-250.5 -250.5 250.5 250.5 rect borderarea",
                         "gsave -250 -250 250 250 rect gsave area grestore clip"};
  const lines_t dashes = {"0.5 setlinewidth", "[ 1 8 ] 0 setdash"};
  const lines_t undash = {"1 setlinewidth", "[ ] 0 setdash"};
  const struct {
    std::vector<std::string> stmts;
    lines_t lines;
  } cases[] = {
      {{"frame tics=off"}, cat(frame, {"/fillmode { } def", "grestore"})},
      // A clip in force ends first; the fill is put back after the clip.
      {{"set fill=3", "clip 0 0 10 10", "frame tics=off labels=x"},
       cat(cat({"grestore"}, frame), {"/fillmode { 0.30 paint } def", "grestore"})},
      {{"frame tics=off zero"},
       cat(cat(cat(cat(dashes, stroke("0 -250", "0 250")), stroke("-250 0", "250 0")), undash),
           cat(frame, {"/fillmode { } def", "grestore"}))},
      {{"set dash=dotted linewidth=2", "frame tics=off grid"},
       [&] {
         lines_t l = dashes;
         for (int x = -200; x <= 200; x += 100)
           l = cat(l, stroke(std::to_string(x) + " -250", std::to_string(x) + " 250"));
         for (int y = -200; y <= 200; y += 100)
           l = cat(l, stroke("-250 " + std::to_string(y), "250 " + std::to_string(y)));
         return cat(l, {"2 setlinewidth", "[ 1 ] 0 setdash", "/fillmode { } def",
                        "-251 -251 251 251 rect borderarea",
                        "gsave -250 -250 250 250 rect gsave area grestore clip",
                        "/fillmode { } def", "grestore"});
       }()},
      // ygap places the y title's baseline that many points left of the window.
      {{"frame tics=off ytext=Y ygap=30"},
       cat(cat(cat({"-280 0 moveto 90 rotate"},
                   aligned({"/Helvetica 12 font", "(Y) process"}, "-0.5")),
               {"-90 rotate"}),
           cat(frame, {"/fillmode { } def", "grestore"}))},
      // No y labels: 3.5 mark sizes and half a line width.
      {{"frame tics=off ytext=Y"},
       cat(cat(cat({"-261 0 moveto 90 rotate"},
                   aligned({"/Helvetica 12 font", "(Y) process"}, "-0.5")),
               {"-90 rotate"}),
           cat(frame, {"/fillmode { } def", "grestore"}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stmts.back());
    std::string out;
    expectlines(cat({"% " + c.stmts.back()}, c.lines), drawn(c.stmts, &out));
    EXPECT_EQ(out, "");
  }
}

// Labels at the even ticks, through the frame.
TEST_F(Axes, FrameLabels) {
  const struct {
    const char* window;
    lines_t labels;
  } cases[] = {
      {"set X0=0 X1=10", {"0", "2", "4", "6", "8", "10"}},
      {"set X0=0 X1=35", {"0", "10", "20", "30"}},
      {"set X0=-1 X1=1", {"-0.8", "-0.4", "0", "0.4", "0.8"}},
      {"set X0=2 X1=3", {"2", "2.2", "2.4", "2.6", "2.8", "3"}},
      {"set X0=0 X1=7", {"0", "1", "2", "3", "4", "5", "6", "7"}},
      {"set X0=0 X1=0.7", {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    lines_t b = drawn({c.window, "frame tics=x"});
    EXPECT_EQ(shown(b), c.labels);
  }
  // Minor ticks between: 0 .. 7 has 15 ticks, 0 .. 0.7 14.
  for (const auto& [w, n] : {std::pair{"set X0=0 X1=7", 15}, std::pair{"set X0=0 X1=0.7", 14}}) {
    lines_t b = drawn({w, "frame tics=x labels=off"});
    EXPECT_EQ(std::count(b.begin(), b.end(), "stroke"), n) << w;
    EXPECT_EQ(shown(b), lines_t{}) << w;
  }
}

// A reversed window (X0 above X1, as chemical-shift axes run) has the ticks and numbers of
// its range, each at the place of its value: the tick and number of 0 at the right edge,
// where 10 stands in the window 0..10. Grid and zero lines fall on the values as well, and
// the frame is drawn as for any window.
TEST_F(Axes, ReversedWindowFrame) {
  std::string out;
  lines_t b = drawn({"set X0=10 X1=0", "frame xtext=X"}, &out);
  EXPECT_EQ(out, "");
  EXPECT_EQ(shown(b), (lines_t{"0", "2", "4", "6", "8", "10", "-200", "-100", "0", "100", "200",
                               "X"}));
  ASSERT_GE(b.size(), 6u);
  EXPECT_EQ(b.at(1), "250 -250.8 newpath moveto");  // the first tick: the value 0
  EXPECT_EQ(b.at(5), "250 -270 moveto");            // and its number
  EXPECT_EQ(drawn({"set X0=0 X1=10", "frame xtext=X"}).at(1), "-250 -250.8 newpath moveto");
  EXPECT_NE(std::find(b.begin(), b.end(), "-250.5 -250.5 250.5 250.5 rect borderarea"), b.end());
  b = drawn({"set X0=10 X1=0 Y0=5 Y1=-5", "frame grid zero"}, &out);
  EXPECT_EQ(out, "");
  auto from = std::find(b.begin(), b.end(), "[ 1 8 ] 0 setdash");
  auto to = std::find(from, b.end(), "[ ] 0 setdash");
  ASSERT_NE(to, b.end());
  // x at 0, 2, .. 10 (0 at the right, page x 250), y at -4, -2, .. 4 (-4 at the top).
  EXPECT_EQ(from[1], "250 -250 newpath moveto");
  EXPECT_EQ(from[2], "250 250 lineto");
  EXPECT_EQ(std::count_if(from, to, [](const std::string& l) { return l.ends_with(" lineto"); }),
            11);
  EXPECT_NE(std::find(b.begin(), b.end(), "-250.5 -250.5 250.5 250.5 rect borderarea"), b.end());
}

// An illegal command in a title ends the frame there; the settings are as before.
TEST_F(Axes, FrameTitleError) {
  std::string out;
  lines_t b = drawn({"set align=right,middle", "frame tics=off xtext=a@x ytext=Y"}, &out);
  EXPECT_EQ(out, "*** ERROR: Illegal embedded text command \"@x\".\n");
  EXPECT_EQ(b, lines_t{"% frame tics=off xtext=a@x ytext=Y"});
  EXPECT_EQ(grafdata::grf.ihalin, 2);
  EXPECT_EQ(grafdata::grf.ivalin, 1);
  EXPECT_FALSE(grafdata::grf.rotate);
}

}  // namespace
}  // namespace korva
