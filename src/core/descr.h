// Descriptors: the fixed-width texts that name a residue, an atom or a torsion angle in
// listings and messages, and the splitting of a residue identifier into chain prefix,
// number and suffix.
//
// The residue field (8 characters) holds the residue name in columns 1 to 5 and the residue
// number text right-aligned ending at column 8; a number of 4 to 6 characters overwrites the
// tail of the name, so the number always stays whole. The atom and angle descriptors (14
// characters) are the 5-character name, a blank and the residue field. These three keep
// their full width, blanks included, so that table columns line up.
#pragma once

#include <string>
#include <string_view>

namespace korva {

constexpr int lenrfd = 8;   // residue field
constexpr int lendsc = 14;  // atom and angle descriptors

std::string rdescr(int ires);  // residue field of residue ires (1..nr)
std::string adescr(int ia);    // descriptor of atom ia (1..na)
std::string ddescr(int id);    // descriptor of torsion angle id (1..nd)
// The atom descriptor for running text: leading blanks dropped, runs of blanks reduced to
// one, no trailing blanks.
std::string adesc(int ia);

// Splits a residue identifier such as 12, A12 or B105C: the prefix is what stands before the
// first digit or sign (under mode 1 a text that begins with one gets the chain prefix "A",
// under other modes a blank one), the number is read from the run of digits and signs that
// follows (its first 10 characters), and the suffix is the rest. A text without digits or
// signs is all prefix, with number 0. A run that is no integer yields the integer it begins
// with (1-2 gives 1, a lone sign 0); a number beyond the 32-bit range is held at its limit.
void rsplit(std::string_view text, std::string& prefix, int& number, std::string& suffix,
            int mode);

}  // namespace korva
