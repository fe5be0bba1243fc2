// Cartesian coordinates from torsion angles. The rigid units of the torsion-angle tree keep
// a reference geometry: the atoms' positions in the frame of their unit (coo0) and each
// unit's frame in its parent's at angle value 0 (r0). gener composes one transform per unit
// along the tree from the current torsion angles and the rigid-body parameters of the
// current structure (translation dval(-6..-4) as x, y, z reversed: dval(-4) is x; orientation
// quaternion w, x, y, z in dval(0), dval(-1), dval(-2), dval(-3)). Coordinates in Angstrom,
// angles in radians; increasing angle d turns its unit right-handedly about the bond from
// its second to its third defining atom, and the torsion over its four atoms grows alike.
#pragma once

namespace korva {

// Rebuilds the reference geometry of the units: mode 1 from the library (the residues
// assembled from their standard coordinates, the rotatable angles turned to 0 and the fixed
// ones to their current values; atom 0 of the current structure goes to its library
// position), mode 0 from the current coordinates as they stand, so that every rotatable
// angle's present torsion becomes its zero. Ends with inerta. The caller runs gener next.
void gencor(int mode);
// The current structure's coordinates of atoms 0..na and the unit transforms g1, g2, g3
// from its torsion angles and rigid-body parameters, the quaternion renormalised first. A
// rigid current structure (i0styp 2), or a molecule without tree, is left alone. Allocates
// nothing.
void gener();
// Masses and inertia of the rigid units (tinert, com and totmas) from amass, iaunit and
// coo0: full inertia data with masmod 1, else unit masses of at least 1.0 and moment ten
// times the mass.
void inerta();
// Brings the orientation quaternion dval(-3..0) to unit length, warning first when the
// factor differs from 1 by more than 0.1; step names the step in the warning.
void renorm(int step);

}  // namespace korva
