// The coordinate reader: one structure of a DG or PDB coordinate file into the current
// structure, its atoms matched by residue number and name against the molecule that
// exists, its torsion angles derived from the positions, and its type decided: flexible when
// the positions agree with those regenerated from the angles, rigid otherwise.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// Reads the next structure of the file open on unit iu into structure 0.
//   form   1 DG file, 2 PDB file without, 3 with extra digits in the B-factor columns; 3
//          becomes 2 at the first atom line of the file when no REMARK line announced them.
//   chains "*" or "all", "first" (the chain of the first atom line; another chain ends the
//          reading of the file), or a chain letter; a blank chain letter counts as A.
//   tf     target value of the structure, 0 when the file gives none.
//   line   0 for the first structure of a file, else as the previous call left it; on
//          return the line that begins the next structure, or -1 at the end of the file.
//   mode   names not found: 0 error, 1 warning, 2 skipped; 0 and 1 also report missing
//          atoms and undefined free angles.
//   nmiss, nfree  -1 before the first structure; the counts of the first structure, so that
//          later structures with the same counts are not reported again.
//   nren   the diastereotopic pairs of a flexible structure that stood at their partners'
//          places of the library's geometry in the file and are regenerated at their own:
//          named by the library, not as in the file (0 for a file named by the assignment).
// korvadata::i0styp on entry: 0 decide, 1 flexible, 2 rigid; on return 1 or 2.
//
// A file that names its diastereotopic atoms by the stereospecific assignment of each
// structure (the swapped form of the writer, announced in its header) is read with that
// naming: each swappable pair (a methyl pair with its carbons) whose positions are those of
// its partners at the library's geometry, regenerated from the torsion angles, is exchanged
// back under the library names and recorded as swapped in the structure's map, which then
// counts as its assignment (korvadata::iasdef). The caller gives the structure the identity
// map first.
void getcor(int iu, int& form, const std::string& chains, double& tf, int& line, int mode,
            int& nmiss, int& nfree, int& nren);

// The number after the first "f=" of a text, or else after its first "f ="; 0 when there is
// none or it cannot be read.
double gettf(std::string_view text);

}  // namespace korva
