// Accelerations of torsion-angle dynamics: the articulated-body recursion over the
// torsion-angle tree with a free root body, an inward pass that condenses every subtree into
// an articulated inertia and bias force, a 6 x 6 solve for the root and an outward pass for
// the torsion accelerations. Its cost grows linearly with the number of free angles; no
// matrix of that order is formed.
#pragma once

#include "base/array.h"

namespace korva {

// qdd(-6..ndfree) = the generalized accelerations (layout of dval) under the generalized
// forces -g(1..ndfree) (the root body is free of external force) at the velocities qd; the
// unit motion in mddata must be that of veloc(qd) at the current coordinates. Overwrites
// mddata::p with the articulated inertias. Allocates nothing once its work storage has
// grown to the tree.
void accel(const Array<double>& g, const Array<double>& qd, Array<double>& qdd);

}  // namespace korva
