// The steric atoms: which atoms repel, their order by residue and rigid unit, the first
// position per residue, the position per atom, the cut-off and the pair limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/handmol.h"
#include "../support/iocmd.h"
#include "../support/stdlib.h"
#include "../support/store.h"
#include "base/msg.h"
#include "calcmol.h"
#include "calc/register.h"
#include "calc/vdwatm.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_terms.h"
#include "io/register.h"
#include "molecule/drange.h"

namespace korva {
namespace {

using namespace korvadata;

TEST(Vdwatm, StericAtomsByResidueAndUnit) {
  // Residue 1: units 2, 0, 1, 0; residue 2 has no steric atom (radius 0, group 0); residue
  // 3 one atom.
  testsupport::handmol({
      {"A", "1", {{"C1", 6, 2}, {"C2", 6, 0}, {"C3", 6, 1}, {"C4", 6, 0}}, {}},
      {"B", "2", {{"Q", 0, 3}, {"C5", 6, 3}}, {}},
      {"C", "3", {{"C6", 6, 4}}, {}},
  });
  ralo(arad, na, 0);
  ialo(iavgrp, na, 0);
  const double rad[] = {1.5, 1.0, 1.2, 1.7, 0.0, 1.4, 1.1};
  const int grp[] = {1, 1, 1, 1, 1, 0, 2};
  for (int a = 1; a <= na; ++a) {
    arad(a) = rad[a - 1];
    iavgrp(a) = grp[a - 1];
  }
  testsupport::calctopo();
  alostr(0, 0);
  for (int a = 0; a <= na; ++a) testsupport::place(a, 0, 10.0 * a, 0.0, 0.0);
  vdwatm();
  ASSERT_EQ(navdw, 5);
  std::vector<int> order, units;
  for (int p = 1; p <= navdw; ++p) {
    order.push_back(iavdw(p));
    units.push_back(iaunit(iavdw(p)));
  }
  EXPECT_EQ(units, (std::vector<int>{0, 0, 1, 2, 4}));
  EXPECT_EQ(order[2], 3);
  EXPECT_EQ(order[3], 1);
  EXPECT_EQ(order[4], 7);
  EXPECT_EQ(ifirav(1), 1);
  EXPECT_EQ(ifirav(2), 5);
  EXPECT_EQ(ifirav(3), 5);
  EXPECT_EQ(ifirav(4), 6);
  for (int p = 1; p <= navdw; ++p) EXPECT_EQ(javdw(iavdw(p)), p);
  EXPECT_EQ(javdw(5), 0);
  EXPECT_EQ(javdw(6), 0);
  EXPECT_DOUBLE_EQ(vdwcut, 1.0 + 2.0 * 1.7);

  for (int a = 1; a <= na; ++a) arad(a) = 0.0;
  vdwatm();
  EXPECT_EQ(navdw, 0);
  EXPECT_EQ(vdwcut, -1.0);
  for (int r = 1; r <= nr + 1; ++r) EXPECT_EQ(ifirav(r), 1);
}

// The limit of a pair of steric atoms 1 and 4 (radii 1.6) in neighbouring residues, joined
// over the non-steric atoms 2 and 3 by bonds 1-2, 2-3, 3-4 when the case asks for them, with
// atom 4's unit turned about the bond 2-3.
TEST(Vdwatm, PairLimits) {
  struct {
    const char* what;
    double corr14;
    bool bonds;
    int hb1, hb4, grp4, link, unit4;
    double lim;
  } cases[] = {
      {"radii", 0.0, true, 0, 0, 1, 0, 4, 3.2},
      {"1-4 pair", 0.1, true, 0, 0, 1, 0, 4, 3.0},
      {"not bonded", 0.1, false, 0, 0, 1, 0, 4, 3.2},
      {"donor and acceptor", 0.0, false, 1, -1, 1, 0, 4, 1.8},
      {"two donors", 0.0, false, 1, 1, 1, 0, 4, 3.2},
      {"other group", 0.0, false, 0, 0, 2, 0, 4, 0.0},
      {"one link", 0.0, false, 0, 0, 1, 1, 4, 0.0},
      {"link contact", 0.0, false, 0, 0, 1, 2, 4, 0.0},
      {"one unit", 0.0, false, 0, 0, 1, 0, 1, 0.0},
  };
  for (auto& c : cases) {
    testsupport::calcmol(2, {{1, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}, {2, 3, 0, 0}});
    arad.fill(1.6);
    arad(2) = arad(3) = 0.0;
    ialo2(ibond, 4, na, 0, 0);
    ibond.fill(0);
    nbond.fill(0);
    if (c.bonds)
      for (int a = 1; a < 4; ++a) {
        ibond(++nbond(a), a) = a + 1;
        ibond(++nbond(a + 1), a + 1) = a;
      }
    ida(2, 4) = 2;
    ida(3, 4) = 3;
    korvadata::corr14 = c.corr14;
    if (c.hb1 != 0) ihbond(1) = c.hb1, ihbond(4) = c.hb4;
    iavgrp(4) = c.grp4;
    iaunit(4) = c.unit4;
    if (c.link != 0) {
      nalik(1) = nalik(4) = 1;
      if (c.link == 1) isbond(1, 1) = isbond(1, 4) = 7;
      if (c.link == 2) icntct(1, 1) = 5, icntct(1, 4) = -5;
    }
    vdwatm();
    EXPECT_EQ(navdw, 2) << c.what;
    EXPECT_NEAR(vdwlim(1, 4), c.lim, 1e-12) << c.what;
    EXPECT_EQ(vdwlim(4, 1), vdwlim(1, 4)) << c.what;
    EXPECT_EQ(vdwlim(1, 1), 0.0) << c.what;
    EXPECT_EQ(vdwlim(1, 2), 0.0) << c.what;  // atom 2 has no radius
  }
  korvadata::corr14 = 0.1;
}

// The pair limit by its definition, worked out for the one pair of atoms a and b at steric
// positions in this order: 0 unless both are of one group and the torsion angles can change
// their distance; 0 across a link; 1.8 for a donor against an acceptor, otherwise the sum of
// the radii, less twice corr14 for a pair three bonds apart across the angle that moves b.
double pairlimit(int a, int b) {
  if (iavgrp(a) != iavgrp(b) || !vardis(a, b)) return 0.0;
  for (int l = 1; l <= std::min(nalik(a), nalik(b)); ++l)
    if (-icntct(l, b) == icntct(l, a) || isbond(l, a) == isbond(l, b)) return 0.0;
  auto bonded = [](int x, int y) {
    for (int k = 1; k <= nbond(x); ++k)
      if (ibond(k, x) == y) return true;
    return false;
  };
  double d = ihbond(a) == -ihbond(b) ? 1.8 : arad(a) + arad(b);
  const int u = iaunit(b);
  if (korvadata::corr14 > 0.0 && iar(b) <= iar(a) + 1 && bonded(a, ida(2, u)) &&
      bonded(b, ida(3, u)))
    d -= 2.0 * korvadata::corr14;
  return d;
}

// The positions p < q whose limit differs from pairlimit, as "p q limit".
std::vector<std::string> unlike() {
  std::vector<std::string> bad;
  for (int p = 1; p < navdw; ++p)
    for (int q = p + 1; q <= navdw; ++q) {
      const double want = pairlimit(iavdw(p), iavdw(q));
      if (vdwlol(p, q) != want || vdwlol(q, p) != want)
        bad.push_back(std::to_string(p) + " " + std::to_string(q) + " " +
                      std::to_string(vdwlol(p, q)));
    }
  return bad;
}

// Every pair of steric atoms of a 30-residue chain built from the standard library, with a
// disulfide bridge, free cysteines (one shared link label), prolines, aromatic rings and
// hydrogen-bond donors and acceptors: the limits equal the definition, with and without the
// 1-4 correction, and limits set for chosen pairs replace just theirs.
TEST(Vdwatm, LimitsOfAChainEqualTheirDefinition) {
  testsupport::store();
  regio();
  regcalc();
  testsupport::quiet();
  testsupport::tempdir dir;
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  {
    std::ofstream seq("chain.seq");
    const char* res[] = {"METN", "LYS", "CYSS", "PRO", "TRP", "ASP", "CYS",  "HIS",
                         "SER",  "GLY", "ASN", "CYS", "PHE", "GLU", "ARG",  "THR",
                         "TYR",  "CYSS", "GLN", "ILE", "LEU", "PRO", "VAL", "ALA",
                         "CYS",  "MET", "HIS", "GLY", "LYS", "ASPC"};
    for (const char* r : res) seq << r << "\n";
    seq << "link SG 3 SG 18\n";
  }
  ASSERT_EQ(testsupport::run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR"),
            std::string::npos);
  const std::string rs = testsupport::run("read seq chain");
  std::filesystem::current_path(cwd);
  ASSERT_FALSE(haverr()) << rs;
  ASSERT_EQ(nr, 30);
  ASSERT_GT(navdw, 300);
  ASSERT_GE(nlink, 1);
  int nhb = 0, n14 = 0, nlinked = 0;
  for (int p = 1; p < navdw; ++p)
    for (int q = p + 1; q <= navdw; ++q) {
      const int a = iavdw(p), b = iavdw(q);
      if (iavgrp(a) != iavgrp(b) || !vardis(a, b)) continue;
      const double l = pairlimit(a, b);
      nlinked += l == 0.0;
      nhb += l == 1.8;
      n14 += l > 0.0 && l < arad(a) + arad(b) && l != 1.8;
    }
  // The chain has pairs of every kind the definition tells apart.
  EXPECT_GT(nlinked, 0);
  EXPECT_GT(nhb, 100);
  EXPECT_GT(n14, 100);
  EXPECT_EQ(unlike(), std::vector<std::string>{});

  korvadata::corr14 = 0.0;
  vdwatm();
  EXPECT_EQ(unlike(), std::vector<std::string>{});
  korvadata::corr14 = 0.1;
  vdwatm();
  EXPECT_EQ(unlike(), std::vector<std::string>{});

  // New limits for pairs of the first, a middle and the last position, a listed one among
  // them, twice over: the second limit of a pair replaces the first, and no other pair moves.
  std::vector<double> before;
  for (int p = 1; p < navdw; ++p)
    for (int q = p + 1; q <= navdw; ++q) before.push_back(vdwlol(p, q));
  int lp = 1;
  while (ivdwsf(lp + 1) == ivdwsf(lp)) ++lp;
  const int lq = ivdwsq(ivdwsf(lp));
  const int m = navdw / 2;
  for (double x : {2.5, 3.25}) {
    std::vector<std::pair<int, int>> set = {{1, 2}, {1, navdw}, {lp, lq}, {m, m + 7},
                                            {navdw - 1, navdw}};
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    const int n = static_cast<int>(set.size());
    Array<int> ip("ip"), iq("iq");
    Array<double> v("v");
    ialo(ip, n, 0);
    ialo(iq, n, 0);
    ralo(v, n, 0);
    for (int k = 1; k <= n; ++k) ip(k) = set[k - 1].first, iq(k) = set[k - 1].second, v(k) = x;
    vdwset(ip, iq, v, n);
    std::size_t k = 0;
    for (int p = 1; p < navdw; ++p)
      for (int q = p + 1; q <= navdw; ++q, ++k) {
        const bool chosen = std::find(set.begin(), set.end(), std::make_pair(p, q)) != set.end();
        ASSERT_EQ(vdwlol(q, p), chosen ? x : before[k]) << p << " " << q;
      }
  }
}

// Packed entries at the limits of the table: the last pair of 65536 and of 100000 positions
// (products beyond 32 bits on the way).
TEST(Vdwatm, PackedIndexInSixtyFourBits) {
  EXPECT_EQ(vdwidx(1, 2, 5), 1);
  EXPECT_EQ(vdwidx(1, 5, 5), 4);
  EXPECT_EQ(vdwidx(2, 3, 5), 5);
  EXPECT_EQ(vdwidx(4, 5, 5), 10);
  EXPECT_EQ(vdwidx(65535, 65536, 65536), 65536LL * 65535 / 2);
  EXPECT_EQ(vdwidx(99999, 100000, 100000), 100000LL * 99999 / 2);
  EXPECT_EQ(vdwidx(65535, 65536, 65536), 2147450880LL);
}

// More steric atoms than 65,536 (whose pairs an int cannot number) set up; atoms that all
// share one link label would list more pairs than an int numbers: an error, and no steric
// atoms, in place of the table.
TEST(Vdwatm, BeyondSixtyFiveThousandStericAtoms) {
  constexpr int n = 70000;
  std::vector<testsupport::calcatom> atoms;
  for (int k = 1; k <= n; ++k) atoms.push_back({k, 4.0 * k, 0.0, 0.0});
  testsupport::calcmol(n, atoms);
  testsupport::radii(1.0);
  ASSERT_FALSE(haverr());
  EXPECT_EQ(navdw, n);
  EXPECT_EQ(vdwlim(1, n), 2.0);
  EXPECT_EQ(vdwlim(n - 1, n), 2.0);
  nalik.fill(1);
  for (int a = 1; a <= na; ++a) isbond(1, a) = 7;
  testsupport::capture cap;
  vdwatm();
  EXPECT_EQ(cap.stop(), "*** ERROR: Too many atoms with steric repulsion.\n");
  EXPECT_TRUE(haverr());
  clrerr();
  EXPECT_EQ(navdw, 0);
  EXPECT_EQ(vdwcut, -1.0);
  EXPECT_EQ(vdwlim(1, 2), 0.0);
  EXPECT_EQ(ivdwsf(1), 1);
  testsupport::calcmol(1, {{1, 0.0, 0.0, 0.0}});  // no molecule of this size left behind
}

}  // namespace
}  // namespace korva
