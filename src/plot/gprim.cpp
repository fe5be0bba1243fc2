#include "plot/gprim.h"

#include <algorithm>
#include <cmath>

#include "base/msg.h"
#include "base/printarg.h"
#include "plot/gcurve.h"
#include "plot/grafdata.h"
#include "plot/psfile.h"

namespace korva {

namespace {

// The moveto and lineto lines of points 1..n.
void path(const Array<double>& x, const Array<double>& y, int n) {
  psline l;
  l.pair(xgrf(x(1)), ygrf(y(1))).add(" newpath moveto").put();
  for (int i = 2; i <= n; ++i) l.pair(xgrf(x(i)), ygrf(y(i))).add(" lineto").put();
}

const char* area() { return grafdata::grf.border ? "borderarea" : "area"; }

// The four corners of a rectangle on the page, lower left then upper right.
void corners(psline& l, double x0, double y0, double x1, double y1) {
  const double px0 = xgrf(x0), py0 = ygrf(y0), px1 = xgrf(x1), py1 = ygrf(y1);
  l.pair(std::min(px0, px1), std::min(py0, py1)).add(" ");
  l.pair(std::max(px0, px1), std::max(py0, py1));
}

}  // namespace

void gline(const Array<double>& x, const Array<double>& y, int n, int mode) {
  if (!gisopn()) return;
  if (mode < 0) return gsplin(x, y, n);
  if (mode >= 2) return gcurve(x, y, n, mode - 2);
  if (n <= 1) return;
  path(x, y, n);
  if (mode == 0)
    gout("stroke");
  else
    gout(grafdata::grf.border ? "closepath borderarea" : "closepath area");
}

void gline2(double x1, double y1, double x2, double y2) {
  if (!gisopn()) return;
  psline l;
  l.pair(xgrf(x1), ygrf(y1)).add(" newpath moveto").put();
  l.pair(xgrf(x2), ygrf(y2)).add(" lineto").put();
  gout("stroke");
}

void grect(double x0, double y0, double x1, double y1) {
  if (!gisopn()) return;
  psline l;
  corners(l, x0, y0, x1, y1);
  l.add(" rect ").add(area()).put();
}

void garc(double x, double y, double a, double b, double t1, double t2) {
  if (!gisopn()) return;
  const double px = xgrf(x), py = ygrf(y), pa = xgrf(x + a) - px;
  const double pb = b > 0.0 ? ygrf(y + b) - py : pa;
  // The prolog's arcpath divides by both half-axes as the file holds them: an arc whose
  // half-axis is written as 0 (below the tenth of a point of the number texts, or below the
  // precision of a far position) or that lies beyond the page's numbers would make the whole
  // file fail to render.
  if (!(pagok(px) && pagok(py) && pagok(pa) && pagok(pb) && pagval(pa) != 0.0 &&
        pagval(pb) != 0.0)) {
    wrnmsg("Arc not drawn: it has no extent on the page or lies beyond it.");
    return;
  }
  psline l;
  l.pair(px, py).add(" ").pair(pa, pb).add(" ").pair(t1, t2).add(" arcpath ").add(area()).put();
}

void gmark(double x, double y, std::string_view type) {
  if (!gisopn()) return;
  const double s = grafdata::grf.sizem, sx = xpt(s), sy = ypt(s);
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0);
  Array<double> px{"markx"}, py{"marky"};
  auto polygon = [&](std::initializer_list<double> xs, std::initializer_list<double> ys) {
    const int n = static_cast<int>(xs.size());
    alo(px, n, 0);
    alo(py, n, 0);
    std::copy(xs.begin(), xs.end(), &px(1));
    std::copy(ys.begin(), ys.end(), &py(1));
    gline(px, py, n, 1);
  };
  if (type == "dot") {
    garc(x, y, sx, 0.0, 0.0, 360.0);
  } else if (type == "square") {
    grect(x - sx, y - sy, x + sx, y + sy);
  } else if (type == "caro") {
    polygon({x, x + r2 * sx, x, x - r2 * sx}, {y - r2 * sy, y, y + r2 * sy, y});
  } else if (type == "plus") {
    gline2(x, y - r2 * sy, x, y + r2 * sy);
    gline2(x - r2 * sx, y, x + r2 * sx, y);
  } else if (type == "cross") {
    gline2(x - sx, y - sy, x + sx, y + sy);
    gline2(x - sx, y + sy, x + sx, y - sy);
  } else if (type == "triangle") {
    polygon({x - sx, x + sx, x}, {y - sy / r3, y - sy / r3, y + 2.0 * sy / r3});
  } else {
    errmsg("Illegal mark type " + strq(type) + ".");
  }
}

void gclip(double x0, double y0, double x1, double y1) {
  if (!gisopn()) return;
  if (grafdata::grf.clip) {
    gout("grestore");
    grafdata::grf.clip = false;
  }
  if (x0 == x1 || y0 == y1) return;
  psline l;
  l.add("gsave ");
  corners(l, x0, y0, x1, y1);
  l.add(" rect gsave ").add(area()).add(" grestore clip").put();
  grafdata::grf.clip = true;
}

void redpts(Array<double>& x, Array<double>& y, int& n) {
  if (n < 3) return;
  Array<bool> keep{"redkeep"};
  alo(keep, n, 0);
  bool removed = true;
  while (removed) {
    removed = false;
    for (int i = 1; i <= n; ++i) keep(i) = true;
    int p = 1;
    while (p + 2 <= n) {
      const int q = p + 1, r = p + 2;
      const double xp = xgrf(x(p)), yp = ygrf(y(p)), xq = xgrf(x(q)), yq = ygrf(y(q));
      const double xr = xgrf(x(r)), yr = ygrf(y(r));
      // Squared distance of Q from the line through P and R (from P when they coincide).
      const double dx = xr - xp, dy = yr - yp, ll = dx * dx + dy * dy;
      const double cr = (xq - xp) * dy - (yq - yp) * dx;
      const double d2 =
          ll > 0.0 ? cr * cr / ll : (xq - xp) * (xq - xp) + (yq - yp) * (yq - yp);
      if (d2 <= 0.25 && yq >= std::min(yp, yr) && yq <= std::max(yp, yr)) {
        keep(q) = false;
        removed = true;
        p = r;
      } else {
        p = q;
      }
    }
    int m = 0;
    for (int i = 1; i <= n; ++i) {
      if (!keep(i)) continue;
      ++m;
      x(m) = x(i);
      y(m) = y(i);
    }
    n = m;
  }
}

}  // namespace korva
