// Tables over the selected structures of per-structure states: the stereospecific swaps of
// the diastereotopic pairs (stable) and the hydrogen bonds (htable).
#pragma once

#include "base/array.h"

namespace korva {

// For each swappable pair whose representing atom is in mask (whole stereo groups), the
// selected structures in which it is swapped; the pairs with at least structures (lowered to
// nsstr) structures on one side and a target-function gap of at least gap are listed. With
// apply the majority becomes the assignment of the molecule (swacon) and every listed pair
// stops being swappable. The error "No structures selected." without selected structures.
void stable(const Array<bool>& mask, int structures, double gap, bool apply);

// The hydrogen bonds from the donor hydrogens of hmask to the acceptors of amask whose
// distance can change, found in at least structures of the selected structures, each with a
// mark per structure. A bond holds in a structure when every active criterion (a range other
// than the whole line) holds for its atoms there: distance H-A, distance D-A, angles H-D-A,
// D-H-A and D-A-B (degrees) and the electrostatic energy; lo and hi hold the six ranges in
// this order. The error "No structures selected." without selected structures.
void htable(const Array<bool>& hmask, const Array<bool>& amask, int structures,
            const double lo[6], const double hi[6]);

}  // namespace korva
