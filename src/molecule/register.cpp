// The application commands built in the molecule's folder.
#include "molecule/register.h"

#include "lang/stmttab.h"
#include "molecule/atoms.h"

namespace korva {

void regmol() { addcmd({"atoms", atoms, stmtflag::seq}); }

}  // namespace korva
