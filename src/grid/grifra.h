// Fragments of the grid search: a connected set of rotatable torsion angles hanging from one
// rigid unit, the atoms they move together with that unit, and the distance checks between
// those atoms, built in the interaction list of the target function in fragment atom numbers.
#pragma once

#include "base/array.h"

namespace korva {

// Defines the fragment of the rotatable angles marked in mask (1..nd): griddata's fragment
// fields, and the interaction list (ia1, ia2, bound, weight, inbd, nupl, nlol, nvdw)
// replaced by the fragment's unambiguous variable upper and lower limits and the steric
// pairs that can come closer than their limit. Without a fragment afterwards on an error
// ("No angles in fragment.", "Fragment is not connected.").
void grifra(const Array<bool>& mask);
// Discards the fragment: a fresh griddata::grd that keeps the allowed-value grid.
void frefra();
// The fragment atom number of every atom (0 outside the fragment) into ifam(1..na).
void frgmap(Array<int>& ifam);

}  // namespace korva
