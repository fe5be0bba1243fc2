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
  if (grf.ipanel < 0) return;
  grf.ipanel = panel > 0 ? panel : grf.ipanel + 1;
  // Panels beyond rows x columns continue below the last row.
  const int row = (grf.ipanel - 1) / grf.ncol, col = (grf.ipanel - 1) % grf.ncol;
  grf.yd1 = grf.ylay1 - row * grf.hcell;
  const double xleft = grf.xlay0 + col * grf.wcell;
  grf.xd0 = xleft + grf.wgap;
  grf.xd1 = xleft + grf.wcell;
  grf.yd0 = grf.yd1 - grf.hcell + grf.hgap;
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
  grf.ipanel = panel;
  if (panel < 0) return;
  grf.ncol = columns;
  grf.nrow = rows;
  grf.xlay0 = x0;
  grf.xlay1 = x1;
  grf.ylay0 = y0;
  grf.ylay1 = y1;
  grf.wcell = (x1 - x0) / columns;
  grf.wgap = xgap * grf.wcell;
  grf.hcell = aspect > 0.0 ? (grf.wcell - grf.wgap) * aspect / (1.0 - ygap) : (y1 - y0) / rows;
  grf.hgap = ygap * grf.hcell;
  // Sizes scale with the smaller cell side, 300 points and more keeping them; a cell of no
  // positive size takes the smallest factor.
  const double s = std::min(std::min(grf.wcell, grf.hcell) / 300.0, 1.0);
  const double f =
      std::max(s > 0.0 ? std::pow(s, static_cast<double>(0.6f)) : 0.0, static_cast<double>(0.33f));
  grf.sizem = 3.0 * f;
  grf.tsize = std::round(12.0 * f);
  gsetr("linewidth", f);
}

}  // namespace korva
