#include "plot/glayout.h"

#include <algorithm>
#include <cmath>

#include "base/msg.h"
#include "base/printarg.h"
#include "plot/grafdata.h"
#include "plot/gset.h"
#include "plot/psfile.h"

namespace korva {

void gpanel(int panel) {
  using namespace grafdata;
  if (ipanel < 0) return;
  ipanel = panel > 0 ? panel : ipanel + 1;
  // Panels beyond rows x columns continue below the last row.
  const int row = (ipanel - 1) / ncol, col = (ipanel - 1) % ncol;
  yd1 = ylay1 - row * hcell;
  const double xleft = xlay0 + col * wcell;
  xd0 = xleft + wgap;
  xd1 = xleft + wcell;
  yd0 = yd1 - hcell + hgap;
}

void glaout(int panel, int rows, int columns, double x0, double x1, double y0, double y1,
            double xgap, double ygap, double aspect) {
  using namespace grafdata;
  if (!gisopn()) return;
  if (rows < 1) return gpanel(panel);
  // The panels' page windows divide by their extents: an area that would make them empty is
  // refused, as the window settings refuse an empty range.
  const bool xs = !(x1 != x0 && std::isfinite(x1 - x0));
  if (xs || (!(aspect > 0.0) && !(y1 != y0 && std::isfinite(y1 - y0)))) {
    errmsg("Illegal value " + realp(xs ? x1 : y1, 3) + " for plot parameter " +
           strq(xs ? "x1" : "y1") + ".");
    return;
  }
  ipanel = panel;
  if (panel < 0) return;
  ncol = columns;
  nrow = rows;
  xlay0 = x0;
  xlay1 = x1;
  ylay0 = y0;
  ylay1 = y1;
  wcell = (x1 - x0) / columns;
  wgap = xgap * wcell;
  hcell = aspect > 0.0 ? (wcell - wgap) * aspect / (1.0 - ygap) : (y1 - y0) / rows;
  hgap = ygap * hcell;
  // Sizes scale with the smaller cell side, 300 points and more keeping them; a cell of no
  // positive size takes the smallest factor.
  const double s = std::min(std::min(wcell, hcell) / 300.0, 1.0);
  const double f =
      std::max(s > 0.0 ? std::pow(s, static_cast<double>(0.6f)) : 0.0, static_cast<double>(0.33f));
  sizem = 3.0 * f;
  tsize = std::round(12.0 * f);
  gsetr("linewidth", f);
}

}  // namespace korva
