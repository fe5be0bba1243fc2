// The peak, calibration and shift commands (peaks, calibrate, shifts) and the slots of
// lower layers that call into this folder.
#include "nmr/register.h"

#include "core/sysfun.h"
#include "lang/stmttab.h"
#include "nmr/peaks.h"
#include "nmr/shifts.h"
#include "nmr/tirmel.h"

namespace korva {

void regnmr() {
  addcmd({"peaks", peaks, stmtflag::seq});
  addcmd({"calibrate", tirmel, stmtflag::seq});
  addcmd({"shifts", shifts, stmtflag::seq});
  sfhook.calsca = calsca;
}

}  // namespace korva
