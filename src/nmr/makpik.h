// Simulated peak lists: a peak for every pair of atoms close enough in the selected
// structures, or for every selected upper distance limit, at the shifts of the first shift
// list and with the volume sqrt(c_A c_B) / r^6 from the calibration constants of the first
// list. The new list is named "simulated".
#pragma once

#include "base/array.h"
#include "io/pikspc.h"

namespace korva {

// Dimensions 1 and 2 of spectrum type k hold the atoms A and B of the pair, dimension 3 the
// atom bonded to B and dimension 4 the atom bonded to A with the elements iel (as pikspc
// gives them with the file order); a type of more than four dimensions is refused.
// Without additional the earlier peaks and peak lists are discarded, but only once the
// creation is sure to run: a failed check (too few structures, a missing calibration
// constant) leaves them as they were. count receives the number of rows made.

// The ordered atom pairs whose r^-6-summed distance lies within dmin..dmax in at least smin
// selected structures, each with r the mean of that distance over the selected structures;
// a pair of mean 0 gives no peak. With additional, a pair that a peak row already has in
// dimensions 1 and 2 gives none either.
void makpik(double dmin, double dmax, int smin, int k, const dimset& iel, const dimset& order,
            bool additional, int& count);
// Two passes over the selected upper limits, the second with the atoms in reverse order; r
// is the limit, and the entries of one ambiguous limit make one peak of several rows. With
// additional, a new peak equal to an existing one (pikeq) is dropped.
void uplpik(int k, const dimset& iel, const dimset& order, bool additional, int& count);

// The create action of the peaks command: "distance", "structures", "format", "fromupl"
// and "additional" of the last parse.
void pkcreate(const Array<bool>& mask);

}  // namespace korva
