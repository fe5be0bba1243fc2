// Diastereotopic pairs as groups: the extension of an atom selection to whole stereo groups,
// and the exchange of the two members of swappable pairs in the shift tables and the
// restraints.
#pragma once

#include "base/array.h"

namespace korva {

// Afterwards exactly the atoms of the swappable groups (by pair identifier iap1) that had at
// least one atom selected are selected; atoms without partner are deselected.
void seliap(Array<bool>& mask);

// Exchanges the members of every swappable pair touched by mask (extended to whole groups,
// mask itself unchanged): their shifts, tolerances and shift-list entries in every list, the
// same once per group for their carrying heavy atoms when these differ, and every atom
// reference of the distance, coupling, RDC and PCS restraints. Returns the number of groups
// exchanged.
int swacon(const Array<bool>& mask);

}  // namespace korva
