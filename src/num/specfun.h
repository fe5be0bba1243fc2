// Special functions and Pearson's correlation. For the incomplete gamma function an argument
// out of range (a NaN included) or a series or continued fraction that does not converge is an
// error (errmsg, the result NaN), so that the statement whose data gave it fails; for the beta
// function both are fatal errors.
#pragma once

namespace korva {

// erfc(x) by a Chebyshev fit (fractional error below about 1.2e-7 everywhere).
double erfcc(double x);
// ln(erfcc(x)) of the same fit; for x >= 0 taken from the fit's exponent without exp, so
// that it costs one log and stays exact to rounding where erfcc underflows (x above 26).
double lnerfcc(double x);
// ln(Gamma(x)) for x > 0.
double gammln(double x);
// Q(a, x) = 1 - P(a, x), the incomplete gamma function's upper tail, for a > 0, x >= 0;
// chi-square tail probabilities are gammq(df/2, chi2/2).
double gammq(double a, double x);
// P(a, x) by its series (best for x < a + 1).
double gser(double a, double x);
// Q(a, x) by its continued fraction (best for x >= a + 1).
double gcf(double a, double x);
// The regularised incomplete beta function I_x(a, b), x in 0..1.
double betai(double a, double b, double x);
// The continued fraction of betai.
double betacf(double a, double b, double x);
// Correlation coefficient r of x(1..n) and y(1..n), its two-sided significance prob (Student's
// t with n - 2 degrees of freedom) and Fisher's z. With a constant series or fewer than two
// pairs no correlation can be shown: r = 0, prob = 1, z = 0. With two pairs r is +1 or -1
// and prob = 1; a perfect fit gives r = +1 or -1 (a value rounded beyond is taken back),
// prob = 0 and an infinite z. Values that are not numbers give r, prob and z not a number.
void pearsn(const double* x, const double* y, int n, double& r, double& prob, double& z);

}  // namespace korva
