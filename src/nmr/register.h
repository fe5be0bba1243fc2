// The peak, calibration, shift and spectrum commands (peaks, calibrate, shifts, spectrum) in
// the statement table.
#pragma once

namespace korva {

// Registers the handlers of this folder's commands (after regcore has entered the names) and
// fills the slots of lower layers that call into it; the main program calls it once at
// start-up.
void regnmr();

}  // namespace korva
