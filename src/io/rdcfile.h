// Residual dipolar coupling files: tensor lines (number, magnitude, rhombicity and the
// residue that carries the orientation atoms AX, AY, AZ, A0 of the tensor frame) and
// restraint lines on the vector of two atoms (coupling, error, and optionally weight,
// tensor number and scale), a final "&" or "AND" joining the next restraint to a group.
#pragma once

#include <array>

namespace korva {

// Reads the file open on unit iu and appends its restraints behind the nrdc present;
// tensor lines replace the tensor of their number or add one (skipped with notensor). mode
// is the read command's unknown setting. After an error nrdc is what it was at the call;
// the tensors read before the failing line stay.
void getrdc(int iu, bool notensor, int mode);

// Writes the tensors and the selected restraints to unit iu; count is the number of
// restraint lines.
void putrdc(int iu, int& count);

// The atoms of residue ires named AX, AY, AZ and A0 (the last of each name), all 0 when
// any is missing.
std::array<int, 4> tenatm(int ires);

}  // namespace korva
