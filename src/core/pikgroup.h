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

}  // namespace korva
