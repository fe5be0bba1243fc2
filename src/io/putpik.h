// Peak list files written: the XEASY list (the system's own layout, which the peak list
// reader reads back), the NMRView list, the Sparky list and the peak assignment file; and
// two small services of the peak files, the atom bonded to an atom with a given element and
// the one-letter code of a residue name.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korva {

// Writes the selected peaks to the open unit iu: form 0 XEASY, 1 NMRView, 2 Sparky. spec, when
// not blank, is a spectrum description that gives the type and the column order; reference
// writes the reference assignments, names the XEASY assignments as atom names. npeaks counts
// the selected first rows written, nassign the written rows whose first two dimensions are
// assigned.
void putpik(int iu, int form, const std::string& spec, bool reference, bool names, int& npeaks,
            int& nassign);
// Writes row ip in layout form with nd columns, column i showing internal dimension
// perm[i - 1]. ip below 1 writes nothing and forgets the last peak written.
void wrpeak(int iu, int form, int ip, bool reference, bool names, int nd,
            const std::array<int, 8>& perm);
// The assignment file of the selected peaks of one list: every peak with one line per
// assignment possibility, the atoms given by their shift-list numbers.
void putass(int iu, int& npeaks, int& nassign);

// The atom bonded to ia with element iel: for a hydrogen or pseudo atom its heavy atom,
// whatever the element; 0 for ia below 1 or when there is none.
int iaob(int ia, int iel);

}  // namespace korva
