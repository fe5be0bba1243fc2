// Ramachandran statistics: the backbone angles PHI and PSI of the selected amino-acid
// residues in every selected structure, classified into the four regions of the map.
#pragma once

#include "base/array.h"

namespace korva {

// Region of the map for phi and psi in degrees: 3 most favoured, 2 additionally allowed,
// 1 generously allowed, 0 disallowed. Bins are 10 degrees wide; +180 lies in the last
// column and the first row, -180 in the first column and the last row.
int ramreg(double phi, double psi);

// Lists the residues whose PHI and PSI (both selected in mask, one entry per torsion angle)
// fall outside the two inner regions in some selected structure, with one mark per
// structure, and prints the share of residue-structure pairs in each region. The error
// "No structures selected." without selected structures.
void rama(const Array<bool>& mask);

}  // namespace korva
