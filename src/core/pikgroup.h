// Multiple-assignment groups of the peak rows: the rows of one peak are consecutive and share
// their peak number and list; inpk holds k at the first of k rows and -j at the row j
// places after it. The numbers and lists are the primary information; the counters are
// rebuilt from them after any edit of the rows.
#pragma once

namespace korva {

// Rebuilds korvadata::inpk of rows 1..npeaks. Only neighbouring rows are compared: two rows
// of the same number and list with another peak between them are two peaks.
void pikpoi();
// Scales the volume contributions korvadata::volcon of the rows of every peak to sum 1; a
// peak whose contributions sum to 0 or less keeps them.
void pikvol();
// The assignments of the peak whose first row is f as a canonical key: one value per row
// for the unordered atom pair of dimensions 1 and 2 (the lower atom in the high half), the
// values ascending. key receives inpk(f) values (the rows present, at most).
int pikkey(int f, long long* key);
// Whether the peaks whose first rows are p and q carry the same assignments: as many rows,
// and the same unordered atom pairs of dimensions 1 and 2 once both are sorted. Lists,
// positions and dimensions 3 to 8 are not compared; false for a further row or p = q.
bool pikeq(int p, int q);
// Whether rows p and q are the same peak when two peak lists are linked: with every
// dimension of peak list 1 assigned in row p, the same atom in each of them in row q;
// otherwise the same peak number.
bool ppeq(int p, int q);

}  // namespace korva
