// Files in the NMR exchange format (NEF, a STAR-based text format): the writer of the meta
// data, the molecular system, one chemical shift list, the distance, dihedral and RDC
// restraint lists and the peak lists as spectrum frames; and the reader of chemical shifts,
// from the shift loop of a NEF file by its column tags or from lines of a residue number and
// an atom name joined by a full stop, followed by the shift.
#pragma once

#include <string>

namespace korva {

// Writes the frames that data selects ("all", blank or "*" every one; otherwise a list of
// the types metadata, korvadata, sequence, shifts, upl, lol, aco, rdc, peaks, each turned off
// by a leading "-", where a list starting with "-" starts from all) to the unit iu. version
// is the program's version text, format the format version, list the shift list written and
// named by the spectrum frames; file is the file's name (the write command prints the
// closing message once the file is complete).
void putnef(int iu, const std::string& data, const std::string& version,
            const std::string& format, int list, const std::string& file);

// The residue identifier of residue ires: chain code, sequence code and residue type.
std::string nefrid(int ires);

// Reads the chemical shifts of the file open on unit iu into the first shift list, which it
// replaces. mode is the read command's unknown setting (0 error, 1 warning, 2 skip).
void getnef(int iu, int mode);

}  // namespace korva
