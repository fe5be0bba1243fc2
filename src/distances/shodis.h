// Short distances: the pairs of chosen atoms that are close, in every conformation of the
// covalent structure (shodis) or in the selected structures (strdis). Distances in Angstrom;
// mask(1..na) chooses the atoms, pseudo atoms included. pairs(1:2, p) is the p-th pair (the
// atom earlier in index order first) and dists(p) its distance; the caller owns both arrays.
#pragma once

#include "base/array.h"

namespace korva {

// The pairs of chosen atoms in the same or the next residue whose largest possible distance
// over all torsion-angle conformations, tightened by the triangle inequality over the chosen
// atoms of the pair's residue window, is at most cutoff; dists holds those largest distances.
// Both outputs are sized to exactly m.
void shodis(const Array<bool>& mask, double cutoff, Array2<int>& pairs, Array<double>& dists,
            int& m);
// The pairs of chosen atoms whose largest distance over the selected structures is at most
// cutmax and whose mean is at most cutmean, each value the smallest over the pair and its
// stereo-partner variants; dists holds the mean when cutmean < cutmax, the largest otherwise.
// Needs selected structures (the callers test it). Both outputs end sized to exactly m.
void strdis(const Array<bool>& mask, double cutmax, double cutmean, Array2<int>& pairs,
            Array<double>& dists, int& m);

}  // namespace korva
