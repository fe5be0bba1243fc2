// Plot state: the open plot file, the plot window and the last least-squares fit.
#pragma once

#include "base/array.h"

namespace korva::grafdata {

inline constinit bool closed = true;  // no PostScript plot file open
inline constinit int iugrf = 0;       // unit of the open plot-script file, 0 when none
// Plot window in user coordinates and view window on the page in points.
inline constinit double xu0 = 0, xu1 = 1, yu0 = 0, yu1 = 1;
inline constinit double xd0 = 0, xd1 = 1, yd0 = 0, yd1 = 1;
// The last fit: number of parameters, values and errors, chi-square and probability.
inline constinit int mfit = 0;
inline constinit Array<double> afit{"afit"}, dafit{"dafit"};
inline constinit double chisq = 0, prob = 0;

}  // namespace korva::grafdata
