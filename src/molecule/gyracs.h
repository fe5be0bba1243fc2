// Restraints defined on atom selections: radius of gyration of a group of atoms, and the
// accessibility of single atoms measured against reference atoms of other residues. Both
// append to the tables that the target function walks over.
#pragma once

#include "base/array.h"

namespace korva {

// Appends one radius-of-gyration restraint over the selected atoms with bounds lo..hi, with
// at most ndist of their atom pairs chosen at random (the seed is the variable "seed", which
// receives the advanced seed). The caller makes sure that at least two atoms are selected
// and ndist is positive, so that the restraint has pairs.
void setgyr(const Array<bool>& sel, double lo, double hi, int ndist);

// Appends one accessibility restraint with bounds lo..hi for every selected atom, paired
// with each reference atom of another residue; an atom without such reference atoms gets
// no restraint.
void setacs(const Array<bool>& sel, const Array<bool>& ref, double lo, double hi);

}  // namespace korva
