// The application commands of the data-file folder in the statement table.
#pragma once

namespace korva {

// Registers read and reinitialize with their handlers; the main program calls it once at
// start-up, after the data store's commands.
void regio();

}  // namespace korva
