// The molecule: its release by the reset of the data store.
#include "core/korvadata_molecule.h"

#include "core/korvadata_fields.h"

namespace korva {

void delmol() { fields::reset(korvadata::molfields); }

}  // namespace korva
