// Name look-ups over the molecule: atoms and torsion angles by name within a residue,
// residues by their number text, the name of a pseudo atom in foreign formats, the one
// canonical order of a stored atom pair, and the one-letter codes of residue names.
//
// The mode of the look-ups says how a name that is not found is reported: 0 an error (the
// caller tests haverr() and returns), 1 a warning, any other value nothing; the result is
// then 0. Names compare exactly and case-sensitively; trailing blanks are insignificant.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// The pair of the previous iresid call, per process; it only keeps a repeated message from
// being printed again. The read command clears it before each file (clrres).
namespace namedata {
inline constinit bool prvset = false;  // false: no call remembered, every text differs
inline constinit std::string prvnum;   // number text of the previous call, cut to 10
inline constinit std::string prvnam;   // residue-name text of the previous call, cut to 10
}  // namespace namedata

// Atom of residue ires (1..nr) named name; failing that, the first atom of the residue that
// bears one of its alternative names: H... also finds Q... and QQ..., QQ... finds H... and
// Q... finds H... (so HB finds the pseudo atom QB of a residue without HB). 0 when none.
int iatom(std::string_view name, int ires, int mode);

// Torsion angle of residue ires named name, found in the residue order of the angles. 0 when
// none.
int iangle(std::string_view name, int ires, int mode);

// Residue whose number text is number, or number without a leading "A" (A12 finds residue
// 12); the first match in sequence order. A residue found under another name than name
// (unless name is "*") is still returned, with a warning for modes below 2. Repeated
// messages for the same (number, name) on consecutive calls are printed once.
int iresid(std::string_view number, std::string_view name, int mode);

// Forgets the remembered pair of iresid, so that the next call reports as the first one.
void clrres();

// The name of atom ia in foreign formats, cut to len characters: a pseudo atom under the
// setting "pseudo" 2 or 3 is written with H for its leading Q or QQ, and under 3 with a "*"
// behind it (when len leaves room). Other atoms and settings keep the atom's own name.
void pseutr(int ia, std::string& name, int len = 5);

// Puts a restraint atom pair into the canonical order: the atom of the lower rigid unit
// first, within one unit the lower atom index first.
void sorta(int& a, int& b);

// The one-letter code of a residue name, 'X' when it has none: the first three letters of
// the standard amino acids and nucleotides (RADE, RCYT and RGUA by their last three).
char rcode(std::string_view name);

}  // namespace korva
