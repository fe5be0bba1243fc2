// The multimer edits of the molecules command: distance restraints and peak assignments
// rewritten with the molecule tables.
#pragma once

#include <string>

#include "base/array.h"

namespace korva {

// molecules symmetrize: every distance restraint replaced by one copy per molecule pair of
// its class.
void molsym(Array<std::string>& words, int& n);

// molecules intrainter (dimers only): every assignment followed by its reading with the
// second atom in the other molecule.
void molint(Array<std::string>& words, int& n);

// molecules principal: the selected peak and distance-restraint assignments moved to the
// first molecule pair of their class.
void molpri(Array<std::string>& words, int& n);

}  // namespace korva
