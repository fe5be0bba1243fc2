// Distance restraint files: upper limits (upl) or lower limits (lol) between atom pairs, one
// pair per line; the file does not say which kind it holds, the read or write command does.
//
// A restraint line names residue number, residue name and atom of each atom and the bound
// (Angstrom), then optionally the weight and the tags "#peak", "#SUP", "#QF", "#CAP", each
// followed by its value ("#ASS" is a tag word without value). A line with bound 0, or with
// the bound left out, adds a further assignment to the restraint before it. A short line
// leaves out residue number and name of the first atom, which are then those of the last
// line with six or more words, or of a prefix line of just these two words. From any other
// "#" on a line is comment.
#pragma once

namespace korva {

// Reads the restraint file open on unit iu from its current line to its end and appends its
// entries behind the ndco present, with their bounds as read (never negative). mode is the
// read command's unknown setting (0 error, 1 warning, 2 skip) for the name look-ups; a line
// dropped for an unknown name takes its further assignments with it. With ordered the atoms
// of a pair keep their file order, otherwise they are stored in sorta order. After an error
// ndco is what it was at the call.
void getdco(int iu, int mode, bool ordered);

// Writes the selected upper limits (upper) or lower limits to unit iu, in the file's own
// layout or, with xplor, as X-PLOR assign statements. pairorder nonzero writes each pair in
// sorta order; sorted writes the restraints by their smallest atom pair, swapped each atom as
// the one whose position it takes in the current structure; nocomments writes no tags.
// nrestraints and nentries return the restraints and the lines (assignments) written.
void putdco(int iu, bool upper, int pairorder, bool sorted, bool swapped, bool xplor,
            bool nocomments, int& nrestraints, int& nentries);

}  // namespace korva
