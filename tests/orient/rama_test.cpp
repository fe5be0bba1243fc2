// The Ramachandran map and statistics: the regions of chosen points and the bins at the
// ends of the range, and the outlier listing and shares over a small bundle.
#include "orient/rama.h"

#include <gtest/gtest.h>

#include <numbers>

#include "orient.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::angle;
using testsupport::bundle;
using testsupport::cmd;
using testsupport::degrad;

TEST(Ramreg, RegionsAndBinEnds) {
  struct {
    double phi, psi;
    int code;
  } cases[] = {
      {-60, -45, 3},  // right-handed helix
      {-120, 130, 3},  // beta strand
      {60, 40, 2},    // left-handed helix
      {0, 0, 0},
      {80, -170, 1},
      // +180 lies in the last column, -180 in the first (row -70..-60: G there, A here).
      {180, -65, 1},
      {-180, -65, 2},
      // +180 lies in the first row, -180 in the last (column -170..-160: F there, A here).
      {-165, 180, 3},
      {-165, -180, 2},
      {-165, 179.9, 3},
      {-165, -179.9, 2},
  };
  for (auto& c : cases) EXPECT_EQ(ramreg(c.phi, c.psi), c.code) << c.phi << " " << c.psi;
}

class Rama : public testsupport::peptide {};

TEST_F(Rama, OutliersAndShares) {
  build({"ALA", "VAL", "SER", "GLY", "LEU", "ALA"});
  // Residues 2, 3 and 5 take part: glycine and alanine have no CHI1, and the chain ends are
  // never examined.
  for (int r : {2, 3, 5}) {
    dval(angle(r, "PHI")) = -60 / degrad;
    dval(angle(r, "PSI")) = -45 / degrad;
  }
  bundle(3);
  dval(angle(2, "PHI") + nd * 2) = 60 / degrad;  // additionally allowed
  dval(angle(2, "PSI") + nd * 2) = 40 / degrad;
  dval(angle(3, "PHI") + nd * 2) = 0.0;  // disallowed
  dval(angle(3, "PSI") + nd * 2) = 0.0;
  dval(angle(3, "PHI") + nd * 3) = 80 / degrad;  // generously allowed
  dval(angle(3, "PSI") + nd * 3) = -170 / degrad;
  dval(angle(4, "PHI") + nd * 3) = 0.0;  // glycine: not counted
  EXPECT_EQ(cmd("angles ramachandran"),
            "    Ramachandran plot outliers:\n"
            "                  #  1\n"
            "    SER     3     2   *+\n"
            "    Residues in most favored regions        :  66.7 %\n"
            "    Residues in additionally allowed regions:  11.1 % (symbol: .)\n"
            "    Residues in generously allowed regions  :  11.1 % (symbol: +)\n"
            "    Residues in disallowed regions          :  11.1 % (symbol: *)\n");
  // Without the PHI of residue 3 its PSI alone does not take part.
  EXPECT_EQ(cmd("angles ramachandran \"PHI PSI 2 + PSI 3 + PHI PSI 5\""),
            "    Ramachandran plot outliers:\n"
            "                  #  1\n"
            "    Residues in most favored regions        :  83.3 %\n"
            "    Residues in additionally allowed regions:  16.7 % (symbol: .)\n"
            "    Residues in generously allowed regions  :   0.0 % (symbol: +)\n"
            "    Residues in disallowed regions          :   0.0 % (symbol: *)\n");
}

TEST_F(Rama, OneStructureAndRangeEnds) {
  build({"ALA", "VAL", "SER", "ALA"});
  // PSI of -180 degrees lies in the last row (A at PHI -165), +180 in the first (F).
  dval(angle(2, "PHI")) = -165 / degrad;
  dval(angle(2, "PSI")) = -std::numbers::pi;
  dval(angle(3, "PHI")) = 0.0;
  dval(angle(3, "PSI")) = 0.0;
  bundle(1);
  EXPECT_EQ(cmd("angles ramachandran"),
            "    Ramachandran plot outliers:\n"
            "                  #  1\n"
            "    SER     3     1  *\n"
            "    Residues in most favored regions        :   0.0 %\n"
            "    Residues in additionally allowed regions:  50.0 % (symbol: .)\n"
            "    Residues in generously allowed regions  :   0.0 % (symbol: +)\n"
            "    Residues in disallowed regions          :  50.0 % (symbol: *)\n");
  dval(angle(2, "PSI") + nd) = std::numbers::pi;
  EXPECT_NE(cmd("angles ramachandran").find("most favored regions        :  50.0 %"),
            std::string::npos);
}

TEST_F(Rama, NoStructuresAndManyStructures) {
  build({"ALA", "VAL", "SER", "ALA"});
  nsstr = 0;
  EXPECT_EQ(cmd("angles ramachandran"), "*** ERROR: No structures selected.\n");
  // More structures than the 36 marks of a fixed text: every one has its mark and number.
  dval(angle(2, "PHI")) = -60 / degrad;
  dval(angle(2, "PSI")) = -45 / degrad;
  dval(angle(3, "PHI")) = -60 / degrad;
  dval(angle(3, "PSI")) = -45 / degrad;
  bundle(41);
  dval(angle(3, "PHI") + nd * 41) = 0.0;
  dval(angle(3, "PSI") + nd * 41) = 0.0;
  std::string head = std::string(14, ' ').append("#  1   5");
  for (int k = 10; k <= 40; k += 5) head.append("   ").append(std::to_string(k));
  EXPECT_EQ(cmd("angles ramachandran"),
            "    Ramachandran plot outliers:\n"
            "    " + head + "\n"
            "    SER     3     1  " + std::string(40, ' ') + "*\n"
            "    Residues in most favored regions        :  98.8 %\n"
            "    Residues in additionally allowed regions:   0.0 % (symbol: .)\n"
            "    Residues in generously allowed regions  :   0.0 % (symbol: +)\n"
            "    Residues in disallowed regions          :   1.2 % (symbol: *)\n");
}

}  // namespace
}  // namespace korva
