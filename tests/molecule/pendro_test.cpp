// The pendro action of the atoms command: recommendations for the stereospecific assignment
// of the GLY HA2/HA3 pair from upper limits to a reference atom in a bundle of 20 structures.
#include "molecule/pendro.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../support/atomcmd.h"
#include "../support/selmol.h"
#include "base/msgdata.h"
#include "core/korvadata.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::at;

constexpr int nstr20 = 20;
const std::string head =
    "    Atoms   residue    restraints     as input    reversed distances   assign\n"
    "                                     sum   min   sum   min  num mean   assign\n";
const std::string pair = "    HA2/HA3 GLY      2\n";

class PendroTest : public testsupport::atomtest {
 protected:
  void SetUp() override {
    atomtest::SetUp();
    // A bundle of 20 structures sized for this molecule, all selected.
    delstr();
    alostr(nstr20, 0);
    coo.fill(0.0);
    nsstr = nstr20;
    for (int s = 1; s <= nstr20; ++s) isstr(s) = s;
    ndco = 0;
  }
  void TearDown() override {
    atomtest::TearDown();
    delstr();
    ndco = 0;
  }

  // In structure s HA2 and HA3 lie at distances d2 and d3 from H of ALA 1.
  static void place(int s, double d2, double d3) {
    coo(1, at("H", 1) + na * s) = 0.0;
    coo(1, at("HA2", 2) + na * s) = d2;
    coo(2, at("HA3", 2) + na * s) = d3;
  }
  // Upper limits from H of ALA 1 to HA2 and HA3; 0 leaves one out.
  static void limits(double u2, double u3) {
    ndco = 0;
    alodco(2, 0);
    for (auto [m, u] : {std::pair{"HA2", u2}, std::pair{"HA3", u3}}) {
      if (u <= 0.0) continue;
      inidco(++ndco);
      idcoa(1, ndco) = at("H", 1);
      idcoa(2, ndco) = at(m, 2);
      dco(ndco) = u;
    }
  }

  static std::string run(std::initializer_list<const char*> ws) {
    return testsupport::atomcmd("pendro", ws);
  }
};

TEST_F(PendroTest, DecisionsFromLimitsAndDistances) {
  limits(3.0, 5.0);
  for (int s = 1; s <= nstr20; ++s) place(s, 3.0, 5.0);
  // Input: no violation; reversed: HA3 at 5.0 against 3.0 in every structure.
  EXPECT_EQ(run({}), head + pair +
                         "      H     ALA      1  3.00  5.00  0.00  0.00 40.00  2.00 -20 -2.00 "
                         "as input\n");
  for (int s = 1; s <= nstr20; ++s) place(s, 5.0, 3.0);
  EXPECT_EQ(run({}), head + pair +
                         "      H     ALA      1  3.00  5.00 40.00  2.00  0.00  0.00  20  2.00 "
                         "reversed\n");
  // One structure of 20 dissents: undecided at 100 %, decided at 90 %.
  place(7, 3.0, 5.0);
  const std::string line = "      H     ALA      1  3.00  5.00 38.00  0.00  2.00  0.00  19  1.80 ";
  EXPECT_EQ(run({}), head + pair + line + "       ?\n");
  EXPECT_EQ(run({"fraction=90"}), head + pair + line + "reversed\n");
  // The mean difference must reach the threshold.
  EXPECT_EQ(run({"fraction=90", "threshold=1.9"}), head + pair + line + "       ?\n");
}

TEST_F(PendroTest, InformativeReferenceAtoms) {
  for (int s = 1; s <= nstr20; ++s) place(s, 3.0, 5.0);
  const struct {
    double u2, u3;
    const char* opt;
    std::string want;
  } cases[] = {
      {4.0, 4.3, "", ""},  // closer than the cutoff 0.4
      {4.0, 4.4, "", "      H     ALA      1  4.00  4.40 12.00  0.60 20.00  1.00 -20 -2.00 "
                     "as input\n"},
      {0.0, 4.4, "", ""},  // restrained to one member only
      {0.0, 4.4, "single", "      H     ALA      1     -  4.40 12.00  0.60  0.00  0.00 -20 "
                           "-2.00 reversed\n"},
  };
  for (auto& c : cases) {
    limits(c.u2, c.u3);
    EXPECT_EQ(*c.opt ? run({c.opt}) : run({}), head + (c.want.empty() ? "" : pair + c.want))
        << c.u2 << " " << c.u3 << " " << c.opt;
  }
  // An assigned pair is not examined.
  limits(3.0, 5.0);
  iap(at("HA2", 2)) = -iap(at("HA2", 2));
  iap(at("HA3", 2)) = -iap(at("HA3", 2));
  EXPECT_EQ(run({}), head);
}

TEST_F(PendroTest, NeedsSelectedStructures) {
  nsstr = 0;
  EXPECT_EQ(run({}), "*** ERROR: No structure selected.\n");
}

}  // namespace
}  // namespace korva
