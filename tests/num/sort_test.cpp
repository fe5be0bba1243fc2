// Sorting with index arrays (order of equal keys), bisection look-ups, and the random
// number streams.
#include "num/sort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace korva {
namespace {

using iv = std::vector<int>;

// b^e mod m in 64-bit arithmetic: k steps of the multiplier a from seed 1.
long long powmod(long long b, int e, long long m) {
  long long r = 1;
  b %= m;
  for (; e > 0; e >>= 1) {
    if (e & 1) r = r * b % m;
    b = b * b % m;
  }
  return r;
}

TEST(Sorting, SmallCasesAndKeep) {
  iv a{3, 1, 2}, ix(3, 0);
  isort(a.data(), ix.data(), 3, false);
  EXPECT_EQ(a, (iv{1, 2, 3}));
  EXPECT_EQ(ix, (iv{2, 3, 1}));

  // keep: the given index contents are permuted alike.
  a = {3, 1, 2};
  ix = {10, 20, 30};
  isort(a.data(), ix.data(), 3, true);
  EXPECT_EQ(ix, (iv{20, 30, 10}));

  // n of 0 leaves the index as it was, even with keep false.
  ix = {7, 8, 9};
  isort(a.data(), ix.data(), 0, false);
  EXPECT_EQ(ix, (iv{7, 8, 9}));
  std::vector<double> r{2.0, 1.0};
  rsort(r.data(), ix.data(), -1, false);
  EXPECT_EQ(ix, (iv{7, 8, 9}));
  EXPECT_EQ(r, (std::vector<double>{2.0, 1.0}));
}

// The order of equal keys follows from the pivot at (l + r) / 2 and the exchange rule; the
// expected indexes are traced by hand through the partitioning steps.
TEST(Sorting, EqualKeysEndInTheOrderOfThePartitioning) {
  // 2 1 2 1 2: pivot a(3) = 2; exchanges (1,5), (3,4); then 4..5 with pivot 2 exchanges
  // (4,5); then 1..3 with pivot a(2) = 1 exchanges (1,3).
  iv a{2, 1, 2, 1, 2}, ix(5);
  isort(a.data(), ix.data(), 5, false);
  EXPECT_EQ(a, (iv{1, 1, 2, 2, 2}));
  EXPECT_EQ(ix, (iv{4, 2, 5, 1, 3}));

  // 0.5 0.5 0.25 0.5: pivot a(2) = 0.5; exchanges (1,4), (2,3); then 3..4 exchanges (3,4),
  // then 1..2 exchanges (1,2).
  std::vector<double> r{0.5, 0.5, 0.25, 0.5};
  iv ir(4);
  rsort(r.data(), ir.data(), 4, false);
  EXPECT_EQ(r, (std::vector<double>{0.25, 0.5, 0.5, 0.5}));
  EXPECT_EQ(ir, (iv{3, 4, 1, 2}));

  // Pairs (2,1) (1,5) (2,0) (1,5): pivot pair 2; exchange (1,4); pair 2 exchanged with
  // itself; then 3..4 with pivot (2,0) exchanges pair 3 with itself.
  iv p{2, 1, 1, 5, 2, 0, 1, 5}, ip(4);
  isort2(p.data(), ip.data(), 4, false);
  EXPECT_EQ(p, (iv{1, 5, 1, 5, 2, 0, 2, 1}));
  EXPECT_EQ(ip, (iv{4, 2, 3, 1}));
}

TEST(Sorting, RecordsCompareKeyByKey) {
  iv rec{1, 2, 3, 1, 2, 2, 0, 9, 9};
  iv ix(3);
  isortm(rec.data(), ix.data(), 3, 3, false);
  EXPECT_EQ(rec, (iv{0, 9, 9, 1, 2, 2, 1, 2, 3}));
  EXPECT_EQ(ix, (iv{3, 2, 1}));

  // Records longer than the local pivot buffer, differing only in the last key.
  const int m = 70, n = 4;
  iv big(m * n, 5);
  int last[n] = {4, 1, 3, 2};
  for (int i = 0; i < n; ++i) big[i * m + m - 1] = last[i];
  iv ib(n);
  isortm(big.data(), ib.data(), m, n, false);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(big[i * m + m - 1], i + 1);
    EXPECT_EQ(big[i * m], 5);
  }
  EXPECT_EQ(ib, (iv{2, 4, 3, 1}));
}

// Larger inputs, including the shapes that are worst for a quicksort: sorted, reversed,
// all equal and sawtooth. The result is ordered and the index maps it to the input.
TEST(Sorting, LargeInputsAreOrderedAndIndexed) {
  const int n = 20000;
  std::vector<iv> inputs(5, iv(n));
  for (int i = 0; i < n; ++i) {
    inputs[0][i] = i;
    inputs[1][i] = n - i;
    inputs[2][i] = 7;
    inputs[3][i] = i % 17;
    inputs[4][i] = static_cast<int>((i * 2654435761u) % 1000u) - 500;
  }
  for (const iv& in : inputs) {
    iv a = in, ix(n);
    isort(a.data(), ix.data(), n, false);
    std::vector<bool> seen(n + 1, false);
    for (int k = 0; k < n; ++k) {
      if (k > 0) {
        ASSERT_LE(a[k - 1], a[k]);
      }
      ASSERT_GE(ix[k], 1);
      ASSERT_LE(ix[k], n);
      ASSERT_FALSE(seen[ix[k]]);
      seen[ix[k]] = true;
      ASSERT_EQ(a[k], in[ix[k] - 1]);
    }
    std::vector<double> r(in.begin(), in.end());
    iv ir(n);
    rsort(r.data(), ir.data(), n, false);
    for (int k = 1; k < n; ++k) ASSERT_LE(r[k - 1], r[k]);
  }
}

TEST(Lookup, BisectionInRealTables) {
  const double up[] = {1.0, 2.0, 3.0};
  const double down[] = {3.0, 2.0, 1.0};
  const double dup[] = {1.0, 2.0, 2.0, 2.0, 3.0};
  const double ddup[] = {3.0, 2.0, 2.0, 2.0, 1.0};
  const double one[] = {5.0};
  struct {
    const double* table;
    int n;
    double x;
    bool bracket;
    int want;
  } cases[] = {
      {up, 3, 0.5, true, 0},  {up, 3, 1.0, true, 1},  {up, 3, 2.0, true, 2},
      {up, 3, 2.5, true, 2},  {up, 3, 3.0, true, 3},  {up, 3, 7.0, true, 3},
      {up, 3, 2.0, false, 2}, {up, 3, 2.5, false, 0}, {up, 3, 0.5, false, 0},
      {down, 3, 2.5, true, 1}, {down, 3, 2.0, false, 2}, {down, 3, 0.5, true, 3},
      {down, 3, 4.0, true, 0}, {dup, 5, 2.0, false, 4}, {dup, 5, 2.0, true, 4},
      {up, 0, 2.0, true, 0},
      // An entry of a descending table is found too: the first of equal entries.
      {ddup, 5, 2.0, false, 2}, {ddup, 5, 2.0, true, 1}, {down, 3, 3.0, false, 1},
      {down, 3, 1.0, false, 3}, {down, 3, 1.5, false, 0},
      // A table of one entry counts as descending; its entry is found.
      {one, 1, 5.0, false, 1}, {one, 1, 4.0, false, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lookr(c.x, c.table, c.n, c.bracket), c.want)
        << "x=" << c.x << " n=" << c.n << " bracket=" << c.bracket;
}

TEST(Lookup, BisectionInTextTables) {
  const std::string up[] = {"ALA", "GLY", "SER"};
  const std::string down[] = {"SER", "GLY", "ALA"};
  // A text is padded with blanks: "AB" is below "AB!" ("!" follows the blank) and above "AA~".
  const std::string pad[] = {"AA~", "AB", "AB!"};
  struct {
    const std::string* table;
    std::string name;
    bool bracket;
    int want;
  } cases[] = {
      {up, "GLY", false, 2},  {up, "GLY   ", false, 2}, {up, "CYS", false, 0},
      {up, "CYS", true, 1},   {up, "AAA", true, 0},     {up, "TRP", true, 3},
      {down, "GLY", false, 2}, {down, "CYS", true, 2},  {pad, "AB  ", false, 2},
      {pad, "AB!", false, 3},  {pad, "AB ", true, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(looks(c.name, c.table, 3, c.bracket), c.want) << c.name;
}

// After a restart from -s every call makes one step of the first generator, so the seed after
// k calls is 40014^(40 + k) s mod 2147483563 (40 warm-up steps).
TEST(Random, Ran1RestartsReproduciblyAndAdvancesItsSeed) {
  const long long m1 = 2147483563;
  int seed = -1;
  std::vector<double> first;
  for (int k = 1; k <= 200; ++k) {
    double u = ran1(seed);
    ASSERT_GT(u, 0.0);
    ASSERT_LT(u, 1.0);
    first.push_back(u);
    ASSERT_EQ(seed, powmod(40014, 40 + k, m1)) << "call " << k;
  }
  seed = -1;
  for (int k = 0; k < 200; ++k) ASSERT_EQ(ran1(seed), first[k]);
  // 0 restarts like -1; another seed gives another stream.
  seed = 0;
  EXPECT_EQ(ran1(seed), first[0]);
  seed = -2;
  EXPECT_NE(ran1(seed), first[0]);
}

// The first value from seed -1 worked out from the generators' definition: the table holds
// steps 40 down to 9 of the first generator (entry j = 41 - step), the last output is entry 1
// (step 40), and the second generator makes one step from 1.
TEST(Random, FirstValueFollowsTheShuffleTable) {
  const long long m1 = 2147483563;
  long long iy = powmod(40014, 40, m1);
  int j = static_cast<int>(1 + iy / 67108862);
  long long out = powmod(40014, 41 - j, m1) - 40692;
  if (out < 1) out += m1 - 1;
  int seed = -1;
  double u = ran1(seed);
  EXPECT_EQ(u, std::min(out * 4.656613428188905e-10, 0.9999998800000043));
  int s2 = -1;
  EXPECT_EQ(iran1(s2), out);
}

TEST(Random, Iran1HasItsOwnStream) {
  int s = -3;
  double u[3];
  for (double& x : u) x = ran1(s);
  s = -3;
  EXPECT_EQ(ran1(s), u[0]);
  int t = -7;
  for (int k = 0; k < 5; ++k) {
    int v = iran1(t);
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 2147483562);
  }
  EXPECT_EQ(ran1(s), u[1]);
  EXPECT_EQ(ran1(s), u[2]);
}

// Deviates come in pairs: the second of a pair is returned without drawing from the stream,
// and a negative seed in between discards it and restarts the stream.
TEST(Random, GasdevReturnsBothDeviatesOfAPair) {
  int s = -5;
  double g1 = gasdev(s);
  int after1 = s;
  EXPECT_GT(after1, 0);
  int t = 12345;  // any seed that is not negative takes the held deviate
  double g2 = gasdev(t);
  EXPECT_EQ(t, 12345);
  EXPECT_NE(g1, g2);
  // The next call draws again, continuing the stream from where the first call left it.
  s = after1;
  double g3 = gasdev(s);
  EXPECT_NE(s, after1);

  // A restart gives the same pair, and discards a held deviate.
  s = -5;
  EXPECT_EQ(gasdev(s), g1);
  s = -5;
  EXPECT_EQ(gasdev(s), g1);
  EXPECT_EQ(gasdev(s), g2);
  EXPECT_EQ(gasdev(s), g3);

  // The stream is that of ran1: after a restart, a pair takes at least two uniform draws.
  s = -5;
  gasdev(s);
  int u = -5;
  ran1(u);
  ran1(u);
  bool reached = false;
  for (int k = 0; k < 64 && !reached; k += 2) {
    reached = u == s;
    ran1(u);
    ran1(u);
  }
  EXPECT_TRUE(reached);
}

// The deviates follow the standard normal distribution: mean, variance and the distribution
// function at several points, within five standard errors; the two deviates of a pair are
// uncorrelated, and so are successive pairs.
TEST(Random, GasdevFollowsTheStandardNormalDistribution) {
  const int n = 100000;  // even: n / 2 whole pairs
  int s = -12345;
  std::vector<double> g(n);
  for (double& x : g) x = gasdev(s);
  double sum = 0.0, sq = 0.0;
  for (double x : g) {
    sum += x;
    sq += x * x;
  }
  double mean = sum / n;
  double var = sq / n - mean * mean;
  // Standard errors: 1/sqrt(n) for the mean, sqrt(2/n) for the variance.
  EXPECT_LT(std::fabs(mean), 5.0 / std::sqrt(n));
  EXPECT_LT(std::fabs(var - 1.0), 5.0 * std::sqrt(2.0 / n));
  // The distribution function Phi(x) = (1 + erf(x / sqrt 2)) / 2; the standard error of a
  // fraction p is sqrt(p (1 - p) / n).
  for (double x : {-2.5, -1.5, -1.0, -0.5, 0.0, 0.5, 1.0, 1.5, 2.5}) {
    double p = 0.5 * (1.0 + std::erf(x / std::sqrt(2.0)));
    int below = 0;
    for (double v : g) below += v < x;
    EXPECT_LT(std::fabs(static_cast<double>(below) / n - p), 5.0 * std::sqrt(p * (1 - p) / n))
        << "x = " << x;
  }
  // Correlations within a pair (deviates 2k-1, 2k) and between neighbours of successive
  // pairs (2k, 2k+1): standard error 1/sqrt(n/2) each.
  double within = 0.0, across = 0.0;
  for (int k = 0; k + 1 < n; k += 2) within += g[k] * g[k + 1];
  for (int k = 1; k + 1 < n; k += 2) across += g[k] * g[k + 1];
  EXPECT_LT(std::fabs(within / (n / 2)), 5.0 / std::sqrt(n / 2));
  EXPECT_LT(std::fabs(across / (n / 2 - 1)), 5.0 / std::sqrt(n / 2));
}

}  // namespace
}  // namespace korva
