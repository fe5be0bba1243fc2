/*
 * Draws the frame of a plot with its ticks, labels, titles, grid and zero lines, all in user
 * coordinates. gframe picks the panel, gets tick indices and a step for a side from ticpts by way
 * of ticwin, and passes each tick to glabel, which expands the label directive and draws line and
 * text. Both drawing routines take window, line width and sizes from the shared state grf, and
 * keepalign puts alignment and rotation back on each return. Ticks and titles come first, then
 * grid and frame line, and the clip to the window last.
 */
#include "plot/gaxes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "plot/glayout.h"
#include "plot/gprim.h"
#include "plot/grafdata.h"
#include "plot/gset.h"
#include "plot/gtext.h"
#include "plot/psfile.h"

namespace korva {

namespace {

// Puts the text alignment and rotation back when it goes out of scope.
struct keepalign {
  // The state is captured when the object is made, so it must be a named local declared before the
  // first change; a temporary would restore at once.
  int h = grafdata::grf.ihalin, v = grafdata::grf.ivalin;
  bool r = grafdata::grf.rotate;
  ~keepalign() {
    grafdata::grf.ihalin = h;
    grafdata::grf.ivalin = v;
    grafdata::grf.rotate = r;
  }
};

// The short form of a position: F20.5, shortened.
std::string shortnum(double v) {
  std::string t = fmtf(v, 20, 5);
  int n;
  shrink(t, n);
  return t;
}

// The position in the format of an "@(...)" directive: one edit descriptor for a real (F,
// E, D, ES or G, with an optional scale factor), at most 32 characters written. False when
// the format cannot be applied.
bool userfmt(std::string_view fmt, double v, std::string& out) {
  std::string_view d = fmt.substr(1, fmt.size() - 2);
  while (!d.empty() && d.front() == ' ') d.remove_prefix(1);
  d = rtrim(d);
  const editdesc ed = parsedesc(d);
  // The position is a real number, so an integer descriptor is refused along with an unreadable
  // one.
  if (ed.kind == 0 || ed.kind == 'I') return false;
  out = fmtnum(ed, v);
  // The limit counts padding blanks too, since they are stripped only afterwards: a field 40 wide
  // fails even for a short number.
  if (out.size() > 32) return false;
  while (!out.empty() && out.front() == ' ') out.erase(0, 1);
  out = std::string(rtrim(out));
  return true;
}

}  // namespace

void glabel(int axis, double position, std::string_view text) {
  using namespace grafdata;
  if (!gisopn()) return;
  if (axis != 1 && axis != -1 && axis != 2 && axis != -2) return;
  const keepalign keep;
  grf.rotate = false;
  // User units per device unit times 0.8 line widths. The scale keeps its sign, so in a reversed
  // window the offset still points out of the window.
  const double ox = (grf.xu1 - grf.xu0) / (grf.xd1 - grf.xd0) * 0.8f * grf.width;
  const double oy = (grf.yu1 - grf.yu0) / (grf.yd1 - grf.yd0) * 0.8f * grf.width;
  std::string label(rtrim(text));
  const std::size_t i1 = label.find("@n"), i2 = label.find("@(");
  // npos is the largest value, so a plain max would choose a directive that is absent. Only one
  // directive is replaced: in "@n @(F5.1)" the "@n" stays as text.
  const std::size_t k = i1 == std::string::npos   ? i2
                        : i2 == std::string::npos ? i1
                                                  : std::max(i1, i2);
  if (k != std::string::npos) {
    std::string num;
    std::size_t e = k + 1;
    if (label[k + 1] == 'n') {
      num = shortnum(position);
    } else {
      e = label.find(')', k);
      // The closing parenthesis must leave at least one character between the two: "@()" has e = k
      // + 2 and is refused.
      if (e == std::string::npos || e < k + 3 ||
          !userfmt(label.substr(k + 1, e - k), position, num)) {
        errmsg("Illegal label format " + strq(label.substr(k)) + ".");
        return;
      }
    }
    label = label.substr(0, k) + num + label.substr(e + 1);
  }
  if (label.size() > 32) label.resize(32);
  const bool blank = rtrim(label).empty();
  // A tick without text is drawn at 0.6 of the length of a labelled one.
  const double len = blank ? 0.6f * grf.sizem : grf.sizem;
  const bool vert = axis == 1 || axis == -1;
  const double t = vert ? 2.0 * len * (grf.yu1 - grf.yu0) / (grf.yd1 - grf.yd0)
                        : 2.0 * len * (grf.xu1 - grf.xu0) / (grf.xd1 - grf.xd0);
  // In tick lengths from the tick's inner end, so the text is anchored 0.8 of a tick length beyond
  // its outer end.
  constexpr double far = 1.8f;
  double px, py;
  if (axis == 1) {
    gline2(position, grf.yu0 - oy, position, grf.yu0 - oy - t);
    px = position, py = grf.yu0 - oy - far * t, grf.ihalin = 1, grf.ivalin = 2;
  } else if (axis == -1) {
    gline2(position, grf.yu1 + oy, position, grf.yu1 + oy + t);
    px = position, py = grf.yu1 + oy + far * t, grf.ihalin = 1, grf.ivalin = 0;
  } else if (axis == 2) {
    gline2(grf.xu0 - ox - t, position, grf.xu0 - ox, position);
    px = grf.xu0 - ox - far * t, py = position, grf.ihalin = 2, grf.ivalin = 1;
  } else {
    gline2(grf.xu1 + ox, position, grf.xu1 + ox + t, position);
    px = grf.xu1 + ox + far * t, py = position, grf.ihalin = 0, grf.ivalin = 1;
  }
  if (!blank) gtext(px, py, label);
}

void ticpts(double a, double b, int& i1, int& i2, double& step) {
  i1 = 0;
  i2 = -1;
  step = 0.0;
  const double r = 0.1f * (b - a);
  // Written as a negation so that a NaN range is refused as well as an empty or reversed one.
  if (!(r > 0.0) || !std::isfinite(r)) return;
  const double e = std::log10(r);
  // The power of ten at or below r. trunc rounds towards zero, so a negative exponent needs one
  // more step down: r = 0.03 gives e = -1.52 and p = 0.01.
  const double p = std::pow(10.0, e >= 0.0 ? std::trunc(e) : std::trunc(e) - 1.0);
  const double m = r / p;
  // For 0..37, r = 3.7 and p = 1, so m = 3.7 selects 5 and the ticks run from 0 to 35 with i2 = 7.
  const double f = m < 1.5 ? 1.0 : m < 3.5 ? 2.0 : m < 7.5 ? 5.0 : 10.0;
  const double s = f * p;
  // The indices must be integers: a range far narrower than its distance from 0 has none.
  constexpr double imax = INT_MAX - 1;
  if (!(s > 0.0) || std::fabs(a / s) > imax || std::fabs(b / s) > imax) return;
  constexpr double slack = 1.0001f;
  // For positive a, trunc falls at or below the range start and may need one step up: a = 7 with s
  // = 5 gives 1, then 2. The slack keeps a tick that misses a only by rounding.
  int j1 = static_cast<int>(std::trunc(a / s));
  if (a > 0.0 && a > j1 * s * slack) ++j1;
  // The mirror case: for negative b, trunc lands above the range end, so b = -7 with s = 5 gives
  // -1, then -2.
  int j2 = static_cast<int>(std::trunc(b / s));
  if (b < 0.0 && b < j2 * s * slack) --j2;
  i1 = j1;
  i2 = j2;
  step = s;
}

namespace {

// The ticks of a window edge to edge: a reversed window (X0 above X1, as chemical-shift axes
// run) has the ticks of its range from low to high.
void ticwin(double a, double b, int& i1, int& i2, double& step) {
  ticpts(std::min(a, b), std::max(a, b), i1, i2, step);
}

}  // namespace

void gframe(std::string_view xtext, std::string_view ytext, bool ticsx, bool ticsy, bool labelsx,
            bool labelsy, double ygap, int panel, bool grid, bool zero) {
  using namespace grafdata;
  if (!gisopn()) return;
  gpanel(panel);
  const double sx = (grf.xu1 - grf.xu0) / (grf.xd1 - grf.xd0),
               sy = (grf.yu1 - grf.yu0) / (grf.yd1 - grf.yd0);
  // Half a line width in user units; the frame line is moved out by this much so that its inner
  // edge meets the window.
  const double dx = 0.5 * grf.width * sx, dy = 0.5 * grf.width * sy;
  const keepalign keep;
  grf.ihalin = 1;
  // Ticks and titles lie outside the window, so the clip to it has to wait until they are drawn.
  gclip(0.0, 0.0, 0.0, 0.0);
  int i1, i2;
  double step;
  std::size_t maxlen = 0;
  for (int side : {1, 2}) {
    if (!(side == 1 ? ticsx : ticsy)) continue;
    const bool labels = side == 1 ? labelsx : labelsy;
    if (side == 1)
      ticwin(grf.xu0, grf.xu1, i1, i2, step);
    else
      ticwin(grf.yu0, grf.yu1, i1, i2, step);
    for (int i = i1; i <= i2; ++i) {
      const double p = i * step;
      // Even indices carry numbers, negative ones included; the others get a blank text and so the
      // short tick.
      const bool lab = labels && i % 2 == 0;
      glabel(side, p, lab ? "@n" : " ");
      if (haverr()) return;
      // The longest number on the left side decides how far out the y title must stand.
      if (lab && side == 2) maxlen = std::max(maxlen, shortnum(p).size());
    }
  }
  if (!rtrim(xtext).empty()) {
    grf.ivalin = 2;
    gtext((grf.xu0 + grf.xu1) / 2.0, grf.yu0 - dy - (3.0 * grf.sizem + 1.2f * grf.tsize) * sy,
          xtext);
    if (haverr()) return;
  }
  if (!rtrim(ytext).empty()) {
    grf.ivalin = 0;
    const bool rot = grf.rotate;
    grf.rotate = true;
    // An automatic gap allows 0.7 text sizes per label character: three characters add 2.1 text
    // sizes to the 3.5 mark sizes.
    const double d = ygap != 0.0
                         ? ygap * sx
                         : (3.5 * grf.sizem +
                            static_cast<double>(static_cast<float>(maxlen) * 0.7f) * grf.tsize) *
                                   sx +
                               dx;
    gtext(grf.xu0 - d, (grf.yu0 + grf.yu1) / 2.0, ytext);
    grf.rotate = rot;
    if (haverr()) return;
  }
  if (grid || zero) {
    const double width0 = grf.width;
    // A copy, because the dash setting is overwritten below and must be put back before the frame
    // line is drawn.
    const std::string dash0 = grf.dash;
    gsetr("linewidth", 0.5);
    gsets("dash", "1,8");
    ticwin(grf.xu0, grf.xu1, i1, i2, step);
    for (int i = i1; i <= i2; ++i)
      if ((grid && i % 2 == 0) || (zero && i == 0)) gline2(i * step, grf.yu0, i * step, grf.yu1);
    ticwin(grf.yu0, grf.yu1, i1, i2, step);
    for (int i = i1; i <= i2; ++i)
      if ((grid && i % 2 == 0) || (zero && i == 0)) gline2(grf.xu0, i * step, grf.xu1, i * step);
    gsetr("linewidth", width0);
    gsets("dash", dash0);
  }
  const int fill0 = grf.ifill;
  const bool border0 = grf.border;
  gseti("fill", 0);
  grf.border = true;
  grect(grf.xu0 - dx, grf.yu0 - dy, grf.xu1 + dx, grf.yu1 + dy);
  grf.border = false;
  gclip(grf.xu0, grf.yu0, grf.xu1, grf.yu1);
  gseti("fill", fill0);
  grf.border = border0;
}

}  // namespace korva
