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
  grset.ngstep = &griddata::srch.ngstep;
  grset.soft = &griddata::srch.soft;
  grset.gritim = &griddata::srch.gritim;
  grset.gripts = &griddata::srch.gripts;
  grset.nfd = &griddata::grd.nfd;
  grset.nconf = &griddata::srch.nconf;
  grset.ftfmin = &griddata::srch.ftfmin;
  grset.ftfmax = &griddata::srch.ftfmax;
  grset.lststp = &griddata::srch.lststp;
  grset.diast = diapair;
  dshook.griini = griini;
  sfhook.grint = grint;
}

}  // namespace korva
