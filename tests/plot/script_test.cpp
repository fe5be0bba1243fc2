// Plot-script files, list mode, scale and the least-squares fit: scripts run through the
// plot statement as the interpreter runs them, the plot files they write (each rendered by a
// PostScript interpreter), the ranges their data give and the fit results that expressions
// read.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "plot/gfile.h"
#include "plot/gfit.h"
#include "plot/grafdata.h"
#include "plotfile.h"

namespace korva {
namespace {

using namespace testsupport;

class Script : public plotfile {
 protected:
  void SetUp() override {
    plotfile::SetUp();
    grafdata::grf.ndat = 0;
    grafdata::grf.list = false;
    grafdata::grf.mfit = 0;
  }
  // Writes the script name.grf; its full name.
  std::string script(const std::string& name, const std::string& text) {
    const std::string p = (dir / (name + ".grf")).string();
    std::ofstream(p) << text;
    return p;
  }
  // Runs the script name.grf of the text; what it printed.
  std::string run(const std::string& name, const std::string& text) {
    return plot("file " + script(name, text));
  }
  // A message naming line k of the script name.grf.
  std::string at(const std::string& what, int k, const std::string& name) {
    return "*** ERROR: " + what + " in line " + std::to_string(k) + " of plot file \"" +
           (dir / (name + ".grf")).string() + "\".\n";
  }
  static double value(const std::string& expr) {
    int err = 0;
    const double v = reva(expr, err);
    EXPECT_EQ(err, 0) << expr;
    return v;
  }
  // Whether the plot file name.ps ends with its trailer.
  bool complete(const std::string& name) {
    const lines_t l = readlines(dir / (name + ".ps"));
    return l.size() > header.size() && l.back().rfind("%%DocumentFonts: ", 0) == 0;
  }
};

// The line fit of four rows: the implicit plot file, the ranges of autoscaling, the report
// and the results the expressions read.
TEST_F(Script, LineFit) {
  EXPECT_EQ(run("fig", "# line fit\n1 2.1\n2 3.9\n3 6.2\n4 7.8\nfit x y1 0 1 x\nline\n"),
            "    chi^2 = 0.082, probability = 96.0 %\n"
            "    a1 = 1.50E-01 +/- 0.25\n"
            "    a2 = 1.94E+00 +/- 0.091\n");
  EXPECT_TRUE(grafdata::grf.closed);
  EXPECT_TRUE(complete("fig"));
  EXPECT_EQ(grafdata::grf.iugrf, 0);
  // Run again, the script replaces its plot file and completes it again.
  plot("file " + (dir / "fig").string());
  EXPECT_TRUE(grafdata::grf.closed);
  EXPECT_TRUE(complete("fig"));
  // autos: x 1..4 and y 2.1..7.8 widened by 5 % of their spans.
  EXPECT_NEAR(value("plotx0"), 0.85, 1e-7);
  EXPECT_NEAR(value("plotx1"), 4.15, 1e-7);
  EXPECT_NEAR(value("ploty0"), 1.815, 1e-7);
  EXPECT_NEAR(value("ploty1"), 8.085, 1e-7);
  // y = 0.15 + 1.94 x; residuals 0.01, -0.13, 0.23, -0.11; errors scaled by sqrt(chi^2 / 2).
  EXPECT_NEAR(value("fitpar(1)"), 0.15, 1e-12);
  EXPECT_NEAR(value("fitpar(2)"), 1.94, 1e-12);
  EXPECT_NEAR(value("fitchisq"), 0.082, 1e-12);
  EXPECT_NEAR(value("fiterr(1)"), std::sqrt(1.5 * 0.041), 1e-12);  // sqrt(30/20 * chi^2/2)
  EXPECT_NEAR(value("fiterr(2)"), std::sqrt(0.2 * 0.041), 1e-12);  // sqrt(4/20 * chi^2/2)
  EXPECT_NEAR(value("fitprob"), std::exp(-0.041), 1e-6);          // Q(1, chi^2/2)
  for (const char* e : {"fitpar(0)", "fitpar(3)", "fiterr(3)"}) {
    int err = 0;
    reva(e, err);
    EXPECT_NE(err, 0) << e;
  }
  // The line goes through the four rows on the page.
  const lines_t b = body("fig");
  ASSERT_GE(b.size(), 9u);
  EXPECT_EQ(b[1], "% fit x y1 0 1 x");
  for (const char* s : {"% line", "-227.3 -227.3 newpath moveto", "-75.8 -83.7 lineto",
                        "75.8 99.7 lineto", "227.3 227.3 lineto", "stroke"})
    EXPECT_NE(std::find(b.begin(), b.end(), s), b.end()) << s;
}

// Scripts that stop with a message, and how they leave the data and the plot file.
TEST_F(Script, Refusals) {
  const std::string words50 = [] {
    std::string s = "comment";
    for (int k = 1; k <= 50; ++k) s.append(" ").append(std::to_string(k));
    return s;
  }();
  struct {
    const char* name;
    std::string text, message;
    bool psfile;  // an implicit plot file was opened and completed
    int ndat;     // data rows kept
  } cases[] = {
      {"b", "1 2 3\n# comment\n4 5\n", at("Different number of columns", 3, "b"), false, 1},
      {"x", "-x 1\n", at("Illegal number \"-x\"", 1, "x"), false, 0},
      {"n", "line 0 0 1 1\nfile other\n", at("Illegal nested plot file", 2, "n"), true, 0},
      {"w", "line 0 0 1 1\n" + words50 + "\n", at("Too many words", 2, "w"), true, 0},
      {"u", "line 0 0 1\nline 1 1 2 2\n", "*** ERROR: Odd number of coordinates.\n", true, 0},
      {"f", "1 1\n2 2\nfile other\n", at("Illegal nested plot file", 3, "f"), true, 2},
  };
  for (const auto& c : cases) {
    grafdata::grf.ndat = 0;
    EXPECT_EQ(run(c.name, c.text), c.message) << c.name;
    EXPECT_EQ(grafdata::grf.iugrf, 0) << c.name;
    EXPECT_TRUE(grafdata::grf.closed) << c.name;
    EXPECT_EQ(fs::exists(dir / (std::string(c.name) + ".ps")), c.psfile) << c.name;
    if (c.psfile) EXPECT_TRUE(complete(c.name)) << c.name;
    EXPECT_EQ(grafdata::grf.ndat, c.ndat) << c.name;
  }
  // A line of 50 words is taken.
  EXPECT_EQ(run("w50", "line 0 0 1 1\n" + words50.substr(0, words50.rfind(' ')) + "\n"), "");
  EXPECT_TRUE(complete("w50"));
  // The sub-command may be abbreviated: a nested script is refused in that form too, and the
  // running script is not disturbed.
  EXPECT_EQ(run("a", "line 0 0 1 1\nfil other\nline 1 1 2 2\n"),
            at("Illegal nested plot file", 2, "a"));
  EXPECT_EQ(plot("file " + (dir / "nothere").string()),
            "*** ERROR: Cannot open input plot file \"" + (dir / "nothere.grf").string() +
                "\".\n");
  EXPECT_EQ(grafdata::grf.iugrf, 0);
}

// Words, quotes, comments and data rows.
TEST_F(Script, Lexing) {
  struct {
    const char* text;
    lines_t want;  // the body of the implicit plot file
  } cases[] = {
      // "#" starts a comment even inside quotes; a backslash makes a quote an ordinary
      // character, and quoted blanks belong to the word.
      {"text 0 0 \"a#b\"\n",
       {"", "% text 0 0 a", "", "0 0 moveto", "/Helvetica 12 font", "(a) show"}},
      {"text 0 0 \"a b\" \\\"c\n",
       {"", "% text 0 0 a b \"c", "", "0 0 moveto", "/Helvetica 12 font", "(a b \"c) show"}},
      // One column: x is the row number. Blank and comment lines do not end a block.
      {"set autoscale=off\n5\n\n# seven\n7\n9\nline\n",
       {"", "% set autoscale=off", "", "% line", "1 5 newpath moveto", "2 7 lineto", "3 9 lineto",
        "stroke"}},
      // Rows of three numbers: two curves against x.
      {"set autoscale=off\n1 2 3\n2 4 6\nline\n",
       {"", "% set autoscale=off", "", "% line", "1 2 newpath moveto", "2 4 lineto", "stroke",
        "1 3 newpath moveto", "2 6 lineto", "stroke"}},
      {"set autoscale=off\n1 2 3\n2 4 6\nline x y1*2\n",
       {"", "% set autoscale=off", "", "% line x y1*2", "1 4 newpath moveto", "2 8 lineto",
        "stroke"}},
      // In list mode constant words are expressions: three lines of two points, until
      // the mode is set back.
      {"set autoscale=off\n1 1\n2 2\nline 0 0 1 1\nset mode=normal\nline 0 0 1 1\n",
       {"",
        "% set autoscale=off",
        "",
        "% line 0 0 1 1",
        "0 0 newpath moveto",
        "0 0 lineto",
        "stroke",
        "0 1 newpath moveto",
        "0 1 lineto",
        "stroke",
        "0 1 newpath moveto",
        "0 1 lineto",
        "stroke",
        "",
        "% set mode=normal",
        "",
        "% line 0 0 1 1",
        "0 0 newpath moveto",
        "1 1 lineto",
        "stroke"}},
      // A histogram: bars between the midpoints of the rows, from the window's edges.
      {"set X0=0 X1=500 Y0=0 Y1=500\nautoscale=off\n1 10\n2 20\n4 30\nrectangle\nrectangle 1 2\n",
       {"", "% set X0=0 X1=500 Y0=0 Y1=500", "", "% set autoscale=off", "", "% rectangle",
        "-250 -250 -248.5 -240 rect borderarea", "-248.5 -250 -247 -230 rect borderarea",
        "-247 -250 250 -220 rect borderarea", "", "% rectangle 1 2"}},
      {"set autoscale=off\n1 2 0.5\n3 4 1\narc x y1 y2\narc x y1\n",
       {"", "% set autoscale=off", "", "% arc x y1 y2", "1 2 0.5 0.5 0 360 arcpath borderarea",
        "3 4 1 1 0 360 arcpath borderarea", "", "% arc x y1"}},
  };
  int k = 0;
  for (const auto& c : cases) {
    const std::string name = std::string("l").append(std::to_string(++k));
    const std::string out = run(name, c.text);
    if (name == "l7" || name == "l8")
      EXPECT_EQ(out, "*** ERROR: Illegal number of parameters.\n") << c.text;
    else
      EXPECT_EQ(out, "") << c.text;
    expectlines(c.want, body(name));
  }
}

// A first command ps, postscript or mif opens no plot file of the script's name.
TEST_F(Script, ExplicitPlotFile) {
  const std::string other = (dir / "other").string();
  EXPECT_EQ(run("p", "ps " + other + "\nline 0 0 1 1\n"), "");
  EXPECT_FALSE(fs::exists(dir / "p.ps"));
  EXPECT_FALSE(grafdata::grf.closed);  // the script's own file stays open
  plot("close");
  EXPECT_EQ(run("m", "mif " + other + "\nline 0 0 1 1\n"),
            "*** ERROR: Illegal plot format \"mif\".\n");
  EXPECT_FALSE(fs::exists(dir / "m.ps"));
  // postscript is no sub-command: the line is refused, and no file is opened for it either.
  EXPECT_EQ(run("q", "postscript " + other + "\nline 0 0 1 1\n"),
            "*** ERROR: Illegal value \"postscript\" for parameter \"command\". It takes one of "
            "ps, mif, close, file, set, line, polygon, curve, shape, rectangle, arc, dot, square, "
            "caro, plus, cross, triangle, errorbar, spline, fit, clip, text, label, layout, "
            "frame, scale, write, comment, function.\n");
  EXPECT_FALSE(fs::exists(dir / "q.ps"));
  // A script that closes its implicit file leaves nothing more to complete.
  EXPECT_EQ(run("c", "line 0 0 1 1\nclose\n"), "");
  EXPECT_TRUE(complete("c"));
  // A script of data rows only draws nothing and opens no file.
  EXPECT_EQ(run("d", "1 2\n3 4\n"), "");
  EXPECT_FALSE(fs::exists(dir / "d.ps"));
  EXPECT_EQ(grafdata::grf.ndat, 2);
  EXPECT_TRUE(grafdata::grf.list);
  // The file sub-command switches list mode off.
  EXPECT_EQ(run("e", "# nothing\n"), "");
  EXPECT_FALSE(grafdata::grf.list);
}

// The ranges that data rows give, after plot ps (autoscaling on).
TEST_F(Script, Autoscale) {
  struct {
    const char* rows;
    double lo, hi;
  } cases[] = {
      {"1 1\n2 10\n", 0.0, 10.45},    // 0 within 15 % of the span below 1
      {"1 2\n2 10\n", 1.6, 10.4},
      {"1 20\n2 30\n", 19.5, 30.5},
      {"1 5\n2 5\n", 0.0, 10.0},      // equal values
      {"1 0\n2 0\n", -1.0, 1.0},
      {"1 -5\n2 -5\n", -10.0, 0.0},
      {"1 -10\n2 -1\n", -10.45, 0.0},
      {"1 0\n2 10\n", 0.0, 10.5},
      {"1 -10\n2 0\n", -10.5, 0.0},
  };
  open();
  for (const auto& c : cases) {
    EXPECT_EQ(run("a", c.rows), "") << c.rows;
    EXPECT_NEAR(value("ploty0"), c.lo, 1e-6) << c.rows;
    EXPECT_NEAR(value("ploty1"), c.hi, 1e-6) << c.rows;
  }
  // autos over several columns takes them all.
  const double a[] = {1, 2, 3, 20, 30, 40};
  double lo = 0, hi = 0;
  autos(a, 3, 3, 2, lo, hi, false);
  EXPECT_NEAR(lo, 0.0, 1e-12);
  EXPECT_NEAR(hi, 40 + 0.05f * 39.0, 1e-12);
  autos(a, 3, 2, 2, lo, hi, true);  // rows 1..2 of both columns
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 30.0);
  // With autoscaling off the window stays.
  plot("set autoscale=off X0=0 X1=7");
  run("b", "1 100\n2 200\n");
  EXPECT_EQ(value("plotx0"), 0.0);
  EXPECT_EQ(value("plotx1"), 7.0);
  EXPECT_NEAR(value("ploty0"), -10.5, 1e-6);  // the last range, unchanged
  EXPECT_EQ(value("ploty1"), 0.0);
}

// scale and fit: their refusals and what they set.
TEST_F(Script, ScaleAndFit) {
  open();
  EXPECT_EQ(plot("scale y"), "*** ERROR: Missing list data for scaling.\n");
  EXPECT_EQ(plot("fit x y1 1 x"), "*** ERROR: Missing list data for fitting.\n");
  EXPECT_EQ(plot("fit x y1 1"), "*** ERROR: Missing parameter.\n");
  EXPECT_EQ(plot("set mode=list"), "");
  EXPECT_EQ(plot("line"), "");  // list mode without data draws nothing
  EXPECT_EQ(plot("scale x x"), "*** ERROR: Missing list data for scaling.\n");
  EXPECT_EQ(plot("scale"), "*** ERROR: Missing parameter \"axis\".\n");
  run("d", "2 10\n4 20\n8 30\n");
  EXPECT_EQ(plot("scale x exact"), "");
  EXPECT_EQ(value("plotx0"), 2.0);
  EXPECT_EQ(value("plotx1"), 8.0);
  EXPECT_EQ(plot("scale y y1*2 y1*3 exact"), "");
  EXPECT_EQ(value("ploty0"), 20.0);
  EXPECT_EQ(value("ploty1"), 90.0);
  EXPECT_EQ(plot("scale y nosuch"), "*** ERROR: Illegal expression \"nosuch\".\n");
  EXPECT_EQ(value("ploty1"), 90.0);
  // An exact range of equal values would be empty: the widened range is taken.
  EXPECT_EQ(plot("scale x 5 exact"), "");
  EXPECT_EQ(value("plotx0"), 0.0);
  EXPECT_EQ(value("plotx1"), 10.0);
  // Without words scale works on the data outside list mode too, words need list mode.
  plot("set mode=normal");
  EXPECT_EQ(plot("scale x"), "");
  EXPECT_NEAR(value("plotx0"), 2 - 0.05f * 6.0, 1e-12);
  EXPECT_EQ(plot("scale x x"), "*** ERROR: Missing list data for scaling.\n");
  EXPECT_EQ(plot("fit x y1 1 x"), "*** ERROR: Missing list data for fitting.\n");
  EXPECT_EQ(grafdata::grf.mfit, 0);
}

// Weights, a standard deviation that cannot weigh a row, and fits that keep the old results.
TEST_F(Script, FitWeights) {
  const double x[] = {1, 2, 3, 4}, y[] = {2.1, 3.9, 6.2, 7.8}, sd[] = {0.1, 0.2, 0.1, 0.2};
  // The straight line by its weighted normal equations.
  double s = 0, sx = 0, sxx = 0, sy = 0, sxy = 0;
  for (int i = 0; i < 4; ++i) {
    const double w = 1 / (sd[i] * sd[i]);
    s += w, sx += w * x[i], sxx += w * x[i] * x[i], sy += w * y[i], sxy += w * x[i] * y[i];
  }
  const double del = s * sxx - sx * sx, a1 = (sxx * sy - sx * sxy) / del,
               a2 = (s * sxy - sx * sy) / del;
  double chi = 0;
  for (int i = 0; i < 4; ++i) chi += std::pow((y[i] - a1 - a2 * x[i]) / sd[i], 2);
  std::string rows;
  for (int i = 0; i < 4; ++i)
    rows += std::to_string(x[i]) + " " + std::to_string(y[i]) + " " + std::to_string(sd[i]) + "\n";
  const std::string out = run("s", rows + "fit x y1 y2 1 x\n");
  EXPECT_EQ(out.rfind("    chi^2 = ", 0), 0u) << out;
  EXPECT_NEAR(value("fitpar(1)"), a1, 1e-10);
  EXPECT_NEAR(value("fitpar(2)"), a2, 1e-10);
  EXPECT_NEAR(value("fitchisq"), chi, 1e-9);
  // Given standard deviations: the errors are not scaled by the residuals.
  EXPECT_NEAR(value("fiterr(1)"), std::sqrt(sxx / del), 1e-10);
  EXPECT_NEAR(value("fiterr(2)"), std::sqrt(s / del), 1e-10);

  // A later row of standard deviation 0 (or below) refuses the fit and keeps the results.
  for (const char* bad : {"0", "-0.1"}) {
    const std::string text = "1 2.1 0.1\n2 3.9 0.2\n3 6.2 " + std::string(bad) +
                             "\n4 7.8 0.2\nfit x y1 y2 1 x\nline\n";
    EXPECT_EQ(run("z", text), "*** ERROR: Illegal standard deviation in data row 3.\n") << bad;
    EXPECT_NEAR(value("fitpar(2)"), a2, 1e-10);
    EXPECT_NEAR(value("fitchisq"), chi, 1e-9);
    EXPECT_TRUE(complete("z"));
  }
  // A value beyond the reals cannot enter the decomposition.
  EXPECT_EQ(run("v", "1 2.1\n2 1e300\n3 6.2\nfit x y1*y1 0 1 x\n"),
            "*** ERROR: Illegal value in data row 2.\n");
  EXPECT_NEAR(value("fitpar(2)"), a2, 1e-10);
  // A first standard deviation of 0 switches weighting off for all rows.
  run("o", "1 2.1 0\n2 3.9 5\n3 6.2 -1\n4 7.8 7\nfit x y1 y2 1 x\n");
  EXPECT_NEAR(value("fitpar(2)"), 1.94, 1e-12);
  EXPECT_NEAR(value("fitchisq"), 0.082, 1e-12);
}

// gfit on designs of a known answer.
TEST(Gfit, KnownDesigns) {
  // Exact data y = 1 + 2x with unit weights: chi-square 0, probability 1, errors 0.
  const double x[] = {1, 2, 3}, y[] = {3, 5, 7}, one[] = {1, 1, 1}, zero[] = {0, 0, 0};
  double f[] = {1, 1, 1, 1, 2, 3};
  double a[3], da[3], chi = -1, prob = -1;
  gfit(y, zero, 3, f, 3, 2, a, da, chi, prob);
  EXPECT_NEAR(a[0], 1.0, 1e-12);
  EXPECT_NEAR(a[1], 2.0, 1e-12);
  EXPECT_NEAR(chi, 0.0, 1e-20);
  EXPECT_NEAR(prob, 1.0, 1e-12);
  EXPECT_NEAR(da[0], 0.0, 1e-9);
  // Two equal basis functions: the smallest-norm solution shares the constant between them.
  double g[] = {1, 1, 1, 1, 1, 1, 1, 2, 3};
  gfit(y, one, 3, g, 3, 3, a, da, chi, prob);
  EXPECT_NEAR(a[0], 0.5, 1e-9);
  EXPECT_NEAR(a[1], 0.5, 1e-9);
  EXPECT_NEAR(a[2], 2.0, 1e-9);
  // As many points as parameters: probability 1 and errors unscaled, also unweighted.
  const double y2[] = {1, 4};
  double h[] = {1, 1, 1, 2};
  gfit(y2, zero, 2, h, 2, 2, a, da, chi, prob);
  EXPECT_NEAR(a[1], 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(prob, 1.0);
  EXPECT_NEAR(da[1], std::sqrt(2.0), 1e-9);  // (X^T X)^-1 = [[5, -3], [-3, 2]]
  (void)x;
}

// Real data: the H-H pairs under 5 A of model 1 of ubiquitin (tests/data/pdb/1d3z.pdb) with
// volumes d^-6, as rows of a script: log(volume) against log(distance) has the slope -6.
TEST_F(Script, UbiquitinPairs) {
  std::ifstream pdb(KORVA_SOURCE_DIR "/tests/data/pdb/1d3z.pdb");
  std::vector<std::array<double, 3>> h;
  for (std::string l; std::getline(pdb, l) && l.rfind("ENDMDL", 0) != 0;)
    if (l.rfind("ATOM", 0) == 0 && l.size() >= 78 && l.substr(76, 2) == " H")
      h.push_back(
          {std::stod(l.substr(30, 8)), std::stod(l.substr(38, 8)), std::stod(l.substr(46, 8))});
  ASSERT_GT(h.size(), 500u);
  std::string rows;
  int np = 0;
  char buf[64];
  for (std::size_t i = 0; i < h.size(); ++i) {
    for (std::size_t j = i + 1; j < h.size(); ++j) {
      const double d = std::hypot(h[i][0] - h[j][0], h[i][1] - h[j][1], h[i][2] - h[j][2]);
      if (d >= 5.0) continue;
      // The volume of the distance as written.
      std::snprintf(buf, sizeof buf, "%.6f", d);
      const double dw = std::atof(buf);
      std::snprintf(buf, sizeof buf, "%.6f %.12e\n", dw, std::pow(dw, -6.0));
      rows += buf;
      ++np;
    }
  }
  EXPECT_EQ(run("ubq", rows + "fit x log(y1) 0 1 log(x)\n").substr(0, 12), "    chi^2 = ");
  EXPECT_EQ(grafdata::grf.ndat, np);
  EXPECT_NEAR(value("fitpar(2)"), -6.0, 1e-8);
  EXPECT_NEAR(value("fitpar(1)"), 0.0, 1e-8);
}

}  // namespace
}  // namespace korva
