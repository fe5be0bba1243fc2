// The measured spectra of the chemical-shift assignment: the peak queries against brute force,
// the selection probability, the random window, the degeneracy count and the projection on
// small hand-made spectra; the spectrum set built from the peak lists of fixture T, with its
// report and the faults of unmatched lists, numbering gaps and reading order; and the set built
// from the simulated measured lists of 2K2E.
#include "csassign/allspectra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/asntools.h"
#include "base/msgdata.h"
#include "csafix.h"

namespace korva {
namespace {

using namespace spec_class;
using testsupport::run;

// What was printed, each line without its leading blanks.
std::string lines(const std::string& out) {
  std::string r;
  std::size_t i = 0;
  while (i < out.size()) {
    std::size_t e = out.find('\n', i);
    if (e == std::string::npos) e = out.size();
    std::string l = out.substr(i, e - i);
    const std::size_t b = l.find_first_not_of(' ');
    r += (b == std::string::npos ? std::string() : l.substr(b)) + "\n";
    i = e + 1;
  }
  return r;
}

Array<double> acc4(double h = 0.03, double n = 0.4, double c = 0.4, double p = 0.4) {
  Array<double> a{"a"};
  ralo(a, 4, 0);
  a(1) = h;
  a(2) = n;
  a(3) = c;
  a(4) = p;
  return a;
}

Array<int> ints(std::vector<int> v) {
  Array<int> a{"a"};
  alo(a, static_cast<int>(v.size()), 0);
  for (int i = 1; i <= a.size(); ++i) a(i) = v[static_cast<std::size_t>(i - 1)];
  return a;
}

// A complete spectrum of H and N (or as given) dimensions over the points.
void make(spec& s, const std::vector<std::vector<double>>& pts, std::vector<int> types = {1, 7}) {
  const int nd = static_cast<int>(types.size());
  std::vector<int> perm;
  for (int d = 1; d <= nd; ++d) perm.push_back(d);
  init_spec(s, 1, "t", ints(types), nd, ints(perm), static_cast<int>(pts.size()), acc4());
  for (std::size_t i = 0; i < pts.size(); ++i)
    add_specpeak(s, pts[i].data(), static_cast<int>(i + 1));
  sort_peaks(s);
  build_rangetree(s);
}

Array2<double> boxof(const std::vector<std::pair<double, double>>& rows) {
  Array2<double> b{"b"};
  ralo2(b, static_cast<int>(rows.size()), 2, 0, 0);
  for (std::size_t d = 0; d < rows.size(); ++d) {
    b(static_cast<int>(d + 1), 1) = rows[d].first;
    b(static_cast<int>(d + 1), 2) = rows[d].second;
  }
  return b;
}

TEST(spec, QueriesAgreeWithBruteForce) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int nd : {1, 2, 3}) {
    std::vector<std::vector<double>> pts;
    for (int i = 0; i < 60; ++i) {
      std::vector<double> p;
      // Coordinates on a coarse grid, so that bounds meet coordinates exactly.
      for (int d = 0; d < nd; ++d) p.push_back(std::floor(u(gen) * 10.0) / 10.0);
      pts.push_back(p);
    }
    spec s;
    make(s, pts, std::vector<int>(static_cast<std::size_t>(nd), 1));
    for (int d = 1; d <= nd; ++d)
      for (int j = 2; j <= s.npeaks; ++j)
        ASSERT_LE(s.freq(d, s.sortidx(d, j - 1)), s.freq(d, s.sortidx(d, j)));
    for (int q = 0; q < 200; ++q) {
      std::vector<std::pair<double, double>> rows;
      for (int d = 0; d < nd; ++d) {
        double a = std::floor(u(gen) * 10.0) / 10.0, b = std::floor(u(gen) * 10.0) / 10.0;
        rows.push_back({std::min(a, b), std::max(a, b)});
      }
      const Array2<double> box = boxof(rows);
      std::vector<int> want;
      for (int k = 1; k <= s.npeaks; ++k) {
        bool in = true;
        for (int d = 1; d <= nd; ++d) in = in && box(d, 1) <= s.freq(d, k) && s.freq(d, k) <= box(d, 2);
        if (in) want.push_back(k);
      }
      Array<int> found{"found"};
      search_rangetree(s, box, found);
      std::vector<int> got;
      for (int i = 1; found.allocated() && i <= found.size(); ++i) got.push_back(found(i));
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got, want);
      ASSERT_EQ(found.allocated(), !want.empty());
      // Closest: the free peaks (every third peak assigned) first, else all.
      for (int k = 1; k <= s.npeaks; ++k) s.nassexp(k) = k % 3 == 0 ? 1 : 0;
      std::vector<double> pt;
      for (int d = 0; d < nd; ++d) pt.push_back(u(gen));
      int peak = -1;
      search_closesttree(s, box, pt.data(), peak);
      bool anyfree = false;
      for (int k : want) anyfree = anyfree || s.nassexp(k) == 0;
      double best = 1e300;
      int bk = 0;
      for (int k : want) {
        if (anyfree && s.nassexp(k) != 0) continue;
        double sum = 0.0;
        for (int d = 1; d <= nd; ++d) {
          const double x = (pt[static_cast<std::size_t>(d - 1)] - s.freq(d, k)) / s.tol(d);
          sum += x * x;
        }
        if (std::sqrt(sum) < best) {
          best = std::sqrt(sum);
          bk = k;
        }
      }
      if (want.empty()) {
        ASSERT_EQ(peak, 0);
      } else {
        double sum = 0.0;
        for (int d = 1; d <= nd; ++d) {
          const double x = (pt[static_cast<std::size_t>(d - 1)] - s.freq(d, peak)) / s.tol(d);
          sum += x * x;
        }
        ASSERT_EQ(std::sqrt(sum), best) << bk;
        if (anyfree) ASSERT_EQ(s.nassexp(peak), 0);
      }
      for (int k = 1; k <= s.npeaks; ++k) s.nassexp(k) = 0;
    }
    // The degeneracy count against the brute-force count of the closed acc box.
    set_numdegpeaks(s);
    for (int k = 1; k <= s.npeaks; ++k) {
      int c = 0;
      for (int j = 1; j <= s.npeaks; ++j) {
        bool in = true;
        for (int d = 1; d <= nd; ++d)
          in = in && std::abs(s.freq(d, j) - s.freq(d, k)) <= s.acc(d) + 0.0 &&
               s.freq(d, k) - s.acc(d) <= s.freq(d, j) && s.freq(d, j) <= s.freq(d, k) + s.acc(d);
        c += in;
      }
      ASSERT_EQ(s.ndegpeaks(k), c);
      ASSERT_GE(s.ndegpeaks(k), 1);
    }
    del_spec(s);
  }
}

TEST(spec, ClosestPrefersTheFreePeak) {
  spec s;
  make(s, {{8.00, 100.0}, {8.01, 100.0}, {8.10, 100.0}});
  const Array2<double> box = boxof({{7.0, 9.0}, {99.0, 101.0}});
  const double pt[2] = {8.0, 100.0};
  int peak = 0;
  s.nassexp(1) = s.nassexp(2) = 1;
  search_closesttree(s, box, pt, peak);
  EXPECT_EQ(peak, 3);
  s.nassexp(3) = 1;
  search_closesttree(s, box, pt, peak);
  EXPECT_EQ(peak, 1);
  const Array2<double> none = boxof({{0.0, 1.0}, {0.0, 1.0}});
  search_closesttree(s, none, pt, peak);
  EXPECT_EQ(peak, 0);
  del_spec(s);
}

TEST(spec, SelectionProbabilityBins) {
  spec s;
  make(s, {{0.0, 100.0}});
  Array<value_class::value> ex{"ex"};
  alo(ex, 2, 0);
  const double tol[2] = {0.5, 0.4};
  struct row {
    double f1, v1, s1, want;
  };
  // Dimension 2 is an expected position at the peak (bin 0, factor 1.0). Values are binary
  // fractions, so that the bins are exact.
  for (const row& r : {row{0.5, 0, 0, 0.001f}, row{-0.5, 0, 0, 0.001f}, row{0.5 / 12.0, 0, 0, 1.0},
                       row{0.25, 0, 0, 0.97f}, row{3.0, 0, 0, 0.001f},
                       row{999.0, 0.0, 0.0, 0.001f}, row{999.0, 0.5, 0.25, 0.80f},
                       row{999.0, 0.0, 0.25, 1.0}, row{999.0, 9.0, 0.25, 0.001f}}) {
    value_class::init_value(ex(1), r.v1, r.s1);
    value_class::init_value(ex(2), 100.0, 0.5);
    const double f[2] = {r.f1, 999.0};
    double p = 0.0;
    calc_selprob(s, 1, f, ex, tol, p);
    EXPECT_EQ(p, r.want) << r.f1 << " " << r.v1 << " " << r.s1;
  }
  s.selfactor(1) = 0.5;
  value_class::init_value(ex(1), 0.0, 0.25);
  const double f[2] = {999.0, 999.0};
  double p = 0.0;
  calc_selprob(s, 1, f, ex, tol, p);
  EXPECT_EQ(p, 0.5);
  del_spec(s);
}

// The draws of search_pointtree, recorded.
std::vector<char> drawn;
double gfix = 0.0, ufix = 0.0;
double rgauss() {
  drawn.push_back('g');
  return gfix;
}
double runiform() {
  drawn.push_back('u');
  return ufix;
}

TEST(spec, PointQueryWindowsAndDraws) {
  spec s;
  make(s, {{8.0, 100.0}, {8.2, 100.0}, {8.4, 100.0}});
  Array<value_class::value> ex{"ex"};
  alo(ex, 2, 0);
  value_class::init_value(ex(1), 8.0, 0.05);
  value_class::init_value(ex(2), 100.0, 1.0);
  Array2<double> lim = boxof({{7.9, 8.5}, {99.0, 101.0}});
  Array<bool> fixed{"fixed"};
  alo(fixed, 2, 0);
  fixed(2) = true;
  const draws rec{rgauss, runiform};
  // A free peak in the first window: one deviate (dimension 1 only), then one uniform.
  drawn.clear();
  gfix = 0.0;
  ufix = 0.0;
  int peak = 0;
  bool hit = false;
  search_pointtree(s, ex, lim, fixed, peak, &hit, rec);
  EXPECT_EQ(peak, 1);
  EXPECT_TRUE(hit);
  EXPECT_EQ(std::string(drawn.begin(), drawn.end()), "gu");
  // Peak 1 used: the three windows find only it (the window stays inside the limits), the
  // whole limits row then holds 2 and 3; u = 0.99 takes the second of them.
  s.nassexp(1) = 1;
  Array<int> order{"order"};
  search_rangetree(s, lim, order);
  ASSERT_EQ(order.size(), 3);
  std::vector<int> freeorder;
  for (int i = 1; i <= 3; ++i)
    if (order(i) != 1) freeorder.push_back(order(i));
  drawn.clear();
  ufix = 0.99;
  peak = 0;
  search_pointtree(s, ex, lim, fixed, peak, &hit, rec);
  EXPECT_EQ(peak, freeorder[1]);
  EXPECT_EQ(std::string(drawn.begin(), drawn.end()), "gggu");
  // Only used peaks anywhere: hit with peak 0 and no uniform drawn.
  s.nassexp(2) = s.nassexp(3) = 1;
  drawn.clear();
  peak = 0;
  search_pointtree(s, ex, lim, fixed, peak, &hit, rec);
  EXPECT_EQ(peak, 0);
  EXPECT_TRUE(hit);
  EXPECT_EQ(std::string(drawn.begin(), drawn.end()), "ggg");
  // A window sticking out of the limits becomes the whole limits row: centre 8.0 with
  // half-width 0.025 is inside [7.98, 8.5] but the drawn centre 7.95 is not, so the row
  // [7.98, 8.5] takes peaks 2 and 3 even in the first window.
  s.nassexp(1) = 1;
  s.nassexp(2) = s.nassexp(3) = 0;
  lim(1, 1) = 7.98;
  gfix = -1.0;
  ufix = 0.0;
  drawn.clear();
  peak = 0;
  search_pointtree(s, ex, lim, fixed, peak, &hit, rec);
  EXPECT_EQ(peak, freeorder[0]);
  EXPECT_EQ(std::string(drawn.begin(), drawn.end()), "gu");
  // An edge equal to a limit stays as drawn: centre 8.2, half-width 0.025 in a limits row
  // [8.175, 8.5] holds peak 2 only.
  value_class::init_value(ex(1), 8.2, 0.05);
  lim(1, 1) = 8.2 - 0.025;
  gfix = 0.0;
  ufix = 0.99;
  peak = 0;
  search_pointtree(s, ex, lim, fixed, peak, &hit, rec);
  EXPECT_EQ(peak, 2);
  // An empty spectrum finds nothing.
  spec e;
  Array<int> none{"none"};
  init_spec(e, 1, "e", none, 0, none, 0, acc4());
  build_rangetree(e);
  Array<int> found{"found"};
  search_rangetree(e, Array2<double>{"b"}, found);
  EXPECT_FALSE(found.allocated());
  del_spec(e);
  del_spec(s);
}

TEST(spec, AddWrapsAroundAndPrints) {
  spec s;
  init_spec(s, 4, "hsqc", ints({1, 7}), 2, ints({2, 1}), 2, acc4());
  const double a[2] = {1.0, 2.0}, b[2] = {3.0, 4.0}, c[2] = {5.0, 6.0};
  const double up = 4.5;
  add_specpeak(s, a, 11, &up);
  add_specpeak(s, b, 12);
  add_specpeak(s, c, 13);
  EXPECT_EQ(s.freq(1, 1), 5.0);
  EXPECT_EQ(s.peaknr(1), 13);
  EXPECT_EQ(s.upl(1), 4.5);
  EXPECT_EQ(s.upl(2), 0.0);
  EXPECT_EQ(s.nextpeak, 2);
  EXPECT_EQ(s.tol(1), 0.03);
  EXPECT_EQ(s.tol(2), 0.4);
  msgdata::infos = msgdata::infof = 4;
  testsupport::capture cap;
  print_spec(s);
  EXPECT_EQ(lines(cap.stop()),
            "\nName: hsqc\nInternal nr: 4\nAtom types: H N\nNumber Peaks: 2\n"
            "permutation: 2 1\nAccuracy: 0.030 0.400\n");
  del_spec(s);
}

// The projection of the rules, with the full matrix: the reference for the cached form.
int denseclusters(const std::vector<std::vector<double>>& x, const std::vector<double>& w,
                  std::vector<std::vector<double>>& cent) {
  const int n = static_cast<int>(x.size()), nk = static_cast<int>(w.size());
  std::vector<std::vector<double>> m(static_cast<std::size_t>(n + 1),
                                     std::vector<double>(static_cast<std::size_t>(n + 1), 999.0));
  std::vector<int> cnt(static_cast<std::size_t>(n + 1), 1);
  std::vector<std::vector<double>> sum(x.begin(), x.end()), lo = sum, hi = sum;
  sum.insert(sum.begin(), std::vector<double>());
  lo = hi = sum;
  auto dist = [&](int a, int b) {
    double s = 0.0;
    for (int k = 0; k < nk; ++k) {
      const double xa = sum[static_cast<std::size_t>(a)][static_cast<std::size_t>(k)] / cnt[static_cast<std::size_t>(a)];
      const double xb = sum[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)] / cnt[static_cast<std::size_t>(b)];
      const double t = (xb - xa) / w[static_cast<std::size_t>(k)];
      s += t * t;
    }
    return std::sqrt(s);
  };
  for (int b = 1; b <= n; ++b)
    for (int a = 1; a < b; ++a) m[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = dist(a, b);
  for (;;) {
    double best = 999.0;
    int ra = 0, rb = 0;
    for (int b = 1; b <= n; ++b)
      for (int a = 1; a <= n; ++a)
        if (m[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] < best) {
          best = m[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
          ra = a;
          rb = b;
        }
    if (best == 999.0 || best > std::sqrt(static_cast<double>(nk))) break;
    const int r = std::min(ra, rb), s = std::max(ra, rb);
    m[static_cast<std::size_t>(r)][static_cast<std::size_t>(s)] = 999.0;
    bool wide = false;
    for (int k = 0; k < nk; ++k)
      wide = wide || std::max(hi[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)], hi[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)]) -
                             std::min(lo[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)], lo[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)]) >
                         w[static_cast<std::size_t>(k)];
    if (wide) continue;
    cnt[static_cast<std::size_t>(r)] += cnt[static_cast<std::size_t>(s)];
    cnt[static_cast<std::size_t>(s)] = 0;
    for (int k = 0; k < nk; ++k) {
      auto K = static_cast<std::size_t>(k);
      sum[static_cast<std::size_t>(r)][K] += sum[static_cast<std::size_t>(s)][K];
      lo[static_cast<std::size_t>(r)][K] = std::min(lo[static_cast<std::size_t>(r)][K], lo[static_cast<std::size_t>(s)][K]);
      hi[static_cast<std::size_t>(r)][K] = std::max(hi[static_cast<std::size_t>(r)][K], hi[static_cast<std::size_t>(s)][K]);
    }
    for (int q = 1; q <= n; ++q) {
      m[static_cast<std::size_t>(s)][static_cast<std::size_t>(q)] = m[static_cast<std::size_t>(q)][static_cast<std::size_t>(s)] = 999.0;
    }
    for (int q = 1; q <= n; ++q) {
      if (q == r || cnt[static_cast<std::size_t>(q)] == 0) continue;
      const int a = std::min(q, r), b = std::max(q, r);
      if (m[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] != 999.0) m[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = dist(a, b);
    }
  }
  cent.clear();
  for (int c = 1; c <= n; ++c) {
    if (cnt[static_cast<std::size_t>(c)] == 0) continue;
    std::vector<double> v;
    for (int k = 0; k < nk; ++k) v.push_back(sum[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] / cnt[static_cast<std::size_t>(c)]);
    cent.push_back(v);
  }
  return static_cast<int>(cent.size());
}

std::string project(spec& s, std::vector<int> dims, Array2<double>& res, const double* f = nullptr) {
  msgdata::infos = msgdata::infof = 4;
  testsupport::capture cap;
  make_projection(s, ints(dims), res, f);
  return lines(cap.stop());
}

TEST(spec, ProjectionMergesWithinTheWidths) {
  const double w = 0.25;
  Array2<double> res{"res"};
  {
    spec s;
    make(s, {{8.200, 100.0}, {8.218, 110.0}, {8.236, 120.0}});
    s.name = "hsqp";
    EXPECT_EQ(project(s, {1}, res), "hsqp: projection of 3 to 2 peaks ( H )\n");
    del_spec(s);
  }
  {
    // On a line at 0, 0.6w and 1.2w (w = 1, binary fractions): the first two merge, the
    // third would widen the box beyond w.
    spec s;
    make(s, {{0.0, 100.0}, {0.625, 110.0}, {1.25, 120.0}});
    s.tol(1) = 1.0;
    EXPECT_EQ(project(s, {1}, res), "t: projection of 3 to 2 peaks ( H )\n");
    ASSERT_EQ(res.extent(2), 2);
    EXPECT_EQ(res(1, 1), 0.3125);
    EXPECT_EQ(res(1, 2), 1.25);
    const double two = 2.0;
    EXPECT_EQ(project(s, {1}, res, &two), "t: projection of 3 to 1 peaks ( H )\n");
    EXPECT_EQ(project(s, {2, 1}, res), "t: no projection, 3 peaks ( N H )\n");
    ASSERT_EQ(res.extent(1), 2);
    EXPECT_EQ(res(1, 3), 120.0);
    EXPECT_EQ(res(2, 1), 0.0);
    del_spec(s);
  }
  {
    // A box exactly w wide (distance 1 within sqrt 2) merges.
    spec s;
    make(s, {{0.0, 0.0, 5.0}, {w, 0.0, 6.0}}, {1, 1, 7});
    s.tol(1) = s.tol(2) = w;
    EXPECT_EQ(project(s, {1, 2}, res), "t: projection of 2 to 1 peaks ( H H )\n");
    del_spec(s);
  }
  // Random 3D lists against the full-matrix reference.
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int t = 0; t < 20; ++t) {
    std::vector<std::vector<double>> pts, x;
    for (int i = 0; i < 40; ++i) {
      pts.push_back({8.0 + std::floor(u(gen) * 20) * 0.01, 110.0 + std::floor(u(gen) * 20) * 0.2,
                     50.0 + u(gen)});
      x.push_back({pts.back()[0], pts.back()[1]});
    }
    spec s;
    make(s, pts, {1, 7, 6});
    project(s, {1, 2}, res);
    std::vector<std::vector<double>> cent;
    const int m = denseclusters(x, {0.03, 0.4}, cent);
    ASSERT_EQ(res.extent(2), m);
    for (int j = 1; j <= m; ++j)
      for (int k = 1; k <= 2; ++k)
        ASSERT_EQ(res(k, j), cent[static_cast<std::size_t>(j - 1)][static_cast<std::size_t>(k - 1)]);
    del_spec(s);
  }
}

class specset : public testsupport::csafix {
 protected:
  std::string build(allspectra_class::allspectra& all, bool& ok) {
    ok = true;
    msgdata::erflag = false;
    testsupport::capture cap;
    allspectra_class::build_spectra(all, acc4(), ok);
    return lines(cap.stop());
  }
  void TearDown() override {
    allspectra_class::del_allspectra(all);
    csafix::TearDown();
  }
  allspectra_class::allspectra all;
};

TEST_F(specset, BuildsAndReports) {
  preamble();
  bool ok = false;
  EXPECT_EQ(build(all, ok),
            "3 peaks copied from peak lists\nbuild range tree for spec: hsqc\n\nName: hsqc\n"
            "Internal nr: 1\nAtom types: H N\nNumber Peaks: 3\npermutation: 1 2\n"
            "Accuracy: 0.030 0.400\n");
  EXPECT_TRUE(ok);
  ASSERT_EQ(all.nspec, 1);
  const spec& s = all.spectra(1);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(s.ndegpeaks(k), 1);
  EXPECT_EQ(all.npeaks, 3);
  // A list named hsqc.1.peaks pairs with hsqc as well.
  korvadata::pklnam(1) = "hsqc.1.peaks";
  build(all, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(all.spectra(1).name, "hsqc");
}

TEST_F(specset, UnmatchedLists) {
  // No expected peaks.
  run("read lib tiny");
  run("read seq tiny");
  run("read peaks hsqc");
  bool ok = true;
  EXPECT_NE(build(all, ok).find("*** ERROR: No expected peaks"), std::string::npos);
  EXPECT_FALSE(ok);
  EXPECT_EQ(all.nspec, 0);
  // An expected list without its peak list: hca made, hca.peaks not read.
  testsupport::spectrum({"hsqc", "type=HSQC"});
  testsupport::spectrum({"hca", "type=HCA", "append"});
  ok = true;
  std::string out = build(all, ok);
  EXPECT_NE(out.find("*** ERROR: Peak list not found for expected peaks hca"), std::string::npos)
      << out;
  EXPECT_FALSE(ok);
  ASSERT_EQ(all.nspec, 2);
  EXPECT_EQ(all.spectra(2).ndim, 0);
  EXPECT_EQ(all.spectra(2).npeaks, 0);
}

TEST_F(specset, PeakListWithoutExpectedPeaks) {
  run("read lib tiny");
  run("read seq tiny");
  // noe.peaks: the hsqc peaks under another name, read first.
  std::filesystem::copy_file("hsqc.peaks", std::filesystem::path(dir.path()) / "noe.peaks");
  run("read peaks " + (std::filesystem::path(dir.path()) / "noe").string());
  run("read peaks hsqc append");
  run("read peaks hca append");
  testsupport::spectrum({"hsqc", "type=HSQC"});
  testsupport::spectrum({"hca", "type=HCA", "append"});
  korvadata::pklnam(1) = "noe.peaks";
  bool ok = true;
  const std::string out = build(all, ok);
  EXPECT_NE(out.find("*** ERROR: Expected peaks not found for noe"), std::string::npos) << out;
  EXPECT_FALSE(ok);
  EXPECT_EQ(all.nspec, 0);
}

// Lists read through a directory pair by the base names of their files.
TEST_F(specset, ListsReadThroughADirectoryPairByTheirBaseNames) {
  run("read lib tiny");
  run("read seq tiny");
  const std::string here = std::filesystem::current_path().filename().string();
  run("read peaks ./hsqc");
  run("read peaks ../" + here + "/hca append");
  ASSERT_NE(korvadata::pklnam(2).find('/'), std::string::npos) << korvadata::pklnam(2);
  testsupport::spectrum({"hsqc", "type=HSQC"});
  testsupport::spectrum({"hca", "type=HCA", "append"});
  bool ok = true;
  const std::string out = build(all, ok);
  EXPECT_TRUE(ok) << out;
  ASSERT_EQ(all.nspec, 2);
  EXPECT_EQ(all.spectra(1).name, "hsqc");
  EXPECT_EQ(all.spectra(2).name, "hca");
  EXPECT_EQ(all.spectra(2).npeaks, 2);
}

// Two peak lists of one base name would fill one expected list twice: refused.
TEST_F(specset, TwoPeakListsForOneExpectedListAreRefused) {
  run("read lib tiny");
  run("read seq tiny");
  const std::string here = std::filesystem::current_path().filename().string();
  run("read peaks hsqc");
  run("read peaks ../" + here + "/hsqc append");
  testsupport::spectrum({"hsqc", "type=HSQC"});
  testsupport::spectrum({"hca", "type=HCA", "append"});
  bool ok = true;
  const std::string out = build(all, ok);
  EXPECT_NE(out.find("*** ERROR: More than one peak list for expected peaks hsqc"),
            std::string::npos)
      << out;
  EXPECT_FALSE(ok);
  EXPECT_EQ(all.nspec, 0);
}

TEST_F(specset, ReadingOrderGivesTheSameSpectra) {
  run("read lib tiny");
  run("read seq tiny");
  run("read peaks hca");
  run("read peaks hsqc append");
  testsupport::spectrum({"hsqc", "type=HSQC"});
  testsupport::spectrum({"hca", "type=HCA", "append"});
  bool ok = true;
  const std::string out = build(all, ok);
  EXPECT_TRUE(ok) << out;
  EXPECT_NE(out.find("Name: hsqc\nInternal nr: 2\nAtom types: H N\nNumber Peaks: 3\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Name: hca\nInternal nr: 1\nAtom types: H C\nNumber Peaks: 2\n"),
            std::string::npos)
      << out;
  EXPECT_LT(out.find("Name: hsqc"), out.find("Name: hca"));
  ASSERT_EQ(all.nspec, 2);
  EXPECT_EQ(all.spectra(1).slot, 1);
  EXPECT_EQ(all.spectra(2).slot, 2);
  EXPECT_EQ(all.spectra(2).freq(1, 1), 1.2);
  EXPECT_EQ(all.spectra(2).tol(2), 0.4);
  // The windows of a coherence follow the slot: a frequency stored for spectrum slot 2.
  atom_class::atom c;
  Array<double> st{"st"};
  ralo(st, 2, 0);
  st(1) = 1.0;
  st(2) = 0.3;
  atom_class::init_atom(c, 1, 1, 1, "HA", "GLY", 1, 1, "1", st, 1, 1);
  atom_class::init_measfspec(c, 2);
  atom_class::add_freq(c, 1.2, 2);
  double lo = 0, hi = 0;
  atom_class::get_freqrange(c, all.spectra(2), 1, lo, hi);
  EXPECT_DOUBLE_EQ(lo, 1.2 - 0.03);
  EXPECT_DOUBLE_EQ(hi, 1.2 + 0.03);
  atom_class::del_coh(c);
}

TEST_F(specset, NumberingGapKeepsEachListsDimensions) {
  preamble();
  run("read peaks hca append");
  testsupport::spectrum({"hca", "type=HCA", "append"});
  // List 1 loses its peaks: only the peaks of hca (list 2) remain.
  const int n = korvadata::npeaks;
  int w = 0;
  for (int i = 1; i <= n; ++i)
    if (korvadata::ipkl(i) == 2) {
      ++w;
      korvadata::ipkl(w) = 2;
      for (int d = 1; d <= 2; ++d) korvadata::ppm(d, w) = korvadata::ppm(d, i);
      korvadata::pupl(w) = korvadata::pupl(i);
    }
  korvadata::npeaks = w;
  bool ok = true;
  const std::string out = build(all, ok);
  EXPECT_NE(out.find("*** ERROR: Missing peaks for list"), std::string::npos) << out;
  // The hca peaks keep their own list's name, dimensions and elements.
  ASSERT_EQ(all.nspec, 2);
  const spec& s = all.spectra(2);
  EXPECT_EQ(s.name, "hca");
  EXPECT_EQ(s.specid, 2);
  ASSERT_EQ(s.ndim, 2);
  EXPECT_EQ(s.atomtype(1), 1);
  EXPECT_EQ(s.atomtype(2), 6);
  EXPECT_EQ(s.npeaks, 2);
  EXPECT_NE(out.find("Name: hca\nInternal nr: 2\nAtom types: H C\nNumber Peaks: 2\n"),
            std::string::npos)
      << out;
  // hsqc has no peaks now: its expected list is left without a peak list.
  EXPECT_NE(out.find("Peak list not found for expected peaks hsqc"), std::string::npos) << out;
  EXPECT_FALSE(ok);
}

// Lists 2 and 4 of five hold no peak: each of them is named once, and the lists after them,
// copied whole, are not.
TEST_F(specset, MissingPeaksNamesOnlyTheListsWithoutPeaks) {
  preamble();
  const std::filesystem::path hsqe = std::filesystem::path(dir.path()) / "hsqe.peaks",
                              hcb = std::filesystem::path(dir.path()) / "hcb.peaks";
  std::ofstream(hsqe) << "# Number of dimensions 2\n#SPECTRUM HSQC H N\n";
  std::ofstream(hcb) << "# Number of dimensions 2\n#SPECTRUM HCA H C\n";
  for (const std::string& f :
       {hsqe.string(), std::string("hca"), hcb.string(), std::string("hcl")}) {
    const std::string out = run("read peaks " + f + " append");
    ASSERT_EQ(out.find("ERROR"), std::string::npos) << f << "\n" << out;
  }
  ASSERT_EQ(korvadata::npkl, 5);
  for (const std::string n : {"hsqe", "hca", "hcb", "hcl"}) {
    const std::string out =
        testsupport::spectrum({n, n == "hsqe" ? "type=HSQC" : "type=HCA", "append"});
    ASSERT_FALSE(haverr()) << n << "\n" << out;
  }
  bool ok = true;
  std::istringstream out(build(all, ok));
  std::vector<std::string> missing;
  for (std::string l; std::getline(out, l);)
    if (l.find("Missing peaks") != std::string::npos) missing.push_back(l);
  const std::string msg = "*** ERROR: Missing peaks for list ";
  EXPECT_EQ(missing, (std::vector<std::string>{msg + hsqe.string(), msg + hcb.string()}));
  ASSERT_EQ(all.nspec, 5);
  EXPECT_EQ(all.spectra(3).name, "hca");
  EXPECT_EQ(all.spectra(3).npeaks, 2);
  EXPECT_EQ(all.spectra(5).name, "hcl");
  EXPECT_EQ(all.spectra(5).npeaks, 2);
}

// The spectra of the simulated measured lists of 2K2E (tests/data/csa/2k2e, made by
// bench/csassign/simspectra.kor): each list reported with the peaks of its file, and every
// degeneracy count equal to the number of the list's peaks within the accuracy of the peak in
// every dimension, bounds included.
TEST_F(specset, Simulated2k2eLists) {
  const std::string lib = testsupport::stdlib();
  ASSERT_FALSE(haverr()) << lib;
  std::filesystem::current_path("2k2e");
  ASSERT_EQ(run("read pdb ../../pdb/2k2e_1.pdb unknown=skip").find("ERROR"), std::string::npos);
  const std::vector<std::string> names{"N15HSQC", "HNCO", "HNCACB", "CBCACONH"};
  std::vector<int> count;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string f = names[k] + ".2k2e.peaks";
    // The peak lines: all but the header lines, which begin with "#".
    std::istringstream text(testsupport::slurp(f));
    int c = 0;
    for (std::string l; std::getline(text, l);) {
      const std::size_t b = l.find_first_not_of(' ');
      if (b != std::string::npos && l[b] != '#') ++c;
    }
    count.push_back(c);
    const std::string out = run("read peaks " + f + (k > 0 ? " append" : ""));
    ASSERT_EQ(out.find("ERROR"), std::string::npos) << out;
  }
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string out = k > 0 ? testsupport::spectrum({names[k], "append"})
                                  : testsupport::spectrum({names[k]});
    ASSERT_FALSE(haverr()) << out;
  }
  bool ok = false;
  const std::string out = build(all, ok);
  EXPECT_TRUE(ok) << out;
  ASSERT_EQ(all.nspec, 4);
  // The accuracies given to the build, by element: H 0.03, N and C 0.4.
  const auto acc = [](int el) { return el == 1 ? 0.03 : 0.4; };
  int degenerate = 0;
  for (int s = 1; s <= 4; ++s) {
    const std::string& name = names[static_cast<std::size_t>(s - 1)];
    const int n = count[static_cast<std::size_t>(s - 1)];
    SCOPED_TRACE(name);
    const spec& x = all.spectra(s);
    EXPECT_EQ(x.name, name);
    ASSERT_EQ(x.npeaks, n);
    EXPECT_NE(out.find("\nName: " + name + "\nInternal nr: " + std::to_string(s) +
                       "\nAtom types: " + (s == 1 ? "H N" : "H N C") +
                       "\nNumber Peaks: " + std::to_string(n) + "\n"),
              std::string::npos)
        << out;
    for (int k = 1; k <= n; ++k) {
      const int i = x.peaknr(k), l = korvadata::ipkl(i);
      int m = 0;
      for (int j = 1; j <= korvadata::npeaks; ++j) {
        if (korvadata::ipkl(j) != l) continue;
        bool in = true;
        for (int d = 1; d <= korvadata::ndim(l); ++d) {
          const double w = acc(korvadata::ipel(d, l)), c = korvadata::ppm(d, i);
          in = in && korvadata::ppm(d, j) >= c - w && korvadata::ppm(d, j) <= c + w;
        }
        if (in) ++m;
      }
      EXPECT_EQ(x.ndegpeaks(k), m) << "peak " << k;
      if (m > 1) ++degenerate;
    }
  }
  EXPECT_GT(degenerate, 0);
}

}  // namespace
}  // namespace korva
