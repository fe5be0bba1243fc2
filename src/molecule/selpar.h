// The selection parameter of a command: one rule for atoms, torsion angles, peaks, distance
// restraints, scalar couplings and RDCs. A plain selection replaces the current one, a
// leading "+" adds to it, "-" removes from it, "/" intersects with it; "!" before the
// operator negates the current selection, after it the new one (before a plain selection it
// negates the new one); no parameter at all takes the current selection.
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva {

// Evaluates the parameter param of the last params call for the class of mode (1 atoms,
// 2 torsion angles, 3 peak rows, 4 distance-restraint entries, 5 couplings, 6 RDCs, see
// selmode) into mask(1..count), combined with the class's current selection, and sets
// korvadata::nsel to the number of selected items (for peaks and distance restraints the
// first rows of their groups). The current selection is not changed. The parameters of the
// caller's params call stay readable afterwards. An illegal atom or angle selection is
// reported as "Illegal selection ..." and leaves nsel unchanged; other modes are fatal.
void getsel(std::string_view param, int mode, Array<bool>& mask);
// The atom selections of the parameters "first" and "second" into m1 and m2, in that order;
// false after an error, which getsel has reported.
bool pairsel(Array<bool>& m1, Array<bool>& m2);

}  // namespace korva
