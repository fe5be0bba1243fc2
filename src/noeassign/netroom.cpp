#include "noeassign/netroom.h"

#include <algorithm>
#include <climits>

#include "base/counts.h"
#include "lang/vantel.h"

namespace korva {

namespace {

// The ways out of a refusal, as the help of assign tells them.
constexpr const char* pathhint =
    "Give each process more memory, run fewer processes per host, or use pathlength=1.";
constexpr const char* rowhint =
    "Give each process more memory, run fewer processes per host, or select fewer peaks.";

}  // namespace

double netreserve(int rows) { return static_cast<double>(std::max(rows, 1)) * 72.0 + 4.0e6; }

bool netroom::admit(double more) {
  int rank = -1;
  const double avail = grpminloc(freenow(), rank);
  if (!roomok("support paths", held + more + reserve, held + avail, rank, pathhint)) return false;
  held += more;
  return true;
}

bool rowroom(double bytes, int rows) {
  int rank = -1;
  const double avail = grpminloc(memfree(), rank);
  return roomok("assignment possibilities", bytes + netreserve(rows), avail, rank, rowhint);
}

bool pathout::block(double more) {
  // The paths are counted in an int.
  const double slots = static_cast<double>(g.xlab.capacity() + g.pwt.capacity()) +
                       static_cast<double>(Chunks<double>::block);
  if (!(slots <= static_cast<double>(INT_MAX))) return sizeok("support paths", slots, 0.0);
  return rm.admit(more);
}

void pathout::list(int l, double wt) {
  if (ok && g.xlab.full()) ok = block(Chunks<int>::blockbytes() + Chunks<double>::blockbytes());
  if (!ok) return;
  g.xlab.push(l);
  g.xwt.push(wt);
}

void pathout::weight(double wt) {
  if (ok && g.pwt.full()) ok = block(Chunks<double>::blockbytes());
  if (ok) g.pwt.push(wt);
}

void pathout::bit(bool set) {
  if (set) word |= std::uint64_t{1} << nw;
  ++g.nbit;
  if (++nw == 64) flush();
}

void pathout::flush() {
  if (nw == 0) return;
  if (ok && g.pbit.full()) ok = block(Chunks<std::uint64_t>::blockbytes());
  if (ok) g.pbit.push(word);
  word = 0;
  nw = 0;
}

}  // namespace korva
