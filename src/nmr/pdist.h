// Reached by no command: the calibrated upper limit of one peak and the distance of one of
// its alternatives, the parts of the calibration on their own.
#pragma once

namespace korva {

// The upper limit that calibrate (without simple) gives the peak whose first row is peak,
// its volume taken as it stands (the sign of its list is calibrate's, from its selection):
// the r^-6 sum of the distances of its alternatives, rounded up to the next value of
// "upl_values" when it has more than two and bounded by the first and last; -1 when the peak
// gives none. A missing calibration constant is the error "No calibration constant for
// <atom>." and gives -1.
double pdists(int peak);
// The distance ((volcon vol) / sqrt(c1 c2))^(-1/6) of the alternative in row (100 for volume
// 0), c1 and c2 the calibration constants of its atoms in its list; -1 when the row gives none
// (an atom missing, both atoms the same, a negative volume), and after the same error.
double pdist(int row);

}  // namespace korva
