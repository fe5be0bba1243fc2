// The grid actions on allowed-value grids: torsion-angle restraints from the allowed grid
// (aco) and the dependence of one fragment torsion on another (correlate).
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva {

// Turns every partly allowed column of griddata::allow into restraints of its angle: one
// covering the allowed intervals, or with multiple one per gap between neighbouring
// intervals. Unless notadd is false, the angle's own restraints are first intersected with
// the column and then reused; restraints that do not overlap the column keep the angle's
// restraints and column as they were, with a warning. Prints the change of the restraint
// count.
void griaco(bool notadd, bool multiple);
// Gives the fragment torsion selected in mask (1..nd) the function (an expression in p), or
// makes the second of two selected ones follow the first (or the first the second) when
// one of them already carries a function and follows no other.
void gricor(const Array<bool>& mask, std::string_view function);

}  // namespace korva
