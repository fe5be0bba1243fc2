// Comparison of the peak lists with a reference peak list by position: for each reference
// peak the peaks of the other lists within the shift tolerances of every dimension, the
// peaks that no reference peak explains grouped around new reference peaks, and a table of
// the counts. Nothing is changed.
#pragma once

#include "base/array.h"

namespace korva {

// compare with peak list ref (1..npkl) as the reference; another number is an error.
void shfcmp(int ref);

// The compare action of the shifts command: shfcmp with "reference" of the last parse.
void cmpcmd(const Array<bool>& sel);

}  // namespace korva
