/*
 * Bounds the memory of the network stage and of the new peak rows. A request is checked together
 * with the bytes already held and the reserve, and is added to held only when it passes, so a
 * refusal leaves the total unchanged.
 */
#include "noeassign/netroom.h"

#include <algorithm>
#include <climits>

#include "base/counts.h"
#include "lang/vantel.h"

namespace korva {

double netreserve(int rows) { return static_cast<double>(std::max(rows, 1)) * 72.0 + 4.0e6; }

bool netroom::admit(double more) {
  int rank = -1;
  const double avail = grpminloc(freenow(), rank);
  if (!roomok(what, held + more + reserve, held + avail, rank, hint)) return false;
  held += more;
  return true;
}

bool rowroom(double bytes, int rows) {
  netroom rm{netreserve(rows)};
  rm.what = "assignment possibilities";
  rm.hint = rowhint;
  return rm.admit(bytes);
}

bool pathout::block(double more) {
  // The paths are counted in an int.
  const double slots = static_cast<double>(g.xlab.capacity() + g.pwt.capacity()) +
                       static_cast<double>(Chunks<double>::block);
  // One further block is counted on top of both tables' capacity, so the limit still holds after
  // the growth asked for.
  if (!(slots <= static_cast<double>(INT_MAX))) return sizeok("support paths", slots, 0.0);
  return rm.admit(more);
}

}  // namespace korva
