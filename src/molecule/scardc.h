// Dipolar scale factors: the dipolar coupling constant of an atom pair relative to that of
// an N-H pair 1.041 Angstrom apart, so that couplings between any nuclei divided by their
// factor share one alignment tensor magnitude.
#pragma once

namespace korva {

// The scale factor of atoms a and b at distance r (Angstrom), or at their distance in the
// current structure when r <= 0. Pseudo atoms count as protons. On an error (undefined
// coordinates, an element without ratio) the result is 0 and the error flag is set.
double scardc(int a, int b, double r);

}  // namespace korva
