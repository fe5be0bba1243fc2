// The distance-type interaction list of the target function: the selected distance
// restraints of the current level expanded into atom pairs (upper limits 1..nupl, lower
// limits ..nlol), grouped by restraint, then the static steric pairs (..nvdws); the dynamic
// steric pairs (..nvdw) follow from setlvw or alllvw.
#pragma once

#include "base/array.h"

namespace korva {

// Builds the upper-limit, lower-limit and static steric parts for the levels lupl, llol and
// lvdw (a negative level leaves its part empty; a steric level 0 takes the pairs inside one
// residue only) over the residues marked in rsel(1..nr), and drops the dynamic pairs. A
// restraint enters whole or not at all: every alternative within the level, in selected
// residues, with defined coordinates; within each part the groups are ordered by pair count
// (iac), so those of one pair come first.
void setdco(int lupl, int llol, int lvdw, const Array<bool>& rsel);
// setdco at the current level over all residues; the dynamic window irvdw becomes level.
void setlev();

}  // namespace korva
