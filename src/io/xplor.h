// Atom selections of the X-PLOR format, as restraint and peak files give them: the
// conjunction of a residue number, an atom name pattern and an optional segment identifier.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// The atom that the selection text names (its first 200 characters count): the one atom of
// the residue whose name matches the pattern ("%" and "+" one character, "#" and "*" any run),
// or, for 2 to 10 matches, the pseudo atom of the residue with the fewest members that covers
// them all (the first in atom order on a tie). The residue is the one whose number text is the
// segment identifier followed by the number, with the "A" rule of iresid, and becomes the
// residue iresid remembers. Keywords are "RESID" (a word of 5 or more characters within
// "RESIDUE"), "NAME" and "SEGID", each taken once; other words are ignored. A text that does
// not resolve gives 0, reported by mode as the look-ups do: 0 an error, 1 a warning, other
// values nothing.
int iaxp(std::string_view text, int mode);
// The atom of residue ires that the name pattern pat selects ("%" and "+" one character, "#"
// and "*" any run): the one matching atom, or the pseudo atom with the fewest members that
// covers 2 to 10 matches; 0 when there is none.
int xplatm(int ires, std::string pat);

}  // namespace korva
