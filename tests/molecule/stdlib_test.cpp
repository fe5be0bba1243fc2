// Pseudo atoms, pair expansion, distance ranges and X-PLOR selections over a molecule of the
// standard residue library, read and set up as the read command does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "../support/capture.h"
#include "../support/library.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/units.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "io/getlib.h"
#include "io/getseq.h"
#include "io/xplor.h"
#include "molecule/drange.h"
#include "molecule/expand.h"
#include "molecule/gener.h"
#include "molecule/geom.h"
#include "molecule/iniseq.h"
#include "turns.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::capture;

// Exercises the lookup tables and distance routines on one short peptide instead of hand-made
// tables. The fixture rebuilds the molecule for every test, because library, sequence, angles and
// error flag live in globals that outlast a test. Tests turn atom names and residue numbers into
// atom indices through at(), so expected values hold whatever numbering the set-up produces. A
// test that alters iexpnd leaves the reset to TearDown, while altered angles are put back on the
// spot.
constexpr int iu = 10;

// ALA 11, SER 12, VAL 13, LEU 14, GLY 15, ALA 1234.
class Stdlib : public ::testing::Test {
 protected:
  // The order matters: the library must be loaded before the sequence that names its residues, and
  // iniseq works on the result of both. A failed ASSERT here also keeps the test body from running
  // on a half-built molecule.
  void SetUp() override {
    msgdata::erflag = false;
    msgdata::icrank = 0;
    testsupport::nomol();
    naa = nattyp = maxdih = maxat = 0;
    spectradata::nspec = 0;
    iexpnd = 1;
    capture cap;
    ASSERT_TRUE(units::open(iu, KORVA_SOURCE_DIR "/data/lib/standard.lib", units::mode::read));
    getlib(iu, 0);
    // The sequence is opened on the same unit number, so the library has to be closed first.
    units::close(iu);
    std::string path = dir.file("t.seq");
    std::FILE* f = std::fopen(path.c_str(), "w");
    // Only two residues carry a number; the others count on from 11, giving 12 to 15, until 1234
    // breaks the run.
    std::fputs("ALA 11 SER VAL LEU GLY ALA 1234\n", f);
    std::fclose(f);
    ASSERT_TRUE(units::open(iu, path, units::mode::read));
    getseq(iu, 0);
    units::close(iu);
    iniseq();
    EXPECT_EQ(cap.stop(), "");
    ASSERT_FALSE(haverr());
    ASSERT_EQ(nr, 6);
  }
  void TearDown() override {
    iexpnd = 1;
    clrerr();
  }
  // Atom name of residue number num.
  static int at(const char* name, const char* num) { return iatom(name, iresid(num, "*", 2), 2); }
  testsupport::tempdir dir;
};

TEST_F(Stdlib, NamesAndDescriptor) {
  // The second argument is the position in the sequence, not the residue number: 2 is SER 12 and 3
  // is VAL 13.
  int qb = iatom("QB", 2, 2);
  EXPECT_GT(qb, 0);
  // Element 0 marks a pseudo atom, which tells this QB from the real HB of valine checked below.
  EXPECT_EQ(iael(qb), 0);
  EXPECT_EQ(iatom("HB", 2, 0), qb);        // SER has HB2, HB3 and QB, no HB
  EXPECT_EQ(iatom("QB", 3, 0), iatom("HB", 3, 0));  // VAL has HB and no QB
  EXPECT_GT(iatom("HB", 3, 0), 0);
  EXPECT_NE(iael(iatom("HB", 3, 0)), 0);
  EXPECT_EQ(adescr(at("HA", "1234")), "HA    ALA 1234");
}

// The isopropyl methyl groups of valine and leucine are stereo partners, and their protons
// swap pairwise in member order; the methylene protons of serine are partners.
TEST_F(Stdlib, PartnersOfTheIsopropylMethyls) {
  struct grp {
    const char *num, *q1, *q2, *qq;
    const char* h1[3];
    const char* h2[3];
  } grps[] = {
      {"13", "QG1", "QG2", "QQG", {"HG11", "HG12", "HG13"}, {"HG21", "HG22", "HG23"}},
      {"14", "QD1", "QD2", "QQD", {"HD11", "HD12", "HD13"}, {"HD21", "HD22", "HD23"}},
  };
  for (const grp& g : grps) {
    SCOPED_TRACE(g.q1);
    int q1 = at(g.q1, g.num), q2 = at(g.q2, g.num), qq = at(g.qq, g.num);
    ASSERT_TRUE(q1 > 0 && q2 > 0 && qq > 0);
    EXPECT_EQ(iap(q1), q2);
    EXPECT_EQ(iap(q2), q1);
    // iapg agrees with iap for the pseudo atoms but goes further: it also links single methyl
    // protons across the two groups, HG11 with HG21 for example, where iap is 0.
    EXPECT_EQ(iapg(q1), q2);
    EXPECT_EQ(numpro(q1), 3);
    EXPECT_EQ(numpro(qq), 6);
    EXPECT_EQ(iap(qq), 0);
    // The smaller atom number of the pair identifies the whole stereo group, and the six methyl
    // protons carry it too.
    int id = std::min(q1, q2);
    EXPECT_EQ(iap1(q1), id);
    EXPECT_EQ(iap1(q2), id);
    std::vector<int> all;
    for (int k = 0; k < 3; ++k) {
      int a = at(g.h1[k], g.num), b = at(g.h2[k], g.num);
      EXPECT_EQ(iqa(k + 1, q1), a);
      EXPECT_EQ(iqa(k + 1, q2), b);
      EXPECT_EQ(iapg(a), b);
      EXPECT_EQ(iapg(b), a);
      EXPECT_EQ(iap(a), 0);  // three protons of a methyl group are no pair
      EXPECT_EQ(iap1(a), id);
      EXPECT_EQ(iap1(b), id);
      EXPECT_EQ(iah(a), iah(q1));
      all.push_back(a);
    }
    for (int k = 0; k < 3; ++k) all.push_back(at(g.h2[k], g.num));
    // The joint pseudo atom lists its six protons directly, in increasing atom number and not by
    // way of the two methyl pseudo atoms.
    std::sort(all.begin(), all.end());
    ASSERT_EQ(nqa(qq), 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(iqa(k + 1, qq), all[k]);
  }
  int hb2 = at("HB2", "12"), hb3 = at("HB3", "12"), cb = at("CB", "12");
  EXPECT_EQ(iap(hb2), hb3);
  EXPECT_EQ(iap1(hb3), std::min(hb2, hb3));
  // For a heavy atom numpro counts the protons bound to it; for a pseudo atom, those it stands
  // for.
  EXPECT_EQ(numpro(cb), 2);
  EXPECT_EQ(iah(at("QB", "12")), cb);
  EXPECT_EQ(numpro(at("QB", "11")), 3);
  EXPECT_EQ(iap(at("HB1", "11")), 0);
}

TEST_F(Stdlib, ExpandInItsOrder) {
  using pairlist = std::vector<std::pair<int, int>>;
  auto names = [](std::vector<std::pair<const char*, const char*>> l) {
    pairlist p;
    for (auto [a, b] : l) {
      auto split = [](const char* s) {
        std::string t(s);
        std::size_t k = t.find(' ');
        return at(t.substr(0, k).c_str(), t.substr(k + 1).c_str());
      };
      p.push_back({split(a), split(b)});
    }
    return p;
  };
  // Mode 1 replaces pseudo atoms by their protons, the second atom running fastest: QG1 with QD1
  // gives 3 x 3 = 9 pairs. Mode 2 also adds the stereo partners, so HB2 with QG1 gives 2 x 6 = 12,
  // yet two partners paired with each other stay one pair. The order of want is part of the check.
  struct c {
    int iexp;
    const char *a, *b;
    pairlist want;
  } cases[] = {
      {1, "HA 11", "QB 12", names({{"HA 11", "HB2 12"}, {"HA 11", "HB3 12"}})},
      {1, "QG1 13", "QD1 14",
       names({{"HG11 13", "HD11 14"}, {"HG11 13", "HD12 14"}, {"HG11 13", "HD13 14"},
              {"HG12 13", "HD11 14"}, {"HG12 13", "HD12 14"}, {"HG12 13", "HD13 14"},
              {"HG13 13", "HD11 14"}, {"HG13 13", "HD12 14"}, {"HG13 13", "HD13 14"}})},
      {1, "HB2 12", "HD21 14", names({{"HB2 12", "HD21 14"}})},
      {2, "HB2 12", "QG1 13",
       names({{"HB2 12", "HG11 13"}, {"HB2 12", "HG12 13"}, {"HB2 12", "HG13 13"},
              {"HB2 12", "HG21 13"}, {"HB2 12", "HG22 13"}, {"HB2 12", "HG23 13"},
              {"HB3 12", "HG11 13"}, {"HB3 12", "HG12 13"}, {"HB3 12", "HG13 13"},
              {"HB3 12", "HG21 13"}, {"HB3 12", "HG22 13"}, {"HB3 12", "HG23 13"}})},
      {2, "HB2 12", "HB3 12", names({{"HB2 12", "HB3 12"}})},
  };
  Array2<int> pairs{"pairs"};
  for (const c& t : cases) {
    iexpnd = t.iexp;
    auto one = names({{t.a, t.b}})[0];
    int n = 0;
    expand(one.first, one.second, pairs, n);
    pairlist got;
    for (int k = 1; k <= n; ++k) got.push_back({pairs(1, k), pairs(2, k)});
    EXPECT_EQ(got, t.want) << "expand " << t.iexp << ": " << t.a << ", " << t.b;
  }
}

// Bounds over one and two torsion angles against the extremes of a full grid of the angles
// in steps of 0.1 degree; the grid turns the units as the coordinate generation does.
TEST_F(Stdlib, DistanceRangesAgainstSampledAngles) {
  const double deg = std::numbers::pi / 180.0;
  enum kind { one, two, open };
  struct c {
    const char *a, *ra, *b, *rb;
    kind k;
    const char *ang1, *res1, *ang2, *res2;  // the angles that separate the atoms
  } cases[] = {
      {"HA", "13", "HG11", "13", one, "CHI1", "13", nullptr, nullptr},
      {"HB2", "14", "HD11", "14", one, "CHI2", "14", nullptr, nullptr},
      {"HA", "12", "H", "13", one, "PSI", "12", nullptr, nullptr},  // the peptide bond is fixed
      {"HA", "14", "HD11", "14", two, "CHI1", "14", "CHI2", "14"},
      {"HB", "13", "O", "13", two, "CHI1", "13", "PSI", "13"},      // siblings sharing CA
      {"HA", "14", "HG", "12", open, nullptr, nullptr, nullptr, nullptr},
  };
  for (const c& t : cases) {
    int a = at(t.a, t.ra), b = at(t.b, t.rb);
    SCOPED_TRACE(::testing::Message() << t.a << " " << t.ra << ", " << t.b << " " << t.rb);
    ASSERT_TRUE(a > 0 && b > 0);
    // Start values that no distance can have, so bounds left unset by drange would show.
    double lo = -1.0, hi = -1.0;
    drange(a, b, lo, hi);
    EXPECT_TRUE(vardis(a, b));
    // With more angles between the atoms than drange treats, it returns the wide default range,
    // and there is nothing to sample.
    if (t.k == open) {
      EXPECT_EQ(lo, 0.0);
      EXPECT_EQ(hi, 1000.0);
      continue;
    }
    int d1 = iangle(t.ang1, iresid(t.res1, "*", 2), 0);
    int d2 = t.ang2 ? iangle(t.ang2, iresid(t.res2, "*", 2), 0) : 0;
    // Rotatable angles are numbered 1 to ndfree; d2 = 0 stands for no second angle.
    ASSERT_TRUE(d1 >= 1 && d1 <= ndfree && d2 <= ndfree);
    // The grid's turns are those of the angles: generated coordinates agree.
    for (double t1 : {35.0, -120.0}) {
      double t2 = 70.0 - t1;
      testsupport::vec x = testsupport::pos(a), y = testsupport::pos(b);
      // The second angle is turned first, about its axis in the unturned molecule. CHI1 moves the
      // CHI2 axis, so in the reverse order that axis would be out of date.
      if (d2 > 0) {
        testsupport::turn r(d2, t2 * deg);
        if (testsupport::under(a, d2)) x = r(x);
        if (testsupport::under(b, d2)) y = r(y);
      }
      testsupport::turn r(d1, t1 * deg);
      if (testsupport::under(a, d1)) x = r(x);
      if (testsupport::under(b, d1)) y = r(y);
      double v1 = dval(d1), v2 = d2 > 0 ? dval(d2) : 0.0;
      dval(d1) = v1 + t1 * deg;
      if (d2 > 0) dval(d2) = v2 + t2 * deg;
      gener();
      EXPECT_NEAR(cdist(a, b, 0), testsupport::dist(x, y), 1e-9);
      // Later passes and the grid start from the original conformation, so the angles are restored
      // and the coordinates generated again.
      dval(d1) = v1;
      if (d2 > 0) dval(d2) = v2;
      gener();
    }
    auto s = testsupport::grid(a, b, d1, d2, 3600);
    // 3600 steps leave at most 0.05 degree, about 0.0009 rad, to the true extreme. Near a smooth
    // extreme the distance changes with the square of that, well inside the tolerance.
    EXPECT_NEAR(lo, s[0], 1e-4);
    EXPECT_NEAR(hi, s[1], 1e-4);
  }
}

TEST_F(Stdlib, XplorSelections) {
  // A wildcard yields the one pseudo atom that stands for the matched protons: HG# covers both
  // methyl groups of valine, hence QQG, while HD2# covers a single one of leucine.
  EXPECT_EQ(iaxp("resid 12 and name HB#", 0), at("QB", "12"));
  EXPECT_EQ(iaxp("resid 13 and name HG#", 0), at("QQG", "13"));
  EXPECT_EQ(iaxp("resid 14 and name HD2#", 0), at("QD2", "14"));
  EXPECT_EQ(iaxp("resid 1234 and name HB%", 0), at("QB", "1234"));
  // Checked before the failing selection, since the error flag then stays set until TearDown
  // clears it.
  EXPECT_FALSE(haverr());
  // HA and HG of serine: no pseudo atom covers them both.
  capture cap;
  EXPECT_EQ(iaxp("resid 12 and name H%", 0), 0);
  EXPECT_EQ(cap.stop(), "*** ERROR: Illegal atom selection \"resid 12 and name H%\".\n");
  EXPECT_TRUE(haverr());
}

}  // namespace
}  // namespace korva
