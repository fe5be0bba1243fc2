// Distance ranges over the torsion-angle tree: whether the distance of two atoms can change
// with the torsion angles, and its smallest and largest values when one or two torsion angles
// lie between the atoms, from the current coordinates. Distances in Angstrom; an upper bound
// of 1000 is no bound above, a lower bound of 0 none below.
#pragma once

namespace korva {

// True when the distance of atoms a and b changes with the torsion angles: they lie in
// different rigid units and neither lies on the rotation axis of the other's unit.
bool vardis(int a, int b);
// Bounds of the distance of the real atoms a and b: the current distance for a fixed one, the
// exact extremes when one torsion angle turns one atom about an axis, or when two angles with
// a shared axis atom separate them (a bound the two-angle case cannot give stays open), and
// 0, 1000 for atoms further apart in the tree. Allocates nothing.
void drange(int a, int b, double& dmin, double& dmax);
// Bounds over the real atom pairs that the atoms or pseudo atoms a and b stand for (expand),
// also with the swap partners put in, so that every stereospecific assignment is covered:
// 0 and 0 for a = b, 0 and 1000 for atoms of residues two or more apart, and 1000 and 0 when
// the expansion gives no pair.
void prange(int a, int b, double& dmin, double& dmax);

}  // namespace korva
