// The target function's routines in the hooks of the data store.
#include "calc/register.h"

#include "calc/vdwatm.h"
#include "core/korvadata_terms.h"

namespace korva {

void regcalc() { tmhook.vdwatm = vdwatm; }

}  // namespace korva
