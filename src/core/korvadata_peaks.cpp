// Peak rows and peak lists: resizing, the empty row, copying a row, the per-list arrays and
// their release.
#include "core/korvadata_peaks.h"

#include "base/limits.h"
#include "core/korvadata_fields.h"
#include "core/korvadata_molecule.h"

namespace korva {

void alopik(int n, int spare) {
  fields::resize(korvadata::pikfields, n, spare);
  korvadata::im = 0;
}

void inipik(int i) { fields::init(korvadata::pikfields, i); }

void coppik(int i, int j) { fields::copy(korvadata::pikfields, i, j); }

void alopkl() {
  using namespace korvadata;
  // The lists the arrays held before; the first shift columns the molecule set-up makes
  // without ndim do not count.
  const int m = ndim.allocated() ? ndim.size() : 0;
  ialo(ndim, npkl, 0);
  ialo2(iperm, 8, npkl, 0, 0);
  ialo2(ipel, 8, npkl, 0, 0);
  ralo2(tolpkl, 8, npkl, 0, 0);
  lalo2(aobs, na, npkl, 0, 0);
  ralo2(acal, na, npkl, 0, 0);
  ialo2(iprot, na, npkl, 0, 0);
  ralo2(shift, na, npkl, 0, 0);
  ralo2(dshift, na, npkl, 0, 0);
  ialo2(iprotr, na, npkl, 0, 0);
  ralo2(shiftr, na, npkl, 0, 0);
  salo(pklnam, npkl, 0);
  ialo(ipspec, npkl, 0);
  salo(cslnam, npkl, 0);
  salo(specnam, npkl, 0);
  salo2(sw, 8, npkl, 0, 0);
  salo2(sf, 8, npkl, 0, 0);
  salo2(lab, 8, npkl, 0, 0);
  if (npkl <= m) return;
  const int l = npkl;
  if (m == 0) {
    cslnam(l).clear();
    for (int a = 1; a <= na; ++a) {
      acal(a, l) = 0.0;
      iprot(a, l) = 0;
      iprotr(a, l) = 0;
      shift(a, l) = noshft;
      shiftr(a, l) = noshft;
      dshift(a, l) = 0.0;
    }
  } else {
    // A new list starts with the shifts of the list read before it.
    cslnam(l) = cslnam(m);
    for (int a = 1; a <= na; ++a) {
      acal(a, l) = acal(a, m);
      iprot(a, l) = iprot(a, m);
      iprotr(a, l) = iprotr(a, m);
      shift(a, l) = shift(a, m);
      shiftr(a, l) = shiftr(a, m);
      dshift(a, l) = dshift(a, m);
    }
  }
}

void delpik() {
  if (korvadata::npeaks > 0) pikmov("new molecule");
  fields::reset(korvadata::pikfields, korvadata::pklfields);
  korvadata::im = 0;
}

}  // namespace korva
