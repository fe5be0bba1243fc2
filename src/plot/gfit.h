// Linear least squares for the plot: a linear combination of basis functions fitted to data
// points, optionally weighted by standard deviations, through the singular value
// decomposition of the weighted design matrix.
#pragma once

namespace korva {

// Fits y(i) ~ sum over j of a(j) f(i, j), i = 1..ndata, j = 1..ma, with the column-major
// f of leading dimension ld; all arrays are pointers to element 1. Weights are 1/sig(i) when
// sig(1) > 0, else 1 (and the errors are then scaled by the scatter of the residuals).
// Gives the parameters a, their standard errors da, chi-square and the goodness-of-fit
// probability. A non-positive sig(i) after a positive sig(1) is refused with an error, and
// nothing is written then.
void gfit(const double* y, const double* sig, int ndata, const double* f, int ld, int ma,
          double* a, double* da, double& chisq, double& prob);

}  // namespace korva
