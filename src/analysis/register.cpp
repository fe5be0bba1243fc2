// The commands that analyse the bundle of structures (structures) and the slots of lower
// layers that call into this folder.
#include "analysis/register.h"

#include "analysis/rmsd.h"
#include "analysis/struct.h"
#include "core/sysfun.h"
#include "lang/stmttab.h"

namespace korva {

void regana() {
  addcmd({"structures", structs, stmtflag::seq});
  sfhook.armsd = armsd;
}

}  // namespace korva
