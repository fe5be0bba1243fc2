// Convergence of shift pairs: how often the pairs of a hydrogen shift and the shift of its
// heavy atom (first shift list) are matched to a wrong partner once Gaussian noise has been
// added, over 1000 trials; the first perturbed set goes to the plot script "test.grf".
#pragma once

#include "base/array.h"

namespace korva {

// The matching of one trial: d(j, i) is the distance of unperturbed pair j to perturbed pair
// i (1..m each). A greedy pass takes m times the smallest distance among the pairs still
// free (the first in the order j, then i, of equal ones); then at most 5 passes exchange
// the partners of two pairs while that lowers their sum, and one pass rotates those of three
// pairs where that does. p(j) receives the partner of j; freej and freei are work flags of
// at least m entries.
void cnvmat(const Array2<double>& d, int m, Array<int>& p, Array<bool>& freej,
            Array<bool>& freei);

// converge on the atom mask sel(1..na): the selected hydrogens with a shift whose first
// bonded atom is selected and has one form the pairs; hydrogen and hetero are the standard
// deviations (ppm) of the noise. Fewer than two pairs give their count only. The shifts
// stay as they are.
void shfcnv(const Array<bool>& sel, double hydrogen, double hetero);

// The converge action of the shifts command: shfcnv with "hydrogen" and "hetero" of the
// last parse.
void cnvcmd(const Array<bool>& sel);

}  // namespace korva
