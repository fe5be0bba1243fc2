// The shifts of the first shift list weighed against the positions of assigned peaks and
// against the chemical-shift statistics of the residue library: the actions check, unusual,
// adapt, offset and randomcoil of the shifts command, each on the atom mask sel(1..na).
#pragma once

#include "base/array.h"

namespace korva {

// The atom that dimension d of peak row i stands for: the assigned atom of dimension
// min(d, 5 - d), replaced for d of 3 or more by its carrying heavy atom; 0 for none and for
// dimensions 5 to 8.
int dimatm(int i, int d);

// check: the selected atoms whose peak positions (every row, every dimension of its list)
// lie farther from the shift than the largest shift tolerance of their dimensions.
void shfchk(const Array<bool>& sel);
// unusual: the selected shifts more than deviation statistical spreads from the mean.
void shfunu(const Array<bool>& sel, double deviation);
// adapt: each selected atom found at least nmin times in the selected peak rows of volume
// contribution at least contrib takes the mean of those positions; with purge, the rows
// whose dimension 1 or 2 then lies outside the tolerance of such an atom lose the
// assignments of dimensions 1 and 2.
void shfada(const Array<bool>& sel, int nmin, double contrib, bool purge);
// offset: the most probable referencing offset of the selected shifts against the
// statistics, searched over -width..width in steps of step (ppm; 0 or below: 50 and 1/100
// of the mean spread); with apply it is subtracted from those shifts.
void shfoff(const Array<bool>& sel, double width, double step, bool apply);
// The search of shfoff: the best offset for the deviations d(1..m) from the means with the
// weights w(1..m) (reciprocal spreads), trying 0, -step, +step, -2 step, ... up to width;
// an offset replaces the best only with a strictly larger score.
double offbst(const Array<double>& d, const Array<double>& w, int m, double width, double step);
// randomcoil: the selected shifts set to their statistical value (the mean, or with maximum
// the middle of the range), with deviation gamma times the spread (spread > 0 replaces the
// statistical one); with add only atoms without a shift get one, with a new entry number.
void shfrnd(const Array<bool>& sel, double spread, double gamma, bool maximum, bool add);

}  // namespace korva
