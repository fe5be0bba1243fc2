// Upper distance limits from peak volumes by volume = constant / distance^6: the per-atom
// calibration into distance restraints, and one constant per peak list from its peaks.
#pragma once

#include "base/array.h"

namespace korva {

// Whether the upper-limit values (system variable "upl_values") hold at least one value;
// otherwise the error is reported.
bool uplok();

// One upper-limit restraint per selected peak (an ambiguous one over its rows) from the
// calibration constants of its atoms, or with simple from the peak's stored upper limit;
// the new restraints replace the distance restraints, or follow them with append. After an
// error the restraints are those before the call.
void pikcal(double weight, bool append, bool simple, const Array<bool>& mask);
// The calibration constant of each peak list (dref^exponent times the median volume of its
// selected peaks off the diagonal, or constant when positive) for all its atoms, and the
// upper limits of its selected peaks from their volumes.
void simcal(double dref, double constant, double exponent, const Array<bool>& mask);

}  // namespace korva
