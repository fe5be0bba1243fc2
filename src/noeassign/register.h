// The automated NOE assignment command (assign) in the statement table.
#pragma once

namespace korva {

// Registers the handlers of this folder's commands (after regcore has entered the names);
// the main program calls it once at start-up.
void regnoe();

}  // namespace korva
