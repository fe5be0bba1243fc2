// Conjugate-gradient minimisation of the target function over the free torsion angles, with
// restarts to a two-term direction when conjugacy is lost and a line search on a quadratic
// spline of values and directional derivatives.
#pragma once

#include "base/array.h"

namespace korva {

// Stop codes of cgmin, and the one the minimize command adds.
namespace cgstop {
constexpr int gradtl = 0, maxit = 1, nostep = 2, linmin = 3, uphill = 4, constant = 5,
              flat = 6, skip = 7, stuck = 8;
}  // namespace cgstop

// Minimises from x(1..n) (in: the start; out: the best point, with f and g there; after
// gradtl the point just evaluated). With cont false f and g hold the value and gradient at x
// and count as evaluation 1; with cont true they are evaluated first. Stops at evaluation
// maxit, when the least value fell by less than 1% over the last flat evaluations, and on
// the other codes of cgstop. dfpred is the decrease expected from the first iteration. Each
// evaluation puts x into the free angles, lets the dynamic steric pairs be rebuilt when due,
// and calls fcn and grad; the current structure holds the last evaluated point.
void cgmin(int n, Array<double>& x, Array<double>& g, double& f, int maxit, double dfpred,
           int flat, bool cont, int& mode);

}  // namespace korva
