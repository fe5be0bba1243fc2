// Peak rows and peak lists: resizing, the empty row, copying a row, cutting the rows, the
// per-list arrays and their release. The routines that add, cut or move rows raise the
// change stamp of the rows, so that no action has to remember it.
#include "core/korvadata_peaks.h"

#include "core/korvadata_fields.h"
#include "core/korvadata_molecule.h"

namespace korva {

void alopik(int n, int spare) {
  if (n < korvadata::npeaks) pikup();
  fields::resize(korvadata::pikfields, n, spare);
  korvadata::im = 0;
}

void inipik(int i) {
  pikup();
  fields::init(korvadata::pikfields, i);
}

void coppik(int i, int j) {
  if (i != j) pikup();
  fields::copy(korvadata::pikfields, i, j);
}

void pikcut(int n) {
  if (n < korvadata::npeaks) pikup();
  korvadata::npeaks = n;
  alopik(n, 0);
}

void alopkl() {
  using namespace korvadata;
  // The lists the arrays held before; the first shift columns the molecule set-up makes
  // without ndim do not count.
  const int m = ndim.allocated() ? ndim.size() : 0;
  fields::resize(pklfields, npkl, 0);
  fields::resize(cslfields, npkl, 0);
  if (npkl <= m) return;
  // A new list starts with the shifts of the list read before it.
  if (m == 0)
    fields::init(cslfields, npkl);
  else
    fields::copy(cslfields, m, npkl);
}

void delpik() {
  if (korvadata::npeaks > 0) pikmov("new molecule");
  fields::reset(korvadata::pikfields, korvadata::pklfields, korvadata::cslfields,
               korvadata::cufields);
  korvadata::im = 0;
}

}  // namespace korva
