// The residue library: sizing the group and copying one residue type.
#include "core/korvadata_library.h"

#include "core/spectradata.h"

namespace korva {

void alolib(int nattyp, int naa, int maxdih, int maxat, int nspec) {
  using namespace korvadata;
  salo(attyp, nattyp, 0);
  ralo(atrad, nattyp, 0);
  ialo(iathb, nattyp, 0);
  ialo(iatel, nattyp, 0);

  salo(aatyp, naa, 0);
  salo(aanam, naa, 0);
  salo(aanaml, naa, 0);
  ialo(ndih, naa, 0);
  ialo(nat, naa, 0);
  ialo(ifirat, naa, 0);
  ialo(lasat, naa, 0);

  salo2(dihnam, maxdih, naa, 0, 0);
  salo2(dinaml, maxdih, naa, 0, 0);
  ialo3(idihat, 4, maxdih, naa, 0, 0, 0);
  ialo2(ldihat, maxdih, naa, 0, 0);

  salo2(atnam, maxat, naa, 0, 0);
  salo2(atnaml, maxat, naa, 0, 0);
  ialo2(iattyp, maxat, naa, 0, 0);
  ralo3(coord, 3, maxat, naa, 0, 0, 0);
  ialo3(icon, 4, maxat, naa, 0, 0, 0);
  ialo2(ipatom, maxat, naa, 0, 0);
  ialo2(ncstab, maxat, naa, 0, 0);
  ralo3(cstab, 4, maxat, naa, 0, 0, 0);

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
  if (i == j) return;
  const int nd = ndih(i), nt = nat(i);
  aatyp(j) = aatyp(i);
  aanam(j) = aanam(i);
  aanaml(j) = aanaml(i);
  ndih(j) = nd;
  nat(j) = nt;
  ifirat(j) = ifirat(i);
  lasat(j) = lasat(i);
  for (int k = 1; k <= nd; ++k) {
    dihnam(k, j) = dihnam(k, i);
    dinaml(k, j) = dinaml(k, i);
    for (int m = 1; m <= 4; ++m) idihat(m, k, j) = idihat(m, k, i);
    ldihat(k, j) = ldihat(k, i);
  }
  for (int k = 1; k <= nt; ++k) {
    atnam(k, j) = atnam(k, i);
    atnaml(k, j) = atnaml(k, i);
    for (int m = 1; m <= 3; ++m) coord(m, k, j) = coord(m, k, i);
    for (int m = 1; m <= 4; ++m) icon(m, k, j) = icon(m, k, i);
    ipatom(k, j) = ipatom(k, i);
    iattyp(k, j) = iattyp(k, i);
    ncstab(k, j) = ncstab(k, i);
    for (int m = 1; m <= 4; ++m) cstab(m, k, j) = cstab(m, k, i);
  }
}

}  // namespace korva
