// Text, labels, panel layout and frames in the plot file: the lines each writes, the tick
// positions of a range, the label formats, and the settings they put back. Every file the
// tests write is rendered by a PostScript interpreter.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "base/msg.h"
#include "eval/eval.h"
#include "plot/gaxes.h"
#include "plot/grafdata.h"
#include "plot/gtext.h"
#include "plot/psfile.h"
#include "plotfile.h"

namespace korva {
namespace {

using namespace testsupport;

class Text : public plotfile {
 protected:
  // The body of one statement on a fresh file, echo lines removed.
  lines_t drawn(const std::string& stmt, std::string* out = nullptr) {
    open();
    const std::string o = plot(stmt);
    if (out != nullptr) *out = o;
    lines_t b = body();
    return b.size() >= 2 ? lines_t(b.begin() + 2, b.end()) : b;
  }
  // The trailer's font line of the closed file t.ps.
  std::string fontline() {
    const lines_t l = readlines(dir / "t.ps");
    return l.empty() ? "" : l.back();
  }
};

// The lines that centre (f -0.5) or right-align (f -1) the segments of a text.
lines_t aligned(const lines_t& inner, const char* f) {
  lines_t l = {"/text {"};
  l.insert(l.end(), inner.begin(), inner.end());
  l.push_back("} def");
  l.push_back("/process { stringwidth pop add } def");
  l.push_back("gsave 0 text grestore " + std::string(f) + " mul 0 rmoveto");
  l.push_back("/process { show } def text");
  return l;
}

lines_t cat(lines_t a, const lines_t& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(Text, SuperscriptExample) {
  open();
  EXPECT_EQ(plot("text 0 0 a@^2"), "");
  expectlines({"", "% text 0 0 a@^2", "", "0 0 moveto", "/Helvetica 12 font", "(a) show",
               "0 4.8 rmoveto", "/Helvetica 9.6 font", "(2) show", "0 -4.8 rmoveto"},
              body());
  EXPECT_EQ(fontline(), "%%DocumentFonts: Helvetica ");
}

TEST_F(Text, EmbeddedCommands) {
  const struct {
    const char* stmt;
    lines_t lines;  // after the positioning lines
    const char* fonts;
  } cases[] = {
      {"text 0 0", {}, ""},
      {"text 1 2 a(b)c\\d", {"/Helvetica 12 font", "(a\\(b\\)c\\\\d) show"}, "Helvetica "},
      {"text 1 2 @b@iX", {"/Helvetica-BoldOblique 12 font", "(X) show"}, "Helvetica-BoldOblique "},
      {"text 1 2 @TA@bB@iC@NE",
       {"/Times-Roman 12 font", "(A) show", "/Times-Bold 12 font", "(B) show",
        "/Times-BoldItalic 12 font", "(C) show", "/Helvetica 12 font", "(E) show"},
       "Times-Roman Times-Bold Times-BoldItalic Helvetica "},
      {"text 1 2 @Ca@ib@Tc@Nd",
       {"/Courier 12 font", "(a) show", "/Courier-Oblique 12 font", "(b) show",
        "/Times-Italic 12 font", "(c) show", "/Helvetica 12 font", "(d) show"},
       "Courier Courier-Oblique Times-Italic Helvetica "},
      // Down 0.25 sizes, up to 0.4 above the baseline, back: the same small font throughout.
      {"text 1 2 x@vi@^j@N",
       {"/Helvetica 12 font", "(x) show", "0 -3 rmoveto", "/Helvetica 9.6 font", "(i) show",
        "0 7.8 rmoveto", "(j) show", "0 -4.8 rmoveto"},
       "Helvetica "},
      {"text 1 2 @^@^2",
       {"0 4.8 rmoveto", "0 0 rmoveto", "/Helvetica 9.6 font", "(2) show", "0 -4.8 rmoveto"},
       "Helvetica "},
      // Bold changes no Symbol name, but the font state: the font is selected again.
      {"text 1 2 @Sa@bb",
       {"/Symbol 12 font", "(a) show", "/Symbol 12 font", "(b) show"},
       "Symbol "},
      {"text 1 2 two words", {"/Helvetica 12 font", "(two words) show"}, "Helvetica "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stmt);
    std::string out;
    lines_t b = drawn(c.stmt, &out);
    EXPECT_EQ(out, "");
    const bool none = std::string(c.stmt) == "text 0 0";
    expectlines(none ? lines_t{} : cat({"", "1 2 moveto"}, c.lines), b);
    EXPECT_EQ(fontline(), std::string("%%DocumentFonts: ") + c.fonts);
    // The settings are those before the text.
    EXPECT_EQ(grafdata::grf.font, "Helvetica");
    EXPECT_EQ(grafdata::grf.tsize, 12.0);
    EXPECT_FALSE(grafdata::grf.bold);
    EXPECT_FALSE(grafdata::grf.ital);
  }
}

TEST_F(Text, FontLineOnlyWhenTheFontChanges) {
  open();
  plot("text 0 0 a");
  plot("text 0 10 b");
  plot("set textsize=10");
  plot("text 0 20 c");
  expectlines({"", "% text 0 0 a", "", "0 0 moveto", "/Helvetica 12 font", "(a) show", "",
               "% text 0 10 b", "", "0 10 moveto", "(b) show", "", "% set textsize=10", "",
               "% text 0 20 c", "", "0 20 moveto", "/Helvetica 10 font", "(c) show"},
              body());
  // A new file selects its font again, whatever the last file selected.
  open("u");
  plot("set textsize=10");
  plot("text 0 0 d");
  expectlines({"", "% set textsize=10", "", "% text 0 0 d", "", "0 0 moveto", "/Helvetica 10 font",
               "(d) show"},
              body("u"));
}

TEST_F(Text, AlignmentAndRotation) {
  const struct {
    const char* set;
    lines_t lines;
  } cases[] = {
      {"set align=center",
       cat({"", "0 0 moveto"}, aligned({"/Helvetica 12 font", "(ab) process"}, "-0.5"))},
      {"set align=right,top",
       cat({"", "0 -8.4 moveto"}, aligned({"/Helvetica 12 font", "(ab) process"}, "-1"))},
      {"set align=middle", {"", "0 -4.2 moveto", "/Helvetica 12 font", "(ab) show"}},
      {"set rotate=on align=middle",
       {"4.2 0 moveto 90 rotate", "/Helvetica 12 font", "(ab) show", "-90 rotate"}},
      {"set rotate=on align=center,top",
       cat(cat({"8.4 0 moveto 90 rotate"}, aligned({"/Helvetica 12 font", "(ab) process"}, "-0.5")),
           {"-90 rotate"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    open();
    plot(c.set);
    EXPECT_EQ(plot("text 0 0 ab"), "");
    lines_t b = body();
    expectlines(c.lines,
                lines_t(b.begin() + std::min<long>(4, static_cast<long>(b.size())), b.end()));
  }
  // A centred empty text is an empty procedure, measured and run.
  open();
  testsupport::capture cap;
  grafdata::grf.ihalin = 1;
  gtext(0, 0, "   ");
  EXPECT_EQ(cap.stop(), "");
  expectlines(cat({"", "0 0 moveto"}, aligned({}, "-0.5")), body());
}

TEST_F(Text, IllegalCommandsWriteNothing) {
  const struct {
    const char* stmt;
    const char* out;
  } cases[] = {
      {"text 0 0 @@", "*** ERROR: Illegal embedded text command \"@@\".\n"},
      {"text 0 0 d@", "*** ERROR: Illegal embedded text command \"@ \".\n"},
      {"text 0 0 a@x", "*** ERROR: Illegal embedded text command \"@x\".\n"},
      {"text 0 0 a@%d", "*** ERROR: Illegal embedded text command \"@%\".\n"},
      {"text 0 0 a@^b@n", "*** ERROR: Illegal embedded text command \"@n\".\n"},
      {"text 0 0 @b@ Tb", "*** ERROR: Illegal embedded text command \"@ \".\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stmt);
    std::string out;
    EXPECT_EQ(drawn(c.stmt, &out), lines_t{});
    EXPECT_EQ(out, c.out);
  }
  // Centred and rotated: no procedure stays open, no rotation in force; the settings and the
  // next text are untouched.
  open();
  plot("set align=center rotate=on textsize=10 font=Times weight=bold");
  EXPECT_EQ(plot("text 0 0 @ia@^b@x"), "*** ERROR: Illegal embedded text command \"@x\".\n");
  EXPECT_EQ(grafdata::grf.ihalin, 1);
  EXPECT_TRUE(grafdata::grf.rotate);
  EXPECT_EQ(grafdata::grf.tsize, 10.0);
  EXPECT_EQ(grafdata::grf.font, "Times");
  EXPECT_TRUE(grafdata::grf.bold);
  EXPECT_FALSE(grafdata::grf.ital);
  plot("text 0 0 c");
  lines_t b = body();
  const lines_t want =
      cat(cat({"", "% set align=center rotate=on textsize=10 font=Times weight=bold", "",
               "% text 0 0 @ia@^b@x", "", "% text 0 0 c", "0 0 moveto 90 rotate"},
              aligned({"/Times-Bold 10 font", "(c) process"}, "-0.5")),
          {"-90 rotate"});
  expectlines(want, b);
}

TEST_F(Text, NumberTexts) {
  const struct {
    double v;
    const char* text;
  } cases[] = {{12.0, "12"}, {0.5, "0.5"}, {4.8000000715, "4.8"},
               {0.0, "0"},   {-3.0, "-3"}, {250.04, "250"}};
  for (const auto& c : cases) {
    std::string t;
    int n = 0;
    rshr(c.v, t, n);
    EXPECT_EQ(t, c.text) << c.v;
    EXPECT_EQ(n, static_cast<int>(t.size()));
  }
  std::string t;
  int n = 0;
  rshr2(-250.8, 12.0, t, n);
  EXPECT_EQ(t, "-250.8 12");
  EXPECT_EQ(n, 9);
}

TEST_F(Text, NoFileOpen) {
  for (const char* s : {"text 0 0 a", "label x 1", "layout", "frame"})
    EXPECT_EQ(plot(s), "*** ERROR: No plot file open.\n") << s;
  const std::function<void()> calls[] = {
      [] { gtext(0, 0, "a"); }, [] { glabel(1, 0, "a"); },
      [] { gframe("", "", true, true, true, true, 0, 0, false, false); }};
  for (const auto& f : calls) {
    testsupport::capture c;
    f();
    EXPECT_EQ(c.stop(), "*** ERROR: No plot file open.\n");
    clrerr();
  }
}

}  // namespace
}  // namespace korva
