// The molecule's folder in the statement table and in the slots of the data store that call
// upward into it.
#pragma once

namespace korva {

// Registers the handlers of the molecule's commands (after regcore has entered the names) and
// installs the geometry routines the system functions measure with; the main program calls
// it once at start-up.
void regmol();

}  // namespace korva
