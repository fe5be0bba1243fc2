// The system functions, called as expressions through the evaluator over a small molecule
// filled by hand.
#include "core/sysfun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/handmol.h"
#include "../support/store.h"
#include "base/msg.h"
#include "core/korvadata.h"
#include "eval/eval.h"
#include "eval/func.h"
#include "molecule/register.h"

namespace korva {
namespace {

using namespace korvadata;

struct value {
  int type = 0, i = 0;
  double r = 0;
  cplx c;
  std::string t;
};

value ev(std::string_view text) {
  value v;
  eva(text, v.i, v.r, v.c, v.t, v.type);
  return v;
}

constexpr double deg = 57.29577951308232;

// Eight residues numbered 1 to 7 and B105C, two atoms in the first, one in each other; the
// first residue carries the angles PHI and PSI; two stored structures.
class Sysfun : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    regmol();
    using testsupport::handres;
    std::vector<handres> res = {{"ALA", "1", {{"N", 7}, {"HA", 1}}, {"PHI", "PSI"}}};
    for (int r = 2; r <= 7; ++r) res.push_back({"GLY", std::to_string(r), {{"HA", 1}}, {}});
    res.push_back({"SER", "B105C", {{"HA", 1}}, {}});
    testsupport::handmol(res);
    ndfree = nd;
    leveli = 7;
    ialo(ichain, nr, 0);
    ichain.fill(1);
    ichain(nr) = 2;
    lalo(asel, na, 0);
    asel.fill(false);
    ralo(arad, na, 0);
    arad.fill(1.5);
    arad(2) = -0.5;
    ialo(iap, na, 0);
    iap.fill(0);
    iap(2) = -3;
    alostr(2, 0);
    for (int a = 1; a <= na; ++a)
      for (int x = 1; x <= 3; ++x) coo(x, a) = 0.0;
    coo(1, 2) = 1.0;                     // atom 2 at (1, 0, 0)
    coo(1, 3) = 1.0, coo(2, 3) = 1.0;    // atom 3 at (1, 1, 0)
    coo(1, 4) = 1.0, coo(2, 4) = 1.0, coo(3, 4) = 1.0;  // atom 4 at (1, 1, 1)
    nsstr = 2;
    isstr(1) = 1, isstr(2) = 2;
    dval(1) = 0.0;
    dval(nd + 1) = 350.0 / deg, dval(2 * nd + 1) = 10.0 / deg;
    dval(nd + 2) = 100.0 / deg, dval(2 * nd + 2) = 100.0 / deg;
    target(0) = 12.5;
    ndco = naco = npeaks = npkl = 0;
    clrerr();
  }
  void TearDown() override {
    clrerr();
    delrst();
  }
};

TEST_F(Sysfun, AtomAndAngleSpecifications) {
  EXPECT_EQ(ev("iatom('HA 1')").i, 2);
  EXPECT_EQ(ev("iatom('HA.3')").i, 4);
  EXPECT_EQ(ev("iatom('HA B105C')").i, 9);
  EXPECT_EQ(ev("iangle('PSI.1')").i, 2);
  EXPECT_EQ(ev("iatom('HA  .3')").i, 4);  // the full stop is a blank of the residue part
  EXPECT_EQ(ev("iatom('HA 3.')").i, 4);
  value absent = ev("iatom('HA 99')");
  EXPECT_EQ(absent.type, 1);
  EXPECT_EQ(absent.i, 0);
  EXPECT_EQ(ev("iatom('N 2')").i, 0);  // residue 2 has no atom N
  value a = ev("coord('HA.3',2)"), b = ev("coord('HA 3',2)");
  EXPECT_EQ(a.type, 2);
  EXPECT_EQ(a.r, 1.0);
  EXPECT_EQ(b.r, a.r);
  // Declined: an absent atom, a number for iatom, a text for a function that takes none.
  for (const char* e : {"coord('HA 99',3)", "iatom(5)", "mass('HA 3')", "coord('HA',1)",
                        "coord(' HA 3',1)", "atom('PHI 1')"})
    EXPECT_EQ(ev(e).type, 0) << e;
  std::string t = "HA.12";
  iatm(t);
  EXPECT_EQ(t, "HA 12");
  t = "PHI.1";
  EXPECT_EQ(iangl(t), 1);
}

TEST_F(Sysfun, ReadOuts) {
  struct {
    const char* expr;
    int type;
    int i;
    double r;
    const char* t;
  } cases[] = {
      {"na", 1, 9, 0, ""},
      {"nr", 1, 8, 0, ""},
      {"nstruct", 1, 2, 0, ""},
      {"nstructall", 1, 2, 0, ""},
      {"atom(2)", 4, 4, 0, "HA 1"},
      {"atomlong('HA 1')", 4, 8, 0, "HA ALA 1"},
      {"angle(2)", 4, 5, 0, "PSI 1"},
      {"anglelong(1)", 4, 9, 0, "PHI ALA 1"},
      {"rnum(8)", 4, 5, 0, "B105C"},
      {"chain(8)", 4, 1, 0, "B"},
      {"irnum(8)", 1, 105, 0, ""},
      {"ext(8)", 4, 1, 0, "C"},
      {"rindex('B105C')", 1, 8, 0, ""},
      {"rindex('9')", 1, 0, 0, ""},
      {"ifira(9)", 1, 10, 0, ""},  // one past the last atom
      {"iaunit(0)", 1, -1, 0, ""},
      {"arad(2)", 2, 0, 0.0, ""},  // a negative radius is returned as 0
      {"arad(1)", 2, 0, 1.5, ""},
      {"stereopartner('HA 1')", 1, 3, 0, ""},
      {"tf(0)", 2, 0, 12.5, ""},
      {"iar('HA 7')", 1, 7, 0, ""},
      {"dummy(3)", 2, 0, 6.0, ""},
      {"rad", 2, 0, deg, ""},
  };
  for (auto& c : cases) {
    value v = ev(c.expr);
    EXPECT_EQ(v.type, c.type) << c.expr;
    if (c.type == 1 || c.type == 4) EXPECT_EQ(v.i, c.i) << c.expr;
    if (c.type == 2) EXPECT_DOUBLE_EQ(v.r, c.r) << c.expr;
    if (c.type == 4) EXPECT_EQ(v.t, c.t) << c.expr;
  }
  value z = ev("cdummy(1.5)");
  EXPECT_EQ(z.type, 3);
  EXPECT_EQ(z.c, cplx(3.0f, 0.0f));
  for (const char* e : {"ifira(10)", "ifira(0)", "rnum(9)", "iaunit(10)", "tf(3)", "ndim",
                        "ndim(1)", "shift(1,2)", "na(1)", "istruct(3)", "iprev(3)"})
    EXPECT_EQ(ev(e).type, 0) << e;
}

TEST_F(Sysfun, WithoutMoleculeTheArraysDeclineAndCountsAreZero) {
  delmol();
  na = nr = nd = 0;
  ifira.release();
  target.release();
  for (const char* e : {"ifira(1)", "iaunit(0)", "tf(0)", "atom(1)", "coord(1,1)"})
    EXPECT_EQ(ev(e).type, 0) << e;
  for (const char* e : {"na", "nupl", "nassign", "nshifts", "nstructall", "nlevel(3)"}) {
    value v = ev(e);
    EXPECT_EQ(v.type, 1) << e;
    EXPECT_EQ(v.i, 0) << e;
  }
  EXPECT_EQ(ev("selrange").type, 0);
}

TEST_F(Sysfun, ResidueRanges) {
  struct {
    std::vector<int> atoms;
    const char *full, *shrt, *compact;
  } cases[] = {
      {{4, 5, 8}, "3..4, 7", "3..4,7", "3-4,7"},
      {{5}, "4", "4", "4"},
      {{}, "", "", ""},
      {{1, 2, 3, 4, 5, 6, 9}, "1..5, B105C", "1..5,B105C", "1-5,B105C"},
      {{8, 9}, "7..B105C", "7..B105C", "7-B105C"},  // runs follow indices, not numbers
  };
  for (auto& c : cases) {
    asel.fill(false);
    for (int a : c.atoms) asel(a) = true;
    EXPECT_EQ(ev("selrange").t, c.full);
    EXPECT_EQ(ev("selrangeshort").t, c.shrt);
    EXPECT_EQ(ev("selrangecompact").t, c.compact);
  }
  Array<bool> mask{"mask"};
  lalo(mask, nr, 0);
  mask.fill(true);
  std::string text = "old";
  rrstr(mask, text);
  EXPECT_EQ(text, "1..B105C");
}

TEST_F(Sysfun, DistanceRestraintCounts) {
  // An upper limit with three assignments, a lower limit with two, one upper limit.
  alodco(6, 0);
  ndco = 6;
  const double bnd[] = {4.0, 0.0, 0.0, -3.0, 0.0, 5.0};
  const int atoms[][2] = {{1, 3}, {1, 4}, {2, 5}, {1, 2}, {3, 9}, {2, 2}};
  for (int i = 1; i <= ndco; ++i) {
    inidco(i);
    dco(i) = bnd[i - 1];
    idcoa(1, i) = atoms[i - 1][0];
    idcoa(2, i) = atoms[i - 1][1];
    dcosel(i) = i <= 2;
  }
  EXPECT_EQ(ev("nupl").i, 5);
  EXPECT_EQ(ev("nlol").i, 1);
  EXPECT_EQ(ev("nupl+nlol").i, ev("ndco").i);
  EXPECT_EQ(ev("nseldis").i, 2);
  EXPECT_DOUBLE_EQ(ev("seldis").r, 2.0);
  // Separations: 1, 2, 3, 0, 6 (between chains), 0.
  EXPECT_EQ(ev("nlevel(1)").i, 3);
  EXPECT_EQ(ev("ndcdis(0)").i, 2);
  EXPECT_EQ(ev("ndcdis(6)").i, 1);
  EXPECT_EQ(ev("ndcdis(7)").i, 1);  // from leveli on: the entries between chains
  EXPECT_EQ(ev("ndcres(1,2)").i, 4);
  EXPECT_EQ(ev("idcoa(2,5)").i, 9);
  dcosel.fill(false);
  EXPECT_DOUBLE_EQ(ev("seldis").r, 0.0);
}

TEST_F(Sysfun, CircularStatisticsOverTheSelectedStructures) {
  value m = ev("dmean(1)");
  EXPECT_EQ(m.type, 2);
  EXPECT_NEAR(m.r, 0.0, 1e-9);
  EXPECT_NEAR(ev("dstddev('PHI 1')").r, 10.0, 1e-9);
  EXPECT_NEAR(ev("dmean(2)").r, 100.0, 1e-9);
  EXPECT_NEAR(ev("dval(1)").r, 0.0, 1e-12);
  EXPECT_EQ(ev("selected(2)").i, 1);
  EXPECT_EQ(ev("selected(3)").i, 0);
  // Two equal values have no split: the marker 999 comes back like an angle.
  EXPECT_NEAR(ev("dmean(2,1)").r, 999.0 * deg, 1e-6);
  EXPECT_EQ(ev("dclustersize(2,1)").i, 0);
  nsstr = 0;
  EXPECT_EQ(ev("dmean(1)").type, 0);
}

TEST_F(Sysfun, TorsionRestraintViolation) {
  aloaco(2, 0);
  naco = 2;
  iacod(1) = 1, aco(1, 1) = 300.0 / deg, aco(2, 1) = 60.0 / deg, iactyp(1) = 1;
  iacod(2) = 2, aco(1, 2) = 10.0 / deg, aco(2, 2) = 20.0 / deg, iactyp(2) = 2;  // above aco_type
  EXPECT_NEAR(ev("acoviol(1,0.0)").r, 0.0, 1e-9);
  EXPECT_NEAR(ev("acoviol(1,90.0)").r, 30.0, 1e-9);
  EXPECT_NEAR(ev("acoviol(1,-90.0)").r, 30.0, 1e-9);
  EXPECT_NEAR(ev("acoviol(2,0.0)").r, -1.0, 1e-12);
  EXPECT_EQ(ev("acoviol(1,90)").type, 0);  // the value must be a real
}

TEST_F(Sysfun, GeometryOfTheCurrentStructure) {
  EXPECT_DOUBLE_EQ(ev("dist('N 1','HA.2')").r, std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(ev("dist(1,'HA 3')").r, std::sqrt(3.0));
  EXPECT_NEAR(ev("bondangle(1,2,3)").r, 90.0, 1e-9);
  EXPECT_NEAR(std::abs(ev("tor(1,2,3,4)").r), 90.0, 1e-9);
  for (const char* e : {"bondangle('N 1',2,3)", "bondangle(1,1,3)", "tor(1,2,3)",
                        "tor(1,2,3,10)", "bondangle(1,2,3,4)", "dist(1,'X 1')"})
    EXPECT_EQ(ev(e).type, 0) << e;
}

TEST_F(Sysfun, SelectionTests) {
  EXPECT_EQ(ev("matchatom('HA 3','HA')").i, 1);
  EXPECT_EQ(ev("matchatom(1,'HA')").i, 0);
  EXPECT_EQ(ev("matchatom(4,'2..3')").i, 1);
  EXPECT_EQ(ev("matchangle('PSI.1','PSI')").i, 1);
  EXPECT_EQ(ev("matchangle(1,'PSI')").i, 0);
  // The current selections stay as they were.
  EXPECT_EQ(ev("asel(4)").i, 0);
  for (const char* e : {"matchatom(10,'HA')", "matchatom(1,2)", "matchangle(3,'PSI')",
                        "matchatom(1,'HA random=x')"})
    EXPECT_EQ(ev(e).type, 0) << e;
  clrerr();
}

TEST_F(Sysfun, ShiftsAndPeaks) {
  // Before any peak list the shift columns of list 1 exist.
  ialo2(iprot, na, 1, 0, 0);
  ralo2(shift, na, 1, 0, 0);
  ralo2(dshift, na, 1, 0, 0);
  ialo2(iprotr, na, 1, 0, 0);
  ralo2(shiftr, na, 1, 0, 0);
  iprot.fill(0), iprotr.fill(0);
  iprot(2, 1) = 1, shift(2, 1) = 4.25, dshift(2, 1) = 0.02;
  EXPECT_DOUBLE_EQ(ev("shift('HA 1',1)").r, 4.25);
  EXPECT_DOUBLE_EQ(ev("dshift(2,1)").r, 0.02);
  EXPECT_DOUBLE_EQ(ev("shift(3,1)").r, 999.0);
  EXPECT_DOUBLE_EQ(ev("refshift(2,1)").r, 999.0);
  EXPECT_EQ(ev("nshifts").i, 1);
  EXPECT_EQ(ev("shift(2,2)").type, 0);
  // Two peak rows of list 1 (two dimensions); ppm takes (row, dimension), ipa (dimension, row).
  npkl = 1;
  alopkl();
  ndim(1) = 2;
  ipspec(1) = 0;
  alopik(2, 0);
  npeaks = 2;
  for (int p = 1; p <= 2; ++p) inipik(p);
  ipkl(1) = 1, ppm(1, 1) = 8.5, ppm(2, 1) = 4.25, ipa(1, 1) = 1, ipa(2, 1) = 2;
  ipkl(2) = 0, ipa(1, 2) = 3;
  EXPECT_DOUBLE_EQ(ev("ppm(1,2)").r, 4.25);
  EXPECT_EQ(ev("ipa(2,1)").i, 2);
  EXPECT_EQ(ev("nassign").i, 1);
  EXPECT_EQ(ev("ndim").i, 2);
  for (const char* e : {"ppm(1,3)", "ppm(2,1)", "ipa(9,1)", "specnam(1)", "dimnam(1,1)"})
    EXPECT_EQ(ev(e).type, 0) << e;  // row 2 has no list; list 1 no spectrum type
  delpik();
}

TEST_F(Sysfun, MissingSubsystemsReportAndDecline) {
  alordc(1, 0);
  nrdc = 1;
  inrdc(1) = 1;
  for (const char* e : {"tfcalc", "rmsdmean", "intervals(1)", "rdcval(1)", "tfres(2)",
                        "interval(1,1,1)", "calscale('f',4.0,0.0)"}) {
    testsupport::capture cap;
    EXPECT_EQ(ev(e).type, 0) << e;
    std::string out = cap.stop();
    EXPECT_NE(out.find("is not available."), std::string::npos) << e;
    EXPECT_TRUE(haverr()) << e;
    clrerr();
  }
  // Outside their ranges they decline without a word.
  for (const char* e : {"intervals(3)", "rdcval(2)", "tfres(9)", "interval(1,3,1)"}) {
    testsupport::capture cap;
    EXPECT_EQ(ev(e).type, 0) << e;
    EXPECT_EQ(cap.stop(), "") << e;
    EXPECT_FALSE(haverr()) << e;
  }
}

TEST_F(Sysfun, VectorEvaluationCallsThemPerElement) {
  Array<int> x{"x"};
  ialo(x, na, 0);
  for (int a = 1; a <= na; ++a) x(a) = a;
  int err = 1;
  funci("iar(x)*10+nr", "x", x, na, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(x(1), 18);
  EXPECT_EQ(x(9), 88);
  ialo(x, 2, 0);
  x(1) = 1, x(2) = 99;
  funci("iar(x)", "x", x, 2, err);
  EXPECT_EQ(err, -1);  // atom 99 does not exist
  // Three and four arguments reach the system functions in the vector evaluator too.
  x(1) = 1, x(2) = 4;
  funci("nint(bondangle(x,2,3))", "x", x, 1, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(x(1), 90);
  x(1) = 4;
  funci("nint(abs(tor(1,2,3,x)))", "x", x, 1, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(x(1), 90);
}

}  // namespace
}  // namespace korva
