// The peak list reader: XEASY lists (the system's own layout), NMRView and ANSIG lists, each
// recognised from the file itself. The list's spectrum type and column order come from the
// format option, from header lines, or from a guess on its first fully assigned peak; every
// peak is stored with all its assignment possibilities in consecutive rows.
#pragma once

#include <string>

namespace korva {

// Reads the peak list file open on unit iu into the list korvadata::npkl, which the caller
// has made. mode is the unknown setting for atom and residue names (0 error, 1 warning, 2
// skip); filter holds comma-separated patterns of comment lines that remove the peak before
// them; format is a spectrum description given by the command (blank when none); weight
// scales every volume. integrated drops XEASY peaks integrated as "-", assigned peaks whose
// first two dimensions are not both assigned, intensity takes NMRView volumes from the
// intensity column, killed drops NMRView peaks of status -1. A failed call leaves the peak
// rows as they were; the caller then removes the list.
void getpik(int iu, int mode, const std::string& filter, const std::string& format,
            double weight, bool integrated, bool assigned, bool intensity, bool killed);

}  // namespace korva
