/*
 * Applies named plot settings, with one entry point for each kind of value: text, real number,
 * window pair, integer and flag. Each does nothing unless gisopn reports an open plot; otherwise
 * it finds the setting by name, checks the value and reports what it refuses through errmsg.
 * Colour, dash, line width and fill are written to the plot file at once and so act on what is
 * drawn after them. Fonts, sizes, alignment, flags and windows change the shared state grf, which
 * the drawing routines read later.
 */
#include "plot/gset.h"

#include <algorithm>
#include <cmath>

#include "base/abbrev.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "plot/grafdata.h"
#include "plot/psfile.h"

namespace korva {

namespace {

// The position that inlist finds here, counted from 1, indexes colrgb, so a new name needs its
// components at the same place there.
constexpr std::string_view colnam =
    "black|white|red|green|blue|cyan|magenta|yellow|darkred|darkgreen|darkblue|darkyellow|"
    "lightred|lightgreen|lightblue|grey";
// The components written for each colour name, in the order of the names.
constexpr const char* colrgb[] = {
    "0 0 0",       "1 1 1",       "1 0 0",       "0 1 0",       "0 0 1",       "0 1 1",
    "1 0 1",       "1 1 0",       "0.8 0.0 0.0", "0.0 0.6 0.0", "0.0 0.0 0.8", "0.0 0.6 0.6",
    "1.0 0.6 0.6", "0.6 1.0 0.6", "0.3 0.7 1.0", "0.7 0.7 0.7"};

// Lightening of the fill styles 1 to 8, and the hatch texts of the styles 9 to 15.
constexpr double lights[] = {0.00, 0.10, 0.30, 0.50, 0.70, 0.90, 0.97, 1.00};
constexpr const char* hatches[] = {"2.2 5.2 45 hatch",
                                   "2.2 5.2 -45 hatch",
                                   "1.7 4 90 hatch",
                                   "1.7 4 0 hatch",
                                   "0.5 5.5 45 hatch 0.5 5.5 -45 hatch",
                                   "0.5 5.5 45 hatch",
                                   "0.5 5.5 -45 hatch"};

// The window settings with the field they change and the other end of its range.
struct window {
  const char* name;
  double* field;
  // A new end is checked against this one, and gsetw uses it to tell whether two names belong to
  // the same range.
  const double* other;
};
// Case matters: "x0" is an end of the view window on the page, "X0" one of the plot window in user
// coordinates. The result points into a static table and stays valid; an unknown name gives null.
const window* winset(std::string_view name) {
  using namespace grafdata;
  static constexpr window windows[] = {{"x0", &grf.xd0, &grf.xd1}, {"y0", &grf.yd0, &grf.yd1},
                                       {"x1", &grf.xd1, &grf.xd0}, {"y1", &grf.yd1, &grf.yd0},
                                       {"X0", &grf.xu0, &grf.xu1}, {"Y0", &grf.yu0, &grf.yu1},
                                       {"X1", &grf.xu1, &grf.xu0}, {"Y1", &grf.yu1, &grf.yu0}};
  const auto* w = std::find_if(std::begin(windows), std::end(windows),
                               [&](const window& e) { return name == e.name; });
  return w == std::end(windows) ? nullptr : w;
}

void illpar(std::string_view name) { errmsg("Illegal plot parameter " + strq(name) + "."); }

void illnum(double value, std::string_view name) {
  errmsg("Illegal value " + realp(value, 3) + " for plot parameter " + strq(name) + ".");
}

void illval(std::string_view value, std::string_view name) {
  errmsg("Illegal value " + strq(value) + " for plot parameter " + strq(name) + ".");
}

// A number in free decimal form from the first 20 characters of a word.
bool freenum(std::string_view word, double& v) { return readnum(word.substr(0, 20), v); }

bool color(std::string& value) {
  // The name is looked up in a copy, so value keeps its own text for the split below.
  std::string v = value;
  const int k = inlist(v, colnam);
  if (k > 0) {
    psline l;
    l.add(colrgb[k - 1]).add(" setrgbcolor").put();
    return true;
  }
  // Commas count as blanks, so "1,0.5,0" and "1 0.5 0" mean the same colour.
  for (char& c : value)
    if (c == ',') c = ' ';
  Array<std::string> w{"rgbwords"};
  salo(w, 3, 0);
  int n = 0;
  split(value, w, n, 3);
  if (n < 3) return false;
  double rgb[3];
  for (int i = 0; i < 3; ++i)
    if (!freenum(w(i + 1), rgb[i]) || !(rgb[i] >= 0.0 && rgb[i] <= 1.0)) return false;
  gout(fmtf(rgb[0], 6, 3) + fmtf(rgb[1], 6, 3) + fmtf(rgb[2], 6, 3) + " setrgbcolor");
  return true;
}

// Gathers the pattern in l and writes it after the last number has been read, so a refused pattern
// puts nothing into the file. "solid" gives an empty array, which PostScript draws as an unbroken
// line.
bool dash(const std::string& value) {
  std::string pat = value == "solid"        ? ""
                    : value == "dotted"     ? "1"
                    : value == "dashed"     ? "5,4"
                    : value == "dot-dashed" ? "5,2,1,2"
                                            : value.substr(0, 100);
  grafdata::grf.dash = pat.substr(0, 32);
  pat = std::string(rtrim(pat));
  psline l;
  l.add("[");
  if (!pat.empty()) {
    std::size_t p = 0;
    for (int nf = 1;; ++nf) {
      const std::size_t q = pat.find(',', p);
      const std::string_view f =
          std::string_view(pat).substr(p, q == std::string::npos ? std::string::npos : q - p);
      double v;
      // An empty item, as in "5,,2", is refused like an unreadable one, and so is a list of more
      // than 20 numbers.
      if (nf > 20 || rtrim(f).empty() || !freenum(f.substr(0, 10), v)) return false;
      // The list of numbers is cut at 100 characters.
      psline t;
      t.add(" ").num(v);
      // A number goes in whole or not at all, so the limit cannot cut through its digits; the 101
      // includes the opening bracket.
      if (l.size() + t.size() <= 101) l.add(t.text());
      if (q == std::string::npos) break;
      p = q + 1;
    }
  }
  l.add(" ] 0 setdash").put();
  return true;
}

// One alignment word; false when it matches no item or more than one.
bool align1(std::string word) {
  // Items 1 to 3 are horizontal and 4 to 6 vertical: "middle" is item 5 and sets ivalin to 1.
  const int k = inlist(word, "left|center|right|bottom|middle|top");
  if (k < 1) return false;
  if (k <= 3)
    grafdata::grf.ihalin = k - 1;
  else
    grafdata::grf.ivalin = k - 4;
  return true;
}

// Two words may come in either order because align1 tells the direction from the word itself:
// "top,left" sets ivalin to 2 and ihalin to 0.
bool align(const std::string& value) {
  const std::size_t c = value.find(',');
  if (c == std::string::npos) return align1(value);
  if (c == 0) return false;
  return align1(value.substr(0, c)) && align1(value.substr(c + 1));
}

bool autos(const std::string& value) {
  using namespace grafdata;
  // Both flags are cleared first, so "x" also switches the rescaling of y off.
  grf.autox = grf.autoy = false;
  if (value == "on" || value == "x,y" || value == "y,x")
    grf.autox = grf.autoy = true;
  else if (value == "x")
    grf.autox = true;
  else if (value == "y")
    grf.autoy = true;
  else if (value != "off")
    return false;
  return true;
}

}  // namespace

void gsets(std::string_view name, std::string value) {
  if (!gisopn()) return;
  value = std::string(rtrim(value));
  bool ok;
  if (name == "font") {
    ok = value == "Times" || value == "Helvetica" || value == "Courier" || value == "Symbol";
    if (ok) grafdata::grf.font = value;
  } else if (name == "color") {
    ok = color(value);
  } else if (name == "dash") {
    ok = dash(value);
  } else if (name == "align") {
    ok = align(value);
  } else if (name == "autoscale") {
    ok = autos(value);
  } else {
    return illpar(name);
  }
  if (!ok) illval(value, name);
}

void gsetr(std::string_view name, double value) {
  using namespace grafdata;
  if (!gisopn()) return;
  // This test serves the width and the sizes, and NaN fails it too. A window end may be negative,
  // so its branch replaces the result with that of winok.
  bool ok = value >= 0.0;
  if (name == "linewidth") {
    if (ok) {
      grf.width = value;
      psline l;
      l.num(value).add(" setlinewidth").put();
    }
  } else if (name == "textsize") {
    if (ok) grf.tsize = value;
  } else if (name == "marksize") {
    // The state keeps half the size: 6 is stored as 3, the distance from the centre to a square's
    // side.
    if (ok) grf.sizem = value / 2.0;
  } else {
    const window* w = winset(name);
    if (!w) return illpar(name);
    // The transforms divide by the extent of each range: an empty or infinite one is refused.
    ok = winok(value, *w->other);
    if (ok) *w->field = value;
  }
  if (!ok) illnum(value, name);
}

// Sets both ends of one range together. Moving 0..1 to 1..2 with gsetr would first meet the old
// upper end 1 as an empty range; here the new ends are compared with each other.
void gsetw(std::string_view lo, double vlo, std::string_view hi, double vhi) {
  if (!gisopn()) return;
  const window *a = winset(lo), *b = winset(hi);
  if (!a) return illpar(lo);
  // The second name must be the opposite end of the first, so "X0" with "Y1" or with "x1" is
  // refused before anything changes. "X1" followed by "X0" is accepted.
  if (!b || b->other != a->field) return illpar(hi);
  // Only the window as it ends up counts: its ends may pass each other's old values. A
  // window that ends up empty takes the first end as setting it alone would.
  if (!std::isfinite(vlo)) return illnum(vlo, lo);
  if (!std::isfinite(vhi) || vhi == vlo) {
    // With the range 0..1 and 5 given for both ends, the first end is stored, leaving 5..1, and
    // the second is reported. A first end equal to the old opposite one is not stored.
    if (vlo != *a->other) *a->field = vlo;
    return illnum(vhi, hi);
  }
  *a->field = vlo;
  *b->field = vhi;
}

// Redefines the PostScript procedure fillmode for the rest of the file. Style 0 makes it empty, 1
// to 8 pick a lightening value and 9 to 15 a hatch: 3 writes 0.30, and 9 takes the first hatch
// text.
void gseti(std::string_view name, int value) {
  if (!gisopn()) return;
  if (name != "fill") return illpar(name);
  if (value < 0 || value > 15) {
    errmsg("Illegal value " + intp(value) + " for plot parameter " + strq(name) + ".");
    return;
  }
  grafdata::grf.ifill = value;
  if (value == 0)
    gout("/fillmode { } def");
  else if (value <= 8)
    gout("/fillmode {" + fmtf(lights[value - 1], 5, 2) + " paint } def");
  else
    gout(std::string("/fillmode { 1 paint ") + hatches[value - 9] + " } def");
}

// Stores flags without writing to the file. They act when something is drawn: border, for example,
// decides whether the primitives end a closed shape with borderarea or area.
void gsetl(std::string_view name, bool value) {
  using namespace grafdata;
  if (!gisopn()) return;
  if (name == "bold")
    grf.bold = value;
  else if (name == "italic")
    grf.ital = value;
  else if (name == "rotate")
    grf.rotate = value;
  else if (name == "border")
    grf.border = value;
  else
    illpar(name);
}

}  // namespace korva
