// Stereospecific assignment of diastereotopic pairs by their local conformation in the
// structure bundle.
#pragma once

#include "base/array.h"

namespace korva {

// For every unassigned pair of selected atoms (taken at its lower atom) and every reference
// atom with upper limits to its members, compares over the selected structures the
// violations of the input and of the reversed assignment and the distances, and prints a
// recommendation: "as input", "reversed" or "?". cutoff: smallest difference of the two
// bounds that makes a reference atom informative; threshold: smallest mean distance
// difference (Angstrom) for a decision; fraction (0..1): share of the structures that must
// agree; single: also reference atoms restrained to one member only. Changes nothing.
void pendro(double cutoff, double threshold, double fraction, bool single,
            const Array<bool>& sel);

}  // namespace korva
