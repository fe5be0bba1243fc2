// The multimer restraints of the molecules command: identity restraints between equivalent
// torsion angles and distance-symmetry restraints between equivalent atom pairs.
#pragma once

#include <string>

#include "base/array.h"

namespace korva {

// molecules identity: replaces the identity restraints by one for each selected rotatable
// angle and its selected equivalent of a higher index in another molecule (with cyclic only
// neighbouring molecules and the closing pair of the first and last).
void molide(Array<std::string>& words, int& n);

// molecules symdist: distance-symmetry restraints for the atom pairs of the two selections,
// one for each other molecule pair of the pair's class; sorted, without duplicates, thinned
// at random to the given number of new ones; append keeps the present ones.
void molsyd(Array<std::string>& words, int& n);

}  // namespace korva
