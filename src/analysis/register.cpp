// The commands that analyse the bundle of structures (structures) and the slots of lower
// layers that call into this folder.
#include "analysis/register.h"

namespace korva {

void regana() {}

}  // namespace korva
