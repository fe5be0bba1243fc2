// The atoms command over the hand-filled molecule: what each action prints and changes.
#include "molecule/atoms.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../support/capture.h"
#include "../support/selmol.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "core/register.h"
#include "core/select.h"
#include "core/selectdata.h"
#include "lang/hooks.h"
#include "lang/vars.h"
#include "molecule/register.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::at;
using testsupport::capture;
using testsupport::names;

// Each test gets freshly filled tables, yet the tables are globals that outlive the fixture, so
// within one test the commands build on each other: a selection or restraint left by one run is
// the input of the next.
class AtomsTest : public ::testing::Test {
 protected:
  // The molecule has to be in place before anything is allocated here, since the tables are sized
  // by na and the loop below reads iael.
  void SetUp() override {
    testsupport::store();
    inivar();
    clrerr();
    msgdata::infos = msgdata::infof = 3;
    regcore();
    regmol();
    testsupport::selmol();
    ralo(arad, na, 0);
    ralo(amass, na, 0);
    for (int a = 1; a <= na; ++a) {
      // An atom with iael 0 gets zero radius and mass, which the List test relies on for pseudo
      // atoms. For iael 6 the mass formula gives 2 * 6 + 0.01 = 12.01, the value expected for CA.
      arad(a) = iael(a) == 1 ? 1.0 : iael(a) == 0 ? 0.0 : 1.7;
      amass(a) = iael(a) == 1 ? 1.008 : iael(a) == 0 ? 0.0 : 2.0 * iael(a) + 0.01;
    }
    ralo(spectradata::pobs, na, 0);
    // A value of 1.0 leaves the last column of the listing blank, so just the atom that a test
    // changes shows a number there.
    spectradata::pobs.fill(1.0);
    lalo(spectradata::qasel, na, 0);
    spectradata::qasel.fill(false);
    // npkl must be set first because it sizes both the name table and the second dimension of
    // aobs. The two names differ in one letter so that a pattern can pick out one list.
    npkl = 2;
    salo(pklnam, npkl, 0);
    pklnam(1) = "noesy-n.peaks";
    pklnam(2) = "noesy-c.peaks";
    ralo2(acal, na, 1, 0, 0);
    acal.fill(0.0);
    lalo2(aobs, na, npkl, 0, 0);
    aobs.fill(true);
    // With zero counts the first restraint created is number 1, and a swap finds no distance
    // restraints unless the test makes some.
    ngyr = nacs = ndco = 0;
  }
  void TearDown() override {
    clrerr();
    msgdata::infos = msgdata::infof = 3;
    npkl = ndco = 0;
  }

  // The command with the given words; what it prints.
  static std::string run(std::initializer_list<const char*> ws) {
    Array<std::string> w{"w"};
    // One element more than there are words, so that an empty word list still allocates something;
    // n carries the true count.
    salo(w, static_cast<int>(ws.size()) + 1, 0);
    int n = 0;
    for (const char* s : ws) w(++n) = s;
    capture c;
    atoms("atoms", w, n);
    std::string out = c.stop();
    // The error text is already in out, so the flag can be dropped; otherwise a run that is
    // expected to fail would affect the next one.
    clrerr();
    return out;
  }
};

TEST_F(AtomsTest, SelectAndCount) {
  EXPECT_EQ(run({}), "    38 out of 38 atoms selected.\n");
  EXPECT_EQ(run({"select", "CA"}), "    3 out of 38 atoms selected.\n");
  EXPECT_EQ(names(asel), "CA:1 CA:2 CA:3");
  EXPECT_EQ(run({}), "    3 out of 38 atoms selected.\n");  // rewritten unchanged
  // A leading sign works on the current selection: 3 CA plus 2 HA give 5, and taking the CA away
  // again leaves 2.
  EXPECT_EQ(run({"sel", "+ HA"}), "    5 out of 38 atoms selected.\n");
  EXPECT_EQ(run({"selection=- CA"}), "    2 out of 38 atoms selected.\n");
  EXPECT_EQ(names(asel), "HA:1 HA:3");
  delsel("*", 0);
  // The saved result becomes a name usable in later selections, which the "oxy 1..2" below
  // combines with a residue range.
  EXPECT_EQ(run({"count", "O", "save=oxy"}), "    3 out of 38 atoms selected.\n");
  EXPECT_EQ(names(asel), "HA:1 HA:3");  // count leaves the selection alone
  EXPECT_EQ(run({"select", "oxy 1..2"}), "    2 out of 38 atoms selected.\n");
  EXPECT_EQ(names(asel), "O:1 O:2");
  // A word with "=" names a parameter: a selection word of that form is given by name.
  EXPECT_EQ(run({"select", "CA", "random=1"}),
            "*** ERROR: Unknown parameter name \"random\".\n");
  EXPECT_EQ(run({"select", "selection=shift=9..8"}),
            "*** ERROR: Illegal selection \"shift=9..8\".\n");
  // Checked after two failed commands: neither the unknown parameter nor the illegal range may
  // touch the selection.
  EXPECT_EQ(names(asel), "O:1 O:2");
  // A plus sign with nothing after it selects everything, whatever was selected before.
  EXPECT_EQ(run({"select", "+"}), "    38 out of 38 atoms selected.\n");
  // The part after "!" is negated and joined to CA: all 38 atoms except the 2 HA make 36, and the
  // CA are already among them.
  EXPECT_EQ(run({"select", "CA ! HA"}), "    36 out of 38 atoms selected.\n");
  // At information level full, one line per residue with selected atoms first.
  msgdata::infos = 4;
  EXPECT_EQ(run({"select", "C* 2..3"}),
            "    GLY      2: CA C\n"
            "    VAL      3: CA CB CG1 CG2 C\n"
            "    7 out of 38 atoms selected.\n");
}

TEST_F(AtomsTest, List) {
  acal(at("CA", 1), 1) = 1.5e5;
  spectradata::pobs(at("HA2", 2)) = 0.5;
  // Blank columns are spelled out by width, because the comparison covers every space of the
  // table.
  const std::string b9(9, ' '), b18(18, ' ');
  // Rows follow the order of the atoms in the molecule and not that of the expression, so H of
  // residue 3 comes before HG11. HA2 shows its partner plainly, while HG11 shows its counterpart
  // in the other methyl group in parentheses.
  EXPECT_EQ(run({"list", "CA 1 + HA2 HG11 + H 3"}),
            "    Atom  Residue   Lib    Stereo Pseudo Heavy  Radius    Mass   Shift     Calib\n"
            "    CA    ALA    1" + std::string(30, ' ') + "  1.70   12.01  52.000  1.50E+05\n"
            "    HA2   GLY    2" + b9 + "HA3    QA     CA       1.00    1.01" + b18 + " 0.50\n"
            "    H     VAL    3  HN                   N        1.00    1.01   7.900\n"
            "    HG11  VAL    3        (HG21)  QG1    CG1      1.00    1.01\n");
  // An empty result prints no table header and is not an error.
  EXPECT_EQ(run({"list", "XY"}), "    No atoms selected.\n");
  // A pseudo atom: no radius; a pair assigned stereospecifically shows no partner.
  iap(at("HA2", 2)) = -iap(at("HA2", 2));
  // A negative index is the mark of a stereospecific assignment; its absolute value still points
  // to the partner.
  iapg(at("HA2", 2)) = -iapg(at("HA2", 2));
  EXPECT_EQ(run({"list", "QA HA2"}),
            "    Atom  Residue   Lib    Stereo Pseudo Heavy  Radius    Mass   Shift     Calib\n"
            "    HA2   GLY    2" + std::string(16, ' ') + "QA     CA       1.00    1.01" + b18 +
                " 0.50\n"
            "    QA    GLY    2" + std::string(23, ' ') + "CA" + std::string(15, ' ') +
                "0.00\n");
}

TEST_F(AtomsTest, StereospecificAssignments) {
  const std::string head = "    2  GLY    HA2   HA3";
  const std::string val = "    3  VAL    QG1   QG2";
  EXPECT_EQ(run({"stereo", "list"}), head + "\n" + val +
                                         "\n    0 out of 2 diastereotopic groups are "
                                         "stereospecifically assigned.\n");
  // One atom of a pair assigns the whole pair.
  EXPECT_EQ(run({"stereo", "HA3"}), "    1 stereospecific assignment added.\n");
  EXPECT_LT(iap(at("HA2", 2)), 0);
  EXPECT_LT(iapg(at("HA3", 2)), 0);
  // An existing assignment is neither counted again nor flipped back by a second call.
  EXPECT_EQ(run({"stereo", "HA3"}), "    0 stereospecific assignments added.\n");
  EXPECT_EQ(run({"stereo", "HG23"}), "    1 stereospecific assignment added.\n");
  // Naming one methyl proton reaches the protons through iapg and the pseudo atoms through iap.
  EXPECT_LT(iapg(at("HG11", 3)), 0);
  EXPECT_LT(iap(at("QG2", 3)), 0);
  // A methyl proton has no direct partner, so its iap stays 0 and its assignment can be read from
  // iapg alone.
  EXPECT_EQ(iap(at("HG11", 3)), 0);
  EXPECT_EQ(run({"stereo", "list"}), head + "       assigned\n" + val +
                                         "       assigned\n    2 out of 2 diastereotopic groups "
                                         "are stereospecifically assigned.\n");
  EXPECT_EQ(run({"stereo", "2..3", "delete"}), "    2 stereospecific assignments deleted.\n");
  EXPECT_GT(iap(at("HA2", 2)), 0);
  EXPECT_GT(iapg(at("HG21", 3)), 0);
  // Residue 1 has no diastereotopic group, so there is nothing to delete and the count is 0
  // without an error.
  EXPECT_EQ(run({"stereo", "1", "delete"}), "    0 stereospecific assignments deleted.\n");
}

TEST_F(AtomsTest, SwapExchangesShiftsAndRestraints) {
  const struct {
    const char* name;
    int res;
    double ppm;
  } sh[] = {{"HA2", 2, 3.9},  {"HA3", 2, 3.7},   {"QG1", 3, 0.9},   {"QG2", 3, 0.8},
            {"CG1", 3, 21.0}, {"CG2", 3, 20.0},  {"HG11", 3, 0.91}, {"HG21", 3, 0.81},
            {"CB", 3, 31.0}};
  // Distinct numbers from 11 upwards show where each entry ends up: HA2 starts with 11 and HA3
  // with 12, so 12 at HA2 proves the exchange.
  int k = 10;
  for (auto& s : sh) {
    const int a = at(s.name, s.res);
    shift(a, 1) = s.ppm;
    iprot(a, 1) = ++k;
  }
  ndco = 2;
  // The restraint tables must be allocated and each entry initialised before the atom indices are
  // written.
  alodco(ndco, 0);
  for (int i = 1; i <= ndco; ++i) inidco(i);
  // Each restraint has one end that a swap must move and one that it must leave alone.
  idcoa(1, 1) = at("H", 1);
  idcoa(2, 1) = at("HA2", 2);
  idcoa(1, 2) = at("HG12", 3);
  idcoa(2, 2) = at("CA", 3);
  msgdata::infos = 4;
  EXPECT_EQ(run({"swap", "HA2"}), "    GLY 2 HA2/HA3 swapped.\n    1 diastereotopic pair swapped.\n");
  EXPECT_EQ(shift(at("HA2", 2), 1), 3.7);
  EXPECT_EQ(shift(at("HA3", 2), 1), 3.9);
  EXPECT_EQ(iprot(at("HA2", 2), 1), 12);
  // The restraint follows the exchange as well, its end moving from HA2 to HA3.
  EXPECT_EQ(idcoa(2, 1), at("HA3", 2));
  msgdata::infos = 3;
  EXPECT_EQ(run({"swap", "HG22"}), "    1 diastereotopic pair swapped.\n");
  // The methyl groups trade their pseudo atoms, protons and carbons; CB stays.
  EXPECT_EQ(shift(at("QG1", 3), 1), 0.8);
  EXPECT_EQ(shift(at("QG2", 3), 1), 0.9);
  EXPECT_EQ(shift(at("HG11", 3), 1), 0.81);
  EXPECT_EQ(shift(at("HG21", 3), 1), 0.91);
  EXPECT_EQ(shift(at("CG1", 3), 1), 20.0);
  EXPECT_EQ(shift(at("CG2", 3), 1), 21.0);
  EXPECT_EQ(shift(at("CB", 3), 1), 31.0);
  // Protons trade places by position within the methyl group: HG12 becomes HG22.
  EXPECT_EQ(idcoa(1, 2), at("HG22", 3));
  EXPECT_EQ(idcoa(2, 2), at("CA", 3));
  EXPECT_EQ(run({"swap", "1"}), "    0 diastereotopic pairs swapped.\n");
}

TEST_F(AtomsTest, ObservableSubstituteAndUnknownActions) {
  EXPECT_EQ(run({"observable", "H", "list=2"}), "    3 observable atoms defined.\n");
  // Naming list 2 leaves the column of list 1 as SetUp filled it.
  EXPECT_TRUE(aobs(at("CA", 1), 1));
  EXPECT_FALSE(aobs(at("CA", 1), 2));
  EXPECT_TRUE(aobs(at("H", 2), 2));
  // The pattern matches just "noesy-n.peaks", so list 1 is redefined and list 2 keeps the H atoms
  // from the call before.
  EXPECT_EQ(run({"observable", "CA", "list=*-n*"}), "    3 observable atoms defined.\n");
  EXPECT_FALSE(aobs(at("H", 2), 1));
  EXPECT_TRUE(aobs(at("H", 2), 2));
  // Without a list the definition applies to both lists, and it replaces the earlier one instead
  // of adding to it.
  EXPECT_EQ(run({"observable", "HA"}), "    2 observable atoms defined.\n");
  EXPECT_FALSE(aobs(at("H", 2), 1));
  EXPECT_FALSE(aobs(at("H", 2), 2));
  EXPECT_TRUE(aobs(at("HA", 3), 2));

  // The nine are the methyl protons, three in ALA and six in VAL.
  EXPECT_EQ(run({"substitute"}), "    9 out of 38 atoms substitued by pseudoatoms.\n");
  EXPECT_TRUE(spectradata::qasel(at("HB2", 1)));
  EXPECT_FALSE(spectradata::qasel(at("HA2", 2)));  // a methylene proton
  EXPECT_EQ(run({"substitute", "1"}), "    3 out of 38 atoms substitued by pseudoatoms.\n");
  // Each call starts afresh, so restricting it to residue 1 removes the marks in residue 3.
  EXPECT_FALSE(spectradata::qasel(at("HG11", 3)));

  // The action is a known one, but it needs a command of the same name, and the fixture registers
  // just the core and molecule commands.
  EXPECT_EQ(run({"shifts", "list"}), "*** ERROR: The command \"shifts\" is not available.\n");
  EXPECT_EQ(run({"frobnicate"}),
            "*** ERROR: Illegal value \"frobnicate\" for parameter \"action\". It takes one of "
            "select, count, set, list, stereo, swap, shifts, pendro, calibrate, observable, "
            "attach, substitute, gyration, accessibility.\n");
}

TEST_F(AtomsTest, GyrationAndAccessibilityRestraints) {
  EXPECT_EQ(run({"gyration", "CA"}),
            "    3 atoms selected for radius of gyration calculation (3 distances).\n");
  EXPECT_EQ(ngyr, 1);
  // Without bounds the upper limit is 1000.0. Three atoms give 3 * 2 / 2 = 3 pairs.
  EXPECT_EQ(gyr(2, 1), 1000.0);
  EXPECT_EQ(run({"gyration", "HA*", "distances=2", "bounds=5..9", "append"}),
            "    4 atoms selected for radius of gyration calculation (2 distances).\n");
  EXPECT_EQ(ngyr, 2);
  EXPECT_EQ(gyr(1, 2), 5.0);
  // ngyra holds the last pair of each restraint, so the second one owns the pairs after ngyra(1),
  // here 4 and 5.
  for (int p = ngyra(1) + 1; p <= ngyra(2); ++p)
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(anam(igyra(k, p)).substr(0, 2), "HA");
  EXPECT_EQ(run({"gyration", "CA 1"}),
            "*** ERROR: A radius of gyration needs at least two atoms and one distance.\n");
  // A refused command leaves the existing restraints alone.
  EXPECT_EQ(ngyr, 2);
  EXPECT_EQ(run({"gyration", "CA", "distances=5"}),
            "    3 atoms selected for radius of gyration calculation (3 distances).\n");
  // Asking for 5 distances is cut to the 3 pairs available, and without "append" the two older
  // restraints are replaced by one.
  EXPECT_EQ(ngyr, 1);
  EXPECT_EQ(run({"gyration", "CA", "distances=-3", "append"}),
            "*** ERROR: A radius of gyration needs at least two atoms and one distance.\n");
  EXPECT_EQ(ngyr, 1);
  EXPECT_EQ(ngyra(1), 3);
  // The sampled pairs come from "seed": the same seed gives the same pairs and leaves the
  // same advanced seed.
  std::string first;
  int after = 0;
  for (int k = 0; k < 2; ++k) {
    // Both passes start from the same seed, since the command itself moves it on.
    iseed = 7;
    EXPECT_EQ(run({"gyration", "HA*", "distances=2"}),
              "    4 atoms selected for radius of gyration calculation (2 distances).\n");
    std::string pairs;
    for (int p = 1; p <= ngyra(1); ++p)
      pairs += std::to_string(igyra(1, p)) + "-" + std::to_string(igyra(2, p)) + " ";
    if (k == 0) {
      first = pairs;
      after = iseed;
      EXPECT_NE(after, 7);
    } else {
      EXPECT_EQ(pairs, first);
      EXPECT_EQ(iseed, after);
    }
  }

  // The default reference is HEAVY: heavy atoms of the other residues.
  EXPECT_EQ(run({"accessibility", "H"}),
            "    3 atoms selected for accessibility calculation (32 distances).\n");
  // One restraint per selected atom. The residues have 5, 4 and 7 heavy atoms, 16 in all, so the
  // three H see 11 + 12 + 9 = 32 of them outside their own residue.
  EXPECT_EQ(nacs, 3);
  EXPECT_EQ(run({"accessibility", "H 1", "reference=CA", "append", "bounds=1..2"}),
            "    1 atom selected for accessibility calculation (2 distances).\n");
  EXPECT_EQ(nacs, 4);
  // nacsa(4) is the last pair of the appended restraint; its references are the CA of residues 2
  // and 3, in that order.
  EXPECT_EQ(iacsa(2, nacsa(4)), at("CA", 3));
  EXPECT_EQ(acs(1, 4), 1.0);
  // An atom without reference atoms in other residues gets no restraint.
  EXPECT_EQ(run({"accessibility", "H 1", "reference=1"}),
            "    0 atoms selected for accessibility calculation (0 distances).\n");
  // Without "append" the four earlier restraints go even though no new one is made.
  EXPECT_EQ(nacs, 0);
  EXPECT_EQ(run({"accessibility", "H", "reference=shift=9..8"}),
            "*** ERROR: Illegal selection \"shift=9..8\".\n");
}

}  // namespace
}  // namespace korva
