// swapup: the trial swaps of every selected structure, kept in its own map.
#include "calc/swapup.h"

#include "base/msg.h"
#include "calc/fcn.h"
#include "core/korvadata.h"

namespace korva {

using namespace korvadata;

void swapup() {
  if (nsstr == 0) return;
  keepcur cur;
  const double savw = wvdw;
  wvdw = 0.0;
  for (int k = 1; k <= nsstr && !haverr(); ++k) {
    const int s = isstr(k);
    copstr(s, 0);
    inifcn(k == 1 ? 1 : 0);
    if (haverr()) break;
    for (int a = 1; a <= na; ++a) ias(s * na + a) = ias(a);
    if (iasdef.allocated() && s <= iasdef.ubound()) iasdef(s) = iasdef(0);
  }
  wvdw = savw;
}

}  // namespace korva
