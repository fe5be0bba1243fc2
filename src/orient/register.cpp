// The commands of the angle, coupling and orientation restraints (angles, angstat, couplings,
// rdc, csa) and the slots of lower layers that call into this folder.
#include "orient/register.h"

#include "lang/stmttab.h"
#include "orient/acostt.h"
#include "orient/angles.h"

namespace korva {

void regori() {
  addcmd({"angles", angles, stmtflag::seq});
  addcmd({"angstat", acostt, stmtflag::seq});
}

}  // namespace korva
