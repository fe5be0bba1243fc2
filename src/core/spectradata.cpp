/*
 * Sizes and frees the arrays of the spectrum store, setting counts such as npa, npath and nexp
 * together with the arrays they describe, and derives an atom mask from the expected peaks.
 */
#include "core/spectradata.h"

#include "core/korvadata_molecule.h"

namespace korva::spectradata {

void new_path(specpath& path, int n, int ndim) {
  // A negative count gives an empty path.
  if (n < 0) n = 0;
  // Released first, so that nothing of an earlier use survives the resize.
  del_path(path);
  path.npa = n;
  salo(path.atype, n, 0);
  alo(path.next, n, 0);
  ialo2(path.paren, 2, n, 0, 0);
  ialo(path.dimpos, ndim, 0);
  path.noefrom = 0;
  path.noeto = 0;
}

void del_path(specpath& path) {
  path.atype.release();
  path.next.release();
  path.paren.release();
  path.dimpos.release();
  path.npa = 0;
}

void del_spec(int k) {
  spectype& s = spec(k);
  s.path.release();
  s.npath = 0;
}

void del_exppeaks() {
  expik.release();
  explists.release();
  nexp = 0;
  nplists = 0;
}

void del_exppeakdata() {
  pobs.release();
  qasel.release();
  del_exppeaks();
}

void del_noes() { noes.release(); }

void make_cohlist(Array<bool>& mask) {
  const int na = korvadata::na;
  mask.release();
  lalo(mask, na, 0);
  mask.fill(false);
  for (int i = 1; i <= nexp; ++i) {
    const expikrec& e = expik(i);
    // The bound maxdim holds whatever ndim says, as atom has no more entries; a 0 in a dimension
    // marks nothing.
    for (int d = 1; d <= e.ndim && d <= maxdim; ++d) {
      const int a = e.atom[d - 1];
      if (a >= 1 && a <= na) mask(a) = true;
    }
  }
}

}  // namespace korva::spectradata
