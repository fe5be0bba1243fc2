// Allowed values of one torsion angle as flags on a grid of sample angles and as a list of
// angle intervals, and the conversions between them. Angles in radians; an interval runs
// counter-clockwise from its lower end iv(1, k) to its upper end iv(2, k), both in [0, 2 pi),
// and wraps through 0 when lower > upper. An interval count of -1 means every value is
// allowed, 0 none. Every reduction modulo 2 pi here uses the single-precision 2 pi.
#pragma once

#include "base/array.h"

namespace korva {

namespace grconst {
constexpr double tpi = static_cast<double>(6.2831855f);  // 2 pi, single precision
constexpr double spi = static_cast<double>(3.1415927f);  // pi, single precision
constexpr double gstep = 0.03490658503988659;            // 2 degrees, the grid step
constexpr double dpi2 = 6.283185307179586;               // 2 pi for restraint widths
}  // namespace grconst

// a reduced to [0, 2 pi).
double angmod(double a);
// Counter-clockwise distance from a to b, in [0, 2 pi).
double angdis(double a, double b);

// Work of grtoin: the grid extended by gap points. Keeps its capacity between calls.
struct grwork {
  Array<double> z{"grtoin"};
  Array<bool> f{"grtoin"};
};

// Grid to intervals: the n sample angles x[0..n-1] (ascending circular order) with their
// flags give nint intervals in iv (grown as needed, at most 3n/2). Where two neighbouring
// samples lie more than maxgap apart (maxgap <= 0: never), two forbidden points at 2w inside
// the gap are inserted. Interval ends lie midway between an allowed and a forbidden point.
void grtoin(const double* x, const bool* flags, int n, double maxgap, double w,
            Array2<double>& iv, int& nint, grwork& wk);
void grtoin(const double* x, const bool* flags, int n, double maxgap, double w,
            Array2<double>& iv, int& nint);
// Intervals to grid: flags2[0..m-1] of the sample angles y[0..m-1], all true for nint < 0,
// else set where an interval (shrunk by 0.001 at each end) covers the sample; mode 1 marks
// the nearest sample of an interval that covers none, other modes also every sample whose
// cell (midway to its neighbours) holds an end of an interval.
void intogr(const Array2<double>& iv, int nint, int mode, const double* y, bool* flags2, int m);
// grtoin on the first grid, intogr on the second.
void grtogr(const double* x, const bool* flags, int n, double maxgap, double w, int mode,
            const double* y, bool* flags2, int m);
// The one interval covering all nint intervals: everything except the largest gap between
// neighbours (the first of equal ones); 0 and 0 for nint < 1.
void oneint(const Array2<double>& iv, int nint, double& lower, double& upper);

// The sample angles of the 2-degree grid, g(k) = (k - 1) x 2 degrees, at g[0..179].
const double* grid2();

}  // namespace korva
