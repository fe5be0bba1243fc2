// The term lists of the target function: their release with the molecule.
#include "core/korvadata_terms.h"

#include "core/korvadata_fields.h"

namespace korva {

void deltrm() {
  fields::reset(korvadata::trmfields);
  ++korvadata::ilstamp;
}

}  // namespace korva
