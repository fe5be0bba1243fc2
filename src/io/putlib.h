// The residue library writer: the library in the layout that the library reader takes, so
// that a library changed by the library command can be stored and read again.
#pragma once

namespace korva {

// Writes the residue library to unit iu: ATOMTYPES, the residue entries, CSTABLE and the
// SPECTRUM sections. full 1 writes the atom pointers of the angle and atom lines as numbers
// (5 columns each), 0 as names (a prefix "-" or "+" for overlap atoms, and the first four
// characters of the name). Prints nothing.
void putlib(int iu, int full);

}  // namespace korva
