// The power s^t for the exponent t = -1/3 as a single-precision value (-1/3 - 2^-25/3). It
// turns the r^-6 sums of ambiguous distance restraints into their effective squared
// distances: within two units in the last place of the rounded power for every s, without the
// general power routine, and for many values at once in the lanes of the processor.
#pragma once

namespace korva {

// s^t; for s outside 2^-1000..2^1000 (zero, negative, infinite and NaN included) that of
// std::pow.
double powthird(double s);
// y[i] = powthird(s[i]) for i in 0..n-1, the same values.
void powthird(const double* s, double* y, int n);

}  // namespace korva
