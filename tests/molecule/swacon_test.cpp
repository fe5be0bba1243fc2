// Stereo groups of an atom selection and the exchange of swappable pairs in the shift
// tables and the restraints, on one residue with a methylene pair and a pair of methyl groups.
#include "molecule/swacon.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/handmol.h"
#include "../support/stdlib.h"
#include "base/msg.h"
#include "core/korvadata.h"

namespace korva {
namespace {

using namespace korvadata;

// 1 CB, 2 HB2, 3 HB3 (a pair on CB), 4 CD1, 5 CD2, 6 QD1, 7 QD2 (a pair of methyl pseudo
// atoms on CD1 and CD2), 8 HD11, 9 HD21 (their protons, a pair of group 6), 10 HA. Shifts
// in two lists: shift a + l/10, tolerance a/100, list entry 10 a + l. Restraints: distances
// 2-10, 8-10 and 3-6, the coupling 10-3, the dipolar coupling 9-1, the shift of 7.
void leu() {
  testsupport::quiet();
  testsupport::handmol({{"LEU",
                         "7",
                         {{"CB", 6},
                          {"HB2"},
                          {"HB3"},
                          {"CD1", 6},
                          {"CD2", 6},
                          {"QD1", 0},
                          {"QD2", 0},
                          {"HD11"},
                          {"HD21"},
                          {"HA"}},
                         {}}});
  for (auto* a : {&iap1, &iapg, &iah}) ialo(*a, na, 0);
  for (int a = 1; a <= na; ++a) iap1(a) = -a, iapg(a) = 0, iah(a) = 0;
  auto pair = [](int a, int b, int id, int ha, int hb) {
    iap1(a) = iap1(b) = id;
    iapg(a) = b, iapg(b) = a;
    iah(a) = ha, iah(b) = hb;
  };
  pair(2, 3, 2, 1, 1);
  pair(6, 7, 6, 4, 5);
  pair(8, 9, 6, 4, 5);
  iah(10) = 0;
  ralo2(shift, na, 2, 0, 0);
  ralo2(dshift, na, 2, 0, 0);
  ialo2(iprot, na, 2, 0, 0);
  for (int a = 1; a <= na; ++a)
    for (int l = 1; l <= 2; ++l) {
      shift(a, l) = a + l / 10.0;
      dshift(a, l) = a / 100.0;
      iprot(a, l) = 10 * a + l;
    }
  ndco = 3;
  ialo2(idcoa, 2, ndco, 0, 0);
  const int dc[3][2] = {{2, 10}, {8, 10}, {3, 6}};
  for (int i = 1; i <= 3; ++i) idcoa(1, i) = dc[i - 1][0], idcoa(2, i) = dc[i - 1][1];
  ncco = nrdc = npcs = 1;
  ialo2(iccoa, 2, 1, 0, 0);
  ialo2(irdca, 2, 1, 0, 0);
  ialo(ipcsa, 1, 0);
  iccoa(1, 1) = 10, iccoa(2, 1) = 3;
  irdca(1, 1) = 9, irdca(2, 1) = 1;
  ipcsa(1) = 7;
}

Array<bool> mask(const std::set<int>& on) {
  Array<bool> m("mask");
  lalo(m, na, 0);
  for (int a = 1; a <= na; ++a) m(a) = on.count(a) > 0;
  return m;
}

std::set<int> selected(const Array<bool>& m) {
  std::set<int> s;
  for (int a = 1; a <= na; ++a)
    if (m(a)) s.insert(a);
  return s;
}

TEST(Seliap, SelectsWholeGroupsOnly) {
  leu();
  struct row {
    std::set<int> in, out;
  } rows[] = {
      {{}, {}},
      {{1, 10}, {}},  // no swappable atom: empty
      {{3}, {2, 3}},
      {{9}, {6, 7, 8, 9}},  // a methyl proton: both methyl groups with their protons
      {{4, 6}, {6, 7, 8, 9}},
      {{1, 2, 7, 10}, {2, 3, 6, 7, 8, 9}},
  };
  for (const auto& r : rows) {
    Array<bool> m = mask(r.in);
    seliap(m);
    EXPECT_EQ(selected(m), r.out);
  }
}

TEST(Swacon, ExchangesShiftsAndRestraintAtomsOfTouchedPairs) {
  struct row {
    std::set<int> in;
    int groups;
    std::vector<int> perm;  // where each atom's shifts go (1..10)
    std::vector<int> dco, cco, rdc;
    int pcs;
  } rows[] = {
      {{10}, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {2, 10, 8, 10, 3, 6}, {10, 3}, {9, 1}, 7},
      // One atom of the methylene pair: the pair, its shared heavy atom unchanged.
      {{3}, 1, {1, 3, 2, 4, 5, 6, 7, 8, 9, 10}, {3, 10, 8, 10, 2, 6}, {10, 2}, {9, 1}, 7},
      // One methyl proton: the methyl groups, their protons and their carbons.
      {{9}, 1, {1, 2, 3, 5, 4, 7, 6, 9, 8, 10}, {2, 10, 9, 10, 3, 7}, {10, 3}, {8, 1}, 6},
      {{2, 6}, 2, {1, 3, 2, 5, 4, 7, 6, 9, 8, 10}, {3, 10, 9, 10, 2, 7}, {10, 2}, {8, 1}, 6},
  };
  for (const auto& r : rows) {
    leu();
    const Array<bool> m = mask(r.in);
    EXPECT_EQ(swacon(m), r.groups);
    EXPECT_EQ(selected(m), r.in);  // the mask is not changed
    for (int a = 1; a <= na; ++a) {
      const int from = r.perm[a - 1];
      for (int l = 1; l <= 2; ++l) {
        EXPECT_DOUBLE_EQ(shift(a, l), from + l / 10.0) << a;
        EXPECT_DOUBLE_EQ(dshift(a, l), from / 100.0) << a;
        EXPECT_EQ(iprot(a, l), 10 * from + l) << a;
      }
    }
    for (int i = 1; i <= 3; ++i)
      for (int k = 1; k <= 2; ++k) EXPECT_EQ(idcoa(k, i), r.dco[2 * (i - 1) + k - 1]) << i;
    EXPECT_EQ(iccoa(1, 1), r.cco[0]);
    EXPECT_EQ(iccoa(2, 1), r.cco[1]);
    EXPECT_EQ(irdca(1, 1), r.rdc[0]);
    EXPECT_EQ(irdca(2, 1), r.rdc[1]);
    EXPECT_EQ(ipcsa(1), r.pcs);
  }
}

TEST(Swacon, DebugLinesListThePairs) {
  for (int lev : {4, 5}) {
    leu();
    msgdata::infos = msgdata::infof = lev;
    testsupport::capture cap;
    swacon(mask({2, 9}));
    const std::string out = cap.stop();
    msgdata::infos = msgdata::infof = 3;
    EXPECT_EQ(out, lev < 5 ? ""
                           : "    LEU 7 HB2/HB3 swapped.\n    LEU 7 QD1/QD2 swapped.\n"
                             "    2 stereospecific assignments swapped.\n");
  }
}

}  // namespace
}  // namespace korva
