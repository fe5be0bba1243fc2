// The torsion-angle tree: which torsion angles are rotatable, their numbering (rotatable
// ones first, each group in residue order), the rigid unit of every atom, the parent of
// every unit, the placing order by generations, and the block numbers of the steric lists.
#pragma once

#include "base/array.h"

namespace korva {

// Builds the tree for the rotatable set rotatable(1..nd), indexed by residue-order position.
// Renumbers the angles and every per-angle datum with them (names, values of the current
// and the stored structures, reference values, defining atoms, residues, selections,
// multimer partners, angle and identity restraints), rebuilds the tree arrays and the
// reference geometry (gencor in library mode), and resets the angle statistics and the grid
// search, which refer to the old numbers. A set without any rotatable angle is an error
// that leaves everything as it was. The caller runs gener next.
void tree(const Array<bool>& rotatable);

}  // namespace korva
