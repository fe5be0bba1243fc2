// The RMSD of the bundle: the selected structures fitted onto a reference over the atoms of a
// mask, and the mean structure of the bundle.
#pragma once

#include "base/array.h"

namespace korva {

// Average RMSD (Angstrom) of the selected structures korvadata::isstr(1..nsstr) over the fit
// atoms: the atoms set in sel whose coordinates are defined in every selected structure (in
// mode 1 also in structure 0). mode 0: to the mean of the structures fitted onto the first
// selected one; 1: to the current structure; 2: all pairs; 3: that mean replaces the
// coordinates of the current structure, which becomes rigid, atoms undefined in any selected
// structure undefined. -1.0 with too few structures (none, or one outside mode 1) or fewer
// than 4 fit atoms. A computing call leaves the mean displacement of each fit atom in
// korvadata::adisp (0 elsewhere) and keeps the standard deviation, smallest and largest RMSD
// and the atom count, which modes -1, -2, -3 and -4 return; another mode gives 0.0. With
// ndeg, degenerate fits are counted there instead of each giving a warning, and first (when
// given and still 0) takes the number of the first structure whose fit was degenerate;
// without, the call gives at most one warning, with the count and that structure.
double armsd(const Array<bool>& sel, int mode, int* ndeg, int* first = nullptr);
double armsd(const Array<bool>& sel, int mode);

// Whether atom a has a position in structure s: each coordinate below undefmin in magnitude.
bool hascoo(int a, int s);

}  // namespace korva
