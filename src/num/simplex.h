// Downhill simplex minimisation, plain and with simulated annealing.
//
// The simplex p is an Array2<double> (or a view of a block of one) with at least ndim + 1
// rows and ndim columns: row i (1..ndim+1) is a vertex, column j (1..ndim) a coordinate.
// y(i) = y[i - 1] is the function value at vertex i; the caller evaluates it at the start.
// The objective gets the point as an Array of exactly ndim values, x(1..ndim).
#pragma once

#include <functional>

#include "base/array.h"

namespace korva {

using objective = std::function<double(const Array<double>& x)>;

// Minimises funk to the relative tolerance ftol on the function values at the vertices, or
// until 10000 evaluations are counted; on return row 1 of p is the best vertex and y(1) its
// value, iter the count of evaluations.
void amoeba(Array2View<double> p, double* y, int ndim, double ftol, const objective& funk,
            int& iter);
// The trial step of amoeba: the point at factor fac along the line from the centroid of the
// vertices other than ihi through vertex ihi (psum holds the column sums of p, ptry is work
// space of ndim values). Replaces vertex ihi when better; returns the trial value.
double amotry(Array2View<double> p, double* y, Array<double>& psum, Array<double>& ptry, int ndim,
              const objective& funk, int ihi, double fac);

// Annealing state shared by amebsa and amotsa for the whole run: the temperature term (the
// negated temperature, set by every call of amebsa and read by amotsa) and the random-number
// seed (0 at start: ran1 initialises itself). amebsa runs on its own copy of the term, so an
// objective that anneals in turn does not change the temperature of the run that called it.
namespace ambsa {
inline constinit double tt = 0.0;
inline constinit int idum = 0;
}  // namespace ambsa

// Simplex steps at temperature temptr, comparing function values with thermal fluctuations,
// until the fluctuated values agree to ftol or the budget iter is used (iter is left with
// what remains, negative when used up). pb and yb hold the best point ever seen and its
// value, kept by the caller across calls (give yb a value above all expected ones first).
// On return row 1 of p is the best vertex of the last ranking.
void amebsa(Array2View<double> p, double* y, int ndim, double* pb, double& yb, double ftol,
            const objective& funk, int& iter, double temptr);
// The trial step of amebsa; yhi is the fluctuated value of vertex ihi (in and out). Returns
// the fluctuated trial value.
double amotsa(Array2View<double> p, double* y, Array<double>& psum, Array<double>& ptry, int ndim,
              double* pb, double& yb, const objective& funk, int ihi, double& yhi, double fac);

}  // namespace korva
