// Gradients of the shift, symmetry and shape terms.
#include "calc/gradoth.h"

#include <algorithm>

#include "calc/grad.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"

namespace korva {

// Turns violated shift, symmetry, gyration and accessibility terms into Cartesian gradients on
// atoms. Each function walks its violation list, forms the derivative of the weighted squared
// violation from stored values, and hands it to frameg or pairg. grad must have set up the unit
// sums and coordinates first; its projection afterwards makes angle derivatives of them.
void gradpcs() {
  using namespace korvadata;
  constexpr double twelvepi = 37.69911184307752;
  for (int t = 1; t <= npten; ++t) {
    const double rho = pcsrho(t);
    const int f = iptena(1, t);
    for (int j = 1; j <= jpcs; ++j) {
      const int r = ipviol(j), n = inpcs(r);
      const double v = pviol(j);
      for (int m = r; m < r + n; ++m) {
        if (ipcst(m) != ipgrp(t)) continue;
        const double f1 = pcsf(1, t, m), f2 = pcsf(2, t, m), f3 = pcsf(3, t, m);
        const double a = (3.0 * f3 * f3 - 1.0) + 1.5 * rho * (f1 * f1 - f2 * f2);
        const double dd = pcsd(t, m);
        const double s = v * ((2.0 * wpcs / twelvepi) / n) * pcsmag(t) * 3.0 * weipcs(m) * dd * dd;
        // The angular part along the axes, less the radial part of A / d^3.
        const double e = s * (5.0 * a + 2.0) / 3.0;
        double gv[3];
        // On axis 3 (f3 = 1, f1 = f2 = 0) a is 2 and e is 4 s, leaving 2 s - 4 s = -2 s along the
        // axis.
        for (int c = 1; c <= 3; ++c)
          gv[c - 1] = s * (rho * f1 * ptene(c, 1, t) - rho * f2 * ptene(c, 2, t) +
                           2.0 * f3 * ptene(c, 3, t)) -
                      e * pcse(c, t, m);
        frameg(ias(ipcsa(m)), f, gv[0], gv[1], gv[2]);
      }
    }
  }
}

void gradsyd() {
  using namespace korvadata;
  for (int j = 1; j <= jsyd; ++j)
    pairg(2.0 * wsyd * syviol(j) / dsyd(1, j), isyda(1, j), isyda(2, j));
  // The violation is a difference of two distances, hence the opposite sign here.
  for (int j = 1; j <= jsyd; ++j)
    pairg(-2.0 * wsyd * syviol(j) / dsyd(2, j), isyda(3, j), isyda(4, j));
}

void gradgyr() {
  using namespace korvadata;
  for (int j = 1; j <= jgyr; ++j) {
    const int k = igviol(j);
    const double v = gyviol(j);
    // Adding the signed violation to the limit it crossed recovers the radius: limits 10 and 12
    // with v = -0.5 give 9.5.
    const double rg = (v >= 0.0 ? gyr(2, k) : gyr(1, k)) + v;
    const int np = ngyra(k) - ngyra(k - 1);
    const double c = wgyr * v / (rg * np);
    for (int q = ngyra(k - 1) + 1; q <= ngyra(k); ++q) pairg(c, igyra(1, q), igyra(2, q));
  }
}

void gradacs() {
  using namespace korvadata;
  for (int j = 1; j <= jacs; ++j) {
    const int k = isviol(j);
    const double v = acviol(j);
    const double b = (v >= 0.0 ? acs(2, k) : acs(1, k)) + v;
    // At least 1, so that an empty group does not divide by 0; its loop then adds nothing.
    const int n = std::max(nacsa(k) - nacsa(k - 1), 1);
    const double c0 = 2.0 * wacs * v * b * b * b / n;
    for (int q = nacsa(k - 1) + 1; q <= nacsa(k); ++q)
      pairg(c0 * dacs(q) * dacs(q), iacsa(1, q), iacsa(2, q));
  }
}

}  // namespace korva
