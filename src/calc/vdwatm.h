// Steric repulsion: which atoms repel, in the order the steric pair lists walk them.
#pragma once

namespace korva {

// The steric atoms (positive radius arad and van der Waals group iavgrp at least 1) in iavdw,
// sorted by residue and then rigid unit, with navdw, javdw (position of each atom, 0 none),
// ifirav (first position of each residue; nr+1 gives navdw+1) and vdwcut (1 + twice the
// largest steric radius, -1.0 without steric atoms). The pair table and the static steric
// pairs are not made yet: vdwlol stays empty and nsvw0 = nsvw = 0.
void vdwatm();

}  // namespace korva
