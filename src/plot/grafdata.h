// Plot state: the open plot file, the windows, the panel layout, the last plot-script data
// block and the last least-squares fit.
#pragma once

#include <array>
#include <string>

#include "base/array.h"

namespace korva::grafdata {

inline constinit bool closed = true;  // no PostScript plot file open
inline constinit int iugrf = 0;       // unit of the open plot-script file, 0 when none
// Plot window in user coordinates and view window on the page in points.
inline constinit double xu0 = 0, xu1 = 1, yu0 = 0, yu1 = 1;
inline constinit double xd0 = 0, xd1 = 1, yd0 = 0, yd1 = 1;
// Drawing settings of the open file (their values after the file is opened are written by
// the settings routines, which the opening calls).
inline constinit double width = 1.0;  // line width (points)
inline constinit double tsize = 12.0;  // text size (points)
inline constinit double sizem = 3.0;  // half the mark size (points)
inline constinit std::string font;    // font family of text
inline constinit bool bold = false, ital = false, rotate = false;
inline constinit bool border = true;  // closed shapes are outlined too
inline constinit int ihalin = 0;      // horizontal text alignment: 0 left, 1 center, 2 right
inline constinit int ivalin = 0;      // vertical text alignment: 0 bottom, 1 middle, 2 top
inline constinit std::string dash;    // the last dash pattern given
inline constinit int ifill = 0;       // fill style 0..15
inline constinit bool autox = false, autoy = false;  // plot-script data rescale the window
inline constinit bool clip = false;   // a clip rectangle is active
// Fonts used in the file, listed in its trailer; the font last selected in the file.
constexpr int maxfnt = 20;
// A std::array: g++ 12 gives a constinit built-in array of strings null data.
inline constinit std::array<std::string, maxfnt + 1> fonts;  // 1..nfonts
inline constinit int nfonts = 0;
inline constinit std::string cfont;
inline constinit bool cbold = false, cital = false;
inline constinit double csize = 0.0;
inline constinit bool list = false;  // list mode: parameters taken per data row
// The last data block of a plot script: ndat rows; column 1 holds x, column k + 1 the values
// of curve k, k = 1..ncrv (while a block is read, ncrv is its number of words per row).
inline constinit Array2<double> ydat{"ydat"};
inline constinit int ndat = 0, ncrv = 0;
// Panel layout (points): the current panel counted row by row from the top left (0 after
// the layout was defined, -1 when none is), the grid of cells over the layout area, and the
// gaps at the left and at the bottom of each cell.
inline constinit int ipanel = -1;
inline constinit int ncol = 1, nrow = 1;
inline constinit double xlay0 = 0, xlay1 = 0, ylay0 = 0, ylay1 = 0;
inline constinit double wcell = 0, hcell = 0, wgap = 0, hgap = 0;
// The last fit: number of parameters, values and errors, chi-square and probability.
inline constinit int mfit = 0;
inline constinit Array<double> afit{"afit"}, dafit{"dafit"};
inline constinit double chisq = 0, prob = 0;

}  // namespace korva::grafdata
