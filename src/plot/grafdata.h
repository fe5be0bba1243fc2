// Plot state: the open plot file, the windows, the panel layout, the last plot-script data
// block and the last least-squares fit, one value with its start-up defaults; ginit assigns
// a fresh one.
#pragma once

#include <array>
#include <string>

#include "base/array.h"

namespace korva::grafdata {

constexpr int maxfnt = 20;  // fonts a file lists

struct grafstate {
  bool closed = true;  // no PostScript plot file open
  int iugrf = 0;       // unit of the open plot-script file, 0 when none
  // Plot window in user coordinates and view window on the page in points.
  double xu0 = 0, xu1 = 1, yu0 = 0, yu1 = 1;
  double xd0 = 0, xd1 = 1, yd0 = 0, yd1 = 1;
  // Drawing settings of the open file (their values after the file is opened are written by
  // the settings routines, which the opening calls).
  double width = 1.0;   // line width (points)
  double tsize = 12.0;  // text size (points)
  double sizem = 3.0;   // half the mark size (points)
  std::string font;     // font family of text
  bool bold = false, ital = false, rotate = false;
  bool border = true;                 // closed shapes are outlined too
  int ihalin = 0;                     // horizontal text alignment: 0 left, 1 center, 2 right
  int ivalin = 0;                     // vertical text alignment: 0 bottom, 1 middle, 2 top
  std::string dash;                   // the last dash pattern given
  int ifill = 0;                      // fill style 0..15
  bool autox = false, autoy = false;  // plot-script data rescale the window
  bool clip = false;                  // a clip rectangle is active
  // Fonts used in the file, listed in its trailer; the font last selected in the file.
  // A std::array: g++ 12 gives a constinit built-in array of strings null data.
  std::array<std::string, maxfnt + 1> fonts;  // 1..nfonts
  int nfonts = 0;
  std::string cfont;
  bool cbold = false, cital = false;
  double csize = 0.0;
  bool list = false;  // list mode: parameters taken per data row
  // The last data block of a plot script: ndat rows; column 1 holds x, column k + 1 the values
  // of curve k, k = 1..ncrv (while a block is read, ncrv is its number of words per row).
  Array2<double> ydat{"ydat"};
  int ndat = 0, ncrv = 0;
  // Panel layout (points): the current panel counted row by row from the top left (0 after
  // the layout was defined, -1 when none is), the grid of cells over the layout area, and the
  // gaps at the left and at the bottom of each cell.
  int ipanel = -1;
  int ncol = 1, nrow = 1;
  double xlay0 = 0, xlay1 = 0, ylay0 = 0, ylay1 = 0;
  double wcell = 0, hcell = 0, wgap = 0, hgap = 0;
  // The last fit: number of parameters, values and errors, chi-square and probability.
  int mfit = 0;
  Array<double> afit{"afit"}, dafit{"dafit"};
  double chisq = 0, prob = 0;
};
inline constinit grafstate grf;

}  // namespace korva::grafdata
