// The peak, calibration, shift and spectrum commands (peaks, calibrate, shifts, spectrum)
// and the slots of lower layers that call into this folder.
#include "nmr/register.h"

#include "core/sysfun.h"
#include "lang/stmttab.h"
#include "nmr/genpik.h"
#include "nmr/peaks.h"
#include "nmr/shifts.h"
#include "nmr/tirmel.h"

namespace korva {

void regnmr() {
  addcmd({"peaks", peaks, stmtflag::seq, pikact});
  addcmd({"calibrate", tirmel, stmtflag::seq, {}, calspec});
  addcmd({"shifts", shifts, stmtflag::seq, shfact});
  addcmd({"spectrum", spectradata::genpik, stmtflag::seq, spectradata::spcact});
  sfhook.calsca = calsca;
}

}  // namespace korva
