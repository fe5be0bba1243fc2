// The sequence file (action seq): residue names with their numbers, cis markers and the
// covalent links between residues; and the sequence taken from conformer, DG coordinate
// and PDB files. Reading a sequence builds the molecule; a failed read leaves no sequence
// and no molecule.
#pragma once

#include <string>

namespace korva {

// Reads the sequence file open on unit iu and builds the molecule. mode: what an unknown
// residue name gives: 0 an error, 1 a warning and the residue is left out, 2 it is left
// out silently.
void getseq(int iu, int mode);
// Takes the sequence from the structure file open on unit iu and builds the molecule. form:
// 0 conformer file, 1 DG coordinate file, 2 or 3 PDB file; chains: "first", "*" or "all",
// or one chain letter (PDB files only); mode as for getseq (PDB files only).
void extseq(int iu, int form, const std::string& chains, int mode);
// Writes the sequence to the file open on unit iu: one residue a line with its number,
// then the links read with the sequence. With pure only names and numbers (no cis markers,
// no links).
void putseq(int iu, bool pure);

}  // namespace korva
