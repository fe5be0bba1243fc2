// Steric atoms.
#include "calc/vdwatm.h"

#include <algorithm>

#include "core/korvadata_molecule.h"
#include "core/korvadata_terms.h"
#include "num/sort.h"

namespace korva {

void vdwatm() {
  using namespace korvadata;
  navdw = 0;
  vdwcut = -1.0;
  for (int a = 1; a <= na; ++a)
    if (arad(a) > 0.0 && iavgrp(a) >= 1) ++navdw;
  ialo(iavdw, navdw, 0);
  Array<int> key("vdwatm");
  ialo(key, 2 * navdw, 0);
  double rmax = 0.0;
  int p = 0;
  for (int a = 1; a <= na; ++a) {
    if (!(arad(a) > 0.0 && iavgrp(a) >= 1)) continue;
    ++p;
    iavdw(p) = a;
    key(2 * p - 1) = iar(a);
    key(2 * p) = iaunit(a);
    rmax = std::max(rmax, arad(a));
  }
  if (navdw > 0) vdwcut = 1.0 + 2.0 * rmax;
  isort2(key.data(), iavdw.data(), navdw, true);

  ialo(ifirav, nr + 1, 0);
  p = 1;
  for (int r = 1; r <= nr; ++r) {
    while (p <= navdw && iar(iavdw(p)) < r) ++p;
    ifirav(r) = p;
  }
  ifirav(nr + 1) = navdw + 1;

  ialo(javdw, na, 0);
  javdw.fill(0);
  for (int q = 1; q <= navdw; ++q) javdw(iavdw(q)) = q;

  vdwlol.release();
  nsvw0 = nsvw = 0;
}

}  // namespace korva
