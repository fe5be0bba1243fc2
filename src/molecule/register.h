// The application commands of the molecule's folder in the statement table.
#pragma once

namespace korva {

// Registers the handlers of the molecule's commands (after regcore has entered the names);
// the main program calls it once at start-up.
void regmol();

}  // namespace korva
