// The shifts command: the frame (action, defaults, atom mask) with one table row per action,
// and the actions that report and edit the first shift list: missing, incomplete, d2o,
// initialize, renumber and collapse.
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva {

class actlist;

// The actions of the shifts command.
extern const actlist& shfact;

// shifts: the statement's parameter words(1..n). Errors through errmsg.
void shifts(std::string_view command, const Array<std::string>& words, int n);

// Makes sure that the shift arrays hold column 1 for every atom (the molecule set-up gives
// it; a store without it gets an empty one).
void shfcol();

// pres(1..na): the atom has an entry in column 1, widened over the pseudo atoms in three
// passes in atom order: the members of a present pseudo atom are present; the pseudo atom
// of a present atom and its own pseudo atom are present; an absent atom whose pseudo atom,
// or whose pseudo atom's own pseudo atom, is absent counts as present. So a group without
// any shift is left to its largest pseudo atom.
// With valued, an entry counts only with a shift value (not the 999.0 of an entry made
// without one).
void shfpre(Array<bool>& pres, bool valued = false);

}  // namespace korva
