// Tools of the chemical-shift assignment: the seeded generator and its normal deviates, the
// distribution function, the histogram, the permutations, and the range tree against a
// brute-force scan.
#include "csassign/asntools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/libdir.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "core/spectradata.h"
#include "nmr/genpik.h"

namespace korva {
namespace {

using namespace math_class;

TEST(Generator, SeedWords) {
  struct {
    int seed;
    std::vector<unsigned> head;  // the first words; the rest repeat the digits
  } cases[] = {
      {3771, {1, 7, 7, 3, 1, 7, 7, 3, 1}},
      {1, {1, 1, 1, 1}},
      {0, {0, 0, 0, 0}},
      {120, {0, 2, 1, 0, 2, 1}},
  };
  for (const auto& c : cases) {
    Array<std::uint32_t> w;
    make_seedwords(c.seed, w);
    ASSERT_EQ(w.size(), nseedwords);
    for (std::size_t i = 0; i < c.head.size(); ++i)
      EXPECT_EQ(w(static_cast<int>(i) + 1), c.head[i]) << c.seed << " word " << i + 1;
    if (c.seed == 1 || c.seed == 0)
      for (int i = 1; i <= nseedwords; ++i) EXPECT_EQ(w(i), static_cast<unsigned>(c.seed));
  }
}

// A mixed sequence of every kind of draw.
std::vector<double> sequence(int seed) {
  set_randseed(seed);
  std::vector<double> v;
  for (int i = 0; i < 5; ++i) {
    v.push_back(uniform64());
    v.push_back(uniform32());
    double x;
    gasdev(x);
    v.push_back(x);
  }
  return v;
}

TEST(Generator, SeedingRepeatsTheDraws) {
  for (int seed : {1, 0, 3771, -5}) EXPECT_EQ(sequence(seed), sequence(seed)) << seed;
  EXPECT_NE(sequence(1), sequence(2));
  // Seeding drops the stored deviate: the first deviate after seeding is the same whether
  // or not one was left waiting.
  set_randseed(9);
  double a, b;
  gasdev(a);
  EXPECT_TRUE(gaus_stored);
  set_randseed(9);
  EXPECT_FALSE(gaus_stored);
  gasdev(b);
  EXPECT_EQ(a, b);
}

TEST(Generator, SeedZeroWorks) {
  set_randseed(0);
  int zeros = 0;
  for (int i = 0; i < 1000; ++i) {
    const double u = uniform64();
    const float f = uniform32();
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
    EXPECT_GE(f, 0.0f);
    EXPECT_LT(f, 1.0f);
    zeros += u == 0.0;
  }
  EXPECT_LT(zeros, 2);
  double x, sum = 0;
  for (int i = 0; i < 2000; ++i) {
    gasdev(x);
    sum += x * x;
  }
  EXPECT_NEAR(sum / 2000, 1.0, 0.15);  // a variance near 1
}

// The first gasdev call takes the uniform pairs up to the first accepted one, the second
// takes none.
TEST(Generator, GasdevDrawsPairs) {
  set_randseed(42);
  double v1, v2, r;
  do {
    v1 = 2 * uniform64() - 1;
    v2 = 2 * uniform64() - 1;
    r = v1 * v1 + v2 * v2;
  } while (!(r > 0 && r < 1));
  const double f = std::sqrt(-2 * std::log(r) / r);
  const double next = uniform64();
  set_randseed(42);
  double x, y;
  gasdev(x);
  gasdev(y);
  EXPECT_DOUBLE_EQ(x, v1 * f);
  EXPECT_DOUBLE_EQ(y, v2 * f);
  EXPECT_EQ(uniform64(), next);
}

TEST(Statistics, DistributionFunction) {
  for (double s : {0.01, 1.0, 7.5}) {
    EXPECT_NEAR(cdf(0, s), 0.5, 5e-8) << s;
    EXPECT_NEAR(cdf(8 * s, s), 1.0, 1e-7) << s;
    EXPECT_NEAR(cdf(-8 * s, s), 0.0, 1e-7) << s;
    EXPECT_NEAR(cdf(s, s), 0.841344746, 2e-7) << s;
  }
}

TEST(Statistics, Permutations) {
  Array<int> a;
  alo(a, 3, 0);
  bool restart = true;
  std::vector<std::vector<int>> seen;
  for (int call = 0; call < 6; ++call) {
    get_permutation(a, restart);
    EXPECT_FALSE(restart);
    seen.push_back({a(1), a(2), a(3)});
  }
  const std::vector<std::vector<int>> want = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3},
                                              {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};
  EXPECT_EQ(seen, want);
  get_permutation(a, restart);
  EXPECT_TRUE(restart);
  EXPECT_EQ(a(1), 3);  // unchanged

  Array<int> one;
  alo(one, 1, 0);
  restart = true;
  get_permutation(one, restart);
  EXPECT_FALSE(restart);
  EXPECT_EQ(one(1), 1);
  get_permutation(one, restart);
  EXPECT_TRUE(restart);

  struct {
    int n, f;
  } facts[] = {{1, 1}, {2, 2}, {5, 120}, {12, 479001600}};
  for (const auto& c : facts) EXPECT_EQ(factorial(c.n), c.f) << c.n;
  // A full enumeration takes n! calls.
  for (int n = 1; n <= 5; ++n) {
    Array<int> p;
    alo(p, n, 0);
    restart = true;
    int calls = 0;
    do {
      get_permutation(p, restart);
      if (!restart) ++calls;
    } while (!restart);
    EXPECT_EQ(calls, factorial(n)) << n;
  }
}

std::string hist(std::vector<int> counts) {
  Array<int> c;
  alo(c, static_cast<int>(counts.size()), 0);
  for (std::size_t i = 0; i < counts.size(); ++i) c(static_cast<int>(i) + 1) = counts[i];
  msgdata::infos = 3;
  testsupport::capture cap;
  plot_hist(c);
  return cap.stop();
}

std::string repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line + "\n";
  return s;
}

TEST(Statistics, Histogram) {
  const std::string rule = std::string(80, '_') + "\n";
  EXPECT_EQ(hist({1, 1}), rule + repeat(" _ _", 10) + " ' '\n" + rule);
  // One bin of all the counts: a bar of 10 rows over 1 (height x bins x 1).
  EXPECT_EQ(hist({4}), rule + repeat(" _", 10) + " '\n" + rule);
  // No counts: only the base row.
  EXPECT_EQ(hist({0, 0, 0}), rule + " ' ' '\n" + rule);
  // Three bins, a bar of 30 overflows: a blank row 26 (printed as one blank), "+" in row 25, 23 rows
  // of "_", the base; the other bar (length 0) shows only its base.
  EXPECT_EQ(hist({3, 0, 0}), rule + " \n" + " +\n" + repeat(" _", 23) + " ' ' '\n" + rule);
  // Horizontal beyond 80 bins: bar lengths count / total x 10 x bins.
  std::vector<int> many(81, 0);
  many[0] = 1;
  many[1] = 1;
  const std::string h = hist(many);
  std::string want = rule + "-" + std::string(79, '|') + "+\n" + "-" + std::string(79, '|') +
                     "+\n" + repeat("-", 79) + rule;
  EXPECT_EQ(h, want);
}

// ---- Range tree ---------------------------------------------------------------------

using namespace rangetree_class;

struct points {
  Array2<double> coords{"coords"};
  Array<int> ids{"ids"};
};

points make(const std::vector<std::vector<double>>& cols, const std::vector<int>& ids) {
  points p;
  const int nd = static_cast<int>(cols.empty() ? 1 : cols[0].size());
  const int n = static_cast<int>(cols.size());
  alo2(p.coords, nd, n, 0, 0);
  alo(p.ids, n, 0);
  for (int j = 1; j <= n; ++j) {
    for (int k = 1; k <= nd; ++k) p.coords(k, j) = cols[j - 1][k - 1];
    p.ids(j) = ids[j - 1];
  }
  return p;
}

Array2<double> boxof(const std::vector<std::pair<double, double>>& b) {
  Array2<double> box{"box"};
  alo2(box, static_cast<int>(b.size()), 2, 0, 0);
  for (std::size_t k = 0; k < b.size(); ++k) {
    box(static_cast<int>(k) + 1, 1) = b[k].first;
    box(static_cast<int>(k) + 1, 2) = b[k].second;
  }
  return box;
}

std::vector<int> ask(const knot& t, const Array2<double>& box, int room) {
  Array<int> found;
  alo(found, room + 1, 0);
  found(1) = 2;
  get_range(t, box, 1, found);
  return std::vector<int>(found.data() + 1, found.data() + found(1) - 1);
}

TEST(RangeTree, SmallCases) {
  struct {
    std::vector<std::vector<double>> pts;
    std::vector<std::pair<double, double>> box;
    std::vector<int> want;  // in report order
  } cases[] = {
      // Point 11 fails the first dimension, point 14 the second.
      {{{1, 5}, {2, 6}, {3, 7}, {4, 8}}, {{1.5, 4.0}, {5.0, 7.5}}, {12, 13}},
      // Closed bounds: a box equal to a point.
      {{{1, 5}, {2, 6}, {3, 7}, {4, 8}}, {{3, 3}, {7, 7}}, {13}},
      {{{1, 5}, {2, 6}, {3, 7}, {4, 8}}, {{0, 9}, {0, 9}}, {11, 12, 13, 14}},
      {{{1, 5}, {2, 6}, {3, 7}, {4, 8}}, {{4.5, 9}, {0, 9}}, {}},
      // One point: its own box reports it, a miss in the second dimension only does not.
      {{{2, 3}}, {{2, 2}, {3, 3}}, {11}},
      {{{2, 3}}, {{2, 2}, {3.5, 4}}, {}},
      // Equal coordinates in the first dimension: both inside.
      {{{1, 1}, {1, 2}, {2, 1}}, {{1, 1}, {0, 5}}, {11, 12}},
  };
  for (const auto& c : cases) {
    std::vector<int> ids;
    for (std::size_t i = 0; i < c.pts.size(); ++i) ids.push_back(11 + static_cast<int>(i));
    points p = make(c.pts, ids);
    knot t;
    init_knot(t, p.coords, p.ids, 2);
    std::vector<int> got = ask(t, boxof(c.box), static_cast<int>(c.pts.size()));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.want) << c.pts.size() << " points, box " << c.box[0].first;
    del_rangetree(t);
  }
}

// A result array without room for what is found grows instead of being written past its end.
TEST(RangeTree, ShortResultArrayGrows) {
  points p = make({{1, 5}, {2, 6}, {3, 7}, {4, 8}}, {11, 12, 13, 14});
  knot t;
  init_knot(t, p.coords, p.ids, 2);
  Array<int> found;
  alo(found, 2, 0);
  found(1) = 2;
  get_range(t, boxof({{0, 9}, {0, 9}}), 1, found);
  ASSERT_EQ(found(1), 6);
  ASSERT_GE(found.size(), 5);
  std::vector<int> got(found.data() + 1, found.data() + 5);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<int>{11, 12, 13, 14}));
}

TEST(RangeTree, EmptyTree) {
  Array2<double> coords;
  alo2(coords, 3, 0, 0, 0);
  Array<int> ids;
  alo(ids, 0, 0);
  knot t;
  init_knot(t, coords, ids, 3);
  EXPECT_TRUE(ask(t, boxof({{-1, 1}, {-1, 1}, {-1, 1}}), 0).empty());
}

// Brute force over random points on a coarse grid (many equal coordinates) and random
// boxes, in 3 and 4 dimensions; the fill pointer carries on across two queries.
TEST(RangeTree, AgreesWithBruteForce) {
  std::mt19937 rng(17);
  for (int nd : {1, 2, 3, 4}) {
    for (int n : {1, 2, 3, 7, 64, 300}) {
      std::uniform_int_distribution<int> grid(0, 12);
      std::vector<std::vector<double>> cols(n, std::vector<double>(nd));
      std::vector<int> ids(n);
      for (int j = 0; j < n; ++j) {
        for (auto& x : cols[j]) x = grid(rng) * 0.5;
        ids[j] = 1000 + j;
      }
      points p = make(cols, ids);
      knot t;
      init_knot(t, p.coords, p.ids, nd);
      Array<int> found;
      alo(found, 2 * n + 1, 0);
      for (int q = 0; q < 200; ++q) {
        std::vector<std::pair<double, double>> b(nd);
        for (auto& [lo, hi] : b) {
          lo = grid(rng) * 0.5 - 0.25 * (q % 2);
          hi = lo + grid(rng) * 0.3;
        }
        std::vector<int> want;
        for (int j = 0; j < n; ++j) {
          bool in = true;
          for (int k = 0; k < nd; ++k) in = in && cols[j][k] >= b[k].first && cols[j][k] <= b[k].second;
          if (in) want.push_back(ids[j]);
        }
        std::vector<int> got = ask(t, boxof(b), n);
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, want) << nd << "D, " << n << " points, query " << q;
        // Twice into one buffer: the second result follows the first.
        found(1) = 2;
        get_range(t, boxof(b), 1, found);
        const int mid = found(1);
        get_range(t, boxof(b), 1, found);
        ASSERT_EQ(found(1) - 2, 2 * static_cast<int>(want.size()));
        for (int i = 0; i < mid - 2; ++i) ASSERT_EQ(found(2 + i), found(mid + i));
      }
      del_rangetree(t);
    }
  }
}

// The column sort and the sort of the tree's levels put equal keys in the same order, so
// that a full box over one dimension reports the ids in the order of the sorted columns.
TEST(RangeTree, ReportOrderFollowsTheSort) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> grid(0, 3);
  const int n = 40;
  std::vector<std::vector<double>> cols(n, std::vector<double>(1));
  std::vector<int> ids(n);
  for (int j = 0; j < n; ++j) {
    cols[j][0] = grid(rng);
    ids[j] = j + 1;
  }
  points p = make(cols, ids);
  points q = make(cols, ids);
  quicksortrt(q.coords, q.ids, 1, 1, n);
  knot t;
  init_knot(t, p.coords, p.ids, 1);
  const std::vector<int> got = ask(t, boxof({{-1, 9}}), n);
  ASSERT_EQ(static_cast<int>(got.size()), n);
  for (int j = 1; j <= n; ++j) {
    EXPECT_EQ(got[j - 1], q.ids(j));
    EXPECT_EQ(p.ids(j), q.ids(j));  // init_knot sorted the caller's arrays the same way
    if (j > 1) EXPECT_LE(q.coords(1, j - 1), q.coords(1, j));
  }
}

// PDB entry 2K2E with the shifts of BMRB entry 15702: the HNCACB peaks that the spectrum
// copy places at the shifts, asked for 10000 random boxes around peaks and at random.
class RangeTree2k2e : public testsupport::libdir {
 protected:
  static void spectrum(std::initializer_list<std::string> words) {
    Array<std::string> w{"w"};
    salo(w, static_cast<int>(words.size()), 0);
    int n = 0;
    for (const std::string& s : words) w(++n) = s;
    msgdata::erflag = false;
    testsupport::capture c;
    spectradata::genpik("spectrum", w, n);
    c.stop();
  }
  void TearDown() override {
    spectradata::del_exppeaks();
    libdir::TearDown();
  }
};

TEST_F(RangeTree2k2e, AgreesWithBruteForce) {
  using namespace korvadata;
  ASSERT_EQ(testsupport::run("read pdb " KORVA_SOURCE_DIR "/tests/data/pdb/2k2e.pdb unknown=skip")
                .find("ERROR"),
            std::string::npos);
  ASSERT_EQ(testsupport::run("read bmrb " KORVA_SOURCE_DIR "/tests/data/bmrb/bmr15702.str")
                .find("ERROR"),
            std::string::npos);
  spectrum({"HNCACB"});
  ASSERT_FALSE(haverr());
  spectrum({"HNCACB", "action=copy", "list=sim", "shifts=prot"});
  ASSERT_FALSE(haverr());
  // The peaks of the copy with all three positions known.
  std::vector<std::vector<double>> cols;
  std::vector<int> ids;
  for (int r = 1; r <= npeaks; ++r) {
    bool known = true;
    for (int d = 1; d <= 3; ++d) known = known && !unkppm(ppm(d, r));
    if (!known) continue;
    cols.push_back({ppm(1, r), ppm(2, r), ppm(3, r)});
    ids.push_back(r);
  }
  const int n = static_cast<int>(cols.size());
  ASSERT_GT(n, 300);
  points p = make(cols, ids);
  knot t;
  init_knot(t, p.coords, p.ids, 3);
  std::mt19937 rng(2025);
  std::uniform_int_distribution<int> pick(0, n - 1);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double tol[3] = {0.05, 0.5, 0.8};  // sizes of the windows per dimension (ppm)
  Array<int> found;
  alo(found, n + 1, 0);
  long long total = 0;
  for (int q = 0; q < 10000; ++q) {
    std::vector<std::pair<double, double>> b(3);
    const auto& c = cols[pick(rng)];
    for (int k = 0; k < 3; ++k) {
      // Around a peak, a box whose bound may lie exactly on it, or one of random place.
      const double centre = q % 4 == 3 ? c[k] + (u(rng) - 0.5) * 40 * tol[k] : c[k];
      const double w = tol[k] * u(rng) * (q % 5 == 0 ? 20 : 1);
      b[k] = q % 7 == 0 ? std::pair(c[k], c[k] + w) : std::pair(centre - w, centre + w);
    }
    std::vector<int> want;
    for (int j = 0; j < n; ++j) {
      bool in = true;
      for (int k = 0; k < 3; ++k) in = in && cols[j][k] >= b[k].first && cols[j][k] <= b[k].second;
      if (in) want.push_back(ids[j]);
    }
    found(1) = 2;
    get_range(t, boxof(b), 1, found);
    std::vector<int> got(found.data() + 1, found.data() + found(1) - 1);
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got, want) << "query " << q;
    total += static_cast<long long>(want.size());
  }
  EXPECT_GT(total, 10000);  // the boxes find peaks
  del_rangetree(t);
}

}  // namespace
}  // namespace korva
