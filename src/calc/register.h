// The target function's part in the data store's hooks.
#pragma once

namespace korva {

// Installs the target-function routines that lower layers call; the main program calls it
// once at start-up.
void regcalc();

}  // namespace korva
