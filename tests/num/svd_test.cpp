// Singular value decomposition: A = U diag(w) V^T with orthonormal U and V, the documented
// small cases, the layouts with column lengths above the logical size and with fewer rows
// than columns, and the least-squares back-substitution.
#include "num/svd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../support/capture.h"
#include "base/msg.h"
#include "lang/vanteldata.h"

#include "../support/matrix.h"

namespace korva {
namespace {

using vec = testsupport::vec;
using testsupport::mat;

// max |A - U diag(w) V^T| over rows 1..m.
double recon(Array2View<const double> a, Array2View<const double> u, const vec& w,
             Array2View<const double> v, int m, int n) {
  double err = 0.0;
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) {
      double s = 0.0;
      for (int k = 1; k <= n; ++k) s += u(i, k) * w[k - 1] * v(j, k);
      err = std::max(err, std::fabs(s - a(i, j)));
    }
  return err;
}

// max |X^T X - I| over the first n columns of the rows x rows block.
double orth(Array2View<const double> x, int rows, int n) {
  double err = 0.0;
  for (int p = 1; p <= n; ++p)
    for (int q = 1; q <= n; ++q) {
      double s = 0.0;
      for (int i = 1; i <= rows; ++i) s += x(i, p) * x(i, q);
      err = std::max(err, std::fabs(s - (p == q ? 1.0 : 0.0)));
    }
  return err;
}

TEST(Svd, SqrtabScalesAndCutsTinyValues) {
  struct {
    double a, b, want;
  } cases[] = {
      {3, 4, 5}, {-3, 4, 5}, {4, -3, 5}, {0, 0, 0}, {1.0e-160, 0, 1.0e-160}, {0, 1.0e-160, 0},
      {3.0e200, 4.0e200, 5.0e200},  // the squares would overflow
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(sqrtab(c.a, c.b), c.want) << c.a << " " << c.b;
}

// Random full-rank and rank-deficient matrices, in arrays with spare rows and columns; the
// spare rows of a and v keep their contents.
TEST(Svd, RandomAndRankDeficientMatricesDecompose) {
  std::mt19937 gen(20240611);
  std::uniform_real_distribution<double> uni(-1.0, 1.0);
  struct {
    int m, n, rank;
  } cases[] = {{3, 3, 3}, {6, 4, 4}, {5, 5, 5}, {8, 5, 2}, {4, 4, 3}, {6, 6, 1}, {1, 1, 1}};
  for (const auto& c : cases) {
    const int mp = c.m + 2, np = c.n + 1;
    const double sentinel = 12345.0;
    mat a(mp, c.n, sentinel), v(np, c.n, sentinel);
    // A = B C with B m by rank and C rank by n.
    mat b(c.m, c.rank), cc(c.rank, c.n);
    for (double& x : b) x = uni(gen);
    for (double& x : cc) x = uni(gen);
    for (int i = 1; i <= c.m; ++i)
      for (int j = 1; j <= c.n; ++j) {
        double s = 0.0;
        for (int k = 1; k <= c.rank; ++k) s += b(i, k) * cc(k, j);
        a(i, j) = s;
      }
    mat a0 = a;
    vec w(c.n);
    svd(a, c.m, c.n, w.data(), v);
    SCOPED_TRACE(testing::Message() << c.m << " by " << c.n << " of rank " << c.rank);
    EXPECT_LT(recon(a0, a, w, v, c.m, c.n), 1e-13);
    EXPECT_LT(orth(a, c.m, c.n), 1e-13);
    EXPECT_LT(orth(v, c.n, c.n), 1e-13);
    vec sorted = w;
    std::sort(sorted.begin(), sorted.end());
    for (double x : w) EXPECT_GE(x, 0.0);
    for (int k = 0; k < c.n - c.rank; ++k) EXPECT_LT(sorted[k], 1e-14 * sorted.back());
    EXPECT_GT(sorted[c.n - c.rank], 1e-3 * sorted.back());
    for (int j = 1; j <= c.n; ++j) {
      for (int i = c.m + 1; i <= mp; ++i) EXPECT_EQ(a(i, j), sentinel);
      for (int i = c.n + 1; i <= np; ++i) EXPECT_EQ(v(i, j), sentinel);
    }
  }
}

TEST(Svd, DiagonalZeroAndSmallMatrices) {
  // Diagonal: the magnitudes in the order of the diagonal, not sorted.
  {
    mat a(3, 3), v(3, 3);
    a(1, 1) = 1;
    a(2, 2) = 3;
    a(3, 3) = 2;
    mat a0 = a;
    vec w(3);
    svd(a, 3, 3, w.data(), v);
    EXPECT_EQ(w, (vec{1, 3, 2}));
    EXPECT_LT(recon(a0, a, w, v, 3, 3), 1e-15);
  }
  {
    mat a(2, 2), v(2, 2);
    a(1, 1) = -1;
    a(2, 2) = 2;
    mat a0 = a;
    vec w(2);
    svd(a, 2, 2, w.data(), v);
    EXPECT_EQ(w, (vec{1, 2}));
    EXPECT_LT(recon(a0, a, w, v, 2, 2), 1e-15);
  }
  // Zero matrix: w = 0, U the first n columns of the identity, V the identity.
  {
    mat a(4, 3), v(3, 3, 7.0);
    vec w(3, 7.0);
    svd(a, 4, 3, w.data(), v);
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(w[j - 1], 0.0);
      for (int i = 1; i <= 4; ++i) EXPECT_EQ(a(i, j), i == j ? 1.0 : 0.0) << i << "," << j;
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(v(i, j), i == j ? 1.0 : 0.0) << i << "," << j;
    }
  }
  // The 2 by 2 matrix of ones: singular values 2 and 0.
  {
    mat a(2, 2, 1.0), v(2, 2);
    mat a0 = a;
    vec w(2);
    svd(a, 2, 2, w.data(), v);
    vec s = w;
    std::sort(s.begin(), s.end());
    EXPECT_NEAR(s[0], 0.0, 1e-15);
    EXPECT_NEAR(s[1], 2.0, 1e-15);
    EXPECT_LT(recon(a0, a, w, v, 2, 2), 1e-15);
  }
  // A zero first column makes the diagonalisation cancel a superdiagonal element.
  {
    mat a(3, 3), v(3, 3);
    const double rows[3][3] = {{0, 1, 1}, {0, 1, -1}, {0, -1, 0}};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) a(i, j) = rows[i - 1][j - 1];
    mat a0 = a;
    vec w(3);
    svd(a, 3, 3, w.data(), v);
    vec s = w;
    std::sort(s.begin(), s.end());
    EXPECT_NEAR(s[0], 0.0, 1e-15);
    EXPECT_NEAR(s[1], std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(s[2], std::sqrt(3.0), 1e-15);
    EXPECT_LT(recon(a0, a, w, v, 3, 3), 1e-15);
    EXPECT_LT(orth(a, 3, 3), 1e-15);
    EXPECT_LT(orth(v, 3, 3), 1e-15);
  }
}

// Fewer rows than columns: decomposed as the matrix extended by zero rows, whether the
// column length has room for the extra rows or not.
TEST(Svd, FewerRowsThanColumns) {
  const double rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
  vec wref;
  for (int mp : {3, 2}) {
    mat a(mp, 3), v(3, 3);
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 3; ++j) a(i, j) = rows[i - 1][j - 1];
    if (mp == 3)
      for (int j = 1; j <= 3; ++j) a(3, j) = 99.0;  // working space, not data
    mat a0 = a;
    vec w(3);
    svd(a, 2, 3, w.data(), v);
    SCOPED_TRACE(testing::Message() << "column length " << mp);
    EXPECT_LT(recon(a0, a, w, v, 2, 3), 1e-14);
    EXPECT_LT(orth(v, 3, 3), 1e-14);
    vec s = w;
    std::sort(s.begin(), s.end());
    EXPECT_LT(s[0], 1e-14);
    // The non-zero singular values of [[1 2 3] [4 5 6]]: the square roots of the eigenvalues
    // of A A^T = [[14 32] [32 77]], (91 +- sqrt(91^2 - 4 * 54)) / 2.
    double disc = std::sqrt(91.0 * 91.0 - 4.0 * 54.0);
    EXPECT_NEAR(s[1], std::sqrt((91.0 - disc) / 2.0), 1e-13);
    EXPECT_NEAR(s[2], std::sqrt((91.0 + disc) / 2.0), 1e-13);
    if (wref.empty())
      wref = w;
    else
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], wref[k], 1e-14);
  }
}

// The couplings of one tensor as a block of the rows of a larger design matrix, fewer rows
// than parameters: with room below the block its next rows are working space, at the end of
// the array the extended copy goes to the caller's work array. Rows outside the block and
// its working space are not touched, and one work array serves both calls.
TEST(Svd, BlockOfALargerMatrixWithCallerWork) {
  const double rows[3][5] = {{1, 2, 0, -1, 3}, {0, 1, 4, 2, -2}, {5, -1, 1, 0, 1}};
  const double sentinel = 12345.0;
  Array<double> wk("wk");
  struct {
    int total, first, touched;  // rows of the array, first row of the block, last row used
  } cases[] = {{9, 3, 7}, {8, 6, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "block from row " << c.first << " of " << c.total);
    mat a(c.total, 5, sentinel), v(5, 5), a0(3, 5);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 5; ++j) a(c.first + i - 1, j) = a0(i, j) = rows[i - 1][j - 1];
    Array2View<double> blk = Array2View<double>(a).block(c.first, 1);
    vec w(5);
    svd(blk, 3, 5, w.data(), v, wk);
    EXPECT_LT(recon(a0, blk, w, v, 3, 5), 1e-14);
    EXPECT_LT(orth(v, 5, 5), 1e-14);
    int zeros = 0;
    for (double x : w) zeros += x < 1e-14;
    EXPECT_EQ(zeros, 2);
    for (int j = 1; j <= 5; ++j)
      for (int i = 1; i <= c.total; ++i)
        if (i < c.first || i > c.touched) EXPECT_EQ(a(i, j), sentinel) << i << "," << j;
  }
  EXPECT_GE(wk.size(), 5 * 6);
}

// Values that are not numbers keep a singular value from converging: an error message per
// such value, the error flag set, and the routine returns.
TEST(Svd, NonConvergenceIsReportedAndNotActedOn) {
  mat a(2, 2, 1.0), v(2, 2);
  a(1, 2) = std::nan("");
  vec w(2);
  msgdata::infos = 3;  // screen output of a single process, not redirected
  msgdata::icrank = 0;
  msgdata::iured = 0;
  clrerr();
  testsupport::capture cap;
  svd(a, 2, 2, w.data(), v);
  std::string out = cap.stop();
  EXPECT_EQ(out, "*** ERROR: SVDCMP: No convergence in 30 iterations\n");
  EXPECT_TRUE(haverr());
  clrerr();
}

TEST(Svdbs, LeastSquaresLineFit) {
  // y = 1 + 2 t with residuals that sum to zero and are orthogonal to t: the fit is exact.
  const vec t{0, 1, 2, 3, 4}, res{0.1, -0.2, 0.0, 0.2, -0.1};
  const int m = 5, n = 2;
  mat a(m, n), v(n, n);
  vec b(m);
  for (int i = 1; i <= m; ++i) {
    a(i, 1) = 1.0;
    a(i, 2) = t[i - 1];
    b[i - 1] = 1.0 + 2.0 * t[i - 1] + res[i - 1];
  }
  vec w(n), x(n);
  svd(a, m, n, w.data(), v);
  mat u = a, v0 = v;
  vec w0 = w, b0 = b;
  svdbs(a, w.data(), v, m, n, b.data(), x.data());
  EXPECT_NEAR(x[0], 1.0, 1e-14);
  EXPECT_NEAR(x[1], 2.0, 1e-14);
  // The inputs are unchanged, so the caller can use V and w again.
  EXPECT_EQ(a.vals(), u.vals());
  EXPECT_EQ(v.vals(), v0.vals());
  EXPECT_EQ(w, w0);
  EXPECT_EQ(b, b0);
}

TEST(Svdbs, VanishingSingularValuesContributeNothing) {
  // A rank-one system: U and V given directly.
  const double r = 1.0 / std::sqrt(2.0);
  mat u(2, 2), v(2, 2);
  u(1, 1) = r, u(2, 1) = r, u(1, 2) = -r, u(2, 2) = r;
  v(1, 1) = 0.6, v(2, 1) = 0.8, v(1, 2) = -0.8, v(2, 2) = 0.6;
  vec b{1.0, 3.0}, x(2);
  double t = (r * 1.0 + r * 3.0) / 2.0;
  double t2 = (-r * 1.0 + r * 3.0) / 1.0e-15;
  struct {
    double w2;
    double x1, x2;
  } cases[] = {
      {0.0, t * 0.6, t * 0.8},
      {1.0e-17, t * 0.6, t * 0.8},
      {1.0e-15, t * 0.6 - t2 * 0.8, t * 0.8 + t2 * 0.6},
  };
  for (const auto& c : cases) {
    vec w{2.0, c.w2};
    svdbs(u, w.data(), v, 2, 2, b.data(), x.data());
    EXPECT_DOUBLE_EQ(x[0], c.x1) << c.w2;
    EXPECT_DOUBLE_EQ(x[1], c.x2) << c.w2;
  }
  // No rows: x = 0.
  vec w{2.0, 1.0};
  x = {5.0, 5.0};
  svdbs(u, w.data(), v, 0, 2, b.data(), x.data());
  EXPECT_EQ(x, (vec{0.0, 0.0}));
}

}  // namespace
}  // namespace korva
