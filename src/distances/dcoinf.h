// Information content of distance restraints: how much of the a-priori possible distance
// range of its atoms each restraint excludes, discounted for what other restraints already
// imply through the covalent geometry.
#pragma once

#include "base/array.h"

namespace korva {

// information: the information of each restraint all of whose entries are selected in sel,
// its a-priori ranges from the covalent geometry (method 1, angles) or from the selected
// structures (method 2), every range at least spread wide and every estimated largest
// distance at most twice radius; ten passes refine the redundancies. Prints the total, the
// total per heavy atom and the restraints whose information reaches min(importance,
// report x total); sets the named result "information content". Changes no restraint.
void dcoinf(const Array<bool>& sel, int method, double spread, double importance,
            double report, double radius);

// The torsion angles on the tree path between the rigid units of atoms a and b, ascending,
// into path(1..n); n 0 when both lie in one unit. marks is work storage of ndfree entries,
// all 0 on entry and on return.
void fredom(int a, int b, Array<int>& marks, Array<int>& path, int& n);

}  // namespace korva
