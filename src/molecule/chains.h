// Chains and residue levels of the molecule.
#pragma once

namespace korva {

// Assigns ichain, leveli, irlev and level, and sets the language variable "level". A
// residue starts a new chain when its chain prefix differs from its predecessor's (when any
// residue has a prefix), or else when its number does not follow its predecessor's and it
// holds an atom of a chemical element (1 to 110). leveli is the length of the longest chain
// minus one, irlev(r) = r + ichain(r) * (leveli + 1), and level = irlev(nr) - irlev(1), so
// that every residue pair takes part.
void setcha();

}  // namespace korva
