// The canonical order of the distance restraints.
#pragma once

namespace korva {

// Sorts the whole list: each pair in sorta order, the assignments of each restraint by atom
// pair, the restraints by their lists of pairs (a list that begins another comes first).
// Every field travels with its entry; each restraint keeps its bound on its new first entry.
// The order of restraints with equal lists is not defined.
void dcosrt();

}  // namespace korva
