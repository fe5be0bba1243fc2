// The tables over the bundle: the structural statistics with the violated-restraint lists and
// their deletion, and the stereo-swap consistency table, on ten rigid copies of a
// three-residue peptide (tests/scripts/analysis/ten.pdb) whose seventh model has the proton
// H of residue 3 1.0 A beyond the first upper limit of ten.upl.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "../support/store.h"
#include "analysis/register.h"
#include "analysis/stable.h"
#include "analysis/struct.h"
#include "analysis/viosta.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "calc/fcn.h"
#include "calc/register.h"
#include "calc/setlev.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "io/register.h"
#include "lang/params.h"
#include "molecule/gyracs.h"

namespace korva {
namespace {

using namespace korvadata;

const std::string dir = KORVA_SOURCE_DIR "/tests/scripts/analysis/";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// Runs "structures ..." (without the command word); returns what it printed.
std::string structures(const std::string& stmt) {
  Array<std::string> w("words");
  salo(w, 50, 0);
  int n = 0;
  split(stmt, w, n, 50);
  msgdata::erflag = false;
  paramdata::prefix.clear();
  testsupport::capture out;
  structs("structures", w, n);
  return out.stop();
}

int atom(const char* name, int res) {
  for (int a = ifira(res); a < ifira(res + 1); ++a)
    if (rtrim(anam(a)) == name) return a;
  return 0;
}

class Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    regio();
    regcalc();
    regana();
    msgdata::infos = msgdata::infof = 3;
    msgdata::erflag = false;
    wvdw = 0.0;
    ASSERT_EQ(testsupport::run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR"),
              std::string::npos);
    ASSERT_EQ(testsupport::run("read pdb " + dir + "ten.pdb").find("ERROR"), std::string::npos);
    ASSERT_EQ(testsupport::run("read upl " + dir + "ten.upl").find("ERROR"), std::string::npos);
    ASSERT_EQ(nsstr, 10);
  }
  void TearDown() override {
    delrst();
    wvdw = 2.0;
    iswap = 0;
    msgdata::erflag = false;
  }
};

TEST_F(Tables, TheWholeCurrentStructureIsPutBack) {
  // A current structure unlike every stored one: its own coordinates, type, swap map and
  // target value.
  for (int a = 0; a <= na; ++a)
    for (int x = 1; x <= 3; ++x) coo(x, a) = 100.0 * x + a;
  i0styp = 2;
  tf = 12.5;
  const int p = atom("HA2", 1), q = atom("HA3", 1);
  ias(p) = q;
  ias(q) = p;
  for (const char* act : {"list", "violate significant=1"}) {
    structures(act);
    EXPECT_FALSE(haverr()) << act;
    for (int a = 0; a <= na; ++a)
      for (int x = 1; x <= 3; ++x) EXPECT_EQ(coo(x, a), 100.0 * x + a) << act << " atom " << a;
    EXPECT_EQ(i0styp, 2) << act;
    EXPECT_EQ(tf, 12.5) << act;
    EXPECT_EQ(ias(p), q) << act;
    EXPECT_EQ(ias(q), p) << act;
  }
  // The stored structures carry their recomputed target values: 1.0 A beyond the limit in
  // the seventh, nothing in the others.
  for (int s = 1; s <= 10; ++s) EXPECT_NEAR(target(s), s == 7 ? 1.0 : 0.0, 1e-3) << s;
}

// A violation equal to the cut-off is no violation: HG of residue 2 and H of residue 3 lie
// 3.5 A apart in every structure but the seventh (3.6 A), under an upper limit of 3.0 A with
// the cut-off 0.5 A. Only structure 7 is counted in the table and marked in the list.
TEST_F(Tables, AViolationEqualToTheCutOffIsNotCounted) {
  const int g = atom("HG", 2), h = atom("H", 3);
  ndco = 0;
  alodco(1, 0);
  inidco(++ndco);
  idcoa(1, 1) = std::min(g, h);
  idcoa(2, 1) = std::max(g, h);
  dco(1) = 3.0;
  korvadata::cut(1) = 0.5;
  for (int s = 1; s <= 10; ++s) {
    for (int x = 1; x <= 3; ++x) coo(x, g + na * s) = coo(x, h + na * s) = 0.0;
    coo(1, g + na * s) = 10.0 * s;  // exact sums: the distance is exactly 3.5
    coo(1, h + na * s) = 10.0 * s + (s == 7 ? 3.6 : 3.5);
  }
  for (const char* act : {"list", "violate significant=1"}) {
    SCOPED_TRACE(act);
    const std::vector<std::string> out = lines(structures(act));
    EXPECT_FALSE(haverr());
    int rows = 0;
    for (const std::string& l : out) {
      std::istringstream in(l);
      int s = 0, n = -1;
      std::string t;
      if (!(in >> s >> t >> n) || s < 1 || s > 10 || t.find('.') == std::string::npos) continue;
      ++rows;
      EXPECT_EQ(n, s == 7 ? 1 : 0) << l;
    }
    EXPECT_EQ(rows, 10);
    if (act[0] != 'v') continue;
    // Count 1, mean (9 x 0.5 + 0.6) / 10, largest 0.6, and the mark of structure 7 alone.
    const std::string row = "    Upper " + adescr(std::min(g, h)) + " - " + adescr(std::max(g, h)) +
                            "   3.00   1   0.51   0.60        *";
    EXPECT_NE(std::find(out.begin(), out.end(), row), out.end()) << row;
  }
  korvadata::cut(1) = cutdef[0];
}

TEST_F(Tables, AllTwelveClassesFitOnOneLine) {
  // One restraint of every class (their evaluations are not the point here: the classes are
  // present by count and weight), so each line has 12 + 12 x 17 columns.
  wvdw = 2.0;
  const int a = atom("N", 1), b = atom("CA", 1), c = atom("C", 1), d = atom("H", 1);
  alodco(ndco + 1, 0);
  inidco(++ndco);
  idcoa(1, ndco) = a;
  idcoa(2, ndco) = atom("O", 3);
  dco(ndco) = -1.0;
  naco = 1;
  aloaco(1, 0);
  iacod(1) = 1;
  iactyp(1) = 1;
  inaco(1) = 1;
  ncco = 1;
  alocco(1, 0);
  iccoa(1, 1) = a;
  iccoa(2, 1) = d;
  incco(1) = 1;
  nrdc = 1;
  alordc(1, 0);
  irdca(1, 1) = a;
  irdca(2, 1) = d;
  inrdc(1) = 1;
  npcs = 1;
  alopcs(1, 0);
  ipcsa(1) = d;
  inpcs(1) = 1;
  ncsa = 1;
  alocsa(1, 0);
  icsaa(1, 1) = a;
  icsaa(2, 1) = b;
  icsaa(3, 1) = c;
  nide = 1;
  ialo2(ided, 2, 1, 0, 0);
  ided(1, 1) = 1;
  ided(2, 1) = 2;
  nsyd = 1;
  ialo2(isyda, 4, 1, 0, 0);
  for (int k = 1; k <= 4; ++k) isyda(k, 1) = k;
  Array<bool> sel("sel"), ref("ref");
  lalo(sel, na, 0);
  lalo(ref, na, 0);
  for (int k = 1; k <= na; ++k) {
    sel(k) = k <= 3;
    ref(k) = iar(k) == 3;
  }
  setgyr(sel, 0.0, 100.0, 3);
  sel.fill(false);
  sel(d) = true;
  setacs(sel, ref, 0.0, 100.0);
  ASSERT_EQ(ngyr, 1);
  ASSERT_EQ(nacs, 1);
  const std::vector<std::string> out = lines(structures("list"));
  std::string head, row1, cutrow;
  for (const std::string& l : out) {
    if (l.rfind("    str   target", 0) == 0) head = l;
    if (l.rfind("      1", 0) == 0) row1 = l;
    if (l.rfind("    Cut", 0) == 0) cutrow = l;
  }
  EXPECT_EQ(head,
            "    str   target     upper limits     lower limits    van der Waals   torsion angles"
            "      J-couplings              RDC              PCS         identity         symmetry"
            "  gyration radius    accessibility              CSA");
  EXPECT_EQ(row1.size(), 4u + 216u) << row1;
  EXPECT_EQ(cutrow,
            "    Cut                      0.20             0.20             0.20             5.00"
            "             0.50             5.00             0.50            30.00             0.50"
            "             0.50             0.50             5.00");
}

TEST_F(Tables, SwapTableCountsTheMajorityAndAssignsIt) {
  // Two stereo pairs, each named by one upper limit: HA2 of residue 1 within 4.6 A of HG of
  // residue 2 (4.451 A; 5.375 A from HA3), and HB3 of residue 2 within 4.0 A of H of
  // residue 3 (4.561 A, 5.439 A in model 7; 3.783 A and 4.634 A from HB2). In structures 1
  // to 4 the two protons of residue 1 change places, so that the first pair is swapped in
  // those four and the second in all ten.
  const int a1 = atom("HA2", 1), b1 = atom("HA3", 1), a2 = atom("HB2", 2), b2 = atom("HB3", 2);
  ASSERT_EQ(std::abs(iap(a1)), b1);
  ASSERT_EQ(std::abs(iap(a2)), b2);
  ndco = 0;
  auto limit = [](int p, int q, double b) {
    alodco(ndco + 1, 0);
    inidco(++ndco);
    sorta(p, q);
    idcoa(1, ndco) = p;
    idcoa(2, ndco) = q;
    dco(ndco) = b;
  };
  limit(a1, atom("HG", 2), 4.6);
  limit(b2, atom("H", 3), 4.0);
  for (int st = 1; st <= 4; ++st)
    for (int x = 1; x <= 3; ++x) std::swap(coo(x, a1 + na * st), coo(x, b1 + na * st));
  iswap = 1;
  const std::string title = " \n    Atoms with consistent swapping in ";
  const std::string ruler = "    " + std::string(27, ' ') + " TF gap    # 1   5   10\n";
  // The first statement sets the swap maps and the gaps of the two pairs, the least change
  // of the target function by the exchange over the structures: (5.375 - 4.6)^2 in every
  // structure, and (4.561 - 4.0)^2 in all but model 7.
  EXPECT_FALSE(structures("swap").empty());
  ASSERT_EQ(naswap, 2);
  EXPECT_NEAR(std::fabs(tfdiff(1)), 0.601, 0.005);
  EXPECT_NEAR(std::fabs(tfdiff(2)), 0.315, 0.005);
  const std::string p1 =
      "       1  GLY    HA2   HA3  " + fmtf(tfdiff(1), 10, 3) + "    6 ****------";
  const std::string p2 =
      "       2  SER    HB2   HB3  " + fmtf(tfdiff(2), 10, 3) + "  -10 **********";
  struct cse {
    const char* stmt;
    std::string out;
  };
  const cse cases[] = {
      {"swap structures=6",
       title + "6 or more structures:\n" + ruler + p1 + "\n" + p2 +
           "\n    2 stereo pairs listed: 1 as input, 1 swapped.\n"},
      {"swap", title + "10 or more structures:\n" + ruler + p2 +
                   "\n    1 stereo pair listed: 0 as input, 1 swapped.\n"},
      {"swap structures=7", title + "7 or more structures:\n" + ruler + p2 +
                                "\n    1 stereo pair listed: 0 as input, 1 swapped.\n"},
      {"swap structures=6 gap=0.5", title + "6 or more structures:\n" + ruler + p1 +
                                        "\n    1 stereo pair listed: 1 as input, 0 swapped.\n"},
      {"swap structures=6 selection=HB3",
       title + "6 or more structures:\n" + ruler + p2 +
           "\n    1 stereo pair listed: 0 as input, 1 swapped.\n"},
  };
  for (const cse& c : cases) EXPECT_EQ(structures(c.stmt), c.out) << c.stmt;

  // Assigned at 3 structures: the pair swapped in 4 is swapped for good although the
  // unswapped structures are the majority, and both pairs stop being swappable.
  EXPECT_EQ(structures("swap structures=3 apply"),
            title + "3 or more structures:\n" + ruler + p1 + " swapped\n" + p2 +
                " swapped\n    2 stereo pairs assigned: 1 as input, 1 swapped.\n");
  for (int a : {a1, b1, a2, b2}) {
    EXPECT_LT(iap(a), 0) << a;
    EXPECT_LT(iapg(a), 0) << a;
  }
  // The restraints name the swapped protons.
  EXPECT_TRUE(idcoa(1, 1) == b1 || idcoa(2, 1) == b1);
  EXPECT_TRUE(idcoa(1, 2) == a2 || idcoa(2, 2) == a2);
}

// Coupling lines 1, 2..4 (one "&" group) and 5, torsion-angle restraints 1 and 2..3 (an OR
// group), with violations per structure written into the tables by hand.
class Deletion : public Tables {
 protected:
  void SetUp() override {
    Tables::SetUp();
    const int h1 = atom("H", 1), n2 = atom("N", 2), h2 = atom("H", 2), h3 = atom("H", 3);
    ncco = 5;
    alocco(5, 0);
    const int cnt[5] = {1, 3, -1, -2, 1};
    for (int k = 1; k <= 5; ++k) {
      iccoa(1, k) = k <= 2 ? h1 : h2;
      iccoa(2, k) = k == 5 ? h3 : n2;
      cco(k) = k;
      incco(k) = cnt[k - 1];
    }
    naco = 3;
    aloaco(3, 0);
    const int acnt[3] = {1, 2, -1};
    for (int k = 1; k <= 3; ++k) {
      iacod(k) = k;
      iactyp(k) = 1;
      inaco(k) = acnt[k - 1];
      aco(1, k) = 0.1 * k;
      aco(2, k) = 0.2 * k;
    }
    // Restraint 1 allows 350 to 10 degrees, through 0.
    aco(1, 1) = 350.0 / 57.29577951308232;
    aco(2, 1) = 10.0 / 57.29577951308232;
    nsstr = 2;
    setlev();
    for (int c = 0; c < nviocls; ++c) {
      const int n = c == vdist ? nvdw : c == vaco ? naco : c == vcco ? ncco : 0;
      ralo2(t[c], n, nsstr, 0, 0);
      t[c].fill(0.0);
    }
    // Means: coupling line 3 (inside the group) the largest, then line 5, line 1; the head
    // of the angle group above restraint 1.
    const double cv[5][2] = {{0.6, 0.0}, {0.0, 0.0}, {2.0, 1.0}, {0.0, 0.0}, {0.8, 0.8}};
    for (int k = 1; k <= 5; ++k)
      for (int m = 1; m <= 2; ++m) t[vcco](k, m) = cv[k - 1][m - 1];
    t[vaco](1, 1) = 6.0;
    t[vaco](2, 1) = t[vaco](2, 2) = 9.0;
  }
  viotab t;
};

TEST_F(Deletion, AGroupGoesWholeAndItsCountersStayValid) {
  struct cse {
    int significant;
    double del;
    const char* cco;  // summary line of the couplings
    const char* aco;  // and of the angles
    int ncco, naco;
  };
  const cse cases[] = {
      // Every line listed; the largest mean is line 3, inside the group 2..4.
      {0, 20.0, "    5 violated coupling constant restraints, 1 deleted.",
       "    2 violated angle restraints, 0 deleted.", 2, 3},
      // Lines 1, 3 and 5 are violated; 50 % of three rows is one; one of the two angles.
      {1, 50.0, "    3 violated coupling constant restraints, 1 deleted.",
       "    2 violated angle restraints, 1 deleted.", 2, 1},
      // Lines 3 and 5 in both structures: both go, line 3 with its group.
      {2, 100.0, "    2 violated coupling constant restraints, 2 deleted.",
       "    1 violated angle restraint, 1 deleted.", 1, 1},
      {2, 0.0, "    2 violated coupling constant restraints.", "    1 violated angle restraint.",
       5, 3},
  };
  for (const cse& c : cases) {
    SetUp();
    jcco = jaco = 1;
    testsupport::capture out;
    violst(c.significant, c.del, t);
    const std::string txt = out.stop();
    const std::vector<std::string> l = lines(txt);
    const std::string what = std::to_string(c.significant) + " " + std::to_string(c.del);
    bool seen1 = false, seen2 = false;
    for (const std::string& s : l) {
      seen1 = seen1 || s == c.cco;
      seen2 = seen2 || s == c.aco;
    }
    EXPECT_TRUE(seen1) << what << "\n" << txt;
    EXPECT_TRUE(seen2) << what << "\n" << txt;
    ASSERT_EQ(ncco, c.ncco) << what;
    ASSERT_EQ(naco, c.naco) << what;
    EXPECT_EQ(aco.ubound(2), naco) << what;
    // The counters describe whole groups inside the count.
    for (int k = 1; k <= ncco;) {
      ASSERT_GE(incco(k), 1) << what << " line " << k;
      for (int j = 1; j < incco(k); ++j) EXPECT_EQ(incco(k + j), -j) << what;
      k += incco(k);
      EXPECT_LE(k, ncco + 1) << what;
    }
    for (int k = 1; k <= naco;) {
      ASSERT_GE(inaco(k), 1) << what << " angle " << k;
      k += inaco(k);
      EXPECT_LE(k, naco + 1) << what;
    }
    // The violation lists named entries that have moved: after a deletion they are empty.
    EXPECT_EQ(jcco, c.del > 0.0 ? 0 : 1) << what;
  }
}

TEST_F(Deletion, RowsShowTheirGroupsAndMarks) {
  testsupport::capture out;
  violst(1, 0.0, t);
  const std::string txt = out.stop();
  // Couplings 1, 3 (inside a group: no further lines) and 5 in the order of their atoms,
  // then the angle restraint 1 (its range through 0 from below 0) and the group 2..3 with its
  // alternative, limits in degrees.
  const std::string h1 = adescr(atom("H", 1)), n2 = adescr(atom("N", 2)),
                    h2 = adescr(atom("H", 2)), h3 = adescr(atom("H", 3));
  const std::string want[] = {
      "\n    Restraints violated in 1 or more structures:\n"
      "                                                   #   mean   max.  1\n",
      "    Angle " + ddescr(1) + "          -10.00   10.00   1   3.00   6.00  *\n"
      "    Angle " + ddescr(2) + "           11.46   22.92   2   9.00   9.00  **\n"
      "          " + ddescr(3) + "           17.19   34.38\n"
      "    Coupl " + h1 + " - " + n2 + "   1.00   1   0.30   0.60  *\n"
      "    Coupl " + n2 + " - " + h2 + "   3.00   2   1.50   2.00  *+\n"
      "    Coupl " + h2 + " - " + h3 + "   5.00   2   0.80   0.80  **\n",
      "    2 violated angle restraints.\n"
      "    3 violated coupling constant restraints.\n"
      " \n"};
  std::size_t at = 0;
  for (const std::string& w : want) {
    const std::size_t p = txt.find(w, at);
    EXPECT_NE(p, std::string::npos) << w << "\nin\n" << txt;
    if (p != std::string::npos) at = p + w.size();
  }
}

}  // namespace
}  // namespace korva
