// Atom properties: the set action of the atoms command.
#pragma once

#include "base/array.h"

namespace korva {

// Changes the properties that the parameters of the last params call name, for the atoms of
// mask (1..na): a random share of the selection first (mask is thinned), then mass, radius,
// van der Waals group, shift, tolerance and calibration constant of peak list 1, residue
// number, chain identifier, observation probability and undefined coordinates, each with its
// message. An expression that cannot be evaluated stops the action; what was set before it
// stays set.
void setprp(Array<bool>& mask);

// Makes sure that the calibration table holds column 1 for every atom. Without peak lists
// the per-list tables are made for one list while npkl stays 0; the shift columns of list 1
// that the molecule set-up made keep their values.
void alocal();

}  // namespace korva
