// Assignments set without a search (assign_class): the expected peaks placed on the
// measured peaks at the positions their coherences' given frequencies predict, the best
// solution replayed, and the permutation of the frequencies of named atoms within each
// residue of a type, with the placement around the new frequencies that it needs.
#pragma once

#include <string>

#include "base/array.h"
#include "csassign/assign.h"

namespace korva::assign_class {

// Every expected peak whose coherences all have a given frequency is placed on a measured
// peak inside its tolerance box (bounds included), the most constrained first, each box's
// nearest remaining candidate taken; one left without a free candidate joins its nearest.
void assign_fromfreq(assign& a);
// The current assignment := the rows of best (expected peak, measured peak; 0 none); a
// given peak, already placed by the start state, is not placed a second time.
void rebuild_assignment(assign& a);

// Permutations of more names than this are refused (each costs three scorings).
constexpr int maxpermute = 8;
// For every residue of library type restype, the frequencies of the named atoms (and of
// their hydrogens) are permuted; the best permutation by the criterion (1 the frequency
// score, 2 the distance to the stereo partners) is installed, the identity on ties, and one
// line printed per residue. More than maxpermute names are refused with an error. The
// first scoring and the last of each residue score the whole assignment; the others rescore
// only the coherences that the expected peaks moved since the previous scoring reach, which
// gives the same scores. wholescores scores the whole assignment every time (the reference
// for the others).
void permute_atoms(assign& a, int restype, const Array<std::string>& names, int attribute,
                   bool wholescores = false);
// Applies perm to the coherences cohtab (n x 3, 0 empty) with the frequencies freqtab.
void set_permutation(assign& a, const Array2<int>& cohtab, const Array2<double>& freqtab,
                     const Array<int>& perm);
// The measured peak closest to the position of e's coherences (given frequency and its
// deviation, else the assigned frequency and tolerance); 0 when none or a coherence has
// neither.
void get_closepeak(assign& a, int e, int& peak);

}  // namespace korva::assign_class
