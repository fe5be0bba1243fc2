// RDC statistics: the quality of one structure's couplings for few, constant and perfectly
// fitted values, the statistics over a bundle of such couplings, and the bundle report with
// its means, best structure, named results and adopted tensor.
#include "orient/rdcstat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/stdlib.h"
#include "base/limits.h"
#include "base/msg.h"
#include "core/korvadata.h"
#include "eval/results.h"
#include "io/rdcfile.h"
#include "orient.h"
#include "orient/rdcval.h"

namespace korva {
namespace {

using namespace korvadata;
using namespace testsupport;

double named(const std::string& name) {
  int iv = 0, type = 0;
  double rv = 0.0;
  cplx cv;
  std::string sv;
  result(name, iv, rv, cv, sv, type);
  return type == 2 ? rv : std::nan("");
}

TEST(RdcQuality, FewConstantAndPerfectCouplings) {
  const double nan = std::nan("");
  struct tcase {
    const char* what;
    std::vector<double> o, c;
    double da, rho;
    double cor, q, qn;  // nan: not a number expected
  } const cases[] = {
      {"one pair, perfect", {5}, {5}, 10, 0, 1, 0, 0},
      // rms(o - c) = 1, rms(o) = 5, reference sqrt(2 100 4 / 5) = sqrt(160).
      {"one pair", {5}, {4}, 10, 0, 0, 0.2, 1 / std::sqrt(160.0)},
      // rms(o - c) = 1, rms(o) = sqrt(2.5).
      {"two pairs", {1, 2}, {2, 1}, 0, 0, -1, 1 / std::sqrt(2.5), nan},
      {"two pairs, perfect", {1, 2}, {1, 2}, 3, 0.2, 1, 0, 0},
      {"constant, perfect", {3, 3, 3}, {3, 3, 3}, 0, 0, 1, 0, 0},
      // rms(o - c) = sqrt(2/3), rms(o) = 3, reference sqrt(2 4 / 5).
      {"constant observed", {3, 3, 3}, {2, 3, 4}, 1, 0, 0, std::sqrt(2.0 / 3.0) / 3,
       std::sqrt(2.0 / 3.0 / 1.6)},
      {"observed all 0", {0, 0}, {1, -1}, 0, 0, 0, nan, nan},
      {"agree to rounding", {1, 2, 3}, {1 + 1e-15, 2, 3 - 4e-16}, 2, 0, 1, 0, 0},
      // sxy = 4.7, sxx = 5, syy = 4.5; rms(o - c) = sqrt(0.025), rms(o) = sqrt(7.5),
      // reference sqrt(2 4 (0.75 + 4) / 5).
      {"general",
       {1, 2, 3, 4},
       {1.1, 1.9, 3.2, 3.8},
       2,
       0.5,
       4.7 / std::sqrt(22.5),
       std::sqrt(0.025 / 7.5),
       std::sqrt(0.025 / 7.6)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    double cor = -9, q = -9, qn = -9;
    rdcqal(k.o.data(), k.c.data(), static_cast<int>(k.o.size()), k.da, k.rho, cor, q, qn);
    EXPECT_NEAR(cor, k.cor, 1e-12);
    for (auto [got, want] : {std::pair{q, k.q}, std::pair{qn, k.qn}}) {
      if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got)) << got;
      else
        EXPECT_NEAR(got, want, 1e-12);
    }
  }
}

// A peptide with a tensor residue, two stored copies of it, and couplings on its N-H vectors.
class RdcStat : public peptide {
 protected:
  void SetUp() override {
    build({"ALA", "ALA", "ALA", "TENS"});
    nrten = 1;
    ialo(irten, 1, 0), ralo(rdcmag, 1, 0), ralo(rdcrho, 1, 0), ialo2(irtena, 4, 1, 0, 0);
    irten(1) = 1;
    rdcmag(1) = 10.0;
    rdcrho(1) = 0.3;
    const auto at = tenatm(4);
    for (int k = 1; k <= 4; ++k) irtena(k, 1) = at[static_cast<std::size_t>(k - 1)];
    bundle(2);
    inires();
  }
  void TearDown() override {
    nrdc = nrten = nsstr = 0;
    useten = true;
    peptide::TearDown();
  }
  // One restraint alone per residue given, on its N-H vector, with the observed value given.
  void couplings(const std::vector<int>& res, const std::vector<double>& obs) {
    nrdc = static_cast<int>(res.size());
    alordc(nrdc, 0);
    for (int i = 1; i <= nrdc; ++i) {
      const int r = res[static_cast<std::size_t>(i - 1)];
      irdca(1, i) = atom(r, "N");
      irdca(2, i) = atom(r, "H");
      rdc(i) = obs[static_cast<std::size_t>(i - 1)];
      inrdc(i) = 1;
      tolrdc(i) = 0.0;
      weirdc(i) = 1.0;
      rdcsca(i) = 1.0;
      irdct(i) = 1;
      rdcsel(i) = true;
    }
  }
};

// One or two group heads, constant or zero values and perfect fits are reported, never
// stopped: a fit of five tensor elements to fewer couplings, or couplings simulated from the
// stored tensor, agree exactly (correlation 1, both Q 0) whatever their number or spread.
TEST_F(RdcStat, FewHeadsConstantValuesAndPerfectFits) {
  struct tcase {
    const char* what;
    bool frame;  // tensor-frame mode with simulated couplings, else the fit
    std::vector<int> res;
    std::vector<double> obs;
  } const cases[] = {
      {"fit, one head", false, {2}, {5.0}},
      {"fit, two heads", false, {1, 2}, {5.0, -3.0}},
      {"fit, constant values", false, {1, 2}, {4.0, 4.0}},
      {"fit, all zero", false, {1, 2, 3}, {0.0, 0.0, 0.0}},
      {"frame, one head", true, {2}, {0.0}},
      {"frame, constant values", true, {2, 2, 2}, {0.0, 0.0, 0.0}},
      {"frame, three heads", true, {1, 2, 3}, {0.0, 0.0, 0.0}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    couplings(k.res, k.obs);
    if (k.frame) {
      Array<bool> all{"all"};
      lalo(all, nrdc, 0);
      all.fill(true);
      rdcsim(all);
      ASSERT_FALSE(haverr());
      bundle(2);
    }
    useten = k.frame;
    capture out;
    rdcsta(false, false);
    const std::string got = out.stop();
    ASSERT_FALSE(haverr()) << got;
    EXPECT_EQ(useten, k.frame);
    EXPECT_NE(got.find(k.frame ? "(tensor 1 from tensor residue 4):" : "(tensor 1 by SVD fit):"),
              std::string::npos)
        << got;
    EXPECT_NE(got.find("Correlation coefficient      :    1.000 +/-  0.000    (1.000..1.000, "
                       "best in conformer "),
              std::string::npos)
        << got;
    EXPECT_NE(got.find("Q = rms(Dcalc-Dobs)/rms(Dobs):    0.000 +/-  0.000 %  (0.000..0.000)"),
              std::string::npos)
        << got;
    EXPECT_NE(got.find("Q normalized by tensor       :    0.000 +/-  0.000 %  (0.000..0.000)"),
              std::string::npos)
        << got;
    EXPECT_EQ(named("RDC correlation 1"), 1.0);
  }
}

// Orientation atoms without positions: one warning, every structure fitted, the header of
// the fit; savetensor puts the origin at (0, 0, 0) and the axis atoms 1 Angstrom from it along
// the fitted axes in every stored structure, and adopts the tensor.
TEST_F(RdcStat, MissingFramesFallBackToTheFit) {
  couplings({1, 2, 3, 2, 1, 3}, {4.0, -3.0, 7.5, 2.0, 6.0, -1.0});
  rdcsca(4) = 1.5, rdcsca(5) = 0.7;
  for (int k = 1; k <= 4; ++k) coo(1, irtena(k, 1)) = undefx;
  bundle(2);
  useten = true;
  capture out;
  rdcsta(true, true);
  const std::string got = out.stop();
  ASSERT_FALSE(haverr()) << got;
  EXPECT_FALSE(useten);
  const std::string warn = "Missing tensor coordinates. Using SVD for RDC calculation.";
  const std::size_t w = got.find(warn);
  ASSERT_NE(w, std::string::npos) << got;
  EXPECT_EQ(got.find(warn, w + 1), std::string::npos) << got;
  EXPECT_NE(got.find("(tensor 1 by SVD fit):"), std::string::npos) << got;
  EXPECT_NE(got.find("Tensor set: magnitude "), std::string::npos) << got;
  for (int s = 1; s <= 2; ++s) {
    const int off = na * s, a0 = irtena(4, 1) + off;
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(coo(j, a0), 0.0);
    for (int k = 1; k <= 3; ++k) {
      double len = 0.0;
      for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(coo(j, irtena(k, 1) + off), rtene(j, k, 1)) << s << " " << k;
        len += coo(j, irtena(k, 1) + off) * coo(j, irtena(k, 1) + off);
      }
      EXPECT_NEAR(len, 1.0, 1e-12);
    }
  }
  // The current structure is as it was.
  EXPECT_EQ(coo(1, irtena(4, 1)), undefx);
}

class RdcReport : public ::testing::Test {
 protected:
  void SetUp() override {
    quiet();
    inires();
    na = 0;
    nrten = 1;
    ialo(irten, 1, 0);
    ralo(rdcmag, 1, 0);
    ralo(rdcrho, 1, 0);
    ialo2(irtena, 4, 1, 0, 0);
    irten(1) = 1;
    rdcmag(1) = 5.0;
    rdcrho(1) = 0.1;
    for (int k = 1; k <= 4; ++k) irtena(k, 1) = 0;
    useten = false;
    nsstr = 3;
    ialo(isstr, 3, 0);
    isstr(1) = 4, isstr(2) = 7, isstr(3) = 9;
    ralo3(res, 5, 3, 1, 0, 0, 0);
  }
  void TearDown() override {
    nsstr = 0;
    nrten = 0;
    useten = true;
  }
  // Structure s: magnitude, rhombicity, correlation, Q, normalised Q.
  void row(int s, double m, double r, double c, double q, double qn) {
    const double v[5] = {m, r, c, q, qn};
    for (int k = 1; k <= 5; ++k) res(k, s, 1) = v[k - 1];
  }
  Array3<double> res{"res"};
};

TEST_F(RdcReport, MeansBestStructureResultsAndAdoptedTensor) {
  row(1, 10, 0.2, 0.90, 0.3, 0.25);
  row(2, 12, 0.4, 0.95, 0.2, 0.15);
  row(3, 11, 0.3, 0.80, 0.4, 0.35);
  capture out;
  rdcrep(1, res, true);
  const std::string got = out.stop();
  // Population deviations: correlation sqrt(0.035 / 9), Q and normalised Q 100 sqrt(0.02 / 3),
  // magnitude sqrt(2 / 3), rhombicity sqrt(0.02 / 3).
  // "@/" starts the header with a line of its own.
  const std::string want =
      " \n"
      "    RDC statistics (tensor 1 by SVD fit):\n"
      "    Structure Magnitude Rhombicity Correlation Q-value% Q(tensor)\n"
      "         4      10.000     0.200      0.900      30.00    25.00\n"
      "         7      12.000     0.400      0.950      20.00    15.00\n"
      "         9      11.000     0.300      0.800      40.00    35.00\n"
      "    Correlation coefficient      :    0.883 +/-  0.062    (0.800..0.950, best in "
      "conformer 7)\n"
      "    Q = rms(Dcalc-Dobs)/rms(Dobs):   30.000 +/-  8.165 %  (20.000..40.000)\n"
      "    Q normalized by tensor       :   25.000 +/-  8.165 %  (15.000..35.000)\n"
      "    Alignment tensor magnitude   :   11.000 +/-  0.816 Hz (10.000..12.000, best "
      "12.000; input 5.000)\n"
      "    Alignment tensor rhombicity  :    0.300 +/-  0.082    (0.200..0.400, best 0.400; "
      "input 0.100)\n"
      "    Tensor set: magnitude 12.000 Hz, rhombicity 0.400.\n";
  EXPECT_EQ(got, want);
  EXPECT_NEAR(named("RDC correlation 1"), 2.65 / 3, 1e-12);
  EXPECT_NEAR(named("RDC Q 1"), 0.3, 1e-12);
  EXPECT_NEAR(named("RDC Q normalized by tensor 1"), 0.25, 1e-12);
  EXPECT_NEAR(named("RDC tensor magnitude 1"), 11.0, 1e-12);
  EXPECT_NEAR(named("RDC tensor rhombicity 1"), 0.3, 1e-12);
  EXPECT_EQ(rdcmag(1), 12.0);
  EXPECT_EQ(rdcrho(1), 0.4);
}

// A structure without data and a Q that no structure has leave the averages to the others;
// a tensor without data in any structure says so and sets no result. The results are named
// by the tensor's number, not its position.
TEST_F(RdcReport, StructuresWithoutValues) {
  const double nan = std::nan("");
  irten(1) = 3;
  row(1, 10, 0.2, 0.5, 0.3, nan);
  row(2, nan, nan, nan, nan, nan);
  row(3, 12, 0.4, 0.7, 0.5, nan);
  capture out;
  rdcrep(1, res, false);
  const std::string got = out.stop();
  // The fields of the table: I6, F12.3, F10.3, F11.3, F11.2, F9.2.
  auto dash = [](int w) { return std::string(static_cast<std::size_t>(w - 1), ' ') + "-"; };
  EXPECT_NE(got.find("    " + std::string(5, ' ') + "7" + dash(12) + dash(10) + dash(11) +
                     dash(11) + dash(9) + "\n"),
            std::string::npos)
      << got;
  EXPECT_NE(got.find("Correlation coefficient      :    0.600 +/-  0.100    (0.500..0.700, "
                     "best in conformer 9)\n"),
            std::string::npos)
      << got;
  EXPECT_NE(got.find("Q normalized by tensor       :" + dash(9) + " +/-" + dash(7) +
                     " %  (-..-)\n"),
            std::string::npos)
      << got;
  EXPECT_EQ(got.find("Tensor set"), std::string::npos);
  EXPECT_NEAR(named("RDC Q 3"), 0.4, 1e-12);
  EXPECT_TRUE(std::isnan(named("RDC Q normalized by tensor 3")));
  EXPECT_EQ(rdcmag(1), 5.0);

  inires();
  for (int s = 1; s <= 3; ++s) row(s, nan, nan, nan, nan, nan);
  capture out2;
  rdcrep(1, res, true);
  const std::string none = out2.stop();
  EXPECT_NE(none.find("    No residual dipolar couplings selected.\n"), std::string::npos) << none;
  EXPECT_TRUE(std::isnan(named("RDC correlation 3")));
  EXPECT_EQ(rdcmag(1), 5.0);
}

}  // namespace
}  // namespace korva
