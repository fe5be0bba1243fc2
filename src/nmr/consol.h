// Chemical shift consolidation: one shift per atom, or a few alternatives, from many
// observations of the same resonance (the shifts of all shift lists, or the positions of the
// assigned peaks), by a smoothed density over the ppm axis whose maxima become clusters;
// with its report against the reference shift list.
#pragma once

#include "base/array.h"

namespace korva {

// The shifts actions consolidate (mode 0) and assign (mode 1) on the atom mask sel(1..na).
// Atoms whose first cluster holds at least the share concentration of their density and
// whose observations weigh at least extent in sum are strong; a negative extent is replaced
// by -extent times the mean extent of the atoms that pass the concentration test. At most
// ambiguity clusters per atom; group and neighbors ask for that many strong atoms in the
// residue and in its two neighbours; near is the residue range of the report's search for a
// neighbour whose reference explains a deviating shift (negative: none). apply writes the
// strong atoms' shifts into shift list 1, applyall also the other atoms with a cluster;
// without add the others lose their shifts there. heavy lets a heavy atom and its protons
// stay strong only together. The shift-entry list is always rewritten. Errors through errmsg.
void consol(const Array<bool>& sel, int mode, double& extent, double concentration,
            int ambiguity, int group, int neighbors, int near, bool apply, bool applyall,
            bool add, bool heavy);

// Work arrays of cnsclu, kept from atom to atom.
struct cnswork {
  Array<double> den{"den"};    // density per grid point
  Array<double> drift{"drift"};
  Array<bool> avail{"avail"};
};

// The clusters of one atom from its values v(1..n), ascending, with weights w(1..n) and the
// tolerance t > 0: at most amb of them, their centres cen(1..k) and concentrations con(1..k)
// (grown as needed), in order of acceptance; returns k. The grid step is the larger of 0.001
// and t / 100; a cluster removes the grid points within 2 t of it and those of normalised
// density below 0.04. The sum of the weights must be positive.
int cnsclu(const double* v, const double* w, int n, double t, int amb, Array<double>& cen,
           Array<double>& con, cnswork& wk);

}  // namespace korva
