// Splitting of ambiguous upper limits into unambiguous ones.
#include "distances/split.h"

#include <algorithm>
#include <cmath>

#include "base/msg.h"
#include "base/printarg.h"
#include "calc/swapup.h"
#include "core/dcogroup.h"
#include "core/korvadata.h"
#include "distances/ambig.h"

namespace korva {

void dsplit(const Array<bool>& sel, double keep, double exponent, double extension) {
  using namespace korvadata;
  if (nsstr < 1) return errmsg("No structures selected.");
  swapup();
  if (haverr()) return;
  // The flag of a dropped entry; its atoms stay as they are until the compaction.
  Array<bool> drop{"drop"};
  lalo(drop, ndco, 0);
  drop.fill(false);
  Array2<double> c{"c"};
  const double lo = uplval(1), hi = uplval(nuv);
  int nsplit = 0, nnew = 0;
  for (int i = 1, k; i <= ndco; i += k) {
    k = indco(i);
    const double d = dco(i);
    // Restraints with one assignment, unselected ones and those without a positive bound stay as
    // they are.
    if (k < 2 || !sel(i) || !(d > 0.0)) continue;
    ++nsplit;
    dcoshr(i, k, c);
    for (int j = 1; j <= k; ++j) {
      double sum = 0.0;
      for (int s = 1; s <= nsstr; ++s) sum += c(j, s);
      const double p = sum / nsstr;
      const int e = i + j - 1;
      if (p > keep) {
        // For p = 0.5, exponent 6 and extension 1 the factor is 2^(1/6) = 1.12, so a bound of 4.0
        // becomes 4.49; extension 0 keeps d. A share of 1 also gives d.
        const double b = ((std::pow(p, -1.0 / exponent) - 1.0) * extension + 1.0) * d;
        dco(e) = std::min(std::max(b, lo), hi);
        ++nnew;
      } else {
        drop(e) = true;
      }
    }
  }
  int n = 0;
  // As n never exceeds i, the copy only overwrites entries already handled.
  for (int i = 1; i <= ndco; ++i)
    if (!drop(i)) copdco(i, ++n);
  ndco = n;
  // Dropped entries and the new bounds change which entries form one restraint, so the group
  // counters must be rebuilt.
  dcopoi();
  putlin(2, plural(nsplit, "ambiguous distance restraint") + " replaced by " +
                plural(nnew, "unambiguous one") + ".");
}

}  // namespace korva
