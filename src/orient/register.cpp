// The commands of the angle, coupling and orientation restraints (angles, angstat, couplings,
// rdc, csa) and the slots of lower layers that call into this folder.
#include "orient/register.h"

#include "base/msg.h"
#include "calc/grad.h"
#include "calc/violat.h"
#include "core/korvadata.h"
#include "core/sysfun.h"
#include "io/readers.h"
#include "io/writers.h"
#include "lang/stmttab.h"
#include "orient/acostt.h"
#include "orient/angles.h"
#include "orient/ccocmd.h"
#include "orient/csa_module.h"
#include "orient/rdccmd.h"
#include "orient/rdcval.h"

namespace korva {

void regori() {
  addcmd({"angles", angles, stmtflag::seq, angact});
  addcmd({"angstat", acostt, stmtflag::seq, astact});
  addcmd({"couplings", jcoupl, stmtflag::seq, ccoact});
  addcmd({"rdc", rdccmd, stmtflag::seq, rdcact});
  addcmd({"csa", csa_module::csa_cmd, stmtflag::seq, csa_module::csaact});
  rdhook.getcsa = csa_module::getcsa;
  wrhook.putcsa = csa_module::putcsa;
  dshook.alocsa = [] { csa_module::alocsa(0, 0); };
  sfhook.rdcval = rdcone;
  clterm.rdc = [] { rdcvio(); };
  clterm.csa = [] {
    if (korvadata::ncsa > 0 && korvadata::wcsa > 0.0) csa_module::violcsa();
  };
  // The gradient of the dipolar couplings and the shift anisotropy.
  clgrad = [](Array<double>& g) {
    using namespace korvadata;
    if (jrdc > 0) gradrdc(g);
    if (jcsa > 0) csa_module::gradcsa(g);
  };
}

}  // namespace korva
