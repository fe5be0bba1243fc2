// Reached by no command: the close partners of each peak of list 1 in list 2 under given
// offsets, for the peak-list match.
#pragma once

#include "base/array.h"

namespace korva::peakmatch {

// (c, m): row of the m-th close partner in list 2 of the c-th peak of list 1; (c): their number.
inline constinit Array2<int> peaksclose{"peaksclose"};
inline constinit Array<int> numpeaksclose{"numpeaksclose"};

// For the offsets o(1..numdim) added to list 2: each first-row peak of list 1, numbered c =
// 1, 2, ... in table order, gets in peaksclose(c, 1..) the rows of the first-row peaks of
// list 2, in table order, that lie within 2 min(tolp(j, 1), tolp(j, 2)) of it in every
// matched dimension j, and their number in numpeaksclose(c). Sizes both tables (n1 by n2);
// dealloc frees them. The peak-row tables (mktables) and tolerances must be set.
void defclosepeaks(const Array<double>& o);

}  // namespace korva::peakmatch
