// The molecules command: molecule tables of symmetric multimers and their restraints.
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva {

class actlist;

// The actions of the molecules command.
extern const actlist& molact;

// The application command "molecules": the first word is the action (default define).
void molec(std::string_view command, const Array<std::string>& words, int n);

// True when some atom has an equivalent atom in molecule col (col 0: in any molecule).
bool molequ(int col);

// At information level 2, when count is above 0: the count of items (noun) that could not
// be mapped onto other molecules, an atom of theirs lying outside every molecule or having
// no equivalent, and what was done with them ("skipped", "left unchanged").
void molskp(int count, std::string_view noun, std::string_view what);

}  // namespace korva
