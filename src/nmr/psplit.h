// Splitting of ambiguous peaks: each selected peak with several assignment alternatives
// keeps the alternatives that carry enough of its volume in the selected structures, as
// unambiguous peaks of their own with rescaled volumes and upper limits.
#pragma once

#include "base/array.h"

namespace korva {

// mask(1..npeaks): the selected rows. An alternative stays when its mean share c over the
// selected structures (its r^-6 term over the sum of the peak's) exceeds keep; its volume
// becomes ((c - 1) extension + 1) times its volume and its upper limit
// ((c^(-1/exponent) - 1) extension + 1) times the peak's limit, held within "upl_values".
// A peak with an alternative of no distance (an atom paired with itself, no atom pair, an
// unassigned dimension) is left unsplit. Afterwards every row is a peak of its own: the
// first kept row of a peak keeps its number, the others are numbered on after the largest.
// Needs selected structures; without them nothing changes.
void psplit(const Array<bool>& mask, double keep, double exponent, double extension);

// The split action of the peaks command: psplit with "keep", "exponent" and "extension"
// of the last parse.
void pksplt(const Array<bool>& mask);

}  // namespace korva
