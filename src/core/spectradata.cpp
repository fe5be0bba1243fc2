#include "core/spectradata.h"

#include "core/korvadata_molecule.h"

namespace korva::spectradata {

void new_path(specpath& path, int n, int ndim) {
  if (n < 0) n = 0;
  path.npa = n;
  path.atype = Array<std::string>("atype");
  salo(path.atype, n, 0);
  path.next = Array<peaklist_class::peaklist>("next");
  alo(path.next, n, 0);
  path.paren = Array2<int>("paren");
  ialo2(path.paren, 2, n, 0, 0);
  path.dimpos = Array<int>("dimpos");
  ialo(path.dimpos, ndim, 0);
  path.noefrom = 0;
  path.noeto = 0;
}

void del_path(specpath& path) {
  path.atype = Array<std::string>("atype");
  path.next = Array<peaklist_class::peaklist>("next");
  path.paren = Array2<int>("paren");
  path.dimpos = Array<int>("dimpos");
  path.npa = 0;
}

void del_spec(int k) {
  spectype& s = spec(k);
  s.path = Array<specpath>("path");
  s.npath = 0;
}

void del_exppeaks() {
  expik = Array<expikrec>("expik");
  explists = Array<explistrec>("explists");
  nexp = 0;
  nplists = 0;
}

void del_exppeakdata() {
  pobs = Array<double>("pobs");
  qasel = Array<bool>("qasel");
  del_exppeaks();
}

void del_noes() { noes = Array<peaklist_class::peaklist>("noes"); }

void make_cohlist(Array<bool>& mask) {
  const int na = korvadata::na;
  mask = Array<bool>(mask.name());
  lalo(mask, na, 0);
  mask.fill(false);
  for (int i = 1; i <= nexp; ++i) {
    const expikrec& e = expik(i);
    for (int d = 1; d <= e.ndim && d <= maxdim; ++d) {
      const int a = e.atom[d - 1];
      if (a >= 1 && a <= na) mask(a) = true;
    }
  }
}

}  // namespace korva::spectradata
