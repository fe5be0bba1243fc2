// The grid search: every conformation of the fragment on a grid of nstep steps per torsion
// (restricted to what memory A allows) is tested against the fragment's distance limits,
// steric limits, torsion-angle restraints and scalar couplings, once for every combination
// of swapped and unswapped diastereotopic pairs that the restraints name. The search counts
// the allowed conformations, keeps their lowest and highest target value and narrows memory
// A of the fragment torsions to the cells the allowed conformations use.
#pragma once

#include "base/array.h"

namespace korva {

// The search action (a fragment must exist). tfcut 0 or less: soft limits, every check
// within its limit widened by the soft tolerances; above 0: the weighted violation sum of a
// conformation may not exceed tfcut. test: only the grid tables of the first combination,
// and the number of steps expected. Results in griddata::nconf (-1 not started or stopped),
// ftfmin, ftfmax and allow; the torsion angles and coordinates of the current structure are
// as before. Refused without changes for nstep outside 0..180, more than 30 pairs, a rigid
// current structure, a fragment whose interaction list has been replaced, or torsions that
// do not group.
void grisea(double tfcut, bool test);
// The diastereotopic pairs among the fragment atoms that a coupling (through the swap map of
// the current structure) or an upper or lower limit of the fragment names: ispair(1..npair)
// the lower-numbered atom of each, in fragment atom order.
void spairs(Array<int>& ispair, int& npair);
// The k-th entry of that list (k at least 1), 0 beyond its end; for the system function
// diastereotopic.
int diapair(int k);

}  // namespace korva
