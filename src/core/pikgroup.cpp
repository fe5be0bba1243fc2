#include "core/pikgroup.h"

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

}  // namespace korva
