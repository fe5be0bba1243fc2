// Scalar coupling files: vicinal J couplings (Hz) between two atoms coupled across one
// rotatable bond. A full line names both atoms by residue number, residue name and atom
// name, a compact line the second atom by its name alone; then the coupling, and
// optionally tolerance, weight and the three Karplus coefficients A, B, C of its own; a
// final "&" or "AND" joins the next line to one restraint.
#pragma once

namespace korva {

// Reads the file open on unit iu to its end and appends its restraints behind the ncco
// present. mode is the read command's unknown setting; it also decides what a pair that is
// not scalar coupled does. After an error ncco is what it was at the call.
void getcco(int iu, int mode);

// Writes the selected restraints to unit iu; karplus adds weight and coefficients to every
// line. count is the number of lines written.
void putcco(int iu, bool karplus, int& count);

// Whether atoms a and b are vicinally coupled: across the rotation axis of the unit of the
// later of the two in sorta order, each bonded to one axis atom.
bool coupld(int a, int b);

}  // namespace korva
