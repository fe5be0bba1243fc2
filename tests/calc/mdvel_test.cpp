// The centre of mass of the rigid units of the torsion-angle tree, on a tree made by hand.
#include "calc/mdvel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/korvadata_molecule.h"
#include "core/korvadata_structures.h"

namespace korva {
namespace {

using namespace korvadata;

// The root body (its frame's origin at r0, mass 2), unit 1 on the axis from atom 2 to atom 3
// (mass 1) and unit 2 on the axis from atom 3 to atom 4 (mass 3): each mass sits at the
// reference point of its unit, the first atom of its axis.
class CentreOfMass : public ::testing::Test {
 protected:
  void SetUp() override {
    na = 4;
    nd = ndfree = 2;
    ialo2(ida, 4, nd, 0, 0);
    ida.fill(0);
    ida(2, 1) = 2;
    ida(3, 1) = 3;
    ida(2, 2) = 3;
    ida(3, 2) = 4;
    ralo(dinvbl, nd, 0);
    ialol(iprev, -1, ndfree, 0);
    iprev(-1) = -2;
    iprev(0) = -1;
    iprev(1) = 0;
    iprev(2) = 1;
    ialo(idgen, ndfree, 0);
    idgen(1) = 1;
    idgen(2) = 2;
    ralo2l(tinert, 7, 0, ndfree, 0, 0);
    tinert.fill(0.0);
    const double m[3] = {2.0, 1.0, 3.0};
    for (int k = 0; k <= ndfree; ++k) {
      tinert(1, k) = m[k];
      tinert(2, k) = 10.0 * m[k];
    }
    totmas = 6.0;
    ralo2l(coo, 3, 0, na, 0, 0);
    coo.fill(0.0);
    ralol(dval, -6, nd, 0);
    dval.fill(0.0);
    dval(0) = 1.0;  // the root unturned
  }
  void TearDown() override {
    for (auto* a : {&mddata::v, &mddata::e, &mddata::dr, &mddata::r, &mddata::p}) a->release();
    na = nd = ndfree = 0;
    totmas = 0.0;
  }
  // The tree placed with the root's origin at r0 and atoms 2, 3, 4 at x2, x3, x4.
  static void place(const double* r0, const double* x2, const double* x3, const double* x4) {
    for (int i = 1; i <= 3; ++i) {
      dval(-3 - i) = r0[i - 1];
      coo(i, 2) = x2[i - 1];
      coo(i, 3) = x3[i - 1];
      coo(i, 4) = x4[i - 1];
    }
    for (int k = 1; k <= 2; ++k) {
      double s = 0.0;
      for (int i = 1; i <= 3; ++i) s += std::pow(coo(i, ida(3, k)) - coo(i, ida(2, k)), 2);
      dinvbl(k) = 1.0 / std::sqrt(s);
    }
  }
};

TEST_F(CentreOfMass, MassWeightedReferencePoints) {
  struct tcase {
    const char* what;
    double r0[3], x2[3], x3[3], x4[3], want[3];
  } const cases[] = {
      // (2 (1, 0, 0) + 1 (4, 0, 0) + 3 (0, 2, 4)) / 6.
      {"placed", {1, 0, 0}, {4, 0, 0}, {0, 2, 4}, {0, 2, 5}, {1, 1, 2}},
      // The same tree moved by (0.5, -1, 2): the centre moves with it.
      {"moved", {1.5, -1, 2}, {4.5, -1, 2}, {0.5, 1, 6}, {0.5, 1, 7}, {1.5, 0, 4}},
      // Atom 4 only fixes an axis: where it lies does not count.
      {"axis", {1, 0, 0}, {4, 0, 0}, {0, 2, 4}, {9, -7, 3}, {1, 1, 2}},
  };
  Array<double> q{"q"};
  ralol(q, -6, ndfree, 0);
  for (const tcase& c : cases) {
    SCOPED_TRACE(c.what);
    place(c.r0, c.x2, c.x3, c.x4);
    // Velocities do not move the centre of the present coordinates.
    q.fill(0.25);
    veloc(q);
    double cm[3] = {-1.0, -1.0, -1.0};
    comass(cm);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(cm[i], c.want[i], 1e-14) << i;
  }
}

}  // namespace
}  // namespace korva
