// The standard frame of a residue type of the library, which the library reader puts every
// type in and the library command puts a type back in after changing its coordinates.
#pragma once

namespace korva {

// Whether residue type t has a standard frame: three atoms at least, atom 3 apart from atom
// 1 and atom 2 off the line through them.
bool hasfrm(int t);
// Puts residue type t into its standard frame: atom 1 at the origin, atom 3 on the positive
// x axis, atom 2 in the xz plane with negative z. Coordinates already in the frame stay
// (up to rounding). False, with the coordinates unchanged, when the type has no frame.
bool librot(int t);

}  // namespace korva
