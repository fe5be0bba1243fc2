// The grid search's part in the statement table and the hooks of lower layers.
#pragma once

namespace korva {

// Enters the grid command and installs the grid-search routines and settings that lower
// layers reach; the main program calls it once at start-up.
void reggrid();

}  // namespace korva
