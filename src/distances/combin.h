// Combining distance restraints into ambiguous ones.
#pragma once

#include "base/array.h"

namespace korva {

// combine: the selected restraints of quality factor at most 1, ranked by a key (sort 1
// level: local first; 2 individual: the support; 3 residue: the support of their residue
// pairs), are deleted when the key lies below supportlo, stay when it lies at or above
// supporthi, and are combined otherwise: two into one (combination 2, twoone) or four into
// four (combination 1, fourfour; equal uses each twice), each new restraint the
// assignments of two with the bound of distance 1 dsum, 2 dsumav or 3 dmax. Upper and lower
// limits are combined each with their own kind only, on the values of their bounds, and the
// new restraint keeps the kind. With weightkeep above 0 the combined restraints stay with
// their weights times weightkeep.
void combin(const Array<bool>& sel, int distance, int combination, int sort, bool equal,
            double supportlo, double supporthi, double weightkeep);

}  // namespace korva
