// The close partners of the peaks of list 1 in list 2.
#include "nmr/closepeaks.h"

#include <algorithm>
#include <cmath>

#include "core/korvadata_peaks.h"
#include "nmr/pikmatch.h"

namespace korva::peakmatch {

void defclosepeaks(const Array<double>& o) {
  using korvadata::inpk;
  using korvadata::ppm;
  ialo2(peaksclose, std::max(n1, 1), std::max(n2, 1), 0, 0);
  ialo(numpeaksclose, std::max(n1, 1), 0);
  peaksclose.fill(0);
  numpeaksclose.fill(0);
  int c = 0;
  for (int k1 = 1; k1 <= n1; ++k1) {
    const int p1 = peaknums(1, k1);
    if (inpk(p1) <= 0) continue;
    // Counts only the peaks kept, so c can lag behind k1: if rows 1 and 3 of the table pass, they
    // become c = 1 and 2.
    ++c;
    int m = 0;
    for (int k2 = 1; k2 <= n2; ++k2) {
      const int p2 = peaknums(2, k2);
      if (inpk(p2) <= 0) continue;
      bool close = true;
      for (int j = 1; j <= numdim && close; ++j) {
        const double w =
            2.0 * static_cast<double>(std::min(tolp(j, 1), tolp(j, 2)));
        // The offset moves the list 2 position: 8.50 against 8.40 with o = 0.08 leaves 0.02,
        // within w = 0.04 from tolerances 0.03 and 0.02. The first dimension that fails ends the
        // loop.
        close = std::fabs(ppm(ppmlocation(j, 1), p1) - ppm(ppmlocation(j, 2), p2) - o(j)) <= w;
      }
      // Stores the peak row p2, not the table position k2.
      if (close) peaksclose(c, ++m) = p2;
    }
    numpeaksclose(c) = m;
  }
}

}  // namespace korva::peakmatch
