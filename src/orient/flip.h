// The flip of groups with a twofold symmetry about their rotation axis (aromatic rings,
// carboxyl groups): their torsion angles are made to agree over the selected structures.
#pragma once

#include "base/array.h"

namespace korva {

// For every selected rotatable angle (mask: one entry per torsion angle) whose rigid unit
// maps onto itself under a turn by pi about its axis, and which has at most one further
// rotatable angle after it on the same axis, turns the group by pi in the selected
// structures whose value lies on the far side of the bundle's reference: the coordinates of
// the equivalent atoms are exchanged, the angle's value follows, and the angle on the axis
// after it is compensated by pi. The current structure serves as work space and is
// restored.
void flip(const Array<bool>& mask);

}  // namespace korva
