// The chemical-shift assignment command and the slots of lower layers that call into it.
#include "csassign/register.h"

#include "core/korvadata.h"
#include "core/sysfun.h"
#include "csassign/assigncs.h"
#include "lang/stmttab.h"

namespace korva {

void regcsa() {
  addcmd({"assigncs", assigncs::asscs, stmtflag::seq, assigncs::asnact});
  dshook.asncln = assigncs::asn_clean;
  sfhook.csavg = &assigncs::cmd.as_avg;
}

}  // namespace korva
