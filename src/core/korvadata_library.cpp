// The residue library: sizing the group and copying one residue type.
#include "core/korvadata_library.h"

#include "core/korvadata_fields.h"
#include "core/spectradata.h"

namespace korva {

void alolib(int nattyp, int naa, int maxdih, int maxat, int nspec) {
  using namespace korvadata;
  fields::resize(attfields, nattyp, 0);
  fields::resize(aafields, naa, 0);
  fields::resize(aadfields, naa, 0, maxdih);
  fields::resize(aaafields, naa, 0, maxat);

  // Records beyond the new count are freed with their transfer paths; without spectrum
  // types the array is not allocated at all.
  Array<spectradata::spectype>& spec = spectradata::spec;
  if (nspec < 1) {
    spec.release();
  } else {
    if (spec.allocated())
      for (int k = nspec + 1; k <= spec.ubound(); ++k) spec(k) = spectradata::spectype{};
    alo(spec, nspec, 0);
  }
  im = 0;
}

void copaa(int i, int j) {
  using namespace korvadata;
  fields::copy(aafields, i, j);
  fields::copy(aadfields, i, j);
  fields::copy(aaafields, i, j);
}

}  // namespace korva
