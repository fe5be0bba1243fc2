#include "core/pikgroup.h"

#include <algorithm>

#include "core/korvadata.h"

namespace korva {

void pikpoi() {
  using namespace korvadata;
  if (npeaks < 1) return;
  int f = 1;
  inpk(1) = 1;
  for (int i = 2; i <= npeaks; ++i) {
    if (npk(i) == npk(i - 1) && ipkl(i) == ipkl(i - 1)) {
      ++inpk(f);
      inpk(i) = f - i;
    } else {
      inpk(i) = 1;
      f = i;
    }
  }
}

void pikvol() {
  using namespace korvadata;
  for (int i = 1; i <= npeaks; ++i) {
    const int k = inpk(i);
    if (k < 1) continue;
    const int last = std::min(i + k - 1, npeaks);
    double s = 0.0;
    for (int j = i; j <= last; ++j) s += volcon(j);
    if (!(s > 0.0)) continue;
    for (int j = i; j <= last; ++j) volcon(j) /= s;
  }
}

}  // namespace korva
