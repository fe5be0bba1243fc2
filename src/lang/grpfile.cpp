/*
 * Lets one process write a file for the whole group while the others pass through the same calls
 * with a unit that drops their lines. A process's own result from openout or closeout becomes the
 * group's outcome only in wrshared, so that call comes last.
 */
#include "lang/grpfile.h"

#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "lang/vantel.h"
#include "lang/vardata.h"

namespace korva {

namespace {

// Whether this process writes the files: process 0, or each process that runs a statement
// apart from the group.
bool writer() { return vardata::irank == 0 || !together(); }

}  // namespace

bool openout(int iu, const std::string& name, units::mode m, std::string_view before,
             std::string_view after) {
  // A process that does not write gets true even if process 0 fails to open the file.
  if (!writer()) {
    (void)units::open(iu, name, units::mode::discard);
    return true;
  }
  if (units::open(iu, name, m)) return true;
  if (!before.empty())
    errmsg(std::string(before) + strq(name) + std::string(after));
  else if (units::failure() == units::why::notemp)
    errmsg("Output file " + strq(name) +
           " cannot be replaced: no temporary file can be made beside it.");
  else
    errmsg("Output file " + strq(name) + " cannot be opened.");
  return false;
}

bool closeout(int iu, bool abandon) {
  if (!abandon) return closeu(iu);
  units::abandon(iu);
  return false;
}

bool wrshared(bool ok) {
  if (together()) ok = bcastflag(ok);
  if (!ok) seterr();
  return ok;
}

}  // namespace korva
