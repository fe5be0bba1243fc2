// Axes of a plot: tick marks with number labels on the sides of the window, the tick
// positions of a range, and the frame with its ticks, titles, grid and zero lines.
#pragma once

#include <string_view>

namespace korva {

// One tick at position (user units along the side) on side 1 bottom, -1 top, 2 left or
// -2 right, with its label text; "@n" in the text becomes the position in short form and
// "@(format)" the position in that format (the later of the two when both occur).
void glabel(int axis, double position, std::string_view text);
// Ticks of the range a..b at i * step for i = i1..i2, step 1, 2 or 5 times a power of ten;
// a range that is not positive (or too narrow for its magnitude) has none (i1 > i2).
void ticpts(double a, double b, int& i1, int& i2, double& step);
// The frame: the next panel of a layout (panel > 0: that one), ticks and labels on the
// bottom and left sides, the axis titles (ygap: the y title's distance in points, 0 for
// automatic), grid and zero lines, the frame line around the window and the clip to it.
void gframe(std::string_view xtext, std::string_view ytext, bool ticsx, bool ticsy, bool labelsx,
            bool labelsy, double ygap, int panel, bool grid, bool zero);

}  // namespace korva
