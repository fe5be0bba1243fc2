// The central data store: the library directory, the allocation status, the sequence.
#pragma once

#include <string>

namespace korva::korvadata {

inline std::string libdir;  // the library directory (KORVALIB), at most 200 characters
inline int im = 0;          // allocation status of the data groups
inline int nr = 0;          // residues of the sequence
inline int na = 0;          // atoms, pseudo atoms included

}  // namespace korva::korvadata
