// The target function: its set-up for an evaluation period (inifcn), its value for the
// current structure (fcn) and that value split over the residues (gettfr).
#pragma once

#include "base/array.h"
#include "calc/setswa.h"

namespace korva {

// Prepares an evaluation period: counters nfcn, nswa, nlvw to 0; the interaction list at the
// current level; the dynamic steric pairs from the current structure (mode 1, after saving
// its free angles and regenerating its coordinates) or from the selected structures (mode
// 2), none for modes below 1 or above 2; the identity swap map when "swap" is 0; the
// violation arrays of the other classes sized to their counts; a warning for couplings
// without a Karplus curve; then the trial swaps (5 passes from the identity for mode 1 and
// above, -5 otherwise).
void inifcn(int mode);
// The target value of the current structure into f and tf: coordinates from the torsion
// angles (not in a swap trial, jaswap > 0), violat, then the weighted sums of all classes.
// Counts the evaluation in nfcn. Allocates nothing. When an evaluation fails (a tensor
// without coordinates) the error stands and f and tf keep their values.
void fcn(double& f);
// The same evaluation split over the residues: tres(1..nr) gets each residue's share of the
// weighted terms (a term in equal parts to the residues of its atoms or angles), so that the
// shares add up to the value of fcn (less the accessibility terms, which have none). tf and
// nfcn stay as they are; all shares 0 when the evaluation fails.
void gettfr(Array<double>& tres);

}  // namespace korva
