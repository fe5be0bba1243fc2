// Ambiguity analysis of distance restraints over the selected structures, and the shares of
// the assignments that it and the splitting of restraints judge by.
#pragma once

#include "base/array.h"

namespace korva {

// The share of each assignment j = 1..k of the restraint whose first entry is i in each
// selected structure s = 1..nsstr: its distance to the power -6 over the sum of the
// restraint's, distances as r^-6 sums over the atom pairs the entry stands for, atoms
// through the structure's swap map. When assignments have the distance 0 in a structure
// they share it equally. share(j, s) is sized k x nsstr; dist(j, s), when given, receives
// the distances.
void dcoshr(int i, int k, Array2<double>& share, Array2<double>* dist = nullptr);

// ambiguous: lists the assignments of each selected restraint by decreasing mean share,
// with their mean violations, and rewrites the restraint with those whose mean violation is
// at most violation and whose mean share is at least contribution, in that order. Needs
// selected structures.
void dcoamb(const Array<bool>& sel, double violation, double contribution);

}  // namespace korva
