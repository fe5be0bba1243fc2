// The library command: edits the residue library in place. Actions check, mirror, new,
// remove, rename and replace; every change lasts until a library is read again. Removing
// residue types, atoms or torsion angles discards the molecule, which no longer fits.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

class actlist;

// The actions of the library command.
extern const actlist& libact;

void libary(std::string_view cmd, const Array<std::string>& words, int n);

}  // namespace korva
