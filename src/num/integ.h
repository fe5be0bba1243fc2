// Quadrature and elliptic integrals. Failures are fatal errors.
#pragma once

#include <functional>

#include "base/array.h"

namespace korva {

// An integrand: a function of one real returning a real.
using integrand = std::function<double(double)>;
// A refinement rule with the arguments of midpnt: integrand, a, b, the estimate s (in and
// out) and the stage number.
using quadrule = void (*)(const integrand& func, double a, double b, double& s, int n);

// ss = the integral of func from a to b by Romberg extrapolation of the stages of choose
// (midpnt: an open rule, func is never evaluated at a or b), to a relative accuracy of about
// 1e-7 within 14 stages. Keeps nothing between calls.
void qromo(const integrand& func, double a, double b, double& ss, quadrule choose);
// Neville's algorithm: y = the value at x of the polynomial through (xa(i), ya(i)),
// i = 1..n, and dy its last correction as an error estimate (not written for n = 1). The
// work array holds 2 n values and keeps its capacity for the next call; without it the
// call uses storage of its own.
void polint(const double* xa, const double* ya, int n, double x, double& y, double& dy,
            Array<double>& wk);
void polint(const double* xa, const double* ya, int n, double x, double& y, double& dy);
// Stage n of the extended midpoint rule; for n >= 2 s holds stage n - 1 of the same
// integral. Stage n evaluates func at 2 * 3^(n - 2) new points, 3^(n - 1) in all.
void midpnt(const integrand& func, double a, double b, double& s, int n);

// Legendre's elliptic integral of the first kind F(phi, k), |k sin(phi)| <= 1.
double ellf(double phi, double k);
// Carlson's symmetric elliptic integral of the first kind R_F(x, y, z) for non-negative
// arguments of which at most one is 0.
double rf(double x, double y, double z);

}  // namespace korva
