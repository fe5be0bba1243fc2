// The memory bound of the network stage of the assign command: every table of the stage (the
// near-neighbour and edge lists with the per-row arrays of the search, each block of a path
// table, each list of a row's paths that must grow) is admitted before it is allocated, with a
// reserve for what the command takes besides until the tables are released, into what the
// process can still take at that moment.
#pragma once

#include <cstdint>

#include "base/array.h"
#include "base/chunks.h"
#include "base/ossvc.h"
#include "noeassign/asswork.h"

namespace korva {

// What the command takes besides the tables of the stage until they are released, for a
// table of `rows` peak rows: the normalised weights and the support records of the iterations
// (72 bytes a row), and the allocator's and the messages' share (4 MB).
double netreserve(int rows);

// The ways out of a refusal, as the help of assign tells them.
inline constexpr const char* pathhint =
    "Give each process more memory, run fewer processes per host, or use pathlength=1.";
inline constexpr const char* rowhint =
    "Give each process more memory, run fewer processes per host, or select fewer peaks.";

// The admissions of one stage. freenow gives what the process can still take (memfree; a
// test gives a figure of its own); held counts the bytes admitted so far, which the refusal
// adds to both of its figures, so that it gives what the tables would need in all and what
// was free for them; what and hint name the tables and the way out in the refusal.
struct netroom {
  double reserve = 0.0;
  double (*freenow)() = memfree;
  double held = 0.0;
  const char* what = "support paths";
  const char* hint = pathhint;
  // Room for `more` bytes and the reserve: measured now, and in a process group that runs
  // the command together the least over the group, so that every process (whose tables grow
  // at the same counts) refuses alike. Otherwise the error "Too many support paths: the
  // tables would need ..." with the way out, and false.
  bool admit(double more);
};

// Room for `bytes` more of the peak table, which the command grows to hold its new rows
// beside the old ones, and the reserve of a table of `rows` rows: as netroom::admit, with the
// error "Too many assignment possibilities: ...".
bool rowroom(double bytes, int rows);

// Writes the path tables of the search (netpaths); a block is added only where there is room
// for it, else the error is set and the writer refuses everything after.
struct pathout {
  netpaths& g;
  netroom& rm;
  std::uint64_t word = 0;  // bits not yet stored
  int nw = 0;              // bits in word
  bool ok = true;
  // A near-neighbour or direct path: its label and weight. These run for every path of the
  // search, so only a full block leaves the header.
  void list(int l, double wt) {
    if (ok && g.xlab.full()) ok = block(Chunks<int>::blockbytes() + Chunks<double>::blockbytes());
    if (!ok) return;
    g.xlab.push(l);
    g.xwt.push(wt);
  }
  // The weight of a kept two-edge path.
  void weight(double wt) {
    if (ok && g.pwt.full()) ok = block(Chunks<double>::blockbytes());
    if (ok) g.pwt.push(wt);
  }
  // The bit of a pair of ends of a two-edge path; flush stores the last, partial word.
  void bit(bool set) {
    if (set) word |= std::uint64_t{1} << nw;
    ++g.nbit;
    if (++nw == 64) flush();
  }
  void flush() {
    if (nw == 0) return;
    if (ok && g.pbit.full()) ok = block(Chunks<std::uint64_t>::blockbytes());
    if (ok) g.pbit.push(word);
    word = 0;
    nw = 0;
  }
  // Room in the list a of a row for n entries: a list that must grow takes twice as many,
  // admitted first like a block. False (a unchanged) when it would not fit.
  template <class T>
  bool fits(Array<T>& a, int n) {
    if (ok && n > a.size()) {
      const int m = std::max(2 * n, 64);
      ok = rm.admit(static_cast<double>(m + 64) * static_cast<double>(sizeof(T)));
      if (ok) alo(a, m, 64);
    }
    return ok;
  }

 private:
  bool block(double more);
};

}  // namespace korva
