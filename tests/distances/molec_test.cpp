// The molecules command over multimers of the standard library: copies of ALA-VAL joined by
// one LL linker residue (whose three dummy atoms lie in no molecule). The identity
// restraints of trimers and tetramers with and without cyclic, the pair classes of
// contacts, the thinning and appending of symdist, the edits symmetrize, intrainter and
// principal, and how each treats atoms outside the molecules.
#include "distances/molec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "../support/stdlib.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/text.h"
#include "core/dcogroup.h"
#include "core/korvadata.h"
#include "io/register.h"

namespace korva {
namespace {

using namespace korvadata;

class MoleculesTest : public ::testing::Test {
 protected:
  // k molecules of ALA-VAL, residues 10m+1 and 10m+2, each after the first behind an LL.
  void build(int k) {
    regio();
    testsupport::quiet();
    ASSERT_EQ(testsupport::run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR"),
              std::string::npos);
    {
      std::ofstream f(dir.file("m.seq"));
      for (int m = 0; m < k; ++m) {
        if (m > 0) f << "LL " << 10 * m << "\n";
        f << "ALA " << 10 * m + 1 << "\nVAL " << 10 * m + 2 << "\n";
      }
    }
    ASSERT_EQ(testsupport::run("read seq " + dir.file("m.seq")).find("ERROR"), std::string::npos);
    ndco = npeaks = 0;
    nide = nsyd = 0;
  }
  void TearDown() override {
    clrerr();
    ndco = nide = nsyd = 0;
    delpik();
  }

  // Runs "molecules" with the words of args (separated by "|") and returns what it printed.
  static std::string run(const std::string& args) {
    Array<std::string> w{"w"};
    salo(w, 50, 0);
    int n = 0;
    for (std::size_t p = 0;;) {
      const std::size_t q = args.find('|', p);
      w(++n) = args.substr(p, q == std::string::npos ? q : q - p);
      if (q == std::string::npos) break;
      p = q + 1;
    }
    testsupport::capture c;
    molec("molecules", w, n);
    std::string out = c.stop();
    clrerr();
    return out;
  }

  static int atom(std::string_view name, std::string_view res) {
    for (int a = 1; a <= na; ++a)
      if (anam(a) == name && rnum(iar(a)) == res) return a;
    return 0;
  }
  static int angle(std::string_view name, std::string_view res) {
    for (int d = 1; d <= nd; ++d)
      if (dnam(d) == name && rnum(idr(d)) == res) return d;
    return 0;
  }

  // A distance restraint entry; bound 0 joins the restraint before it.
  static void addupl(int a, int b, double bnd) {
    alodco(ndco + 1, 10);
    inidco(++ndco);
    idcoa(1, ndco) = a;
    idcoa(2, ndco) = b;
    dco(ndco) = bnd;
    dcopoi();
  }

  static std::vector<std::array<int, 3>> entries() {
    std::vector<std::array<int, 3>> e;
    for (int i = 1; i <= ndco; ++i) e.push_back({idcoa(1, i), idcoa(2, i), indco(i)});
    return e;
  }

  testsupport::tempdir dir;
};

TEST_F(MoleculesTest, DefineMapsAtomsAndAnglesOfTheMolecules) {
  build(2);
  EXPECT_EQ(run("define|*"), "    Molecule 1: residues 1..2\n    Molecule 2: residues 11..12\n");
  EXPECT_EQ(nmol, 2);
  EXPECT_EQ(ippmax, 2);
  for (int a = 1; a <= na; ++a) {
    const int m = rnum(iar(a)) == "10" ? 0 : (iar(a) <= 2 ? 1 : 2);
    EXPECT_EQ(iamol(a), m) << a;
    // Atom k of molecule 1 and atom k + 33 of molecule 2 (30 atoms and the linker's 3).
    const int e = m == 0 ? 0 : (m == 1 ? a + 33 : a - 33);
    EXPECT_EQ(iasym(a, 3 - std::max(m, 1)), e) << a;
    EXPECT_EQ(iasym(a, std::max(m, 1)), m == 0 ? 0 : a) << a;
  }
  EXPECT_EQ(iasym(atom("HG23", "2"), 2), atom("HG23", "12"));
  // ALA 11 has an OMEGA that ALA 1 lacks: the lists align at their ends.
  EXPECT_EQ(idsym(angle("PHI", "1"), 2), angle("PHI", "11"));
  EXPECT_EQ(idsym(angle("PSI", "12"), 1), angle("PSI", "2"));
  EXPECT_EQ(idsym(angle("OMEGA", "11"), 1), 0);
  EXPECT_EQ(idsym(angle("LT1", "10"), 1), 0);
  for (auto [i, j, c] : std::vector<std::array<int, 3>>{{1, 1, 1}, {1, 2, 2}, {2, 1, 2}, {2, 2, 1}})
    EXPECT_EQ(ipp(i, j), c);
  // A failed define keeps the division.
  EXPECT_EQ(run("define|1..2|2..12"), "*** ERROR: Overlapping molecules.\n");
  EXPECT_EQ(nmol, 2);
  EXPECT_EQ(iamol(atom("CA", "11")), 2);
  // Molecules of different atom counts: no atom equivalences, but angles where the names of
  // the shorter list (OMEGA PHI CHI1 PSI) agree with the end of the longer.
  EXPECT_EQ(run("define|2|11..12"),
            "    Molecule 1: residues 2..2\n    Molecule 2: residues 11..12\n");
  EXPECT_EQ(iasym(atom("CA", "2"), 2), 0);
  EXPECT_EQ(iasym(atom("CA", "12"), 1), 0);
  EXPECT_EQ(idsym(angle("CHI1", "2"), 2), angle("CHI1", "12"));
  EXPECT_EQ(idsym(angle("PHI", "12"), 1), angle("PHI", "2"));
  EXPECT_EQ(idsym(angle("PHI", "11"), 1), 0);
  // Names that differ at one position: no angle equivalences at all.
  run("define|1..2|11");
  EXPECT_EQ(idsym(angle("PSI", "2"), 2), 0);
  EXPECT_EQ(idsym(angle("PHI", "1"), 2), 0);
}

TEST_F(MoleculesTest, DefineWithoutSeparatorsLeavesEveryResidueOutside) {
  build(1);
  EXPECT_EQ(run("define|*"), "    Molecule 1: no residues\n");
  EXPECT_EQ(nmol, 1);
  for (int a = 1; a <= na; ++a) EXPECT_EQ(iamol(a), 0);
}

TEST_F(MoleculesTest, ContactsClasses) {
  build(3);
  run("define|*");
  struct c {
    const char* args;
    std::array<int, 9> ipp;  // (1,1) (1,2) (1,3) (2,1) ...
    int ippmax;
    const char* out;
  } cases[] = {
      {"contacts 1,2=2,3=3,1 2,1=3,2=1,3",
       {3, 1, 2, 2, 4, 1, 1, 2, 5},
       2,
       "    2 groups of symmetric contacts added.\n"},
      // =0 marks its pairs, zero all others; every such pair then gets a class of its own.
      {"contacts 1,2=0 zero",
       {-1, -2, -3, -4, -5, -6, -7, -8, -9},
       0,
       "    1 group of symmetric contacts added.\n"},
      // append continues after the largest class given; the rest is numbered again.
      {"contacts 1,2=2,1 append",
       {-2, 1, -3, 1, -4, -5, -6, -7, -8},
       1,
       "    1 group of symmetric contacts added.\n"},
      {"contacts 1,1=2,2=3,3",
       {1, 2, 3, 4, 1, 5, 6, 7, 1},
       1,
       "    1 group of symmetric contacts added.\n"},
      // Classes numbered before stay as they are.
      {"contacts 1,2=2,1 append",
       {1, 2, 3, 2, 1, 5, 6, 7, 1},
       2,
       "    1 group of symmetric contacts added.\n"},
  };
  for (const c& k : cases) {
    std::string args = k.args;
    std::replace(args.begin(), args.end(), ' ', '|');
    EXPECT_EQ(run(args), k.out) << k.args;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(ipp(i, j), k.ipp[3 * (i - 1) + j - 1]) << k.args;
    EXPECT_EQ(ippmax, k.ippmax) << k.args;
  }
  for (const char* bad : {"1,2,3", ",1,2", "1,x", "1,4", "0,1", "1,2=", "1", "1,2=3"})
    EXPECT_EQ(run(std::string("contacts|") + bad),
              std::string("*** ERROR: Illegal parameter \"") + bad + "\".\n")
        << bad;
  EXPECT_NE(run("contacts|1=2").find("ERROR"), std::string::npos);
}

TEST_F(MoleculesTest, IdentityPairsOfMolecules) {
  struct c {
    int nmol;
    bool cyclic;
    std::vector<std::pair<int, int>> pairs;  // molecules of the two angles
  } cases[] = {
      {2, false, {{1, 2}}},
      {2, true, {{1, 2}}},
      {3, false, {{1, 2}, {1, 3}, {2, 3}}},
      {3, true, {{1, 2}, {1, 3}, {2, 3}}},
      {4, false, {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}},
      {4, true, {{1, 2}, {1, 4}, {2, 3}, {3, 4}}},
  };
  for (const c& k : cases) {
    build(k.nmol);
    run("define|*");
    std::string args = "identity|selection=CHI1";
    if (k.cyclic) args += "|cyclic";
    const int want = static_cast<int>(k.pairs.size());
    EXPECT_EQ(run(args), "    " + std::to_string(want) + " identity restraint" +
                             (want == 1 ? "" : "s") + " created.\n")
        << k.nmol << k.cyclic;
    ASSERT_EQ(nide, want);
    std::set<std::pair<int, int>> got;
    for (int r = 1; r <= nide; ++r) {
      EXPECT_LT(ided(1, r), ided(2, r));
      EXPECT_EQ(dnam(ided(1, r)), "CHI1");
      EXPECT_EQ(dnam(ided(2, r)), "CHI1");
      got.insert({irmol(idr(ided(1, r))), irmol(idr(ided(2, r)))});
    }
    const std::set<std::pair<int, int>> mols(k.pairs.begin(), k.pairs.end());
    EXPECT_EQ(got, mols);
  }
  // An angle whose equivalent is not selected gives nothing; identity replaces what was there.
  EXPECT_EQ(run("identity|selection=CHI1 2,12"), "    1 identity restraint created.\n");
  EXPECT_EQ(ided(1, 1), angle("CHI1", "2"));
  EXPECT_EQ(ided(2, 1), angle("CHI1", "12"));
}

TEST_F(MoleculesTest, SymdistRestraints) {
  build(2);
  run("define|*");
  const int a1 = atom("CA", "1"), b1 = atom("CB", "2"), a2 = atom("CA", "11"),
            b2 = atom("CB", "12");
  EXPECT_EQ(run("symdist|first=CA 1|second=CB 12"),
            "    1 symmetric distance restraint created.\n");
  ASSERT_EQ(nsyd, 1);
  EXPECT_EQ((std::array{isyda(1, 1), isyda(2, 1), isyda(3, 1), isyda(4, 1)}),
            (std::array{a1, b2, b1, a2}));
  // The four atoms on both sides: a1-b1 = a2-b2 and a1-b2 = b1-a2, in sorted order.
  EXPECT_EQ(run("symdist|first=CA 1,11 + CB 2,12|second=CA 1,11 + CB 2,12"),
            "    2 symmetric distance restraints created.\n");
  ASSERT_EQ(nsyd, 2);
  EXPECT_EQ((std::array{isyda(1, 1), isyda(2, 1), isyda(3, 1), isyda(4, 1)}),
            (std::array{a1, b1, a2, b2}));
  EXPECT_EQ((std::array{isyda(1, 2), isyda(2, 2), isyda(3, 2), isyda(4, 2)}),
            (std::array{a1, b2, b1, a2}));
  EXPECT_EQ(run("symdist|first=CA 1|second=CB 12|append"),
            "    0 symmetric distance restraints created.\n");
  EXPECT_EQ(nsyd, 2);

  // Five atoms per molecule on both sides: every pair of them within a molecule and every
  // pair of different atoms across, each restraint once: 10 + 10.
  const std::string five = "first=N CA HA CB C 1,11|second=N CA HA CB C 1,11";
  EXPECT_EQ(run("symdist|" + five), "    20 symmetric distance restraints created.\n");
  std::set<std::array<int, 4>> all;
  for (int r = 1; r <= nsyd; ++r) all.insert({isyda(1, r), isyda(2, r), isyda(3, r), isyda(4, r)});
  ASSERT_EQ(all.size(), 20u);
  EXPECT_EQ(run("symdist|" + five + "|number=10"),
            "    10 symmetric distance restraints created.\n");
  ASSERT_EQ(nsyd, 10);
  for (int r = 1; r <= nsyd; ++r) {
    const std::array<int, 4> rec{isyda(1, r), isyda(2, r), isyda(3, r), isyda(4, r)};
    EXPECT_TRUE(all.count(rec)) << r;
    if (r > 1)
      EXPECT_LT((std::array{isyda(1, r - 1), isyda(2, r - 1), isyda(3, r - 1), isyda(4, r - 1)}),
                rec);
  }
  // Appended: the ten left out come in, nothing twice.
  EXPECT_EQ(run("symdist|" + five + "|append"), "    10 symmetric distance restraints created.\n");
  EXPECT_EQ(nsyd, 20);

  // The linker atoms have no equivalents: their pairs with the two CA are skipped and counted.
  EXPECT_EQ(run("symdist|first=CA 1,11|second=* 10"),
            "    0 symmetric distance restraints created.\n"
            "    6 atom pairs without equivalent atoms skipped.\n");
  EXPECT_EQ(nsyd, 0);
}

TEST_F(MoleculesTest, Symmetrize) {
  build(3);
  run("define|*");
  const int ha1 = atom("HA", "1"), hb2 = atom("HB", "2"), h12 = atom("H", "12"),
            l = atom("LC", "10");
  auto at = [](std::string_view n, int m, int r) {
    return atom(n, std::to_string(10 * (m - 1) + r));
  };
  // Classes of a cyclic trimer: (1,2) (2,3) (3,1) and their reverse.
  run("contacts|1,1=2,2=3,3|1,2=2,3=3,1|2,1=3,2=1,3");
  addupl(ha1, hb2, 4.0);  // intramolecular
  addupl(ha1, h12, 5.0);  // 1 to 2, with a further assignment of molecule 1
  addupl(ha1, hb2, 0.0);
  addupl(l, hb2, 6.0);  // linker: copied unchanged
  EXPECT_EQ(run("symmetrize"),
            "    10 symmetrized multimer distance restraints.\n"
            "    1 distance restraint assignment without equivalent atoms left unchanged.\n");
  using e = std::array<int, 3>;
  const std::vector<e> want = {
      {at("HA", 1, 1), at("HB", 1, 2), 1},
      {at("HA", 2, 1), at("HB", 2, 2), 1},
      {at("HA", 3, 1), at("HB", 3, 2), 1},
      // copy c takes the c-th pair of each entry's class: (1,2) (2,3) (3,1) and (1,1) (2,2) (3,3)
      {at("HA", 1, 1), at("H", 2, 2), 2},
      {at("HA", 1, 1), at("HB", 1, 2), -1},
      {at("HA", 2, 1), at("H", 3, 2), 2},
      {at("HA", 2, 1), at("HB", 2, 2), -1},
      {at("HA", 3, 1), at("H", 1, 2), 2},
      {at("HA", 3, 1), at("HB", 3, 2), -1},
      {l, hb2, 1}};
  EXPECT_EQ(entries(), want);
  EXPECT_EQ(ndco, 10);
  EXPECT_EQ(dco(4), 5.0);
  EXPECT_EQ(dco(5), 0.0);
  EXPECT_EQ(dco(10), 6.0);
}

TEST_F(MoleculesTest, SymmetrizeDimerDefaultClasses) {
  build(2);
  run("define|*");
  const int ha1 = atom("HA", "1"), hb2 = atom("HB", "2"), h11 = atom("H", "11"),
            ha11 = atom("HA", "11"), hb12 = atom("HB", "12"), h1 = atom("H", "1");
  addupl(ha1, hb2, 4.0);
  addupl(ha1, hb2, 5.0);
  addupl(ha1, h11, 0.0);
  EXPECT_EQ(run("symmetrize"), "    6 symmetrized multimer distance restraints.\n");
  using e = std::array<int, 3>;
  EXPECT_EQ(entries(), (std::vector<e>{{ha1, hb2, 1},
                                       {ha11, hb12, 1},
                                       {ha1, hb2, 2},
                                       {ha1, h11, -1},
                                       {ha11, hb12, 2},
                                       {ha11, h1, -1}}));
}

TEST_F(MoleculesTest, Intrainter) {
  build(3);
  run("define|*");
  EXPECT_EQ(run("intrainter"), "*** ERROR: Command is implemented for symmetric dimers only.\n");
  build(2);
  run("define|*");
  const int l = atom("LCA", "10");
  std::vector<std::pair<int, int>> pairs = {
      {atom("HA", "1"), atom("HB", "2")},   {atom("H", "2"), atom("HA", "11")},
      {atom("HA", "12"), atom("HB", "12")}, {atom("H", "1"), atom("H", "2")},
      {atom("QB", "1"), atom("QG1", "12")}, {atom("H", "2"), l}};
  for (auto [a, b] : pairs) addupl(a, b, 5.0);
  EXPECT_EQ(run("intrainter"),
            "    5 dimer distance restraints added.\n"
            "    1 distance restraint assignment without equivalent atoms skipped.\n");
  ASSERT_EQ(ndco, 11);
  for (int r = 0; r < 5; ++r) {
    const auto [a, b] = pairs[r];
    const int b2 = iasym(b, 3 - iamol(b));
    EXPECT_EQ((std::array{idcoa(1, 2 * r + 1), idcoa(2, 2 * r + 1), indco(2 * r + 1)}),
              (std::array{a, b, 2}));
    EXPECT_EQ((std::array{idcoa(1, 2 * r + 2), idcoa(2, 2 * r + 2), indco(2 * r + 2)}),
              (std::array{a, b2, -1}));
    EXPECT_EQ(dco(2 * r + 1), 5.0);
    EXPECT_EQ(dco(2 * r + 2), 0.0);
  }
  EXPECT_EQ((std::array{idcoa(1, 11), idcoa(2, 11), indco(11)}),
            (std::array{pairs[5].first, l, 1}));
}

TEST_F(MoleculesTest, Principal) {
  build(2);
  run("define|*");
  const int ha1 = atom("HA", "1"), ha11 = atom("HA", "11"), hb2 = atom("HB", "2"),
            hb12 = atom("HB", "12"), l = atom("LO", "10");
  npkl = 1;
  alopkl();
  ndim(1) = 2;
  npeaks = 4;
  alopik(npeaks, 0);
  for (int k = 1; k <= npeaks; ++k) {
    inipik(k);
    ipkl(k) = 1;
    npk(k) = k;
  }
  const std::array<std::array<int, 2>, 4> pk = {{{hb12, ha1}, {ha11, hb12}, {l, hb12}, {0, ha11}}};
  for (int k = 1; k <= npeaks; ++k) {
    ipa(1, k) = pk[k - 1][0];
    ipa(2, k) = pk[k - 1][1];
  }
  addupl(ha11, hb12, 4.0);
  addupl(hb2, ha11, 4.0);
  EXPECT_EQ(run("principal"), "");
  EXPECT_EQ(ipa(1, 1), hb12);
  EXPECT_EQ(run("principal|peaks=index=1..4|distances=index=1..2"),
            "    Principal symmetric assignment set for 2 peak assignments.\n"
            "    Principal symmetric assignment set for 2 distance restraint assignments.\n"
            "    1 peak assignment without equivalent atoms left unchanged.\n");
  // (2, 1) to (1, 2); within molecule 2 into molecule 1; a linker atom and an unassigned
  // dimension stay.
  EXPECT_EQ((std::array{ipa(1, 1), ipa(2, 1), ipa(1, 2), ipa(2, 2), ipa(1, 3), ipa(2, 3)}),
            (std::array{hb2, ha11, ha1, hb2, l, hb12}));
  EXPECT_EQ(ipa(2, 4), ha11);
  EXPECT_EQ((std::array{idcoa(1, 1), idcoa(2, 1), idcoa(1, 2), idcoa(2, 2)}),
            (std::array{ha1, hb2, hb2, ha11}));
}

}  // namespace
}  // namespace korva
