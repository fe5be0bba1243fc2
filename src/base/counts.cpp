#include "base/counts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "base/ossvc.h"
#include "base/printarg.h"

namespace korva {

namespace {

constexpr const char* nofit = "the tables would not fit into memory";

// The memory bound of the checks and the process that holds it (-1 for none named).
// Outside a parallel loop every process of the group decides alike, on the least memory of
// the group; in a parallel loop each process decides for itself on its own.
double capof(int& rank) {
  if (msgdata::iploop == 0) {
    rank = grpmemrank();
    return grpmem();
  }
  rank = -1;
  return memsize();
}

// The bound that count items break, with the figures of the memory bound.
std::string bound(double count, double bytes, double steps) {
  const char* b = cntbound(count, bytes, steps);
  if (!b) return {};
  if (b != nofit) return b;
  int rank = -1;
  const double cap = capof(rank);
  return "the tables would need " + mbytes(count * bytes, true) + ", " +
         (rank >= 0 ? "process " + std::to_string(rank) : std::string("the process")) +
         " may hold " + mbytes(cap, false);
}

}  // namespace

std::string mbytes(double b, bool up) {
  const double m = b / 1048576.0;
  const double r = up ? std::ceil(m) : std::floor(m);
  if (!(r < 1.0e15)) return fmtes(r, 0, 2) + " MB";
  return fmti(static_cast<long long>(std::max(r, 0.0)), 0) + " MB";
}

const char* cntbound(double count, double bytes, double steps) {
  if (!(count <= static_cast<double>(INT_MAX))) return "more items than can be numbered";
  int rank = -1;
  if (count * bytes > capof(rank)) return nofit;
  if (count * steps > maxwork) return "the statement would not end in reasonable time";
  return nullptr;
}

bool cntok(std::string_view name, std::string_view value, double count, double bytes,
           double steps) {
  const std::string b = bound(count, bytes, steps);
  if (!b.empty())
    errmsg("Illegal value " + strq(value) + " for parameter " + strq(name) + ": " + b + ".");
  return b.empty();
}

bool sizeok(std::string_view what, double count, double bytes, double steps) {
  const std::string b = bound(count, bytes, steps);
  if (!b.empty()) errmsg("Too many " + std::string(what) + ": " + b + ".");
  return b.empty();
}

bool roomok(std::string_view what, double bytes, double avail, int rank, std::string_view hint) {
  if (bytes <= avail) return true;
  std::string t = "Too many " + std::string(what) + ": the tables would need at least " +
                  mbytes(bytes, true) + ", " + mbytes(avail, false) + " are free";
  if (rank >= 0) t += " on process " + std::to_string(rank);
  t += ".";
  if (!hint.empty()) t += "@/" + std::string(hint);
  errmsg(t);
  return false;
}

}  // namespace korva
