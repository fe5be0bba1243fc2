// The application commands built in the molecule's folder, and its geometry for the system
// functions.
#include "molecule/register.h"

#include "core/sysfun.h"
#include "lang/stmttab.h"
#include "molecule/atoms.h"
#include "molecule/geom.h"
#include "molecule/library.h"

namespace korva {

void regmol() {
  addcmd({"atoms", atoms, stmtflag::seq, atmact});
  addcmd({"library", libary, 0, libact});
  sfhook.cdist = cdist;
  sfhook.bang = bang;
  sfhook.tor = tor;
  sfhook.angave = angave;
}

}  // namespace korva
