// The optimal superposition range: residues that move most between the selected structures
// taken out of the current atom selection one at a time while that lowers the ensemble RMSD
// enough, short gaps closed at the end.
#pragma once

#include "base/array.h"

namespace korva {

// Replaces korvadata::asel by its optimal range. keep(1..nr) marks residues never removed;
// gap weighs the gain of a removal that splits a range; a removal is taken when its gain is
// at least (3/residues + decrease) or absdecrease Angstrom, each times the removed share of
// the atoms; gaps narrower than gapwidth residues are closed with the atoms of the starting
// selection. Reports each range tried (information level 4) and the final one (2).
void ovrlay(const Array<bool>& keep, double gap, double decrease, double absdecrease,
            int gapwidth);

}  // namespace korva
