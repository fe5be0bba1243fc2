// The distance restraints' commands (distances, molecules) and the slots of lower layers that
// call into this folder.
#include "distances/register.h"

namespace korva {

void regdist() {}

}  // namespace korva
