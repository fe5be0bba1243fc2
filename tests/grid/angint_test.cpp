// The angle arithmetic of the grid search and the conversions between grids of allowed
// values and angle intervals, on the 2-degree grid and on coarse grids.
#include "grid/angint.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "grid/griddata.h"

namespace korva {
namespace {

constexpr double deg = 57.29577951308232;
using griddata::ngrid;

// The 2-degree grid with the cells at the given degrees allowed.
std::array<bool, ngrid> cells(std::initializer_list<int> degrees) {
  std::array<bool, ngrid> f{};
  for (int d : degrees) f[d / 2] = true;
  return f;
}
std::array<bool, ngrid> run(int from, int to) {  // from..to in degrees, wrapping through 0
  std::array<bool, ngrid> f{};
  for (int d = from;; d = (d + 2) % 360) {
    f[d / 2] = true;
    if (d == to) break;
  }
  return f;
}

using ivs = std::vector<std::pair<double, double>>;  // interval ends in degrees

ivs intervals(const bool* f, int n, const double* x, double maxgap = 0.0, double w = 0.0) {
  Array2<double> iv{"iv"};
  int nint = 7;
  grtoin(x, f, n, maxgap, w, iv, nint);
  ivs out;
  if (nint < 0) out.push_back({-1.0, -1.0});
  for (int k = 1; k <= nint; ++k) out.push_back({iv(1, k) * deg, iv(2, k) * deg});
  return out;
}

void near(const ivs& got, const ivs& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_NEAR(got[k].first, want[k].first, 1e-4) << what << " interval " << k + 1;
    EXPECT_NEAR(got[k].second, want[k].second, 1e-4) << what << " interval " << k + 1;
  }
}

TEST(Angmod, ReducesWithTheSinglePrecisionCircle) {
  const double tpi = 6.2831854820251465;
  EXPECT_EQ(grconst::tpi, tpi);
  EXPECT_EQ(grconst::spi, 3.1415927410125732);
  EXPECT_DOUBLE_EQ(angmod(-0.5), tpi - 0.5);
  EXPECT_DOUBLE_EQ(angmod(7.0), 7.0 - tpi);
  EXPECT_DOUBLE_EQ(angmod(2.0), 2.0);
  EXPECT_DOUBLE_EQ(angmod(-3.0 * tpi + 1.0), 1.0);
  // Counter-clockwise: from 350 to 10 degrees is 20 degrees, back is 340.
  EXPECT_NEAR(angdis(350.0 / deg, 10.0 / deg) * deg, 20.0, 1e-4);
  EXPECT_NEAR(angdis(10.0 / deg, 350.0 / deg) * deg, 340.0, 1e-4);
  EXPECT_EQ(angdis(1.0, 1.0), 0.0);
}

TEST(Grtoin, TwoDegreeGridGivesIntervalsAtOddDegrees) {
  struct tcase {
    const char* what;
    std::array<bool, ngrid> f;
    ivs want;
  } cases[] = {
      {"all allowed", run(0, 358), {{-1.0, -1.0}}},
      {"none allowed", cells({}), {}},
      {"one cell", cells({20}), {{19.0, 21.0}}},
      {"one cell at 0", cells({0}), {{359.0, 1.0}}},
      {"run through 0", cells({356, 358, 0, 2, 4}), {{355.0, 5.0}}},
      {"two runs", cells({10, 12, 14, 100, 102}), {{9.0, 15.0}, {99.0, 103.0}}},
      {"all but one", [] { auto f = run(0, 358); f[45] = false; return f; }(), {{91.0, 89.0}}},
  };
  for (auto& c : cases) near(intervals(c.f.data(), ngrid, grid2()), c.want, c.what);
}

// A coarse grid whose neighbours lie further apart than maxgap gets forbidden points at 2w
// inside each gap: an allowed point alone then stands for w on either side of it.
TEST(Grtoin, GapPointsLimitIntervalsOnCoarseGrids) {
  const double x[] = {0.0, 90.0 / deg, 180.0 / deg, 270.0 / deg};
  const bool f[] = {true, false, false, false};
  near(intervals(f, 4, x, 45.0 / deg, 22.5 / deg), {{337.5, 22.5}}, "with gap points");
  near(intervals(f, 4, x), {{315.0, 45.0}}, "without");
  const bool all[] = {true, true, true, true};
  near(intervals(all, 4, x, 45.0 / deg, 22.5 / deg),
       {{337.5, 22.5}, {67.5, 112.5}, {157.5, 202.5}, {247.5, 292.5}}, "all with gap points");
}

std::vector<int> marked(const std::array<bool, ngrid>& f) {
  std::vector<int> v;
  for (int k = 0; k < ngrid; ++k)
    if (f[k]) v.push_back(2 * k);
  return v;
}

std::array<bool, ngrid> togrid(const ivs& in, int mode) {
  Array2<double> iv{"iv"};
  ralo2(iv, 2, std::max<int>(1, in.size()), 0, 0);
  for (std::size_t k = 0; k < in.size(); ++k) {
    iv(1, k + 1) = in[k].first / deg;
    iv(2, k + 1) = in[k].second / deg;
  }
  std::array<bool, ngrid> f;
  f.fill(true);
  intogr(iv, static_cast<int>(in.size()), mode, grid2(), f.data(), ngrid);
  return f;
}

TEST(Intogr, MarksSamplesInsideAndByMode) {
  std::array<bool, ngrid> f;
  f.fill(false);
  Array2<double> iv{"iv"};
  intogr(iv, -1, 2, grid2(), f.data(), ngrid);
  EXPECT_EQ(marked(f).size(), 180u) << "nint -1";
  intogr(iv, 0, 2, grid2(), f.data(), ngrid);
  EXPECT_TRUE(marked(f).empty()) << "nint 0";

  struct tcase {
    const char* what;
    ivs in;
    int mode;
    std::vector<int> want;  // degrees of the marked samples
  } cases[] = {
      // Ends on samples: the shrunk interval keeps them inside in mode 1, mode 2 adds the
      // cells that hold the ends.
      {"356..4 mode 2", {{356.0, 4.0}}, 2, {0, 2, 4, 356, 358}},
      {"356..4 mode 1", {{356.0, 4.0}}, 1, {0, 2, 358}},
      {"355..5 mode 2", {{355.0, 5.0}}, 2, {0, 2, 4, 356, 358}},
      // Narrower than a grid step: the nearest sample, or the one whose cell holds it.
      {"narrow mode 1", {{20.2, 20.6}}, 1, {20}},
      {"narrow mode 2", {{20.2, 20.6}}, 2, {20}},
      {"narrow past the middle", {{21.2, 21.6}}, 1, {22}},
      {"two intervals", {{9.0, 15.0}, {99.0, 103.0}}, 2, {10, 12, 14, 100, 102}},
  };
  for (auto& c : cases) EXPECT_EQ(marked(togrid(c.in, c.mode)), c.want) << c.what;
}

// A grid taken to intervals and back is the same grid.
TEST(Grtogr, TwoDegreeGridRoundTrips) {
  for (auto f : {cells({20}), cells({356, 358, 0, 2, 4}), cells({10, 12, 14, 100, 102, 250})}) {
    std::array<bool, ngrid> g;
    grtogr(grid2(), f.data(), ngrid, 0.0, 0.0, 2, grid2(), g.data(), ngrid);
    EXPECT_EQ(marked(g), marked(f));
  }
}

TEST(Oneint, LeavesOutTheLargestGap) {
  struct tcase {
    const char* what;
    ivs in;
    double lo, hi;
  } cases[] = {
      {"gaps 170 and 150", {{10.0, 30.0}, {200.0, 220.0}}, 200.0, 30.0},
      {"one interval", {{350.0, 20.0}}, 350.0, 20.0},
      {"three", {{0.0, 10.0}, {100.0, 110.0}, {300.0, 310.0}}, 300.0, 110.0},
  };
  for (auto& c : cases) {
    Array2<double> iv{"iv"};
    ralo2(iv, 2, c.in.size(), 0, 0);
    for (std::size_t k = 0; k < c.in.size(); ++k) {
      iv(1, k + 1) = c.in[k].first / deg;
      iv(2, k + 1) = c.in[k].second / deg;
    }
    double lo = -1.0, hi = -1.0;
    oneint(iv, static_cast<int>(c.in.size()), lo, hi);
    EXPECT_NEAR(lo * deg, c.lo, 1e-4) << c.what;
    EXPECT_NEAR(hi * deg, c.hi, 1e-4) << c.what;
  }
  Array2<double> iv{"iv"};
  double lo = -1.0, hi = -1.0;
  oneint(iv, 0, lo, hi);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 0.0);
}

}  // namespace
}  // namespace korva
