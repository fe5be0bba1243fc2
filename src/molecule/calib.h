// The calibration constant of NOE peak volumes: volume V = c * d^-6.
#pragma once

#include "base/array.h"

namespace korva {

// The calibrate action of the atoms command, for the atoms of mask and the parameters of
// the last params call: the constant given, or the one that brings the mean distance implied
// by the assigned peaks of the selected atoms closest to the reference distance, stored in
// calcon and in the chosen lists' columns of acal for the selected atoms.
void calibr(const Array<bool>& mask);

}  // namespace korva
