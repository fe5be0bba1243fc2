// Curves beyond polylines: Bezier chains, the natural cubic spline through points and error
// bars with caps.
#pragma once

#include "base/array.h"

namespace korva {

// The start point and three points per segment (two control points and the end point);
// mode 0 open, 1 closed (the last segment ends at the first point) and filled.
void gcurve(const Array<double>& x, const Array<double>& y, int n, int mode);
// The natural cubic spline through n points of strictly increasing x, as an open line.
void gsplin(const Array<double>& x, const Array<double>& y, int n);
// Second derivatives y2 of the cubic spline through (x(i), y(i)) with end slopes yp1 and
// ypn; a slope above 0.99e30 makes that end natural.
void spline(const Array<double>& x, const Array<double>& y, int n, double yp1, double ypn,
            Array<double>& y2);
// The spline's value y at x.
void splint(const Array<double>& xa, const Array<double>& ya, const Array<double>& y2a, int n,
            double x, double& y);
// An error bar at x from y1 to y2, with caps of the mark size.
void gbar(double x, double y1, double y2);

}  // namespace korva
