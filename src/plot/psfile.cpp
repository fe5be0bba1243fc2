/*
 * Writes the PostScript plot file line by line to the unit iuplt and turns coordinates and numbers
 * into the short form used on the page. gopen puts out prolog and setup and marks the file open in
 * the shared state grf; gclose writes the trailer and marks it closed. gwrite and gcomnt test that
 * mark through gisopn, while gout and psline::put write without asking. User coordinates pass
 * through xgrf or ygrf, then through numtxt and shrink as psline assembles a line.
 */
#include "plot/psfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "lang/grpfile.h"
#include "plot/grafdata.h"
#include "plot/gset.h"

namespace korva {

namespace {

// Header and prolog, up to the line that opens the setup.
constexpr const char* prolog[] = {
    "%!PS-Adobe-3.0 EPSF-3.0",
    "%%Creator: Vantel",
    "%%Pages: 1",
    "%%DocumentFonts: (atend)",
    "%%BoundingBox: 40 40 540 790",
    "%%EndComments",
    "%%BeginProlog",
    "%",
    "% ------ Definitions ------",
    "%",
    "/vanteldict 20 dict def",
    "vanteldict begin",
    "/font { exch findfont exch scalefont setfont } def",
    "/arcpath { /te exch def /tb exch def /b exch def",
    "           /a exch def /y exch def /x exch def newpath",
    "           x y translate 1 b a div scale 0 0 a tb te arc",
    "           1 a b div scale 0 x sub 0 y sub translate",
    "           te tb sub 359.9 ge { closepath } if } def",
    "/rect { newpath 4 copy moveto pop exch lineto 3 copy",
    "        pop lineto exch lineto pop closepath } def",
    "/area { fillmode } def",
    "/borderarea { gsave fillmode grestore stroke } def",
    "/paint { gsave /sat exch def currentrgbcolor sat add",
    "         exch sat add 3 -1 roll sat add 3 1 roll exch",
    "         setrgbcolor fill grestore } def",
    "/hatch { gsave /angle exch def /spacing exch def ",
    "         setlinewidth clip pathbbox",
    "         2 { 3 index 2 index add 2 div } repeat",
    "         translate angle rotate",
    "         2 { 3 index 2 index sub } repeat",
    "         dup mul exch dup mul add sqrt 2 div ",
    "         /delta exch def pop pop pop pop",
    "         delta -1 mul spacing delta {",
    "         newpath dup delta -1 mul exch moveto",
    "         delta exch lineto stroke } for grestore } def",
    "end",
    "%%EndProlog",
    "%%BeginSetup",
};

// The page numbers that a field of one decimal in 8 columns holds.
constexpr double pagmin = -99999.9, pagmax = 999999.9;

}  // namespace

// The error is already reported when this returns false, so callers just return. gopen reads the
// flag directly, because a closed file is no error there.
bool gisopn() {
  if (!grafdata::grf.closed) return true;
  errmsg("No plot file open.");
  return false;
}

void gout(std::string_view line) { units::putline(iuplt, line, false); }

void gopen(std::string_view file, std::string_view format, std::string_view orientation) {
  using namespace grafdata;
  // Checked before the open plot is closed, so a refused format leaves that plot as it was.
  if (format != "ps") {
    errmsg("Illegal plot format " + strq(format) + ".");
    return;
  }
  if (!grf.closed) gclose();
  // The flag stays set until the prolog is out, so a refused name or a failed open leaves the
  // writers with no open file.
  grf.closed = true;
  const std::string name(rtrim(file));
  chknam(name, fileuse::write);
  if (haverr()) return;
  // Process 0 alone writes the plot file; the group follows its outcome.
  const bool opened =
      openout(iuplt, name, units::mode::write, "Cannot open output plot file ", ".");
  if (!wrshared(opened)) {
    // This process did open the file but the shared outcome is a failure, so the unit is given
    // back.
    if (opened) closeout(iuplt, true);
    return;
  }
  for (const char* l : prolog) gout(l);
  // Must come before the first gcomnt, which would otherwise report that no file is open.
  grf.closed = false;
  gcomnt("");
  gcomnt("------ Initializations ------");
  gcomnt("");
  gout("1 setlinejoin");
  gout("300 425 translate");
  grf.xd0 = grf.yd0 = -250.0;
  grf.xd1 = grf.yd1 = 250.0;
  if (orientation == "landscape") {
    gout("90 rotate");
  } else if (orientation != "portrait") {
    errmsg("Illegal plot orientation " + strq(orientation) + ".");
    return;
  }
  // The user window starts equal to the page window, so xgrf and ygrf return their argument: 100
  // gives -250 + 500 / 500 * 350 = 100.
  grf.xu0 = grf.yu0 = -250.0;
  grf.xu1 = grf.yu1 = 250.0;
  // Set through the gset routines where a line has to reach the setup section; the plain
  // assignments below write nothing.
  gsets("autoscale", "on");
  gsets("color", "black");
  gsetr("linewidth", 1.0);
  gsets("dash", "");
  gseti("fill", 0);
  grf.clip = false;
  // With no font recorded, the first text is bound to write a font line, and the list for the
  // trailer starts empty.
  grf.nfonts = 0;
  grf.bold = grf.ital = false;
  grf.ihalin = grf.ivalin = 0;
  grf.border = true;
  grf.tsize = 12.0;
  grf.sizem = 3.0;
  grf.font = "Helvetica";
  grf.ipanel = -1;
  gout("%%EndSetup");
  gout("%%Page: 1 1");
  // gclose undoes this save and the begin after it in reverse order.
  gout("/saveobj save def");
  gout("vanteldict begin");
  gcomnt("");
  gcomnt("------ Graphics ------");
  gcomnt("");
}

void gclose() {
  using namespace grafdata;
  if (!gisopn()) return;
  // An active clip has a graphics state saved on the page, which must be restored before the page
  // ends.
  if (grf.clip) {
    gout("grestore");
    grf.clip = false;
  }
  gcomnt("");
  gcomnt("------ Trailer ------");
  gcomnt("");
  gout("end");
  gout("saveobj restore");
  gout("showpage");
  gout("%%Trailer");
  psline l;
  // The header put off its font list with (atend); the names follow here in the order of their
  // first use.
  l.add("%%DocumentFonts: ");
  for (int k = 1; k <= grf.nfonts; ++k) l.add(rtrim(grf.fonts[k])).add(" ");
  gout(l.text());
  grf.closed = true;
  (void)wrshared(closeout(iuplt, false));
}

void gwrite(std::string_view text) {
  if (gisopn()) gout(rtrim(text));
}

void gcomnt(std::string_view text) {
  if (!gisopn()) return;
  std::string_view t = rtrim(text);
  // An empty comment becomes an empty line, without the percent sign.
  if (t.empty()) return gout("");
  psline l;
  l.add("% ").add(t);
  gout(l.text());
}

// Testing the difference rejects NaN and infinite ends, and also finite ends too far apart, such
// as -1e308 and 1e308. A reversed window passes; an empty one would make xgrf and ygrf divide by
// zero.
bool winok(double lo, double hi) { return std::isfinite(hi - lo) && lo != hi; }

bool pagok(double v) { return v >= pagmin && v <= pagmax; }

// Linear and without clipping: with the user range 0 to 10 on the page range -250 to 250, 5 gives
// 0 and 12 gives 350.
double xgrf(double x) {
  using namespace grafdata;
  return grf.xd0 + (grf.xd1 - grf.xd0) / (grf.xu1 - grf.xu0) * (x - grf.xu0);
}

double ygrf(double y) {
  using namespace grafdata;
  return grf.yd0 + (grf.yd1 - grf.yd0) / (grf.yu1 - grf.yu0) * (y - grf.yu0);
}

// Turns a page distance into a user distance, without an offset: 25 points on a 500 point window
// showing 0 to 10 are 0.5. On a reversed axis the result is negative.
double xpt(double d) {
  return d * (grafdata::grf.xu1 - grafdata::grf.xu0) / (grafdata::grf.xd1 - grafdata::grf.xd0);
}

double ypt(double d) {
  return d * (grafdata::grf.yu1 - grafdata::grf.yu0) / (grafdata::grf.yd1 - grafdata::grf.yd0);
}

// Works in place on the first word of text and returns its new length, adding no terminating zero.
// Zeros ending the decimals go, and so does a point left bare: "12.50" becomes "12.5", "100.0"
// becomes "100" and "1.500E+03" becomes "1.5E+03".
int shrink(char* text, int len) {
  int st = 0;
  while (st < len && static_cast<unsigned char>(text[st]) <= ' ') ++st;
  int en = st;
  while (en < len && static_cast<unsigned char>(text[en]) > ' ') ++en;
  int dp = -1, ex = -1, last = st - 1;
  for (int j = st; j < en; ++j) {
    const char c = text[j];
    if (c == '.') {
      if (dp < 0) dp = j;
      // Keeps everything before the point, zeros included, unless a later nonzero decimal moves
      // last further on.
      last = j - 1;
    } else if (c == 'e' || c == 'E') {
      if (ex < 0) ex = j;
    } else if (ex < 0 && c != '0') {
      last = j;
    }
  }
  // The kept part: [st, end1) and, with a decimal point and an exponent, [ex, en).
  const int end1 = dp >= 0 ? last + 1 : en;
  const int nexp = dp >= 0 && ex >= 0 ? en - ex : 0;
  const int n = std::max(end1 - st, 0) + nexp;
  if (n > 32) fatmsg("String too long in \"shrink\".");
  if (end1 > st) std::memmove(text, text + st, static_cast<std::size_t>(end1 - st));
  if (nexp > 0)
    std::memmove(text + std::max(end1 - st, 0), text + ex, static_cast<std::size_t>(nexp));
  return n;
}

void shrink(std::string& text, int& n) {
  n = shrink(text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(n));
}

// Lays the number out right-aligned in 8 columns before shrink shortens it, so buf needs that room
// even for a short result.
int numtxt(double v, char* buf) {
  constexpr int w = 8;
  const double a = std::fabs(v);
  if (!std::isfinite(v)) {
    const std::string f = fmtf(v, w, 1);
    std::memcpy(buf, f.data(), f.size());
    return shrink(buf, static_cast<int>(f.size()));
  }
  // This bound keeps the integer conversion and the digit buffers within range; whether the text
  // fits its field is decided below.
  bool fits = a < 1.0e7;
  char t[16];
  int nt = 0;
  if (fits) {
    // a rounded to tenths as the formatter rounds: by the exact decimal value of the
    // double, ties to even. a * 10 = p + e exactly.
    const double p = a * 10.0, e = std::fma(a, 10.0, -p), fl = std::floor(p);
    // d is the rounded product's distance from the half and e the part lost in rounding, so a true
    // tie needs d == -e. 0.25 is a tie and goes to the even 0.2. 0.35 is stored slightly below its
    // decimal value: d is 0 but e is negative, so it gives 0.3.
    const double d = (p - fl) - 0.5;
    long long k = static_cast<long long>(fl);
    if (d > -e || (d == -e && (k & 1) != 0)) ++k;
    char dig[16];
    int nd = 0;
    // The carry is already in k: 9.96 gives k = 100, hence 10 and 0, which shrinks to "10".
    long long ip = k / 10;
    do {
      dig[nd++] = static_cast<char>('0' + ip % 10);
      ip /= 10;
    } while (ip > 0);
    if (v < 0) t[nt++] = '-';
    while (nd > 0) t[nt++] = dig[--nd];
    t[nt++] = '.';
    t[nt++] = static_cast<char>('0' + k % 10);
    // The page limits -99999.9 and 999999.9 fill the 8 columns exactly.
    fits = nt <= w;
  }
  if (!fits) {
    std::memset(buf, '*', w);
    return w;
  }
  std::memset(buf, ' ', static_cast<std::size_t>(w - nt));
  std::memcpy(buf + (w - nt), t, static_cast<std::size_t>(nt));
  return shrink(buf, w);
}

// Reads back the text that the page would show, so 3.14159 gives 3.1 and a value beyond the limits
// gives the limit.
double pagval(double v) {
  char buf[16];
  const int n = numtxt(std::isnan(v) ? v : std::clamp(v, pagmin, pagmax), buf);
  double w = 0.0;
  if (std::from_chars(buf, buf + n, w).ec != std::errc()) return v;
  return w;
}

// Text beyond the capacity is cut off without an error.
psline& psline::add(std::string_view text) {
  const int k = std::min(static_cast<int>(text.size()), cap - n_);
  std::memcpy(buf_ + n_, text.data(), static_cast<std::size_t>(k));
  n_ += k;
  return *this;
}

psline& psline::num(double v) {
  // A number is left out whole rather than cut, since part of its digits would be another number.
  if (n_ + 16 > cap) return *this;
  n_ += numtxt(std::isnan(v) ? v : std::clamp(v, pagmin, pagmax), buf_ + n_);
  return *this;
}

void psline::put() {
  gout(text());
  // Emptied so that the same object can build the next line, as gtext does.
  n_ = 0;
}

}  // namespace korva
