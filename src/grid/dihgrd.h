// Grid tables of the grid search: for every fragment torsion the step values of the search
// (after its dependence on a leading torsion), and for every search loop and step the part of
// the target value that the loop decides alone (memory A, torsion-angle restraints, scalar
// couplings and the distance checks among atoms that only this loop moves relative to each
// other). Steps whose value exceeds the cut-off are dropped before the search.
#pragma once

#include "base/array.h"

namespace korva {

// step: the step width (radians); tfcut as for the search (0 or less: soft limits). xref
// (3, na): reference coordinates of all atoms (rotatable angles 0, pair swaps applied);
// xfrag (3, nfa, 0:nfd): on return block nfd holds the fragment's reference coordinates.
// ifl (2, nfl) as from sortdd; lupl, llol, lvdw (0:nfl) and ichk (nvdw) are work space
// here. Out: nval(t) the number of remaining steps of torsion t (the loop's count for all
// torsions of a loop); dgrid (nstep, nfd) the remaining step values first, in step order;
// dgrid0 (nstep, nfd) all step values; tfgrid (nstep, nfl) the table value of each remaining
// step, -1.0 after them. Error "Illegal angle dependence." when an angle's expression cannot
// be evaluated; the tables are then incomplete.
void dihgrd(double step, double tfcut, const Array2<double>& xref, Array3<double>& xfrag,
            const Array2<int>& ifl, Array<int>& lupl, Array<int>& llol, Array<int>& lvdw,
            Array<int>& nval, Array2<double>& dgrid, Array2<double>& dgrid0,
            Array2<double>& tfgrid, Array<int>& ichk);

}  // namespace korva
