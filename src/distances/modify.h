// Clean-up edits of the distance restraints: the preparation of single-assignment restraints
// for a calculation without stereospecific assignments, and the removal of restraints that
// say nothing from a list with ambiguous ones.
#pragma once

namespace korva {

// modify: removes duplicates, restraints of fixed distance and restraints that can never be
// violated, reports those that can never be fulfilled, gives the restraints of each
// diastereotopic pair one common bound and adds a restraint to the pair's pseudo atom where
// that restricts more; without keepindividual the pseudo-atom restraint replaces the
// individual ones wherever it is added. Refuses ambiguous restraints. Bounds end rounded to 4
// decimals, every restraint with one assignment.
void moddco(bool keepindividual);
// multiple: removes duplicate restraints (the weaker of two with equal assignment sets and
// kind), those with an assignment of fixed distance, and those that can never be violated.
void modmul();

// The values of the restraints of one diastereotopic group tightened in place by the triangle
// inequality through the partners (half distances ha and hb of the pairs; hb 0 for one pair):
// v[0..1] u1, u2 for one pair, v[0..3] d11, d12, d21, d22 for two, signed bounds. Returns the
// value for the pseudo atom: with expand 0 the distance of the pair's centre when the
// individual distances equal the values (negative when there is none), otherwise their r^-6
// sum.
double stereq(double* v, int nv, double ha, double hb, int expand);

}  // namespace korva
