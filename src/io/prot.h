// Chemical shift list files: the prot list (one atom a line: entry number, shift, deviation,
// atom name, residue number) read and written, and the NMRView shift list read (residue
// number and atom name joined by a full stop, then the shift). A list is the shift column
// of one peak list (korvadata::iprot, shift, dshift); the option multiple reads every entry
// of a file into the shift-entry list instead (korvadata::ncu, iacu, cu, dcu).
#pragma once

#include <string_view>

namespace korva {

// Reads the shift list file open on unit iu into shift list `list`. form: 1 prot, 2 NMR-STAR
// (index: residue numbers from the sequence column), 3 NMRView. With add the file is compared with the list present and
// only new atoms are added; deviation, when below 1.0E9, is the tolerance of that
// comparison. mode is the read command's unknown setting (0 error, 1 warning, 2 skip) for
// unreadable lines and unknown residues and atoms. count: the atoms that received a
// positive entry number, or with multiple the entries read.
void getpro(int iu, int form, bool add, double deviation, int mode, int list, bool multiple,
            bool index, int& count);
// Writes shift list `list` (form 1 prot, 2 NMR-STAR of version `version`, 3 the same with
// details) of the selected atoms, or with multiple the shift-entry list (prot only), to the
// unit iu. count: the lines with a positive entry number, or with multiple the entries
// written.
void putpro(int iu, int list, int form, std::string_view version, bool multiple, int& count);
// A pseudo atom of shift list l without entry whose members all carry one entry takes it
// over, with the first member's shift and deviation: a methyl group given proton by proton
// under one entry number becomes the shift of its pseudo atom.
void topseu(int l);

}  // namespace korva
