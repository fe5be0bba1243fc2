// Secondary structure of the amino-acid residues from the backbone hydrogen bonds of the
// selected structures: hydrogen bonds by their electrostatic energy, bridges and their
// ladders joined over bulges, sheets, turns, helices, bends and chirality, reported residue
// by residue in one of four styles.
//
// Per-residue texts hold one character per residue: character r - 1 of a text of nr
// characters is residue r, a blank meaning nothing.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

// Report styles of dssp.
namespace dsspmode {
constexpr int classic = 1;  // full report, turns "T", bends "S", no bulge marks
constexpr int normal = 2;   // full report, turns "t", bends "s", bulges "-"
constexpr int psipred = 3;  // one three-state line (H, E, C), coordinates not tested
constexpr int simple = 4;   // summary in the codes H 3 5 B b, only the lines not blank
constexpr int silent = 5;   // no report, results only
}  // namespace dsspmode

// True when the carbonyl group of the residue of atom c (its carbon) accepts a hydrogen
// bond from the amide group of the residue of atom n (its nitrogen) in at least minimum
// selected structures: for a hydrogen bonded to n and an oxygen bonded to c the energy
// 27.888 (1/r(O,N) + 1/r(C,H) - 1/r(O,H) - 1/r(C,N)) is -0.5 or lower. Atoms below 1 and
// residues less than 2 apart give false; a structure where one of the four atoms has no
// coordinates does not count, and minimum counts as 1 at least.
bool kshb(int c, int n, int minimum);

// The compact view of a per-residue text: out becomes n characters, out(k) = text(list(k)).
void seqaa(std::string_view text, const Array<int>& list, int n, std::string& out);

// Replaces each of the first length characters of text by the character of to at the
// position (1-based) of its first occurrence in from; a character not in from takes the
// position found for the character before it, the first such one position count.
void translt_psi(std::string_view from, std::string_view to, int count, std::string& text,
                 int length);

// Secondary structure of the selected structures: a hydrogen bond or a bend counts when it
// is present in at least minimum of them. Prints the report of the style mode (dsspmode) at
// information level 2 and rewrites the results, texts of nr, 2 nr, nr, nr and 3 nr
// characters: the sheet letters, the bridge labels (column 1, then column 2), chirality
// ("+", "-"; styles classic, normal and silent), the summary code and the turns (3-, 4- and
// 5-turns). No selected structure is an error; without an amino-acid residue nothing is
// printed and the results stay as they were.
void dssp(int minimum, int mode, std::string& sheet, std::string& bridges,
          std::string& chirality, std::string& summary, std::string& turns);

}  // namespace korva
