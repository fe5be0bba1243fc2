// The residue library file: the reader getlib, the atom pointers of its entries (libat) and
// the standard frame of a residue type (librot).
//
// A library file is read line by line (liblin): a line is cut to 200 characters, control characters
// count as blanks, everything from the first "#" on is a comment, and a line that is then
// blank is skipped. A line whose first word is "ATOMTYPES", "RESIDUE", "CSTABLE",
// "SPECTRUM", "COMMENT" or "KARPLUS" opens a section, which holds the lines up to the next
// such line; lines before the first section and those of COMMENT and KARPLUS are ignored.
//
// The reader makes two passes. The first counts the lines of every section (an entry's
// torsion-angle lines apart from its atom lines: a torsion-angle line has a third word that
// begins with a sign or a digit), the library arrays are sized once for the whole file, and
// the second reads each section with the counts of that very section (the SPECTRUM sections
// through getspc). Both passes skip the same lines, so every line of a section is read.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"
#include "molecule/librot.h"  // the standard frame, which the reader puts every type in

namespace korva {

constexpr int entlen = 100;  // characters of a torsion-angle or atom line that count

// Reads the library file open on unit iu from its first line and adds its contents to the
// library: atom types whose name exists keep their first definition, residue types whose
// name existed before the call are skipped with their lines, and chemical-shift lines are
// taken only for residue types of this file. mode is the read command's unknown setting
// (0 error, 1 warning, 2 skip) for unknown residue and atom names of the chemical-shift
// table. A line it cannot use is reported ("Cannot read line " with its number, counting
// every line of the file, and its text) and the library returns to its state before the
// call (the value of corr14 read from the file stays). Every residue type ends in the
// standard frame. The unit is read again from its start between the passes (it is closed
// and opened again by its name).
void getlib(int iu, int mode);

// The position in residue type t of the atom that the pointer name denotes: "-" alone is no
// atom (0); digits are the position itself, which must lie within 0..nat(t); "-" followed by
// a name is searched among the overlap atoms of the preceding residue (1..ifirat(t)-1), "+"
// followed by a name among those of the following residue (lasat(t)+1..nat(t)), any other
// name among the residue's own atoms. names(k) is the name of atom k of the entry. -1 after
// reporting a pointer it cannot resolve.
int libat(std::string_view name, const Array<std::string>& names, int t);


}  // namespace korva
