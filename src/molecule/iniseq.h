// The set-up of a molecule after it was built: the remaining per-atom, per-angle and
// per-residue arrays, starting torsion angles and the rotatable ones, and the clearing of
// everything that referred to the previous molecule.
#pragma once

namespace korva {

// Sets up the molecule that build made. Errors set the error flag.
void iniseq();

}  // namespace korva
