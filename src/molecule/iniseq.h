// The set-up of a molecule after it was built: the remaining per-atom, per-angle and
// per-residue arrays, starting torsion angles with the peptide bonds fixed, the tree, the
// links, the coordinates, the chain-end substitutes, the steric atoms, chains and levels,
// the shift statistics, and the clearing of everything that referred to the previous
// molecule.
#pragma once

namespace korva {

// Sets up the molecule that build made. A set-up that the tree or the links refuse leaves
// no molecule and no sequence (nr 0), so that commands that need one refuse; the error flag
// is set for the caller.
void iniseq();

}  // namespace korva
