// The angle statistics: bins of the values, the neighbour rule of the per-residue target
// values, and the clear, make and list actions.
#include "orient/acostt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "orient.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::angle;
using testsupport::cmd;
using testsupport::degrad;

constexpr double pi = std::numbers::pi;

// A value is first brought into one turn starting at -180 degrees, then counted in tens: 95 gives
// (95 + 180) / 10 = 27.5, so bin 28. 3 pi / 2 and -5 pi / 2 are both -90 and share bin 10, and pi
// wraps round to bin 1.
TEST(Acobin, TenDegreeBinsFromMinus180) {
  struct {
    double v;
    int bin;
  } cases[] = {
      {-pi, 1}, {pi, 1}, {179.999 / degrad, 36}, {-175 / degrad, 1}, {-169.999 / degrad, 2},
      {-1e-9, 18}, {0.0, 19}, {95 / degrad, 28}, {3 * pi / 2, 10}, {-5 * pi / 2, 10},
      // Whole degrees on a boundary begin their bin.
      {-170 / degrad, 2}, {-60 / degrad, 13}, {-10 / degrad, 18}, {60 / degrad, 25},
      {170 / degrad, 36}, {190 / degrad, 2},
  };
  for (auto& c : cases) EXPECT_EQ(acobin(c.v), c.bin) << c.v;
}

class Acostt : public testsupport::peptide {
 protected:
  void SetUp() override { build({"ALA", "VAL", "SER"}); }
  // Total over the 36 bins of angle i, so a test can see whether the angle was counted without
  // knowing its bin.
  int count(int i) {
    int k = 0;
    for (int b = 1; b <= 36; ++b) k += iallow(b, i);
    return k;
  }
};

TEST_F(Acostt, NotInitialisedClearedAndListed) {
  // Without the table, make is an error but list only a warning; clear is the action that
  // allocates it.
  iallow.release();
  EXPECT_EQ(cmd("angstat make"), "*** ERROR: Angle statistics not initialized.\n");
  EXPECT_EQ(cmd("angstat list"), "*** WARNING: Angle statistics not initialized.\n");
  EXPECT_EQ(cmd("angstat"), "*** WARNING: Angle statistics not initialized.\n");
  EXPECT_EQ(cmd("angstat clear"), "    Angle statistics cleared.\n");
  ASSERT_EQ(iallow.ubound(1), 36);
  ASSERT_EQ(iallow.ubound(2), ndfree);
  const int phi = angle(2, "PHI"), chi1 = angle(3, "CHI1");
  // Counts up to 9 are listed as a digit and 10 as a star; bin b is character b - 1 of the row.
  iallow(1, phi) = 3;
  iallow(36, phi) = 10;
  iallow(19, chi1) = 9;
  std::string want =
      "                      -180      -90        0       90     170\n"
      "                         |        |        |        |       |\n";
  for (int i = 1; i <= ndfree; ++i) {
    std::string h(36, '.');
    if (i == phi) h[0] = '3', h[35] = '*';
    if (i == chi1) h[18] = '9';
    const int r = idr(i);
    std::string num = rnum(r), res = rnam(r), nm = dnam(i);
    res.resize(5, ' ');
    nm.resize(5, ' ');
    want += "    " + std::string(5 - num.size(), ' ') + num + "  " + res + "  " + nm + "  " + h + "\n";
  }
  EXPECT_EQ(cmd("angstat list"), want);
}

TEST_F(Acostt, NeighboursMustFitToo) {
  cmd("angstat clear");
  Array<double> tres{"tres"};
  ralo(tres, nr, 0);
  const int chi1 = angle(2, "CHI1");
  dval(chi1) = 65 / degrad;
  struct {
    double t1, t2, t3;
    // Bit r - 1 stands for residue r: 0b100 is residue 3 alone, which stays because its only
    // neighbour, residue 2, is itself below the cut-off.
    int taken;  // residues whose angles are taken
  } cases[] = {
      {0.0, 0.0, 0.0, 0b111},
      {0.5, 0.0, 0.0, 0b100},  // residue 1 spoils itself and residue 2
      {0.0, 0.0, 0.5, 0b001},
      {0.0, 0.2, 0.0, 0b000},  // at the cut-off is not below it
      {0.1, 0.1, 0.1, 0b111},
  };
  cutloc = 0.2;
  for (auto& c : cases) {
    tres(1) = c.t1, tres(2) = c.t2, tres(3) = c.t3;
    // acoadd adds to what the table holds, so each case starts from zero.
    iallow.fill(0);
    int want = 0;
    for (int i = 1; i <= ndfree; ++i) want += (c.taken >> (idr(i) - 1)) & 1;
    EXPECT_EQ(acoadd(tres), want) << c.t1 << " " << c.t2 << " " << c.t3;
    for (int i = 1; i <= ndfree; ++i) EXPECT_EQ(count(i), (c.taken >> (idr(i) - 1)) & 1) << i;
  }
  // Ten or more in one bin.
  tres.fill(0.0);
  // The stored count goes on past 9; 65 degrees gives 245 / 10 = 24.5, bin 25.
  iallow.fill(0);
  for (int k = 0; k < 10; ++k) acoadd(tres);
  EXPECT_EQ(iallow(acobin(65 / degrad), chi1), 10);
  EXPECT_EQ(acobin(65 / degrad), 25);
}

TEST_F(Acostt, ThresholdStays) {
  cutloc = 0.2;
  cmd("angstat clear");
  cmd("angstat make threshold=0.7");
  EXPECT_DOUBLE_EQ(cutloc, 0.7);
  // With no threshold given, the value from the previous make remains in force.
  cmd("angstat make");
  EXPECT_DOUBLE_EQ(cutloc, 0.7);
  // cutloc outlives the test, so it is put back to 0.2.
  cutloc = 0.2;
}

}  // namespace
}  // namespace korva
