// Drawing primitives: polylines and polygons, segments, rectangles, arcs, marks and the clip
// rectangle, written into the page of the open plot file in user coordinates; the thinning
// of dense polylines. Arrays are 1-based.
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva {

// n points: mode below 0 an interpolating spline, 0 an open polyline, 1 a closed, filled
// polygon, 2 an open and 3 a closed Bezier chain. One point or none draws nothing.
void gline(const Array<double>& x, const Array<double>& y, int n, int mode);
void gline2(double x1, double y1, double x2, double y2);
void grect(double x0, double y0, double x1, double y1);
// Elliptical arc or sector about (x, y), half-axes a along x and b along y (b <= 0: a
// circle of radius a measured along x), from t1 to t2 degrees.
void garc(double x, double y, double a, double b, double t1, double t2);
// "dot", "square", "caro", "plus", "cross" or "triangle" of the current mark size.
void gmark(double x, double y, std::string_view type);
// Ends the active clip rectangle and starts this one; equal x or equal y only end it.
void gclip(double x0, double y0, double x1, double y1);
// Removes points that lie within half a point of the chord of their neighbours on the page
// without being an extreme in y; n becomes the number kept.
void redpts(Array<double>& x, Array<double>& y, int& n);

}  // namespace korva
