// Expected peaks: the assignments of a transfer path by the atoms of the molecule (along
// covalent bonds, and for a through-space step along the atom pairs close in enough selected
// structures) or the assigned peaks of a measured peak list, filed as expected peaks of a
// named list of the spectrum store. All indices are 1-based.
#pragma once

#include <array>
#include <string_view>

#include "base/array.h"
#include "base/idlist.h"
#include "core/spectradata.h"

namespace korva::spectradata {

// One candidate for an expected peak.
struct candrec {
  std::array<int, maxdim> atom{};  // atom of dimension d in atom[d - 1]; 0 beyond ndim
  int path = 0;                    // transfer path that made it
  int peak = 0;                    // measured peak row it stands for, else 0
  double aux = -1.0;               // passed on to the expected peak
  double weight = 0.0;             // transfer probability
};

// The candidates of one generation run, entries 1..n of c (c may hold more storage).
struct pkls {
  Array<candrec> c{"cands"};
  int n = 0;
};

// Grows the list to n entries; entry n starts as a fresh candidate (no atoms, aux -1).
void adjust_pkls(pkls& cands, int ndim, int n);
// Keeps the first n entries (0 empties the list and frees its storage).
void crop_pkls(pkls& cands, int n);
int size_pkls(const pkls& cands);  // 0 for a list never filled

// The through-space lists noes(1..na) of a path with a through-space step: for each ordered
// pair (a, b) of real atoms placed in the current structure whose atom types match the
// patterns of noefrom and noeto, with a' and b' the pseudo atoms of those marked in qasel,
// b is added to the list of a and a to the list of b when the r^-6-summed distance of a' and
// b' is at most maxdist in at least smin selected structures (a' = b' counts as distance 0,
// and is left out when dia is false). A pair accepted in both orders stands twice.
void mknoes(const specpath& path, int smin);

// The recursive enumeration of one path's assignments from atom a at position q: every
// complete depth-first walk over the positions (branches in path-line order, each
// position's atoms in neighbour-list order) is emitted into the queue as the changed
// (atom, position) pairs followed by a 0. retatom, retpos and retidx (1..npa) name for a
// position the pending branch to continue with: its atom, position and next successor.
void path_search(int a, int q, const specpath& path, Array<int>& retatom, Array<int>& retpos,
                 Array<int>& retidx, peaklist_class::peaklist& queue);

// Path p of spectrum type k: its assignments with pairwise different atoms (the two atoms of
// the through-space step excepted), the atoms marked in qasel replaced by their pseudo atoms
// and no observed atom of pobs at most the smallest normal double, filed as expected peaks of
// list name; the through-space lists are built first when the path has the step (smin
// structures) and freed after. Returns the number of expected peaks added.
int expath(int k, int p, std::string_view name, const Array2<bool>& selmask, pkls& cands,
           int smin);

// Appends one candidate (path 1) for every row of the peak list listname (its name cut at the
// first ".") with at least one assigned atom: the atoms of the dimensions 1..ndim of type k,
// those marked in qasel replaced by their pseudo atoms; weight probability, or the row's
// volume when probability is negative; peak the row when fixed and every position of the
// dimensions is known. No such row is the error "No peaks for peak list ...".
void makexplist(int k, pkls& cands, std::string_view listname, double probability, bool fixed);

// Files the candidates whose atoms are all selected (korvadata::asel and selmask(d, atom) of
// their dimension d) as expected peaks of the list name of spectrum type k (a new list when
// none has the name) with the next run number; the list's block of expik is sorted and its
// duplicates reduced to the peak of the smallest run. Prints and returns the growth of the
// list; nothing when no candidate is selected.
int fill_expik(const pkls& cands, std::string_view name, int k, int ndim,
               const Array2<bool>& selmask);

// Sorts the entries lo..hi of e in place by a quicksort (not stable): in mode 1 by the atoms
// in the dimension order permc, then dimensions 5 to 8; in any other mode by the list.
void quicksortep(Array<expikrec>& e, int mode, int lo, int hi);

}  // namespace korva::spectradata
