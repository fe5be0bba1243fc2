// Splitting of ambiguous upper limits by the shares of their assignments in the bundle.
#pragma once

#include "base/array.h"

namespace korva {

// split: each selected ambiguous upper limit of bound d becomes one upper limit for each
// assignment whose mean share p over the selected structures exceeds keep, of bound
// d (1 + extension (p^(-1/exponent) - 1)) held within the range of "upl_values"; the other
// assignments are dropped. The structures carry their stereospecific assignments (swapup)
// first. Needs selected structures.
void dsplit(const Array<bool>& sel, double keep, double exponent, double extension);

}  // namespace korva
