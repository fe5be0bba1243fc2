// Hydrogen-bond restraints from the hydrogen bonds present in the selected structures.
#pragma once

#include "base/array.h"

namespace korva {

// Appends, for each donor hydrogen H of donors(1..na) (hydrogen-bond class +1; its donor D is
// its first covalent partner) with the accepted acceptors A1..Ag of acceptors(1..na), the
// restraints H-A upper 2.0 and D-A upper 3.0 (each one restraint over the g acceptors) and
// per acceptor H-A lower 1.8 and D-A lower 2.7, all with the given weight. An acceptor (class
// -1, in the mask or not) is accepted when at least nstruct selected structures have it
// within distance (Angstrom) of H with the angles at H and at the acceptor at least
// angledonor and angleacceptor (degrees); atoms whose distance cannot exceed 900 in any
// conformation are never considered. A hydrogen with more than maxacceptors accepted
// acceptors gets nothing. Warns and adds nothing when fewer than nstruct structures are
// selected. The new pairs are put in canonical order and the counters rebuilt.
void makehb(const Array<bool>& donors, const Array<bool>& acceptors, double distance,
            double angledonor, double angleacceptor, int nstruct, int maxacceptors,
            double weight);

}  // namespace korva
