// Equivalence classes of the assign command's auxiliary routines, reached by no command:
// the duplicate classes of one run of peaks, and classes from a list of pairs.
#pragma once

#include "base/array.h"
#include "noeassign/assaux.h"

namespace korva {

// The duplicate classes of the single run order(first..last) of positions 1..n of the peak
// rows rows(1..n), as dupass makes them for each of its runs: it builds the pagree table
// itself, and every member of the run gets in cls (n entries) the member of its connected
// component of the agreement relation (pagree product of dimensions 1 and 2 above 1e-4) that
// comes last in the run. count receives the agreeing pairs.
void eclazz(Array<int>& cls, int n, int first, int last, const Array<int>& order,
            const Array<int>& rows, int& count, agrtab& tab, double width);
// Equivalence classes of the items 1..n joined by the pairs (pairs(1, k), pairs(2, k)), k =
// 1..npairs: cls(i) is the root of the class of i, the same for the whole class.
void eclass(Array<int>& cls, int n, const Array2<int>& pairs, int npairs);

}  // namespace korva
