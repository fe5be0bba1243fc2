// The grid command and the slots of lower layers that call into this folder.
#include "grid/register.h"

#include "core/gridset.h"
#include "core/korvadata.h"
#include "core/sysfun.h"
#include "grid/grid.h"
#include "grid/griddata.h"
#include "grid/grisea.h"
#include "lang/stmttab.h"

namespace korva {

void reggrid() {
  addcmd({"grid", grid, stmtflag::seq, griact});
  alosft();
  grset.ngstep = &griddata::ngstep;
  grset.soft = &griddata::soft;
  grset.gritim = &griddata::gritim;
  grset.gripts = &griddata::gripts;
  grset.nfd = &griddata::nfd;
  grset.nconf = &griddata::nconf;
  grset.ftfmin = &griddata::ftfmin;
  grset.ftfmax = &griddata::ftfmax;
  grset.diast = diapair;
  dshook.griini = griini;
  sfhook.grint = grint;
}

}  // namespace korva
