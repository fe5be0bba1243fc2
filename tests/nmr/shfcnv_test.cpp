// The convergence simulation of shift pairs: the matching of one trial on hand-built 3-pair
// matrices (ties of the greedy pass, an exchange, a rotation either way), the matching
// against the plain scan of the whole matrix on random matrices with ties, on noisy points
// as the trials make them and on matrices whose rows tie throughout, the steps of the
// greedy pass on such ties, and the same counts from the same seed.
#include "nmr/shfcnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "../support/stdlib.h"
#include "../support/store.h"
#include "base/msg.h"
#include "core/korvadata.h"
#include "core/register.h"
#include "io/register.h"
#include "lang/hooks.h"
#include "shiftcase.h"

namespace korva {
namespace {

using namespace korvadata;

Array2<double> matrix(const std::vector<std::vector<double>>& rows) {
  const int m = static_cast<int>(rows.size());
  Array2<double> d{"d"};
  ralo2(d, m, m, 0, 0);
  for (int j = 1; j <= m; ++j)
    for (int i = 1; i <= m; ++i) d(j, i) = rows[j - 1][i - 1];
  return d;
}

std::vector<int> match(const Array2<double>& d, int m, double* work = nullptr) {
  Array<int> p{"p"};
  ialo(p, m, 0);
  cnvwrk w;
  cnvmat(d, m, p, w);
  if (work) *work = w.work;
  std::vector<int> v;
  for (int j = 1; j <= m; ++j) v.push_back(p(j));
  return v;
}

// The matching as the scan of the whole matrix states it, step by step; without rot the
// rotation pass is left out.
std::vector<int> plain(const Array2<double>& d, int m, bool rot = true) {
  std::vector<int> p(m + 1, 0);
  std::vector<bool> fj(m + 1, true), fi(m + 1, true);
  for (int k = 1; k <= m; ++k) {
    double best = 1.0e10;
    int jb = 0, ib = 0;
    for (int j = 1; j <= m; ++j)
      for (int i = 1; i <= m; ++i)
        if (fj[j] && fi[i] && d(j, i) < best) best = d(j, i), jb = j, ib = i;
    if (jb == 0) {  // no distance below 1.0E10 left: the first free j and i
      for (jb = 1; !fj[jb]; ++jb) {}
      for (ib = 1; !fi[ib]; ++ib) {}
    }
    p[jb] = ib;
    fj[jb] = fi[ib] = false;
  }
  for (int pass = 1; pass <= 5; ++pass) {
    bool any = false;
    for (int j1 = 1; j1 <= m; ++j1)
      for (int j2 = 1; j2 <= m; ++j2)
        if (j2 != j1 && d(j1, p[j1]) + d(j2, p[j2]) > d(j1, p[j2]) + d(j2, p[j1])) {
          std::swap(p[j1], p[j2]);
          any = true;
        }
    if (!any) break;
  }
  for (int j1 = 1; j1 <= m && rot; ++j1)
    for (int j2 = 1; j2 <= m; ++j2)
      for (int j3 = 1; j3 <= m; ++j3) {
        if (j2 == j1 || j3 == j1 || j3 == j2) continue;
        const int a = p[j1], b = p[j2], c = p[j3];
        const double s = d(j1, a) + d(j2, b) + d(j3, c);
        if (s > d(j1, b) + d(j2, c) + d(j3, a))
          p[j1] = b, p[j2] = c, p[j3] = a;
        else if (s > d(j1, c) + d(j2, a) + d(j3, b))
          p[j1] = c, p[j2] = a, p[j3] = b;
      }
  return std::vector<int>(p.begin() + 1, p.end());
}

TEST(CnvMatch, HandBuiltThreePairs) {
  struct c {
    const char* what;
    std::vector<std::vector<double>> d;
    std::vector<int> p;
  } cases[] = {
      {"all equal: the first free pairs in scan order", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
       {1, 2, 3}},
      // (1, 2) and (2, 1) tie at 0: the scan meets (1, 2) first; an exchange back would
      // not lower the sum strictly.
      {"tie of two rows", {{1, 0, 1}, {0, 1, 1}, {1, 1, 1}}, {2, 1, 3}},
      // The greedy pass takes (1, 1), (3, 3), (2, 2): sum 5; exchanging 1 and 2 gives 0.2.
      {"exchange", {{0, 0.1, 9}, {0.1, 5, 9}, {9, 9, 0}}, {2, 1, 3}},
      // The greedy identity (0 + 4 + 4) survives every exchange (4 against 4, 10 against 8);
      // rotating forwards gives d(1,2) + d(2,3) + d(3,1) = 7.
      {"rotation forwards", {{0, 1, 3}, {3, 4, 5}, {1, 5, 4}}, {2, 3, 1}},
      // The transpose: backwards gives d(1,3) + d(2,1) + d(3,2) = 7, forwards 11.
      {"rotation backwards", {{0, 3, 1}, {1, 4, 5}, {3, 5, 4}}, {3, 1, 2}},
  };
  for (const c& k : cases) {
    const Array2<double> d = matrix(k.d);
    EXPECT_EQ(match(d, 3), k.p) << k.what;
    EXPECT_EQ(plain(d, 3), k.p) << k.what;
  }
}

TEST(CnvMatch, SameAsThePlainScan) {
  // Random matrices of up to 40 pairs, near the diagonal as the trials make them, with
  // values on a coarse grid so that ties occur; several sizes leave the last block short.
  std::mt19937 gen(4711);
  std::uniform_int_distribution<int> grid(0, 40);
  std::uniform_real_distribution<double> real(0.0, 1.0);
  int rotated = 0;
  for (int m : {1, 2, 3, 5, 15, 16, 17, 33, 40})
    for (int rep = 0; rep < 20; ++rep) {
      Array2<double> d{"d"};
      ralo2(d, m, m, 0, 0);
      const bool coarse = rep % 2 == 0;
      for (int j = 1; j <= m; ++j)
        for (int i = 1; i <= m; ++i) {
          const double x = coarse ? 0.025 * grid(gen) : real(gen);
          d(j, i) = i == j ? 0.1 * x : x * (1.0 + 0.1 * std::abs(i - j));
        }
      const std::vector<int> p = plain(d, m);
      EXPECT_EQ(match(d, m), p) << m << " " << rep;
      rotated += p != plain(d, m, false) ? 1 : 0;
    }
  // The rotation pass changed some of them.
  EXPECT_GT(rotated, 5);
}

TEST(CnvMatch, SameAsThePlainScanOnNoisyPoints) {
  // The matrices of real trials: squared distances between points of the unit square and
  // the same points moved by noise of several sizes, some points repeated (a methyl group),
  // beyond one and two words of 64 pairs; noise 0 leaves every pair a partner at distance 0.
  std::mt19937 gen(815);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::normal_distribution<double> gauss(0.0, 1.0);
  int rotated = 0;
  for (int m : {64, 65, 150})
    for (double sd : {0.0, 0.01, 0.03, 0.1}) {
      std::vector<double> x(m + 1), y(m + 1);
      for (int j = 1; j <= m; ++j) {
        const bool twin = j > 1 && j % 7 == 0;
        x[j] = twin ? x[j - 1] : unit(gen);
        y[j] = twin ? y[j - 1] : unit(gen);
      }
      Array2<double> d{"d"};
      ralo2(d, m, m, 0, 0);
      for (int i = 1; i <= m; ++i) {
        const double px = x[i] + sd * gauss(gen), py = y[i] + sd * gauss(gen);
        for (int j = 1; j <= m; ++j)
          d(j, i) = (x[j] - px) * (x[j] - px) + (y[j] - py) * (y[j] - py);
      }
      const std::vector<int> p = plain(d, m);
      EXPECT_EQ(match(d, m), p) << m << " " << sd;
      if (sd == 0.0)
        for (int j = 1; j <= m; ++j) EXPECT_EQ(d(j, p[j - 1]), 0.0) << m << " " << j;
      rotated += p != plain(d, m, false) ? 1 : 0;
    }
  EXPECT_GT(rotated, 2);
}

TEST(CnvMatch, TiesAsThePlainScanInFewStepsAnElement) {
  // Rows that tie, as equal shifts make them: without noise the distances within a group of
  // equal pairs are all 0, with noise the rows of a group are equal. At each step of the
  // greedy pass every free row of the group loses its column; a rescan of each such row
  // would make the pass cost the cube of m. Where every pair keeps a partner at distance 0,
  // the greedy pass is all there is (the plain scan leaves out the rotations, which change
  // nothing there), and it takes a few steps per element of the matrix, where rescans
  // would take about m / 2 (100 for all 0).
  auto grid = [](int k) { return ((k * 37) % 64) / 8.0; };  // sums of these are exact
  struct c {
    const char* what;
    int m;
    std::function<double(int j, int i)> d;
    bool zero;  // every pair has a partner at distance 0
  } cases[] = {
      {"all 0", 200, [](int, int) { return 0.0; }, true},
      {"13 groups at 0, interleaved", 150,
       [](int j, int i) { return j % 13 == i % 13 ? 0.0 : 1.0 + std::abs(j % 13 - i % 13); },
       true},
      {"all 1", 60, [](int, int) { return 1.0; }, false},
      {"equal rows", 80, [&](int, int i) { return grid(i); }, false},
      {"equal columns", 80, [&](int j, int) { return grid(j); }, false},
      // Sums that round: rotations decided by the last bit.
      {"equal rows, rounding", 60, [](int, int i) { return 0.1 * (i % 17) + 1.0 / (i + 3); },
       false},
      {"7 groups of equal rows", 90, [&](int j, int i) { return grid(j % 7 + 5 * i); }, false},
      {"rows and columns without a distance below 1.0E10", 60,
       [](int j, int i) { return j % 5 == 0 || i % 7 == 0 ? 1.0e10 : 0.0; }, false},
  };
  for (const c& k : cases) {
    Array2<double> d{"d"};
    ralo2(d, k.m, k.m, 0, 0);
    for (int j = 1; j <= k.m; ++j)
      for (int i = 1; i <= k.m; ++i) d(j, i) = k.d(j, i);
    double work = 0.0;
    EXPECT_EQ(match(d, k.m, &work), plain(d, k.m, !k.zero)) << k.what;
    const double mm = static_cast<double>(k.m) * k.m;
    if (k.zero) EXPECT_LT(work, 12.0 * mm) << k.what;
  }
}

class CnvCmd : public testsupport::shiftcase {};

TEST_F(CnvCmd, SameSeedSameCounts) {
  {
    std::ofstream f("ala.seq");
    f << "ALA 1\nALA 2\nALA 3\nALA 4\n";
    // Amide pairs 0.05 ppm and 0.5 ppm apart: under the default noise they are confused.
    std::ofstream p("ala.prot");
    p << "1 8.00 0 H 1\n2 120.0 0 N 1\n3 8.05 0 H 2\n4 120.5 0 N 2\n"
         "5 8.10 0 H 3\n6 121.0 0 N 3\n7 8.15 0 H 4\n8 121.5 0 N 4\n";
  }
  std::string out = testsupport::run("read seq ala");
  out += testsupport::run("read prot ala");
  ASSERT_EQ(out.find("ERROR"), std::string::npos) << out;
  Array<bool> sel{"sel"};
  lalo(sel, na, 0);
  sel.fill(true);
  const int seed = iseed;
  auto run = [&] {
    testsupport::capture c;
    shfcnv(sel, 0.3, 1.0);
    return c.stop();
  };
  const std::string a = run(), b = run();
  EXPECT_FALSE(haverr());
  EXPECT_EQ(a, b);
  EXPECT_EQ(iseed, seed);
  EXPECT_EQ(a.rfind("    4 shift pairs:\n", 0), 0u) << a;
  EXPECT_NE(a.find(" % of shift pairs diverge."), std::string::npos) << a;
  EXPECT_EQ(a.find("    0.0 % "), std::string::npos) << a;
  // Another seed gives another first perturbed set.
  std::ifstream g1("test.grf");
  const std::string f1((std::istreambuf_iterator<char>(g1)), std::istreambuf_iterator<char>());
  iseed = seed + 1;
  run();
  std::ifstream g2("test.grf");
  const std::string f2((std::istreambuf_iterator<char>(g2)), std::istreambuf_iterator<char>());
  iseed = seed;
  EXPECT_NE(f1, f2);
}

}  // namespace
}  // namespace korva
