// How a peak list's columns relate to a library spectrum type: the spectrum description
// (type name and dimension names in file-column order), the dimension letter code (one
// letter per column for the nucleus and its internal dimension) and the guess from the
// assigned atoms of one peak. Each gives the spectrum type (index into spectradata::spec),
// the element of each internal dimension, iel[d - 1], and the permutation iperm: file
// column i holds internal dimension iperm[i - 1], which is dimension d of the type.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korva {

using dimset = std::array<int, 8>;

// The spectrum description text, such as "NOESY H2 H1". After a failure (reported)
// ispec is -1.
void pikspc(std::string_view text, int& ispec, dimset& iel, dimset& iperm);
// The letter code, such as "hHN", of mindim to maxdim letters; nd is its length. After a
// failure (reported) ispec and nd are -1.
void pikfmt(std::string_view code, int mindim, int maxdim, int& nd, int& ispec, dimset& iel,
            dimset& iperm);
// The spectrum type of peak list l guessed from the atoms a[0..nd-1] of one peak's columns
// (0 unassigned): the protons are internal dimensions 1 and 2, the heavy atom bonded to the
// proton of dimension 2 is dimension 3, that of dimension 1 dimension 4. Sets iperm and
// ipel of the list (also when no type of the guessed name exists) and, on success, ipspec.
// False when the peak allows no guess; nothing is reported.
bool pikgss(int nd, const dimset& a, int l);
// The type name made from nd dimensions of the elements iel (NOESY, C13NOESY, ...); blank
// for any other combination.
std::string spcnam(int nd, const dimset& iel);
// Every character of text that occurs in set becomes a blank.
void naked(std::string& text, std::string_view set);

}  // namespace korva
