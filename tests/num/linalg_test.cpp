// LU and Cholesky factorisations reproduce A x = b; the pivoting rules; Jacobi eigenpairs of
// symmetric matrices; the fatal errors.
#include "num/linalg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "../support/capture.h"

#include "../support/matrix.h"

namespace korva {
namespace {

using vec = testsupport::vec;
using testsupport::mat;
using iv = std::vector<int>;

mat fromrows(int ld, const std::vector<vec>& rows) {
  int n = static_cast<int>(rows.size());
  mat a(ld, n, -777.0);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) a(i, j) = rows[i - 1][j - 1];
  return a;
}

// max |A x - b| over the n rows.
double residual(const mat& a, int n, const vec& x, const vec& b) {
  double err = 0.0;
  for (int i = 1; i <= n; ++i) {
    double s = 0.0;
    for (int j = 1; j <= n; ++j) s += a(i, j) * x[j - 1];
    err = std::max(err, std::fabs(s - b[i - 1]));
  }
  return err;
}

mat randomspd(int n, int ld, std::mt19937& gen) {
  std::uniform_real_distribution<double> uni(-1.0, 1.0);
  mat b(n, n);
  for (double& x : b) x = uni(gen);
  mat a(ld, n, -777.0);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      double s = i == j ? n : 0.0;
      for (int k = 1; k <= n; ++k) s += b(i, k) * b(j, k);
      a(i, j) = s;
    }
  return a;
}

TEST(Lu, SolvesGeneralSystemsWithManyRightHandSides) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> uni(-1.0, 1.0);
  for (int n : {1, 2, 6, 12}) {
    const int np = n + 2;
    mat a(np, n, -777.0);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) a(i, j) = uni(gen);
    mat a0 = a;
    iv indx(n);
    double d = 0.0;
    ludcmp(a, n, indx.data(), d);
    // d is the sign of the row permutation.
    int swaps = 0;
    for (int j = 1; j <= n; ++j) swaps += indx[j - 1] != j;
    EXPECT_EQ(d, swaps % 2 ? -1.0 : 1.0);
    mat f = a;
    for (int r = 0; r < 3; ++r) {
      vec b(n);
      for (double& x : b) x = uni(gen);
      vec x = b;
      lubksb(a, n, indx.data(), x.data());
      EXPECT_LT(residual(a0, n, x, b), 1e-12) << "n=" << n;
    }
    EXPECT_EQ(a.vals(), f.vals());  // lubksb leaves the factors alone
    for (int j = 1; j <= n; ++j)
      for (int i = n + 1; i <= np; ++i) EXPECT_EQ(a(i, j), -777.0);
  }
}

TEST(Lu, DeterminantFromFactorsAndSingularWithoutZeroRow) {
  // det = 4.
  mat a = fromrows(3, {{2, 1, 1}, {4, 3, 3}, {8, 7, 9}});
  iv indx(3);
  double d;
  ludcmp(a, 3, indx.data(), d);
  EXPECT_NEAR(d * a(1, 1) * a(2, 2) * a(3, 3), 4.0, 1e-13);

  // Two equal rows: factored without a message; the zero pivot becomes 1.0e-20 (single).
  mat s = fromrows(3, {{1, 2, 3}, {1, 2, 3}, {0, 1, 1}});
  testsupport::capture cap;
  ludcmp(s, 3, indx.data(), d);
  EXPECT_EQ(cap.stop(), "");
  bool found = false;
  for (int j = 1; j <= 3; ++j) found = found || s(j, j) == static_cast<double>(1.0e-20f);
  EXPECT_TRUE(found);
}

TEST(Lu, PivotRows) {
  // Equal figures of merit: the later row becomes the pivot row.
  mat a = fromrows(2, {{1, 0}, {1, 1}});
  iv indx(2);
  double d;
  ludcmp(a, 2, indx.data(), d);
  EXPECT_EQ(indx, (iv{2, 2}));
  EXPECT_EQ(d, -1.0);
  // Rows exchanged to (1 1), (1 0): L21 = 1, U = (1 1), (0 -1).
  EXPECT_EQ(a.vals(), (vec{1, 1, 1, -1}));

  // A first column of zeros: every figure is 0, so the last row is the pivot row, and the
  // zero pivot becomes 1.0e-20 (single).
  mat z = fromrows(3, {{0, 1, 0}, {0, 0, 1}, {0, 1, 1}});
  iv iz(3);
  ludcmp(z, 3, iz.data(), d);
  EXPECT_EQ(iz[0], 3);
  EXPECT_EQ(z(1, 1), static_cast<double>(1.0e-20f));

  // A zero right-hand side gives zero.
  mat g = fromrows(3, {{2, 1, 1}, {4, 3, 3}, {8, 7, 9}});
  ludcmp(g, 3, iz.data(), d);
  vec b(3, 0.0);
  lubksb(g, 3, iz.data(), b.data());
  EXPECT_EQ(b, (vec{0, 0, 0}));
}

TEST(LuDeathTest, ZeroRowIsFatal) {
  mat a = fromrows(3, {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}});
  iv indx(3);
  double d;
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        ludcmp(a, 3, indx.data(), d);
      },
      testing::ExitedWithCode(1), "FATAL ERROR: Singular matrix in ludcmp\\.");
}

// The row scale factors are sized by the order, so a matrix above any fixed table size
// factors and solves. Scaling rows by powers of two is exact and, when every row's factor is
// right down to the last row, changes no pivot choice: the scaled system gives the same
// solution bit for bit. One work array kept by the caller serves orders that grow and shrink.
TEST(Lu, LargeOrdersAndCallerWorkArray) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> uni(-1.0, 1.0);
  Array<double> wk("wk");
  for (int n : {600, 4, 601}) {
    auto scale = [](int i) { return std::ldexp(1.0, i % 40 - 20); };
    mat a(n, n), sa(n, n);
    vec b(n), sb(n);
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        a(i, j) = uni(gen);
        sa(i, j) = scale(i) * a(i, j);
      }
      b[i - 1] = uni(gen);
      sb[i - 1] = scale(i) * b[i - 1];
    }
    mat a0 = a;
    iv indx(n), sindx(n);
    double d = 0.0, sd = 0.0;
    ludcmp(a, n, indx.data(), d);
    ludcmp(sa, n, sindx.data(), sd, wk);
    EXPECT_GE(wk.size(), n);
    EXPECT_EQ(sindx, indx) << "n=" << n;
    EXPECT_EQ(sd, d);
    vec x = b, sx = sb;
    lubksb(a, n, indx.data(), x.data());
    lubksb(sa, n, sindx.data(), sx.data());
    EXPECT_EQ(sx, x) << "n=" << n;
    double xmax = 0.0;
    for (double v : x) xmax = std::max(xmax, std::fabs(v));
    EXPECT_LT(residual(a0, n, x, b), 1e-13 * n * xmax) << "n=" << n;
  }
}

TEST(Cholesky, SolvesPositiveDefiniteSystems) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> uni(-1.0, 1.0);
  for (int n : {1, 3, 6, 10}) {
    const int np = n + 1;
    mat a = randomspd(n, np, gen);
    mat a0 = a;
    vec p(n);
    choldc(a, n, p.data());
    // L L^T = A, with L below the diagonal of a and its diagonal in p.
    double err = 0.0;
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= i; ++j) {
        double s = 0.0;
        for (int k = 1; k <= j; ++k)
          s += (k == i ? p[i - 1] : a(i, k)) * (k == j ? p[j - 1] : a(j, k));
        err = std::max(err, std::fabs(s - a0(i, j)));
      }
    EXPECT_LT(err, 1e-12) << "n=" << n;
    // The diagonal and upper triangle keep the input; the spare row is not touched.
    for (int j = 1; j <= n; ++j) {
      for (int i = 1; i <= j; ++i) EXPECT_EQ(a(i, j), a0(i, j));
      EXPECT_EQ(a(np, j), -777.0);
    }
    vec b(n);
    for (double& x : b) x = uni(gen);
    vec x(n);
    cholsl(a, n, p.data(), b.data(), x.data());
    EXPECT_LT(residual(a0, n, x, b), 1e-12) << "n=" << n;
    // b and x may be the same vector.
    vec bx = b;
    cholsl(a, n, p.data(), bx.data(), bx.data());
    EXPECT_EQ(bx, x);
  }
  // The identity: p = 1 and zeros below the diagonal.
  mat id = fromrows(3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  vec p(3);
  choldc(id, 3, p.data());
  EXPECT_EQ(p, (vec{1, 1, 1}));
  EXPECT_EQ(id.vals(), (vec{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST(CholeskyDeathTest, NotPositiveDefiniteIsFatal) {
  mat a = fromrows(2, {{1, 2}, {2, 1}});
  vec p(2);
  EXPECT_EXIT(
      {
        testsupport::stdout_to_stderr();
        choldc(a, 2, p.data());
      },
      testing::ExitedWithCode(1), "FATAL ERROR: Cholesky decomposition failed\\.");
}

// Checks A v_k = d_k v_k against the original matrix and that V is orthonormal.
void eigencheck(const mat& a0, int n, const vec& d, const mat& v, double tol) {
  for (int k = 1; k <= n; ++k)
    for (int i = 1; i <= n; ++i) {
      double s = 0.0;
      for (int j = 1; j <= n; ++j) s += a0(i, j) * v(j, k);
      EXPECT_NEAR(s, d[k - 1] * v(i, k), tol) << "pair " << k << " row " << i;
    }
  for (int p = 1; p <= n; ++p)
    for (int q = 1; q <= n; ++q) {
      double s = 0.0;
      for (int i = 1; i <= n; ++i) s += v(i, p) * v(i, q);
      EXPECT_NEAR(s, p == q ? 1.0 : 0.0, tol);
    }
}

TEST(Jacobi, EigenpairsOfSymmetricMatrices) {
  // Known spectrum: 2 - sqrt(2), 2, 2 + sqrt(2).
  {
    mat a = fromrows(4, {{2, 1, 0}, {1, 2, 1}, {0, 1, 2}});
    mat a0 = a, v(4, 3, -777.0);
    vec d(3);
    int nrot = -1;
    jacobi(a, 3, d.data(), v, nrot);
    eigencheck(a0, 3, d, v, 1e-14);
    vec s = d;
    std::sort(s.begin(), s.end());
    EXPECT_NEAR(s[0], 2.0 - std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(s[1], 2.0, 1e-14);
    EXPECT_NEAR(s[2], 2.0 + std::sqrt(2.0), 1e-14);
    EXPECT_GT(nrot, 0);
    // Diagonal and lower triangle unchanged; the spare row of v untouched.
    for (int j = 1; j <= 3; ++j) {
      for (int i = j; i <= 3; ++i) EXPECT_EQ(a(i, j), a0(i, j));
      EXPECT_EQ(v(4, j), -777.0);
    }
  }
  // A traceless alignment-like tensor and random matrices, with one work array for all.
  Array<double> wk("wk");
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> uni(-1.0, 1.0);
  for (int n : {3, 6, 6, 9}) {
    mat a(n, n);
    for (int i = 1; i <= n; ++i)
      for (int j = i; j <= n; ++j) a(i, j) = a(j, i) = uni(gen);
    if (n == 3) a(3, 3) = -a(1, 1) - a(2, 2);
    mat a0 = a, v(n, n);
    vec d(n);
    int nrot;
    jacobi(a, n, d.data(), v, nrot, wk);
    eigencheck(a0, n, d, v, 1e-13);
    double tr = 0.0, sum = 0.0;
    for (int k = 1; k <= n; ++k) {
      tr += a0(k, k);
      sum += d[k - 1];
    }
    EXPECT_NEAR(sum, tr, 1e-13);
  }
}

TEST(Jacobi, OneByOneAndDiagonalReturnAtOnce) {
  mat a = fromrows(1, {{4.5}});
  mat v(1, 1, 0.0);
  vec d(1);
  int nrot = -1;
  jacobi(a, 1, d.data(), v, nrot);
  EXPECT_EQ(d[0], 4.5);
  EXPECT_EQ(v(1, 1), 1.0);
  EXPECT_EQ(nrot, 0);

  mat g = fromrows(3, {{3, 0, 0}, {0, -1, 0}, {0, 0, 2}});
  mat w(3, 3, 9.0);
  vec e(3);
  jacobi(g, 3, e.data(), w, nrot);
  EXPECT_EQ(nrot, 0);
  EXPECT_EQ(e, (vec{3, -1, 2}));
  EXPECT_EQ(w.vals(), (vec{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

}  // namespace
}  // namespace korva
