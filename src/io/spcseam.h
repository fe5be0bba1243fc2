// The SPECTRUM sections of the residue library file, as the library reader hands them on.
// The reader of the spectrum types is not built yet: rdspc stands in for it, so that a
// library with spectrum types can be read for its residue types.
#pragma once

#include <string_view>

namespace korva {

// Reads one SPECTRUM section: spcline is its SPECTRUM line, npath the number of path lines
// that the library reader's first pass counted for it, line the number of the last line
// read (kept up to date). Reads past the path lines and keeps no spectrum type; the first
// section of a file (warned false) gives one warning. False only at a premature end of the
// file, after reporting the SPECTRUM line.
bool rdspc(int iu, std::string_view spcline, int npath, int& line, bool& warned);

}  // namespace korva
