// The commands of the angle, coupling and orientation restraints (angles, angstat, couplings,
// rdc, csa) and the slots of lower layers that call into this folder.
#include "orient/register.h"

namespace korva {

void regori() {}

}  // namespace korva
