#include "plot/gtext.h"

#include "base/msg.h"
#include "base/text.h"
#include "plot/grafdata.h"
#include "plot/psfile.h"

namespace korva {

namespace {

// The PostScript name of a family in a style.
void fontname(psline& l, std::string_view family, bool bold, bool ital) {
  if (family == "Symbol") {
    l.add("Symbol");
  } else if (family == "Times") {
    l.add(bold ? (ital ? "Times-BoldItalic" : "Times-Bold")
               : (ital ? "Times-Italic" : "Times-Roman"));
  } else {
    l.add(family);
    if (bold || ital) l.add("-").add(bold ? "Bold" : "").add(ital ? "Oblique" : "");
  }
}

// Records a font name for the trailer when it is new.
void usefont(std::string_view name) {
  using namespace grafdata;
  for (int k = 1; k <= grf.nfonts; ++k)
    if (grf.fonts[k] == name) return;
  if (grf.nfonts < maxfnt) grf.fonts[++grf.nfonts] = std::string(name);
}

// The font line for the current settings, when they differ from the font last selected in
// the file (or no font was selected yet), then the segment shown or measured.
void segment(std::string_view seg) {
  using namespace grafdata;
  if (grf.nfonts == 0 || grf.tsize != grf.csize || grf.font != grf.cfont || grf.bold != grf.cbold ||
      grf.ital != grf.cital) {
    psline l;
    l.add("/");
    const int k = l.size();
    fontname(l, grf.font, grf.bold, grf.ital);
    usefont(l.text().substr(static_cast<std::size_t>(k)));
    l.add(" ").num(grf.tsize).add(" font").put();
  }
  grf.csize = grf.tsize;
  grf.cfont = grf.font;
  grf.cbold = grf.bold;
  grf.cital = grf.ital;
  psline l;
  l.add("(");
  for (char c : seg) {
    if (c == '\\' || c == '(' || c == ')') l.add("\\");
    l.add(std::string_view(&c, 1));
  }
  l.add(grf.ihalin == 0 ? ") show" : ") process").put();
}

constexpr std::string_view commands = "THCSbi^vN";

// The baseline move of d points.
void rmove(double d) {
  psline l;
  l.add("0 ").num(d).add(" rmoveto").put();
}

}  // namespace

void rshr(double value, std::string& text, int& n) {
  psline l;
  l.num(value);
  text = l.text();
  n = l.size();
}

void rshr2(double x, double y, std::string& text, int& n) {
  psline l;
  l.pair(x, y);
  text = l.text();
  n = l.size();
}

void gtext(double x, double y, std::string_view text) {
  using namespace grafdata;
  if (!gisopn()) return;
  const std::string_view t = rtrim(text);
  const std::size_t n = t.size();
  // Every command is checked before anything is written, so that a refused text leaves no
  // open procedure and no rotation in the file. An "@" at the end takes the blank after it.
  for (std::size_t k = 0; k < n; ++k) {
    if (t[k] != '@') continue;
    const char c = k + 1 < n ? t[k + 1] : ' ';
    if (commands.find(c) == std::string_view::npos) {
      // Quoted in place rather than as a message argument, which would lose a blank.
      const std::string cmd = c == '%' ? "@%%" : std::string{'@', c};
      errmsg("Illegal embedded text command \"" + cmd + "\".");
      return;
    }
    ++k;
  }
  const double a = static_cast<double>(static_cast<float>(grf.ivalin) * 0.35f) * grf.tsize;
  psline l;
  if (!grf.rotate) {
    gout("");
    l.pair(xgrf(x), ygrf(y) - a).add(" moveto").put();
  } else {
    l.pair(xgrf(x) + a, ygrf(y)).add(" moveto 90 rotate").put();
  }
  if (grf.ihalin != 0) gout("/text {");
  const double size0 = grf.tsize;
  const std::string font0 = grf.font;
  const bool bold0 = grf.bold, ital0 = grf.ital;
  constexpr double sup = 0.4f, small = 0.8f;
  double off = 0.0;
  std::size_t s = 0;  // start of the pending segment
  for (std::size_t k = 0; k <= n; ++k) {
    if (k < n && t[k] != '@') continue;
    if (k > s) segment(t.substr(s, k - s));
    if (k == n) break;
    const char c = t[++k];
    s = k + 1;
    switch (c) {
      case 'T':
        grf.font = "Times";
        break;
      case 'H':
        grf.font = "Helvetica";
        break;
      case 'C':
        grf.font = "Courier";
        break;
      case 'S':
        grf.font = "Symbol";
        break;
      case 'b':
        grf.bold = true;
        break;
      case 'i':
        grf.ital = true;
        break;
      case '^':
        grf.tsize = small * size0;
        rmove((sup - off) * size0);
        off = sup;
        break;
      case 'v':
        grf.tsize = small * size0;
        rmove((-0.25 - off) * size0);
        off = -0.25;
        break;
      default:  // 'N'
        grf.tsize = size0;
        grf.font = font0;
        grf.bold = bold0;
        grf.ital = ital0;
        if (off != 0.0) rmove(-off * size0);
        off = 0.0;
        break;
    }
  }
  if (grf.ihalin != 0) {
    gout("} def");
    gout("/process { stringwidth pop add } def");
    l.add("gsave 0 text grestore ").num(grf.ihalin * -0.5).add(" mul 0 rmoveto").put();
    gout("/process { show } def text");
  }
  if (off != 0.0) rmove(-off * size0);
  if (grf.rotate) gout("-90 rotate");
  grf.tsize = size0;
  grf.font = font0;
  grf.bold = bold0;
  grf.ital = ital0;
}

}  // namespace korva
