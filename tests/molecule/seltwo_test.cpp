// Selection parameters over the hand-filled molecule: the prefixes that combine a new
// selection with the current one, the count, and the criteria and atom pairs that select
// distance restraints, peaks, couplings and RDCs.
#include <gtest/gtest.h>

#include <string>

#include "../support/capture.h"
#include "../support/selmol.h"
#include "../support/store.h"
#include "base/msg.h"
#include "core/korvadata.h"
#include "lang/hooks.h"
#include "lang/params.h"
#include "lang/vars.h"
#include "molecule/selpar.h"
#include "molecule/seltwo.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::allbut;
using testsupport::at;
using testsupport::capture;
using testsupport::names;

// Distance restraints: 1 HA:1-H:2 upper 4.0; 2 and 3 one restraint, H:1-HA2:2 upper 5.0 or
// H:1-HA3:2; 4 H:2-H:3 lower 2.5; 5 unassigned upper 3.5; 6 CA:3-HG11:3 upper 3.0 from peak
// 7. Residue 1 in rigid unit 0, 2 in unit 3 (PHI of GLY), 3 in unit 5 (PHI of VAL).
void restraints() {
  ndco = 6;
  alodco(ndco, 0);
  for (int i = 1; i <= ndco; ++i) inidco(i);
  const struct {
    const char* a;
    int ra;
    const char* b;
    int rb;
    double bound;
    int counter;
  } rows[] = {{"HA", 1, "H", 2, 4.0, 1},   {"H", 1, "HA2", 2, 5.0, 2}, {"H", 1, "HA3", 2, 0.0, -1},
              {"H", 2, "H", 3, -2.5, 1},   {"", 0, "", 0, 3.5, 1},     {"CA", 3, "HG11", 3, 3.0, 1}};
  int i = 0;
  for (auto& r : rows) {
    ++i;
    if (r.ra > 0) {
      idcoa(1, i) = at(r.a, r.ra);
      idcoa(2, i) = at(r.b, r.rb);
    }
    dco(i) = r.bound;
    indco(i) = r.counter;
  }
  qfdco(1) = 0.3;
  idcpk(6) = 7;
  for (int a = 1; a <= na; ++a) iaunit(a) = iar(a) == 1 ? 0 : iar(a) == 2 ? 3 : 5;
}

// Peak lists 1 and 2 of two proton dimensions; peaks 1 (H:1, HA:1) and 2 (unassigned) in
// list 1, peak 1 of list 2 with two assignments (H:1 with HA:1 or HA3:2) close to peak 1.
void peaks() {
  npkl = 2;
  ialo(ndim, npkl, 0);
  ialo2(ipel, 8, npkl, 0, 0);
  ralo2(tolpkl, 8, npkl, 0, 0);
  salo(pklnam, npkl, 0);
  ralo(tolppm, 8, 0);
  tolppm.fill(0.0);
  pklnam(1) = "noesy-n.peaks";
  pklnam(2) = "noesy-c.peaks";
  for (int l = 1; l <= npkl; ++l) {
    ndim(l) = 2;
    for (int d = 1; d <= 8; ++d) {
      ipel(d, l) = 1;
      tolpkl(d, l) = 0.02;
    }
  }
  npeaks = 4;
  alopik(npeaks, 0);
  for (int i = 1; i <= npeaks; ++i) inipik(i);
  const struct {
    int list, num, counter;
    double x, y, volume;
    const char* a;
    const char* b;
    int rb;
  } rows[] = {{1, 1, 1, 8.2, 4.3, 100.0, "H", "HA", 1},
              {1, 2, 1, 8.5, 8.2, 50.0, "", "", 0},
              {2, 1, 2, 8.21, 4.31, 10.0, "H", "HA", 1},
              {2, 1, -1, 8.21, 4.31, 10.0, "H", "HA3", 2}};
  int i = 0;
  for (auto& r : rows) {
    ++i;
    ipkl(i) = r.list;
    npk(i) = r.num;
    inpk(i) = r.counter;
    ppm(1, i) = r.x;
    ppm(2, i) = r.y;
    vol(i) = r.volume;
    ipa(1, i) = r.rb > 0 ? at(r.a, 1) : 0;
    ipa(2, i) = r.rb > 0 ? at(r.b, r.rb) : 0;
  }
}

// Couplings and RDCs, three rows each on H:1-HA:1, H:2-CA:2 and H:3-HA:3.
void couplings() {
  ncco = nrdc = 3;
  alocco(ncco, 0);
  alordc(nrdc, 0);
  const struct {
    const char* a;
    const char* b;
    int r;
    double value;
  } rows[] = {{"H", "HA", 1, 7.5}, {"H", "CA", 2, 3.0}, {"H", "HA", 3, -12.0}};
  int i = 0;
  for (auto& r : rows) {
    ++i;
    iccoa(1, i) = irdca(1, i) = at(r.a, r.r);
    iccoa(2, i) = irdca(2, i) = at(r.b, r.r);
    cco(i) = rdc(i) = r.value;
    incco(i) = inrdc(i) = 1;
    ccosel(i) = rdcsel(i) = true;
  }
}

class SelParTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    inivar();
    clrerr();
    testsupport::selmol();
    restraints();
    peaks();
    couplings();
  }
  void TearDown() override {
    clrerr();
    npeaks = ndco = ncco = nrdc = npkl = 0;
  }

  // getsel on a selection parameter with the given text (none: not given); the selected
  // rows as "1 2 3", or the message of an error.
  static std::string pick(const char* text, int mode) {
    Array<std::string> w{"w"};
    salo(w, 1, 0);
    int n = 0;
    if (text) w(++n) = std::string("selection=") + text;
    params(w, n, "selection=*=");
    Array<bool> m{"m"};
    capture c;
    getsel("selection", mode, m);
    std::string out = c.stop();
    clrerr();
    if (!out.empty()) return out;
    if (mode <= 2) return names(m, mode);
    std::string s;
    for (int i = 1; i <= m.size(); ++i)
      if (m(i)) s += (s.empty() ? "" : " ") + std::to_string(i);
    return s;
  }
};

TEST_F(SelParTest, PrefixesCombineWithTheCurrentSelection) {
  asel.fill(false);
  asel(at("CA", 1)) = asel(at("CA", 2)) = asel(at("HA", 1)) = true;
  const struct {
    const char* text;
    std::string want;
    int nsel;
  } rows[] = {
      {nullptr, "CA:1 HA:1 CA:2", 3},  // no parameter: the current selection
      {"", allbut(""), 38},            // a blank text selects everything
      {"HA", "HA:1 HA:3", 2},
      {"+ HA", "CA:1 HA:1 CA:2 HA:3", 4},
      {"+HA", "CA:1 HA:1 CA:2 HA:3", 4},
      {"- HA", "CA:1 CA:2", 2},
      {"/ 1", "CA:1 HA:1", 2},
      {"/ 3", "", 0},
      {"+", allbut(""), 38},
      {"- CA", "HA:1", 1},  // removes from the current selection
      {"CA ! HA", allbut("HA:1 HA:3"), 36},
      {"+!H*",  // adds the complement of the new selection
       "N:1 CA:1 HA:1 CB:1 QB:1 C:1 O:1 N:2 CA:2 QA:2 C:2 O:2 N:3 CA:3 CB:3 CG1:3 QG1:3 CG2:3 "
       "QG2:3 QQG:3 C:3 O:3",
       22},
      {"!+ HA", allbut("CA:1 CA:2"), 36},  // adds to the complement of the current one
      {"!- HA", allbut("CA:1 HA:1 CA:2 HA:3"), 34},
      {"!/ CA", "CA:3", 1},
      {"! CA", allbut("CA:1 CA:2 CA:3"), 35},
      {"!!CA", allbut("CA:1 CA:2 CA:3"), 35},  // negated once
      {"-!CA", "CA:1 CA:2", 2},
  };
  for (const auto& r : rows) {
    nsel = -1;
    EXPECT_EQ(pick(r.text, 1), r.want) << (r.text ? r.text : "(none)");
    EXPECT_EQ(nsel, r.nsel) << (r.text ? r.text : "(none)");
  }
  // The current selection itself is not changed.
  EXPECT_EQ(names(asel), "CA:1 HA:1 CA:2");
}

TEST_F(SelParTest, IllegalSelectionsAreReportedAndKeepTheCount) {
  nsel = 7;
  EXPECT_EQ(pick("+ shift=9..8", 1), "*** ERROR: Illegal selection \"shift=9..8\".\n");
  EXPECT_EQ(nsel, 7);
  EXPECT_EQ(pick("PHI random=1+", 2), "*** ERROR: Illegal selection \"PHI random=1+\".\n");
}

TEST_F(SelParTest, DistanceRestraints) {
  const struct {
    const char* text;
    const char* want;
    int nsel;
  } rows[] = {
      {"", "1 2 3 4 5 6", 5},
      {"all", "1 2 3 4 5 6", 5},
      {"*", "1 2 3 4 5 6", 5},
      {"HA,H", "1", 1},
      {"H,HA", "1", 1},  // either order
      {"HA,H ordered", "1", 1},
      {"H,HA ordered", "", 0},
      {"HA*,H", "1 2 3", 2},
      {"H", "4", 1},  // a lone selection holds for both atoms
      {"HA*,", "1 2 3", 2},
      {",HG*", "6", 1},
      {"limit=2..5", "1 2 4 6", 4},  // the further row of 2 has no bound
      {"limit=2..5 multiple=ifany", "1 2 3 4 6", 4},
      {"limit=2..5 multiple=ifall", "1 4 6", 3},
      {"multiple=no", "1 4 6", 3},
      {"**", "1 2 3 4 5 6", 5},  // also rows with an unset atom
      {"limit=3.5", "", 0},
      {"limit=3.5 **", "5", 1},
      {"levels=0", "6", 1},
      {"levels=1", "1 2 3", 2},
      {"lev=1", "1 2 3", 2},
      {"interchain", "4", 1},
      {"intrachain", "1 2 3 6", 3},
      {"variable", "1 2 3 4", 3},
      {"fixed", "6", 1},
      {"fixed **", "6", 1},
      {"upl", "1 2 3 6", 3},
      {"lol", "4", 1},
      {"upl lol", "1 2 3 4 6", 4},
      {"index=2..4", "2 3 4", 2},
      {"index=5.. **", "5 6", 2},
      {"ambiguity=2", "2 3", 1},
      {"ambiguity=0 **", "5", 1},
      {"quality=0.5..1", "2 3 4 6", 3},
      {"numbers=7", "6", 1},
      {"assdiag", "", 0},
      {"HA*,H lim=4..5 index=1..2", "1 2", 2},
  };
  for (const auto& r : rows) {
    nsel = -1;
    EXPECT_EQ(pick(r.text, selmode::dco), r.want) << r.text;
    EXPECT_EQ(nsel, r.nsel) << r.text;
  }
}

TEST_F(SelParTest, RestraintSelectionErrors) {
  const struct {
    const char* text;
    const char* want;
  } rows[] = {
      {"all H", "*** ERROR: Illegal parameter \"H\".\n"},
      {"volume=1..2", "*** ERROR: Unknown parameter name \"volume\".\n"},
      {"CA shift=*", "*** ERROR: Unknown parameter name \"shift\".\n"},
      {"HA random=0.5", "*** ERROR: Unknown parameter name \"random\".\n"},
  };
  for (const auto& r : rows) EXPECT_EQ(pick(r.text, selmode::dco), r.want) << r.text;
  EXPECT_EQ(pick("HA random=", selmode::cco),
            "*** ERROR: Illegal atom selection \"HA random=,HA random=\".\n");
  // Couplings take no class words: a filter word stays with the atom part.
  EXPECT_EQ(pick("H shift=8..9,*", selmode::cco), "1 2");
}

TEST_F(SelParTest, FractionKeepsARoundedShareAndAdvancesTheSeed) {
  setvar("seed", "99", 0);
  const std::string a = pick("fraction=0.5", selmode::dco);
  int k = 0;
  for (char c : a) k += c != ' ' ? 1 : 0;
  EXPECT_EQ(k, 3);  // 2.5 of the five assigned rows, rounded away from zero
  EXPECT_NE(getval("seed"), "99");
  setvar("seed", "99", 0);
  EXPECT_EQ(pick("fraction=0.5", selmode::dco), a);
  EXPECT_EQ(pick("fraction=1.0", selmode::dco), "1 2 3 4 6");
  EXPECT_EQ(pick("fraction=0", selmode::dco), "");
}

TEST_F(SelParTest, Peaks) {
  const struct {
    const char* text;
    const char* want;
    int nsel;
  } rows[] = {
      {"", "1 2 3 4", 3},  // the two rows of peak 1 of list 2 count once
      {"list=2", "3 4", 1},
      {"list=1..1", "1", 1},
      {"list=*-c*", "3 4", 1},
      {"list=2 **", "3 4", 1},
      {"volume=60..", "1", 1},
      {"volume=40..60 **", "2", 1},
      {"ppm1=8.3..9 **", "2", 1},
      {"diagonal=..0.5 **", "2", 1},
      {"numbers=2 **", "2", 1},
      {"overlap=1", "1 3 4", 2},
      {"overlap=0.5", "", 0},  // half a tolerance in each of two dimensions exceeds 0.25, and
                               // the two rows of peak 1 of list 2 are one peak
      {"overlap=0.75 **", "1 3 4", 2},
      {"multiple=no", "1", 1},
      {"HA,H", "1 3", 2},
      {"HA,H multiple=ifany", "1 3 4", 2},
      {"colors=2 **", "", 0},
      {"quality=1 **", "1 2 3 4", 3},
  };
  for (const auto& r : rows) {
    nsel = -1;
    EXPECT_EQ(pick(r.text, selmode::peaks), r.want) << r.text;
    EXPECT_EQ(nsel, r.nsel) << r.text;
  }
}

TEST_F(SelParTest, CouplingsAndRdcs) {
  for (int mode : {selmode::cco, selmode::rdc}) {
    EXPECT_EQ(pick("limit=0..10", mode), "1 2");
    EXPECT_EQ(pick("limit=-20..0", mode), "3");
    EXPECT_EQ(pick("HA,H", mode), "1 3");
    EXPECT_EQ(pick("multiple=no", mode), "1 2 3");  // every row is its own group
    EXPECT_EQ(pick("interchain", mode), "");
    EXPECT_EQ(pick("+ 3", mode), "1 2 3");
    EXPECT_EQ(pick("- limit=5..", mode), "2 3");
  }
}

// The criteria are parsed with the parameter parser; the caller's own parameters stay.
TEST_F(SelParTest, TheCallersParametersSurvive) {
  Array<std::string> w{"w"};
  salo(w, 2, 0);
  w(1) = "selection=limit=2..5 multiple=ifany";
  w(2) = "steps=7";
  int n = 2;
  params(w, n, "selection=*= steps=@i=100 cutoff=@r=0.5");
  ASSERT_FALSE(haverr());
  Array<bool> m{"m"};
  getsel("selection", selmode::dco, m);
  EXPECT_FALSE(haverr());
  EXPECT_EQ(iparam("steps"), 7);
  EXPECT_EQ(rparam("cutoff"), 0.5);
  EXPECT_TRUE(havpar("selection"));
  EXPECT_EQ(nsel, 4);
}

}  // namespace
}  // namespace korva
