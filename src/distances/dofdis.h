// Reached by no command: the largest possible distance of two atoms with free torsion
// angles, computed afresh without the cache of the information content.
#pragma once

namespace korva {

// The largest possible distance of atoms a and b with fixed covalent geometry and free
// torsion angles (Angstrom), at most 2 radius: drange's bound, or where it has none the
// estimate from the torsion angles between them. It is the value that the information
// content (dcoinf.cpp, where it is defined) caches for the pair with method angles.
double dofdis(int a, int b, double radius);

}  // namespace korva
