// The grid command: dispatch of its actions (fragment, search, memory, swap, correlate,
// aco), the swap action and the reset of the grid-search record.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

class actlist;

// The actions of the grid command.
extern const actlist& griact;

void grid(std::string_view command, const Array<std::string>& words, int n);
// Exchanges the selected fragment atoms (mask over 1..na) that have a stereo partner with
// their partners in the restraint part of the fragment's interaction list (while md or
// minimize has not built the list anew) and in the swap flags of the couplings; a partner
// outside the fragment leaves its pair alone, with a warning. Swapping the same pairs twice restores both.
void griswa(const Array<bool>& mask);
// The allowed intervals of rotatable angle d in the grid (grtoin on the 2-degree grid);
// false while the grid does not exist or d is not one of its columns.
bool grint(int d, int& nint, Array2<double>& iv);

}  // namespace korva
