// Selections of peaks, distance restraints, scalar couplings and residual dipolar couplings:
// criteria given as parameter words (levels=, index=, limit=, volume=, options such as
// intrachain and the like), followed by a pair of atom selections separated by a comma that
// the two atoms of each row must satisfy.
#pragma once

#include <string>

#include "base/array.h"

namespace korva {

// Modes of the item classes that seltwo selects (getsel's modes 3 to 6).
namespace selmode {
constexpr int atoms = 1, angles = 2, peaks = 3, dco = 4, cco = 5, rdc = 6;
}

// Evaluates words(1..n) for the rows of the class into mask(1..count); the parameter parser
// consumes the words (words and n are rewritten). Errors go through errmsg; the mask is then
// unfinished. A mode other than 3 to 6 is fatal.
void seltwo(Array<std::string>& words, int& n, Array<bool>& mask, int mode);

}  // namespace korva
