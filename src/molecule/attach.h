// Placing atoms without coordinates from the standard geometry of the library.
#pragma once

#include "base/array.h"

namespace korva {

// Gives the selected atoms (sel, 1..na) that have no coordinates (x exactly undefx), or with
// overwrite all selected atoms, the position that the library geometry implies relative to
// three nearby atoms rigidly joined to them, in the current structure and with all also in
// every selected stored structure. Atoms are taken in index order, so an atom placed serves
// as a reference for later ones. placed: the atoms placed in the current structure. Atoms
// that cannot be placed get a warning and stay as they were.
void attach(const Array<bool>& sel, bool overwrite, bool all, int& placed);

}  // namespace korva
