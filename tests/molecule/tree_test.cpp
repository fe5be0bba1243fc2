// The torsion-angle tree over chains of the test residue: the renumbering and the data that
// moves with it, the rigid units and their parents, generations, block numbers, and the
// rotatable set without any angle.
#include "molecule/tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/chain.h"
#include "base/msg.h"
#include "core/korvadata.h"

namespace korva {
namespace {

using namespace korvadata;
using namespace testsupport;

// Angle number of kind k in residue r, through the residue order.
int angle(int r, int k) {
  for (int p = ifird(r); p < ifird(r + 1); ++p)
    if (kindof(idord(p)) == k) return idord(p);
  return 0;
}

// Atom at entry position a of residue r.
int atom(int r, int a) { return joffst(a, r); }

// Everything an angle carries, as it stands at angle number d.
struct angdata {
  std::string nam, naml;
  int res, lastat, at[4], sym[2];
  double ref, invbl, val[3];
  bool sel, rigid;
  bool operator==(const angdata&) const = default;
};

angdata dataof(int d) {
  angdata a;
  a.nam = dnam(d);
  a.naml = dnaml(d);
  a.res = idr(d);
  a.lastat = lda(d);
  for (int k = 0; k < 4; ++k) a.at[k] = ida(k + 1, d);
  a.sym[0] = idsym(d, 1);
  a.sym[1] = idsym(d, 2);
  a.ref = dval0(d);
  a.invbl = dinvbl(d);
  for (int s = 0; s < 3; ++s) a.val[s] = dval(s * nd + d);
  a.sel = dsel(d);
  a.rigid = drigid(d);
  return a;
}

class Tree : public ::testing::Test {
 protected:
  void SetUp() override {
    dshook = {};
    clrerr();
  }
  void TearDown() override { clrerr(); }
};

TEST_F(Tree, RenumberingCarriesEveryAngleDatum) {
  testlib();
  testchain(3);
  // Distinct data per angle: values in the current and two stored structures, selections,
  // multimer partners (the next angle's number), and restraints naming angles.
  alostr(2, 0);
  lalo(dsel, nd, 0);
  lalo(drigid, nd, 0);
  nmol = 2;
  ialo2(idsym, nd, nmol, 0, 0);
  for (int d = 1; d <= nd; ++d) {
    for (int s = 0; s < 3; ++s) dval(s * nd + d) = 100.0 * s + d;
    dsel(d) = d % 3 == 0;
    drigid(d) = d % 4 == 1;
    idsym(d, 1) = d % nd + 1;
    idsym(d, 2) = 0;
  }
  naco = 2;
  aloaco(naco, 0);
  iacod(1) = 2;
  iacod(2) = 13;
  nide = 1;
  ialo2(ided, 2, 1, 0, 0);
  ided(1, 1) = 2;
  ided(2, 1) = 3;
  std::vector<angdata> before(nd + 1);
  for (int p = 1; p <= nd; ++p) before[p] = dataof(idord(p));

  // Every second position rotatable.
  Array<bool> rot("rot");
  lalo(rot, nd, 0);
  for (int p = 1; p <= nd; ++p) rot(p) = p % 2 == 1;
  tree(rot);
  ASSERT_FALSE(haverr());
  EXPECT_EQ(ndfree, (nd + 1) / 2);
  // Rotatable positions take 1..ndfree in position order, the fixed ones the rest.
  for (int p = 1; p <= nd; ++p)
    EXPECT_EQ(idord(p), p % 2 == 1 ? (p + 1) / 2 : ndfree + p / 2) << "position " << p;
  // The partner numbers were those of the next position's angle; they follow too.
  for (int p = 1; p <= nd; ++p) {
    angdata want = before[p];
    want.sym[0] = idord(p % nd + 1);
    EXPECT_EQ(dataof(idord(p)), want) << "position " << p;
  }
  EXPECT_EQ(iacod(1), idord(2));
  EXPECT_EQ(iacod(2), idord(13));
  // Positions 2 and 3 are now angles 8 and 2; the pair keeps the smaller first.
  EXPECT_EQ(ided(1, 1), idord(3));
  EXPECT_EQ(ided(2, 1), idord(2));
  // The base columns stay.
  EXPECT_EQ(ida(3, 0), 1);
  EXPECT_EQ(lda(0), na + 1);
}

TEST_F(Tree, AllRotatableKeepsTheNumbering) {
  testlib();
  testchain(2);
  std::vector<std::string> names;
  for (int d = 1; d <= nd; ++d) names.push_back(dnam(d));
  tree(rotset({}));
  EXPECT_EQ(ndfree, nd);
  for (int p = 0; p <= nd; ++p) EXPECT_EQ(idord(p), p);
  for (int d = 1; d <= nd; ++d) EXPECT_EQ(dnam(d), names[d - 1]);
}

TEST_F(Tree, NoRotatableAngleIsAnErrorThatChangesNothing) {
  testlib();
  testchain(2);
  // A molecule without tree yet.
  {
    capture c;
    tree(rotset({omega, phi, chi1, chi2, psi}));
    EXPECT_EQ(c.stop(), "*** ERROR: No rotatable dihedral angles.\n");
  }
  EXPECT_TRUE(haverr());
  EXPECT_EQ(ndfree, 0);
  EXPECT_FALSE(iaunit.allocated());
  for (int p = 0; p <= nd; ++p) EXPECT_EQ(idord(p), p);
  // A caller that goes on to generate coordinates finds nothing to place.
  coo(1, na) = 5.0;
  gener();
  EXPECT_EQ(coo(1, na), 5.0);
  clrerr();

  // A molecule with a tree keeps it.
  tree(rotset({omega, chi2}));
  ASSERT_FALSE(haverr());
  const int nfree = ndfree, ng = ngen;
  std::vector<int> ord, unit;
  std::vector<std::string> names;
  for (int p = 0; p <= nd; ++p) ord.push_back(idord(p));
  for (int a = 0; a <= na; ++a) unit.push_back(iaunit(a));
  for (int d = 1; d <= nd; ++d) names.push_back(dnam(d));
  Array<bool> none("none");
  lalo(none, nd, 0);
  none.fill(false);
  {
    capture c;
    tree(none);
    EXPECT_EQ(c.stop(), "*** ERROR: No rotatable dihedral angles.\n");
  }
  EXPECT_TRUE(haverr());
  EXPECT_EQ(ndfree, nfree);
  EXPECT_EQ(ngen, ng);
  for (int p = 0; p <= nd; ++p) EXPECT_EQ(idord(p), ord[p]);
  for (int a = 0; a <= na; ++a) EXPECT_EQ(iaunit(a), unit[a]);
  for (int d = 1; d <= nd; ++d) EXPECT_EQ(dnam(d), names[d - 1]);
}

TEST_F(Tree, UnitsParentsAndBlocks) {
  testlib();
  testchain(10);
  tree(rotset());
  ASSERT_EQ(ndfree, 4 * nr);
  EXPECT_EQ(iprev(-1), -2);
  EXPECT_EQ(iprev(0), -1);
  EXPECT_EQ(iaunit(0), -1);
  EXPECT_EQ(iaunit(1), -1);
  // H and CA of the first residue are moved by no rotatable angle.
  EXPECT_EQ(iaunit(2), 0);
  EXPECT_EQ(iaunit(3), 0);
  EXPECT_EQ(iprev(angle(1, phi)), 0);
  for (int r = 1; r <= nr; ++r) {
    SCOPED_TRACE("residue " + std::to_string(r));
    const int ph = angle(r, phi), c1 = angle(r, chi1), c2 = angle(r, chi2), ps = angle(r, psi);
    if (r > 1) {
      EXPECT_EQ(iprev(ph), angle(r - 1, psi));
      // Behind the fixed peptide bond, N, H and CA ride on the preceding psi.
      for (int a : {4, 5, 6}) EXPECT_EQ(iaunit(atom(r, a)), angle(r - 1, psi));
    }
    EXPECT_EQ(iprev(c1), ph);
    EXPECT_EQ(iprev(c2), c1);
    EXPECT_EQ(iprev(ps), ph);
    for (int a : {7, 8, 13}) EXPECT_EQ(iaunit(atom(r, a)), ph);
    for (int a : {9, 10}) EXPECT_EQ(iaunit(atom(r, a)), c1);
    for (int a : {11, 12}) EXPECT_EQ(iaunit(atom(r, a)), c2);
    EXPECT_EQ(iaunit(atom(r, 14)), ps);
    // Side-chain units are branch units with blocks of their own.
    for (int a = 4; a <= 14; ++a) {
      const bool branch = a >= 9 && a <= 12;
      EXPECT_EQ(iarb(atom(r, a)), branch ? nr + 2 * r : r) << "atom " << a;
    }
  }
  EXPECT_EQ(iarb(atom(5, 9)), 20);
  EXPECT_EQ(iarb(atom(5, 6)), 5);
  EXPECT_EQ(iarb(2), 1);
}

TEST_F(Tree, GenerationsOfSideChains) {
  testlib();
  testchain(4);
  tree(rotset());
  // Main chain phi and psi in generation 0, chi1 in 1, chi2 in 2.
  ASSERT_EQ(ngen, 3);
  EXPECT_EQ(ndgen(1), 2 * nr);
  EXPECT_EQ(ndgen(2), 3 * nr);
  EXPECT_EQ(ndgen(3), 4 * nr);
  const int want[] = {phi, psi, chi1, chi2};
  for (int k = 1; k <= ndfree; ++k) {
    const int d = idgen(k), g = k <= ndgen(1) ? 0 : k <= ndgen(2) ? 1 : 2;
    EXPECT_EQ(kindof(d), g == 0 ? want[(k - 1) % 2] : want[g + 1]) << "place " << k;
    // Generation 0 in increasing angle number, so every parent comes first.
    if (g == 0 && k > 1) EXPECT_GT(d, idgen(k - 1));
  }
  // Every angle of generation 1 or 2 has its parent in the generation before.
  for (int k = ndgen(1) + 1; k <= ndfree; ++k) {
    const int g = k <= ndgen(2) ? 1 : 2;
    int pk = 0;
    for (int j = 1; j <= ndfree; ++j)
      if (idgen(j) == iprev(idgen(k))) pk = j;
    const int lo = g == 1 ? 1 : ndgen(1) + 1, hi = ndgen(g);
    EXPECT_TRUE(pk >= lo && pk <= hi) << "place " << k;
  }
}

TEST_F(Tree, LinearChainIsOneGeneration) {
  testlib();
  testchain(3);
  tree(rotset({omega, chi1, chi2}));
  ASSERT_EQ(ndfree, 2 * nr);
  EXPECT_EQ(ngen, 1);
  EXPECT_EQ(ndgen(1), ndfree);
  for (int k = 1; k <= ndfree; ++k) EXPECT_EQ(idgen(k), k);
  for (int a = 1; a <= na; ++a) EXPECT_EQ(iarb(a), iar(a));
}

int resets = 0;
void countreset() { ++resets; }

TEST_F(Tree, DropsWhatRefersToTheOldNumbers) {
  testlib();
  testchain(2);
  tree(rotset());
  ialo2(iallow, 36, ndfree, 0, 0);
  resets = 0;
  dshook.griini = countreset;
  tree(rotset({omega, chi2}));
  EXPECT_FALSE(iallow.allocated());
  EXPECT_EQ(resets, 1);
}

}  // namespace
}  // namespace korva
