#include "base/counts.h"

#include <climits>
#include <string>

#include "base/msg.h"
#include "base/msgdata.h"
#include "base/ossvc.h"
#include "base/printarg.h"

namespace korva {

namespace {
constexpr const char* nofit = "the tables would not fit into memory";
}  // namespace

const char* cntbound(double count, double bytes, double steps) {
  if (!(count <= static_cast<double>(INT_MAX))) return "more items than can be numbered";
  // Outside a parallel loop every process of the group decides alike, on the least memory
  // of the group; in a parallel loop each process decides for itself on its own.
  const double cap = msgdata::iploop == 0 ? grpmem() : memsize();
  if (count * bytes > cap) return nofit;
  if (count * steps > maxwork) return "the statement would not end in reasonable time";
  return nullptr;
}

bool cntok(std::string_view name, std::string_view value, double count, double bytes,
           double steps) {
  const char* bound = cntbound(count, bytes, steps);
  if (bound)
    errmsg("Illegal value " + strq(value) + " for parameter " + strq(name) + ": " + bound + ".");
  return !bound;
}

bool sizeok(std::string_view what, double count, double bytes, double steps) {
  const char* bound = cntbound(count, bytes, steps);
  if (bound) errmsg("Too many " + std::string(what) + ": " + bound + ".");
  return !bound;
}

bool roomok(std::string_view what, double bytes, double avail) {
  if (bytes <= avail) return true;
  errmsg("Too many " + std::string(what) + ": " + nofit + ".");
  return false;
}

}  // namespace korva
