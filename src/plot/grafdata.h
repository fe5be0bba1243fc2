// Plot state: the open plot file, the plot window and the last least-squares fit.
#pragma once

#include "base/array.h"

namespace korva::grafdata {

inline bool closed = true;  // no PostScript plot file open
inline int iugrf = 0;       // unit of the open plot-script file, 0 when none
// Plot window in user coordinates and view window on the page in points.
inline double xu0 = 0, xu1 = 1, yu0 = 0, yu1 = 1;
inline double xd0 = 0, xd1 = 1, yd0 = 0, yd1 = 1;
// The last fit: number of parameters, values and errors, chi-square and probability.
inline int mfit = 0;
inline Array<double> afit{"afit"}, dafit{"dafit"};
inline double chisq = 0, prob = 0;

}  // namespace korva::grafdata
