// The distance restraints' commands (distances, molecules) and the slots of lower layers that
// call into this folder.
#include "distances/register.h"

#include "distances/discon.h"
#include "distances/molec.h"
#include "lang/stmttab.h"

namespace korva {

void regdist() {
  addcmd({"distances", discon, stmtflag::seq, dcoact});
  addcmd({"molecules", molec, stmtflag::seq, molact});
}

}  // namespace korva
