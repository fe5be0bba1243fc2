// The laboratory-frame inertia of the rigid units for atom-by-atom masses.
#include "calc/mdinert.h"

#include <gtest/gtest.h>

#include "core/korvadata_molecule.h"

namespace korva {
namespace {

// Unit 0 unrotated, unit 1 turned by 90 degrees about z (x goes to y), each with the own
// tensor xx 1, yy 2, zz 3, xy 0.5, xz 0.25, yz 0 and the mass moment (1, 0, 2).
TEST(Inertia, RotatedTensorsAndMassMomentsOfEveryUnit) {
  using namespace korvadata;
  ndfree = 1;
  ralo2l(g1, 4, -1, 1, 0, 0);
  ralo2l(g2, 4, -1, 1, 0, 0);
  ralo2l(g3, 4, -1, 1, 0, 0);
  ralo2l(tinert, 7, 0, 1, 0, 0);
  ralo2l(com, 3, 0, 1, 0, 0);
  const double rot[2][3][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                               {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
  for (int k = 0; k <= 1; ++k) {
    for (int j = 1; j <= 3; ++j) {
      g1(j, k) = rot[k][0][j - 1];
      g2(j, k) = rot[k][1][j - 1];
      g3(j, k) = rot[k][2][j - 1];
    }
    const double t[7] = {4.0, 1.0, 2.0, 3.0, 0.5, 0.25, 0.0};
    for (int i = 1; i <= 7; ++i) tinert(i, k) = t[i - 1];
    com(1, k) = 1.0;
    com(2, k) = 0.0;
    com(3, k) = 2.0;
  }
  mddata::p.release();
  mddata::cm.release();
  inert();
  // Unit 0: the own tensor; unit 1: xx and yy exchanged, xy negated, xz becomes yz.
  const double want[2][6] = {{1.0, 2.0, 3.0, 0.5, 0.25, 0.0}, {2.0, 1.0, 3.0, -0.5, 0.0, 0.25}};
  const double wantcm[2][3] = {{1.0, 0.0, 2.0}, {0.0, 1.0, 2.0}};
  for (int k = 0; k <= 1; ++k) {
    for (int m = 1; m <= 6; ++m) EXPECT_NEAR(mddata::p(m, k), want[k][m - 1], 1e-14) << k << m;
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(mddata::cm(i, k), wantcm[k][i - 1], 1e-14);
  }
  EXPECT_EQ(mddata::p.extent(1), 21);
  EXPECT_EQ(mddata::cm.lbound(2), 0);
  ndfree = 0;
}

}  // namespace
}  // namespace korva
