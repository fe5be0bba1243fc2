// Stereospecific assignments carried into every structure of the bundle.
#pragma once

namespace korva {

// Runs the swap passes on each selected structure in turn (inifcn mode 1 for the first, so
// the swap tables are built once, mode 0 for the others) and stores the map each ends with
// in that structure's block of ias. Steric terms take no part ("wvdw" is 0 meanwhile). The
// current structure stays as it was: angles, coordinates, map, target, tf and type.
void swapup();

}  // namespace korva
