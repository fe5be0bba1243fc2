// The rotational inertia of the rigid units in the laboratory frame.
#include "calc/mdinert.h"

#include "core/korvadata_molecule.h"

namespace korva {

// Works unit by unit from the rotations in g1, g2, g3 and the body-frame values in tinert and com,
// so those must belong to the current angles before the call. The results land in p and cm of
// mddata; p is the storage that accel overwrites, so they last only until its next call.
void inert() {
  using namespace korvadata;
  using mddata::cm;
  using mddata::p;
  const int nf = ndfree;
  if (!p.allocated() || p.lbound(2) != 0 || p.ubound(2) != nf) ralo2l(p, 21, 0, nf, 0, 0);
  if (!cm.allocated() || cm.lbound(2) != 0 || cm.ubound(2) != nf) ralo2l(cm, 3, 0, nf, 0, 0);
  // Index pairs of the packed elements 1..6.
  static constexpr int pi[6] = {0, 1, 2, 0, 0, 1}, pj[6] = {0, 1, 2, 1, 2, 2};
  for (int k = 0; k <= nf; ++k) {
    double r[3][3], t[3][3];
    for (int j = 0; j < 3; ++j) {
      r[0][j] = g1(j + 1, k);
      r[1][j] = g2(j + 1, k);
      r[2][j] = g3(j + 1, k);
    }
    t[0][0] = tinert(2, k);
    t[1][1] = tinert(3, k);
    t[2][2] = tinert(4, k);
    t[0][1] = t[1][0] = tinert(5, k);
    t[0][2] = t[2][0] = tinert(6, k);
    t[1][2] = t[2][1] = tinert(7, k);
    // The rotated tensor is symmetric, so six elements suffice: m = 3 pairs rows 0 and 1 and
    // yields xy.
    for (int m = 0; m < 6; ++m) {
      double s = 0.0;
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) s += r[pi[m]][a] * t[a][b] * r[pj[m]][b];
      p(m + 1, k) = s;
    }
    for (int i = 0; i < 3; ++i)
      cm(i + 1, k) = r[i][0] * com(1, k) + r[i][1] * com(2, k) + r[i][2] * com(3, k);
  }
}

}  // namespace korva
