/*
 * Writes Bezier chains as PostScript paths, and draws splines and error bars through the line
 * primitives. gsplin calls spline once for the second derivatives, then splint for each sample,
 * and draws the samples as a polyline. splint depends on y2 from spline for the same points.
 */
#include "plot/gcurve.h"

#include "base/msg.h"
#include "plot/gprim.h"
#include "plot/grafdata.h"
#include "plot/psfile.h"

namespace korva {

void gcurve(const Array<double>& x, const Array<double>& y, int n, int mode) {
  if (!gisopn()) return;
  // An open chain needs 3s + 1 points for s segments, a closed one 3s, as its last end point is
  // the first point again.
  if ((n - 1 + mode) % 3 != 0) {
    errmsg("Illegal number of points.");
    return;
  }
  if (n < 4) return;
  // Point n + 1 of a closed chain is the first point.
  auto pt = [&](psline& l, int i) {
    if (i > n) i = 1;
    l.pair(xgrf(x(i)), ygrf(y(i)));
  };
  psline l;
  pt(l, 1);
  l.add(" newpath moveto").put();
  // i is the end point of a segment. With n = 6 and mode 1 it takes 4 and 7, and 7 wraps to point
  // 1.
  for (int i = 4; i <= n + mode; i += 3) {
    pt(l, i - 2);
    l.add(" ");
    pt(l, i - 1);
    l.add(" ");
    pt(l, i);
    l.add(" curveto").put();
  }
  if (mode == 0)
    gout("stroke");
  else
    gout(grafdata::grf.border ? "closepath borderarea" : "closepath area");
}

void gsplin(const Array<double>& x, const Array<double>& y, int n) {
  if (!gisopn()) return;
  if (n < 2) return;
  for (int i = 2; i <= n; ++i) {
    // Equal x would give a zero interval to divide by, and the bisection in splint relies on
    // ascending order.
    if (x(i - 1) >= x(i)) {
      errmsg("x-values for spline are not increasing.");
      return;
    }
  }
  constexpr int ns = 200;
  Array<double> y2{"spliny2"}, t{"splint"}, s{"splins"};
  alo(y2, n, 0);
  alo(t, ns, 0);
  alo(s, ns, 0);
  spline(x, y, n, 1.0e31, 1.0e31, y2);
  for (int i = 1; i <= ns; ++i) {
    // Dividing by ns - 1 puts the first sample on x(1) and the last on x(n).
    t(i) = x(1) + (i - 1) * (x(n) - x(1)) / (ns - 1);
    splint(x, y, y2, n, t(i), s(i));
  }
  int m = ns;
  redpts(t, s, m);
  gline(t, s, m, 0);
}

void spline(const Array<double>& x, const Array<double>& y, int n, double yp1, double ypn,
            Array<double>& y2) {
  Array<double> u{"splineu"};
  alo(u, n, 0);
  if (yp1 > 0.99e30) {
    y2(1) = u(1) = 0.0;
  } else {
    y2(1) = -0.5;
    u(1) = (3.0 / (x(2) - x(1))) * ((y(2) - y(1)) / (x(2) - x(1)) - yp1);
  }
  // Forward sweep of the tridiagonal system: y2 and u hold elimination factors here, and y2
  // becomes the second derivatives only in the backward loop.
  for (int i = 2; i <= n - 1; ++i) {
    const double sig = (x(i) - x(i - 1)) / (x(i + 1) - x(i - 1));
    const double p = sig * y2(i - 1) + 2.0;
    y2(i) = (sig - 1.0) / p;
    u(i) = (6.0 * ((y(i + 1) - y(i)) / (x(i + 1) - x(i)) - (y(i) - y(i - 1)) / (x(i) - x(i - 1))) /
                (x(i + 1) - x(i - 1)) -
            sig * u(i - 1)) /
           p;
  }
  double qn = 0.0, un = 0.0;
  if (ypn <= 0.99e30) {
    qn = 0.5;
    un = (3.0 / (x(n) - x(n - 1))) * (ypn - (y(n) - y(n - 1)) / (x(n) - x(n - 1)));
  }
  y2(n) = (un - qn * u(n - 1)) / (qn * y2(n - 1) + 1.0);
  for (int k = n - 1; k >= 1; --k) y2(k) = y2(k) * y2(k + 1) + u(k);
}

void splint(const Array<double>& xa, const Array<double>& ya, const Array<double>& y2a, int n,
            double x, double& y) {
  int klo = 1, khi = n;
  // Bisection keeps x between klo and khi; an x outside the table ends in the first or last
  // interval and is extrapolated from its cubic.
  while (khi - klo > 1) {
    const int k = (khi + klo) / 2;
    if (xa(k) > x)
      khi = k;
    else
      klo = k;
  }
  const double h = xa(khi) - xa(klo);
  if (h == 0.0) fatmsg("Illegal parameter for spline.");
  const double a = (xa(khi) - x) / h, b = (x - xa(klo)) / h;
  // At a knot one weight is 1 and the other 0, so both cubic terms vanish and y is the tabulated
  // value.
  y = a * ya(klo) + b * ya(khi) + ((a * a * a - a) * y2a(klo) + (b * b * b - b) * y2a(khi)) * h * h / 6.0;
}

void gbar(double x, double y1, double y2) {
  if (!gisopn()) return;
  // Half the cap width, so a cap spans twice the mark size.
  const double d = xpt(grafdata::grf.sizem);
  gline2(x - d, y1, x + d, y1);
  gline2(x - d, y2, x + d, y2);
  gline2(x, y1, x, y2);
}

}  // namespace korva
