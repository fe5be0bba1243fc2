// Peak-list linking: the selected peaks of peak list 1 mapped one-to-one onto those of peak
// list 2 with the least sum of tolerance-scaled distances, the report of the mapping with
// its statistics, the plot script of a two-dimensional mapping, and the assignment routine
// that finds the mapping.
#pragma once

#include "base/array.h"

namespace korva {

// The one-to-one assignment of rows 1..n to columns 1..m of cost(1..n, 1..m) (the first
// extent of cost may exceed n) with the least summed cost; min(n, m) pairs are made. cost is
// overwritten by its reduced costs. assign(1..max(n, m)) receives for each row its column
// (0 for a row left over), or with mode 2 for each column its row; total the least sum.
// Equal costs favour the lower column (with more rows than columns, the lower row). The
// costs must be finite.
void hungar(int mode, Array2<double>& cost, int n, int m, Array<int>& assign, double& total);

// The link of peak lists 1 and 2 over the selected rows mask(1..npeaks): the report, and
// with a plot unit iu above 0 the plot script of a two-dimensional mapping. mark 1, 2, 3:
// both, match, reference (the lines drawn). Errors through errmsg, nothing printed then.
void plink(const Array<bool>& mask, int iu, int mark);

// The link action of the peaks command: "plot" and "mark" of the last parse. A plot file
// that cannot be opened is an error and nothing is linked; after a failed link the file
// that was there is left as it was.
void pklink(const Array<bool>& mask);

}  // namespace korva
