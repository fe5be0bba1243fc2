// The plot statement and plot state.
#include <string>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "eval/eval.h"
#include "eval/func.h"
#include "lang/params.h"
#include "plot/gaxes.h"
#include "plot/gcurve.h"
#include "plot/gfile.h"
#include "plot/glist.h"
#include "plot/glayout.h"
#include "plot/gprim.h"
#include "plot/grafdata.h"
#include "plot/gset.h"
#include "plot/gtext.h"
#include "plot/plot.h"
#include "plot/psfile.h"

namespace korva {

namespace {

using words_t = Array<std::string>;

// The remaining words joined with single blanks, at most maxval characters; a single blank
// when there are none.
std::string joined(const words_t& w, int n) {
  // The loop stops at the first word that reaches maxval, so a long list is not joined to its end;
  // that last word may overshoot and is cut by the resize.
  std::string t;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) t += ' ';
    t += w(i);
    if (t.size() >= static_cast<std::size_t>(maxval)) break;
  }
  if (t.size() > static_cast<std::size_t>(maxval)) t.resize(maxval);
  return t.empty() ? " " : t;
}

// The line family: coordinates x1 y1 x2 y2 ... evaluated as real expressions.
void lines(const words_t& w, int n, int mode) {
  if (n % 2 != 0) {
    errmsg("Odd number of coordinates.");
    return;
  }
  // No coordinates at all is accepted and draws nothing.
  if (n == 0) return;
  const int np = n / 2;
  Array<double> x{"plotx"}, y{"ploty"};
  alo(x, np, 0);
  alo(y, np, 0);
  // Word i belongs to point (i + 1) / 2, odd words to x and even ones to y, so words 3 and 4 give
  // x(2) and y(2). Evaluation ends before gline is called, so one bad expression keeps the whole
  // line off the page.
  for (int i = 1; i <= n; ++i) {
    int err = 0;
    const double v = reva(w(i), err);
    if (err != 0) {
      errmsg("Illegal expression " + strq(w(i)) + ".");
      return;
    }
    (i % 2 != 0 ? x : y)((i + 1) / 2) = v;
  }
  gline(x, y, np, mode);
}

// Graphs of expressions in x over the user x range, 200 points each.
void function(const words_t& w, int n) {
  constexpr int np = 200;
  using namespace grafdata;
  Array<double> x{"plotx"}, y{"ploty"};
  alo(x, np, 0);
  alo(y, np, 0);
  // The 200 points span 199 steps, with i = 1 at xu0 and i = 200 at xu1. A user range of 0 to 199
  // gives the points 0, 1, 2 and so on. A reversed range simply runs downwards.
  for (int i = 1; i <= np; ++i) x(i) = grf.xu0 + (i - 1) * (grf.xu1 - grf.xu0) / (np - 1);
  Array<std::string> names{"names"};
  salo(names, 1, 0);
  names(1) = "x";
  Array<int> types{"types"};
  ialo(types, 1, 0);
  types(1) = 2;
  // Each graph is drawn before the next expression is evaluated, so the graphs ahead of a bad
  // expression stay in the file.
  for (int k = 1; k <= n; ++k) {
    int err = 0;
    rmeva(w(k), names, 1, nullptr, &x(1), nullptr, types, np, np, &y(1), err);
    if (err != 0) {
      errmsg("Illegal expression " + strq(w(k)) + ".");
      return;
    }
    gline(x, y, np, 0);
  }
}

// The three passes of set, each applying the parameters it was given, then a parse that
// leaves no word unknown.
void set(words_t& w, int& n) {
  params(w, n,
         "** textsize=@r=0 rotate=on|off=off font=Times|Helvetica|Courier|Symbol=Times "
         "align=*=left weight=regular|bold=regular angle=regular|italic|oblique=regular");
  if (haverr()) return;
  // The havpar tests keep the defaults of the description, such as a text size of 0, out of the
  // plot state: a setting that was not given stays as it is.
  if (havpar("textsize")) gsetr("textsize", rparam("textsize"));
  if (havpar("rotate")) gsetl("rotate", getpar("rotate") == "on");
  if (havpar("font")) gsets("font", getpar("font"));
  if (havpar("align")) gsets("align", getpar("align"));
  if (havpar("weight")) gsetl("bold", getpar("weight") == "bold");
  // Oblique and italic set the same flag.
  if (havpar("angle")) gsetl("italic", getpar("angle") != "regular");
  if (haverr()) return;
  params(w, n,
         "** linewidth=@r=0 marksize=@r=0 dash=*= fill=@i=-1 border=on|off=on "
         "x0=@r=0 y0=@r=0 x1=@r=0 y1=@r=0 X0=@r=0 Y0=@r=0 X1=@r=0 Y1=@r=0");
  // The settings of the first pass are already in effect here, so an error in a later pass does
  // not undo them.
  if (haverr()) return;
  if (havpar("linewidth")) gsetr("linewidth", rparam("linewidth"));
  if (havpar("marksize")) gsetr("marksize", rparam("marksize"));
  if (havpar("dash")) gsets("dash", getpar("dash"));
  if (havpar("fill")) gseti("fill", iparam("fill"));
  if (havpar("border")) gsetl("border", getpar("border") == "on");
  // Both ends of a window given are set together, so that they may pass each other
  // (X0=0 X1=10 after X0=10 X1=0, a reversed axis set back).
  for (const char* w : {"x", "y", "X", "Y"}) {
    // In this loop w is the window letter and hides the word list; "X" gives the names X0 and X1.
    const std::string lo = std::string(w) + "0", hi = std::string(w) + "1";
    // With one end given, gsetr judges it against the end already in the state, while gsetw judges
    // the new pair alone.
    if (havpar(lo) && havpar(hi))
      gsetw(lo, rparam(lo), hi, rparam(hi));
    else if (havpar(lo) || havpar(hi))
      gsetr(havpar(lo) ? lo : hi, rparam(havpar(lo) ? lo : hi));
    if (haverr()) return;
  }
  params(w, n, "** mode=normal|list=normal autoscale=on|off|x|y|x,y=on color=*=black");
  if (haverr()) return;
  if (havpar("mode")) grafdata::grf.list = getpar("mode") == "list";
  if (havpar("autoscale")) gsets("autoscale", getpar("autoscale"));
  if (havpar("color")) gsets("color", getpar("color"));
  if (haverr()) return;
  // Words that no pass has taken are reported here, after the valid settings have been applied.
  params(w, n, "");
}

}  // namespace

// The whole state is replaced by assignment to the same object; nothing is written to a plot file
// or closed here.
void ginit() { grafdata::grf = grafdata::grafstate{}; }

// Works on its own copy of the words, since the params calls take words out of the list.
// Sub-commands that open or close files are handled first and return before the echo; the others
// then go through set, scale and fit, the list mode, the line family and finally the chain of
// single shapes, and this order decides who sees the words.
void cmdplo(const Array<std::string>& words, int n) {
  words_t w{"plotwords"};
  salo(w, n + 1, 0);
  for (int i = 1; i <= n; ++i) w(i) = words(i);
  params(w, n,
         "*command=ps|mif|close|file|set|line|polygon|curve|shape|rectangle|arc|"
         "dot|square|caro|plus|cross|triangle|errorbar|"
         "spline|fit|clip|text|label|layout|frame|scale|"
         "write|comment|function=set **");
  if (haverr()) return;
  const std::string sub(getpar("command"));
  setcmd("plot " + sub);
  if (sub == "ps" || sub == "mif") {
    params(w, n, "file=@f." + sub + " orientation=portrait|landscape=portrait");
    if (!haverr()) gopen(getpar("file"), sub, getpar("orientation"));
    // List mode ends with this statement even when the file could not be opened.
    grafdata::grf.list = false;
    return;
  }
  if (sub == "close") {
    params(w, n, "");
    if (!haverr()) gclose();
    return;
  }
  if (sub == "file") {
    grafdata::grf.list = false;
    // A script is run to its end by the statement that opened it: none opens another.
    if (grfrun()) return gnest();
    params(w, n, "file=@f.grf");
    if (!haverr()) gfile(getpar("file"));
    return;
  }
  // Every other sub-command is echoed as a comment, which needs an open plot file.
  std::string echo = sub;
  // The echo is built before a sub-command parses its words, because parsing removes them from w.
  for (int i = 1; i <= n && echo.size() < static_cast<std::size_t>(maxval); ++i) echo += " " + w(i);
  // This blank line also tests for an open file: gcomnt reports a closed one, and the return below
  // keeps the second call from reporting it again.
  gcomnt("");
  if (haverr()) return;
  gcomnt(echo.substr(0, maxval));
  if (haverr()) return;
  // These three come before the list test, so they take effect in list mode too; otherwise "set
  // mode=normal" might not be able to end it.
  if (sub == "set") return set(w, n);
  if (sub == "scale") return lscale(w, n);
  if (sub == "fit") return lfit(w, n);
  if (grafdata::grf.list && lstsub(sub)) return lstdrw(sub, w, n);
  static constexpr struct {
    const char* name;
    int mode;
  } family[] = {{"line", 0}, {"spline", -1}, {"polygon", 1}, {"curve", 2}, {"shape", 3}};
  // The mode number is what tells these five apart in gline; function draws with mode 0 as well,
  // like line.
  for (const auto& f : family)
    if (sub == f.name) return lines(w, n, f.mode);
  if (sub == "rectangle") {
    params(w, n, "x1=@r y1=@r x2=@r y2=@r");
    if (!haverr()) grect(rparam("x1"), rparam("y1"), rparam("x2"), rparam("y2"));
  } else if (sub == "arc") {
    params(w, n, "x=@r y=@r a=@r b=@r=0 t1=@r=0 t2=@r=360");
    if (!haverr())
      garc(rparam("x"), rparam("y"), rparam("a"), rparam("b"), rparam("t1"), rparam("t2"));
  } else if (sub == "errorbar") {
    if (n != 3) {
      errmsg("Illegal number of parameters for an errorbar.");
      return;
    }
    params(w, n, "x=@r y1=@r y2=@r");
    if (!haverr()) gbar(rparam("x"), rparam("y1"), rparam("y2"));
  } else if (sub == "clip") {
    // Four words are a rectangle, and another count must parse as the action off. That is passed
    // on as four zeros, the same call that a rectangle of four zeros would make.
    if (n == 4) {
      params(w, n, "x1=@r y1=@r x2=@r y2=@r");
      if (!haverr()) gclip(rparam("x1"), rparam("y1"), rparam("x2"), rparam("y2"));
    } else {
      params(w, n, "action=off=off");
      if (!haverr()) gclip(0.0, 0.0, 0.0, 0.0);
    }
  } else if (sub == "text") {
    params(w, n, "*x=@r *y=@r **");
    // By now n counts the words after x and y; without this test joined would supply a blank as
    // the text.
    if (!haverr() && n > 0) gtext(rparam("x"), rparam("y"), joined(w, n));
  } else if (sub == "label") {
    params(w, n, "*axis=x|y|bottom|left|top|right *position=@r **");
    if (haverr()) return;
    const std::string ax = getpar("axis");
    // The size of the code is the axis, 1 for x and 2 for y, and a negative sign means the
    // opposite side: bottom is 1, top is -1, left is 2 and right is -2.
    const int code = ax == "x" || ax == "bottom" ? 1
                     : ax == "y" || ax == "left"  ? 2
                     : ax == "top"                ? -1
                                                  : -2;
    glabel(code, rparam("position"), joined(w, n));
  } else if (sub == "layout") {
    // In portrait the default window, about the origin that gopen puts at 300 425, covers 50 to
    // 550 across and 50 to 800 up. Both gaps must lie strictly between 0 and 1.
    params(w, n,
           "rows=0<@i=1 columns=0<@i=1 x0=@r=-250.0 x1=@r=250.0 y0=@r=-375.0 "
           "y1=@r=375.0 xgap=0.0<@r<1.0=0.2 ygap=0.0<@r<1.0=0.2 aspect=@r=0.0");
    if (!haverr())
      glaout(0, iparam("rows"), iparam("columns"), rparam("x0"), rparam("x1"), rparam("y0"),
             rparam("y1"), rparam("xgap"), rparam("ygap"), rparam("aspect"));
  } else if (sub == "frame") {
    params(w, n,
           "xtext=*= ytext=*= tics=off|x|y|x,y=x,y labels=off|x|y|x,y=x,y "
           "ygap=@r=0.0 panel=0<@i=1 grid zero");
    if (haverr()) return;
    const std::string tics = getpar("tics"), labels = getpar("labels");
    // A missing panel is passed as 0, not as the default 1 of the description. As a given panel
    // must be above 0, gframe can tell the two cases apart.
    gframe(getpar("xtext"), getpar("ytext"), tics == "x" || tics == "x,y",
           tics == "y" || tics == "x,y", labels == "x" || labels == "x,y",
           labels == "y" || labels == "x,y", rparam("ygap"),
           havpar("panel") ? iparam("panel") : 0, option("grid"), option("zero"));
  } else if (sub == "write") {
    gwrite(joined(w, n));
  } else if (sub == "comment") {
    gcomnt(joined(w, n));
  } else if (sub == "function") {
    function(w, n);
  } else {
    // The marks: dot, square, caro, plus, cross, triangle.
    params(w, n, "x=@r y=@r");
    if (!haverr()) gmark(rparam("x"), rparam("y"), sub);
  }
}

// A positive k asks for a fit parameter and is looked up by number; otherwise the name is searched
// in the table. When the result is false, v is left unchanged.
bool plotval(std::string_view name, int k, double& v) {
  using namespace grafdata;
  if (k > 0) {
    if (k > grf.mfit || (name != "fitpar" && name != "fiterr")) return false;
    v = name == "fitpar" ? grf.afit(k) : grf.dafit(k);
    return true;
  }
  // The table is built once but holds addresses in the plot state, so each lookup reads the
  // current value, also after ginit has assigned a new state.
  static constexpr struct {
    const char* name;
    const double* value;
  } table[] = {{"fitchisq", &grf.chisq}, {"fitprob", &grf.prob}, {"plotx0", &grf.xu0},
               {"ploty0", &grf.yu0},     {"plotx1", &grf.xu1},   {"ploty1", &grf.yu1},
               {"viewx0", &grf.xd0},     {"viewy0", &grf.yd0},   {"viewx1", &grf.xd1},
               {"viewy1", &grf.yd1}};
  for (const auto& e : table) {
    if (name == e.name) {
      v = *e.value;
      return true;
    }
  }
  return false;
}

}  // namespace korva
