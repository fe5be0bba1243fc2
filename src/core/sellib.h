// The selections of the library command: sellib over the atoms or torsion angles of the
// residue types of the library, sellis over a plain list of names (the atom types).
//
// Both read the text word by word. The words "=", "+", "-", "/" and "!" join the term that
// follows to the result (set, union, difference, intersection, complement of the term); the
// other words of a term name entries, and a term without such words covers everything. In a
// library selection the atom or angle words of a term name the union of their entries, its
// "@" words the union of their residue types, and the term is the intersection of both. A
// word that means nothing is skipped; neither routine reports errors. A blank text or "*"
// selects everything.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

// Evaluates a library selection into mask (extent x naa): mode 1 atoms (extent maxat), mode
// 2 torsion angles (extent maxdih). Words: the keywords BACKBONE, HEAVY, PSEUDO, HYDROGEN,
// CARBON, NITROGEN, OXYGEN, PHOSPHOR, SULFUR (atoms only) and RENAMED; name patterns (current
// name), "~" patterns (name as read), "&" patterns (atom-type name; angle name for angles);
// "@" residue-type patterns (current name), "@~" (name as read). Every entry of mask is set.
void sellib(std::string_view text, int mode, Array2<bool>& mask, int extent);

// Evaluates a name-list selection over names(1..n) into mask(1..n): FIRST, LAST and name
// patterns compared over len characters. With n below 1 the mask is left alone.
void sellis(std::string_view text, Array<bool>& mask, const Array<std::string>& names, int n,
            int len);

}  // namespace korva
