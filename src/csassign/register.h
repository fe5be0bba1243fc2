// The chemical-shift assignment command (assigncs) in the statement table, and the slots of
// lower layers that reach its state.
#pragma once

namespace korva {

// Registers the handler of assigncs (after regcore has entered the name), the deletion of
// the problem by the reset of the data store and the population score read by csavg; the
// main program calls it once at start-up.
void regcsa();

}  // namespace korva
