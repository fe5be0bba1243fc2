// The automated NOE assignment command (assign).
#include "noeassign/register.h"

#include "lang/stmttab.h"
#include "noeassign/assnoe.h"

namespace korva {

void regnoe() { addcmd({"assign", assnoe, stmtflag::seq, {}, assspec}); }

}  // namespace korva
