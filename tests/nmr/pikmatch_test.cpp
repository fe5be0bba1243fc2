// Peak-list match and offset search: the texts of the results, the resolution of the two
// lists, the tolerances, the score against its definition, and the offset searches on a
// small 3D list; the match of the 13C NOESY list of 2LOJ (tests/data/2loj) with itself.
#include "nmr/pikmatch.h"
#include "nmr/closepeaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "peakscase.h"
#include "../support/iocmd.h"
#include "../support/store.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "core/korvadata.h"
#include "eval/results.h"
#include "io/register.h"
#include "lang/params.h"
#include "nmr/peaks.h"

namespace korva {
namespace {

using namespace korvadata;

TEST(PeakMatchText, OffsetAndToleranceTexts) {
  struct cse {
    std::vector<float> v;
    bool offsets;
    const char* text;
  } cases[] = {
      {{0.012f, -0.305f}, true, " 0.012, -0.305"},
      {{0.03f, 0.4f}, false, " 0.030, 0.400"},
      {{-0.0001f}, true, " -0.000"},  // the sign of a tiny negative offset stays
      {{0.0f}, true, " 0.000"},
      {{9.999f}, true, " 9.999"},
      {{9.9995f}, true, " 10.000"},
      {{12.3456f}, true, " 12.346"},
      {{-9.999f}, true, " -9.999"},
      {{-9.9995f}, true, " -10.000"},
      {{-12.5f}, true, " -12.500"},
      {{0.015f, 0.0f, -0.2f}, true, " 0.015, 0.000, -0.200"},
  };
  for (const cse& c : cases) {
    Array<float> v{"v"};
    alo(v, static_cast<int>(c.v.size()), 0);
    for (std::size_t j = 0; j < c.v.size(); ++j) v(static_cast<int>(j) + 1) = c.v[j];
    EXPECT_EQ(peakmatch::valtxt(v, v.size(), c.offsets), c.text) << c.text;
  }
}

// The names of loaded lists, and the "peaks" value: list numbers, or the error.
TEST(PeakMatchLists, Resolution) {
  struct cse {
    std::vector<std::string> loaded;
    const char *a, *b;
    int l1, l2;           // 0: refused
    const char* message;  // part of the error
  } cases[] = {
      {{"a.peaks", "b.peaks"}, "", "", 1, 2, ""},
      {{"a.peaks", "b.peaks", "a.peaks"}, "a", "a", 1, 3, ""},
      {{"a.peaks", "a.peaks", "a.peaks"}, "a.peaks", "a", 1, 2, ""},
      {{"a.peaks", "b.peaks"}, "b", "a.peaks", 2, 1, ""},
      {{"a.peaks", "a.peaks", "b.peaks"}, "a", "b", 2, 3, ""},  // differing names: the last
      {{"x.peaks.old", "b.peaks"}, "x.peaks.old", "b", 1, 2, ""},
      {{"a.peaks", "b.peaks", "c.peaks"}, "", "", 0, 0, "Two peak lists must be chosen for match."},
      {{"a.peaks", "b.peaks", "c.peaks"}, "a", "", 0, 0, "Two peak lists must be chosen for match."},
      {{"a.peaks"}, "", "", 0, 0, "Exactly two peak lists must be selected."},
      {{"a.peaks"}, "a", "a", 0, 0, "Exactly two peak lists must be selected."},
      {{"a.peaks", "b.peaks"}, "a", "c", 0, 0, "\"c.peaks\" is not loaded."},
      {{"a.peaks", "b.peaks"}, "a", "a", 0, 0, "Only one peak list \"a.peaks\""},
  };
  for (const cse& c : cases) {
    npkl = static_cast<int>(c.loaded.size());
    alopkl();
    for (int l = 1; l <= npkl; ++l) pklnam(l) = c.loaded[static_cast<std::size_t>(l - 1)];
    Array<std::string> names{"names"};
    salo(names, 2, 0);
    names(1) = c.a, names(2) = c.b;
    peakmatch::numpkl = {7, 8};
    clrerr();
    testsupport::capture cap;
    const bool ok = peakmatch::getlists(names);
    const std::string out = cap.stop();
    const std::string what = std::string(c.a) + "," + c.b;
    if (c.l1 > 0) {
      EXPECT_TRUE(ok) << what << out;
      EXPECT_EQ(peakmatch::numpkl[0], c.l1) << what;
      EXPECT_EQ(peakmatch::numpkl[1], c.l2) << what;
    } else {
      EXPECT_FALSE(ok) << what;
      EXPECT_TRUE(haverr()) << what;
      EXPECT_NE(out.find(c.message), std::string::npos) << what << ": " << out;
      EXPECT_EQ(peakmatch::numpkl[0], 7) << what;  // left alone
    }
  }
  clrerr();
  npkl = 0;
  alopkl();
}

// Tolerances of one matched dimension of element e on both sides: the list's own where it
// has any positive one (even a 0), else 0.03 for protons and 0.4 for carbon and nitrogen;
// a tolerance of list 1 that is not positive is refused.
TEST(PeakMatchTolerances, ListOrElementDefaults) {
  struct cse {
    int element;
    std::vector<double> tol;  // tolpkl(1..) of both lists
    float want;               // 0: refused
  } cases[] = {
      {1, {}, 0.03f}, {6, {}, 0.4f}, {7, {}, 0.4f}, {8, {}, 0.0f},
      {1, {0.05, 0.0}, 0.05f}, {6, {0.0, 0.2}, 0.0f}, {6, {0.1, 0.0, 0.3}, 0.1f},
  };
  for (const cse& c : cases) {
    npkl = 2;
    alopkl();
    for (int l = 1; l <= 2; ++l) {
      pklnam(l) = "l" + intstr(l) + ".peaks";
      for (int d = 1; d <= 8; ++d) {
        ipel(d, l) = c.element;
        tolpkl(d, l) = d <= static_cast<int>(c.tol.size()) ? c.tol[static_cast<std::size_t>(d - 1)] : 0.0;
      }
    }
    peakmatch::numpkl = {1, 2};
    peakmatch::numdim = 1;
    ialo2(peakmatch::ppmlocation, 1, 2, 0, 0);
    peakmatch::ppmlocation(1, 1) = peakmatch::ppmlocation(1, 2) = 1;
    clrerr();
    testsupport::capture cap;
    const bool ok = peakmatch::settol();
    cap.stop();
    EXPECT_EQ(ok, c.want > 0.0f) << c.element;
    if (ok) EXPECT_EQ(peakmatch::tolp(1, 1), c.want) << c.element;
    peakmatch::dealloc();
  }
  clrerr();
  npkl = 0;
  alopkl();
}

// Peak rows built directly: lists 1 and 2 of 3 dimensions, first rows only unless said.
class PeakMatchScore : public ::testing::Test {
 protected:
  void SetUp() override {
    npkl = 2;
    alopkl();
    npeaks = 0;
    peakmatch::numpkl = {1, 2};
    peakmatch::numdim = 3;
    ialo2(peakmatch::ppmlocation, 3, 2, 0, 0);
    alo2(peakmatch::tolp, 3, 2, 0, 0);
    const float t[3] = {0.03f, 0.02f, 0.4f};
    for (int j = 1; j <= 3; ++j) {
      peakmatch::ppmlocation(j, 1) = peakmatch::ppmlocation(j, 2) = j;
      peakmatch::tolp(j, 1) = peakmatch::tolp(j, 2) = t[j - 1];
    }
    peakmatch::sigma = 1.0;
    peakmatch::maxpeaks = 10000;
  }
  void TearDown() override {
    peakmatch::dealloc();
    npeaks = 0;
    alopik(0, 0);
    npkl = 0;
    alopkl();
  }
  static void row(int list, double x, double y, double z, bool first = true, double u = 0.0) {
    alopik(npeaks + 1, 100);
    inipik(++npeaks);
    ipkl(npeaks) = list;
    inpk(npeaks) = first ? 1 : -1;
    ppm(1, npeaks) = x, ppm(2, npeaks) = y, ppm(3, npeaks) = z, ppm(4, npeaks) = u;
  }
  // Matches the first nd of the dimensions 1..4 with tolerances 0.03, 0.02, 0.4, 0.05.
  static void dims(int nd) {
    const float t[4] = {0.03f, 0.02f, 0.4f, 0.05f};
    peakmatch::numdim = nd;
    ialo2(peakmatch::ppmlocation, nd, 2, 0, 0);
    alo2(peakmatch::tolp, nd, 2, 0, 0);
    for (int j = 1; j <= nd; ++j) {
      peakmatch::ppmlocation(j, 1) = peakmatch::ppmlocation(j, 2) = j;
      peakmatch::tolp(j, 1) = peakmatch::tolp(j, 2) = t[j - 1];
    }
  }
  static double score(const std::vector<double>& o) {
    Array<double> a{"o"};
    ralo(a, static_cast<int>(o.size()), 0);
    for (std::size_t j = 0; j < o.size(); ++j) a(static_cast<int>(j) + 1) = o[j];
    return -peakmatch::calcrealmatch(a);
  }
  // numpeaks of the every-pair evaluation, by the same rule.
  static inline int naivecount = 0;
  static double score(double o1, double o2, double o3) {
    Array<double> o{"o"};
    ralo(o, 3, 0);
    o(1) = o1, o(2) = o2, o(3) = o3;
    return -peakmatch::calcrealmatch(o);
  }
  // The score as defined: every pair, the k largest partner scores of each peak summed in
  // ascending order.
  static double naive(const std::vector<double>& o) {
    const int k = std::min(static_cast<int>(peakmatch::maxpeaks * std::max(peakmatch::sigma, 1.0)),
                           peakmatch::n2);
    const int nd = peakmatch::numdim;
    naivecount = 0;
    double t = 0.0;
    for (int a = 1; a <= npeaks; ++a) {
      if (ipkl(a) != 1 || inpk(a) <= 0) continue;
      std::vector<double> s;
      for (int b = 1; b <= npeaks; ++b) {
        if (ipkl(b) != 2) continue;
        double f = inpk(b) > 0 ? 1.0 : 0.0;
        for (int j = 1; j <= nd && f > 0.0; ++j) {
          const double z = (ppm(j, a) - ppm(j, b) - o[static_cast<std::size_t>(j - 1)]) /
                           (static_cast<double>(peakmatch::tolp(j, 1)) * peakmatch::sigma);
          f *= std::exp(-z * z);
        }
        s.push_back(f);
      }
      std::sort(s.begin(), s.end());
      double sum = 0.0;
      for (std::size_t i = s.size() - static_cast<std::size_t>(std::max(k, 0)); i < s.size(); ++i)
        sum += s[i];
      if (sum > 0.1) ++naivecount;
      t += sum;
    }
    return t;
  }
  // Fixtures at the edges of the pruned evaluation, dimensions 1..4 filled.
  enum kind { dense, ties, sparse, isolated, underflow, nofirst };
  static void fill(kind k, std::mt19937& g) {
    std::uniform_real_distribution<double> h(0.0, 0.6), c(20.0, 26.0), e(-0.02, 0.02);
    switch (k) {
      case dense:  // 120 peaks in a small box and a copy moved by a fraction of a tolerance
        for (int r = 0; r < 120; ++r) row(1, 7.0 + h(g), 3.0 + h(g), c(g), r % 9 != 4, h(g));
        for (int r = 1; r <= 120; ++r)
          row(2, ppm(1, r) + e(g), ppm(2, r) + e(g), ppm(3, r) + 10 * e(g), inpk(r) > 0,
              ppm(4, r) + e(g));
        break;
      case ties:  // copies of a partner and partners mirrored about the peak
        for (int r = 0; r < 6; ++r) row(1, 8.0 + r, 4.0, 30.0, true, 1.0);
        for (int r = 0; r < 6; ++r) {
          row(2, 8.0 + r + 0.01, 4.0, 30.0, true, 1.0);
          row(2, 8.0 + r + 0.01, 4.0, 30.0, true, 1.0);
          row(2, 8.0 + r - 0.01, 4.0, 30.0, true, 1.0);
          row(2, 8.0 + r + 0.05, 4.0, 30.0, true, 1.0);
          row(2, 8.0 + r - 0.05, 4.0, 30.0, true, 1.0);
        }
        break;
      case sparse:  // a few partners each, far fewer than k
        for (int r = 0; r < 8; ++r) row(1, 7.0 + r, 3.0, 25.0, true, 1.0);
        for (int r = 0; r < 8; ++r) row(2, 7.0 + r + 0.02 * (r % 3), 3.01, 25.3, true, 1.0);
        break;
      case isolated:  // half the peaks of list 1 have no partner within 28 widths
        for (int r = 0; r < 10; ++r) row(1, 7.0 + 0.3 * r, 3.0, r % 2 ? 25.0 : 60.0, true, 1.0);
        for (int r = 0; r < 10; ++r) row(2, 7.0 + 0.3 * r + 0.01, 3.0, 25.1, true, 1.0);
        break;
      case underflow:  // partners 26.5 to 27.2 widths away in dimension 1: scores of 1e-305
        for (int r = 0; r < 5; ++r) row(1, 7.0 + r, 3.0, 25.0, true, 1.0);
        for (int r = 0; r < 5; ++r) row(2, 7.0 + r + 0.03 * (26.5 + 0.15 * r), 3.0, 25.0, true, 1.0);
        break;
      case nofirst:
        for (int r = 0; r < 5; ++r) row(1, 7.0 + r, 3.0, 25.0, true, 1.0);
        for (int r = 0; r < 5; ++r) row(2, 7.0 + r, 3.0, 25.0, false, 1.0);
        break;
    }
    peakmatch::mktables();
  }
};

TEST_F(PeakMatchScore, PartnersAndFurtherRows) {
  row(1, 8.0, 4.0, 50.0);
  row(1, 8.0, 4.0, 50.0, false);  // a further row scores nothing
  row(2, 8.03, 4.0, 50.0);        // one tolerance away in dimension 1
  row(2, 8.0, 4.0, 50.0, false);  // a further row is no partner
  peakmatch::mktables();
  EXPECT_EQ(peakmatch::maxpossmatch, 1);
  EXPECT_NEAR(score(0, 0, 0), std::exp(-1.0), 1e-6);
  EXPECT_EQ(peakmatch::numpeaks, 1);
  EXPECT_NEAR(score(-0.03, 0, 0), 1.0, 1e-6);
  EXPECT_EQ(score(0, 0, 20.0), 0.0);  // 50 widths apart
  EXPECT_EQ(peakmatch::numpeaks, 0);
  peakmatch::maxpeaks = 0;
  EXPECT_EQ(score(-0.03, 0, 0), 0.0);
}

// Close partners: first-row peaks of list 2 within twice the smaller of the two tolerances
// in every matched dimension, after the offsets, in table order.
TEST_F(PeakMatchScore, ClosePartnersWithinTwiceTheSmallerTolerance) {
  peakmatch::tolp(1, 2) = 0.05f;  // dimension 1: 2 min(0.03, 0.05) = 0.06
  row(1, 8.0, 4.0, 50.0);
  row(1, 8.0, 4.0, 50.0, false);
  row(1, 9.0, 4.0, 50.0);
  row(2, 8.05, 4.0, 50.0);
  row(2, 8.07, 4.0, 50.0);
  row(2, 8.0, 4.0, 50.7);  // dimension 3: within 0.8
  row(2, 8.0, 4.0, 50.0, false);
  row(2, 9.01, 4.0, 50.0);
  peakmatch::mktables();
  Array<double> o{"o"};
  ralo(o, 3, 0);
  o.fill(0.0);
  peakmatch::defclosepeaks(o);
  using peakmatch::numpeaksclose;
  using peakmatch::peaksclose;
  EXPECT_EQ(numpeaksclose(1), 2);
  EXPECT_EQ(peaksclose(1, 1), 4);
  EXPECT_EQ(peaksclose(1, 2), 6);
  EXPECT_EQ(numpeaksclose(2), 1);
  EXPECT_EQ(peaksclose(2, 1), 8);
  o(1) = -0.07;
  peakmatch::defclosepeaks(o);
  EXPECT_EQ(numpeaksclose(1), 2);
  EXPECT_EQ(peaksclose(1, 1), 4);
  EXPECT_EQ(peaksclose(1, 2), 5);
  EXPECT_EQ(numpeaksclose(2), 0);
  peakmatch::dealloc();
  EXPECT_FALSE(peaksclose.allocated());
  EXPECT_FALSE(numpeaksclose.allocated());
}

// The neighbour search skips only partners whose score is exactly 0, so the score equals
// the full comparison to the last bit, for any k and offsets near and far.
TEST_F(PeakMatchScore, EqualsFullComparison) {
  std::mt19937 g(7);
  std::uniform_real_distribution<double> h(0.0, 2.0), c(20.0, 40.0);
  for (int r = 0; r < 300; ++r) row(1 + r % 2, 7.0 + h(g), 3.0 + h(g), c(g), r % 7 != 3);
  peakmatch::mktables();
  for (double sg : {1.0, 0.5, 4.0})
    for (int mp : {10000, 3, 1})
      for (const std::vector<double>& o : std::vector<std::vector<double>>{
               {0, 0, 0}, {0.05, -0.02, 0.3}, {-0.5, 0.4, 4.0}, {3.0, 0, 0}, {0.01, 0.01, -9.0}}) {
        peakmatch::sigma = sg;
        peakmatch::maxpeaks = mp;
        EXPECT_EQ(score(o[0], o[1], o[2]), naive(o)) << sg << " " << mp << " " << o[0];
      }
}

// The score is found from the partners near each peak's best one and certified, or else
// from all of them; both ways must give the every-pair value to the last bit. The cases sit
// at the edges of that: dense lists with exact copies, equal scores at the cut of the k
// largest (copies and mirror-image partners), k above the number of partners, peaks with no
// partner within reach or only ones whose scores underflow, a list 2 of further rows only,
// one, two and four dimensions; the offsets move as a grid search moves them (one dimension
// at a time, back to values met before), and the width factor changes between runs.
TEST_F(PeakMatchScore, PrunedScoreEqualsFullComparison) {
  struct cse {
    const char* what;
    kind k;
    int nd;
    std::vector<int> maxpeaks;
  } cases[] = {
      {"dense copy, 3D", dense, 3, {10000, 1, 2, 7}},
      {"dense copy, 1D", dense, 1, {10000, 3}},
      {"dense copy, 2D", dense, 2, {10000, 1}},
      {"dense copy, 4D", dense, 4, {10000, 2}},
      {"equal scores at the cut", ties, 3, {1, 2, 3, 4, 5, 10000}},
      {"equal scores at the cut, 1D", ties, 1, {1, 2, 3, 10000}},
      {"k above the partners", sparse, 3, {10000, 50}},
      {"no partner in reach", isolated, 3, {10000, 1}},
      {"only underflowing partners", underflow, 3, {10000, 1}},
      {"list 2 of further rows", nofirst, 3, {10000}},
  };
  std::mt19937 g(3);
  for (const cse& cs : cases) {
    TearDown();
    SetUp();
    dims(cs.nd);
    fill(cs.k, g);
    // Offsets of a small grid, odometer order, in tolerance units; then far off.
    std::vector<std::vector<double>> offs;
    for (double o2 : {-1.0, 0.0, 1.5})
      for (double o1 : {-2.0, -0.5, 0.0, 0.5, 2.0}) offs.push_back({o1, o2, 0.25 * o1, -o2});
    offs.push_back({40.0, 0.0, 0.0, 0.0});
    offs.push_back({-0.5, 0.0, 0.0, 0.0});
    for (double sg : {1.0, 0.5, 3.0})
      for (int mp : cs.maxpeaks) {
        peakmatch::sigma = sg;
        peakmatch::maxpeaks = mp;
        for (const std::vector<double>& u : offs) {
          const float t[4] = {0.03f, 0.02f, 0.4f, 0.05f};
          std::vector<double> o(static_cast<std::size_t>(cs.nd));
          for (int j = 0; j < cs.nd; ++j)
            o[static_cast<std::size_t>(j)] = u[static_cast<std::size_t>(j)] * t[j];
          const double got = score(o);
          EXPECT_EQ(got, naive(o))
              << cs.what << ", sigma " << sg << ", maxpeaks " << mp << ", o1 " << u[0];
          EXPECT_EQ(peakmatch::numpeaks, naivecount) << cs.what;
        }
      }
  }
}

// The scores of a whole grid at once, formed per block of points from factors shared by the
// points of a row, are those of each point to the last bit, and numpeaks is that of the last
// point. The grids have more than 16 offsets in dimension 1 or, in 4D, more than 8192 points,
// so that they are taken in several blocks; the rows of dimension 1 pass over the partners.
TEST_F(PeakMatchScore, GridScoresEqualPointScores) {
  struct cse {
    const char* what;
    kind k;
    int nd;
    std::vector<int> nv;  // offsets per dimension, from -3 tolerances in steps of 6 / (nv - 1)
    std::vector<int> maxpeaks;
  } cases[] = {
      {"dense copy, 3D", dense, 3, {18, 3, 2}, {10000, 2}},
      {"dense copy, 1D", dense, 1, {35}, {10000, 1}},
      {"dense copy, 2D", dense, 2, {17, 3}, {10000}},
      {"equal scores at the cut", ties, 3, {25, 3, 3}, {1, 3, 10000}},
      {"k above the partners, 4D", sparse, 4, {10, 9, 9, 11}, {10000, 2}},
      {"no partner in reach", isolated, 3, {13, 4, 3}, {10000}},
      {"only underflowing partners", underflow, 3, {13, 3, 3}, {10000}},
      {"list 2 of further rows", nofirst, 3, {5, 2, 2}, {10000}},
  };
  std::mt19937 g(5);
  const float t[4] = {0.03f, 0.02f, 0.4f, 0.05f};
  for (const cse& cs : cases) {
    TearDown();
    SetUp();
    dims(cs.nd);
    fill(cs.k, g);
    Array<int> nv{"nv"};
    ialo(nv, cs.nd, 0);
    Array2<double> gr{"gr"};
    ralo2(gr, *std::max_element(cs.nv.begin(), cs.nv.end()), cs.nd, 0, 0);
    for (int j = 1; j <= cs.nd; ++j) {
      nv(j) = cs.nv[static_cast<std::size_t>(j - 1)];
      for (int v = 1; v <= nv(j); ++v)
        gr(v, j) = (-3.0 + 6.0 * (v - 1) / std::max(nv(j) - 1, 1)) * t[j - 1];
    }
    for (double sg : {1.0, 0.5, 3.0})
      for (int mp : cs.maxpeaks) {
        peakmatch::sigma = sg;
        peakmatch::maxpeaks = mp;
        Array<double> s{"s"};
        peakmatch::gridmatch(gr, nv, s);
        const int last = peakmatch::numpeaks;
        std::vector<int> iv(static_cast<std::size_t>(cs.nd), 1);
        ASSERT_EQ(s.size(), static_cast<int>(std::accumulate(cs.nv.begin(), cs.nv.end(), 1,
                                                               std::multiplies<int>())));
        // Every point against the score of one point, every fifth and the last also
        // against the every-pair evaluation.
        for (int p = 1; p <= s.size(); ++p) {
          std::vector<double> o(static_cast<std::size_t>(cs.nd));
          for (int j = 0; j < cs.nd; ++j)
            o[static_cast<std::size_t>(j)] = gr(iv[static_cast<std::size_t>(j)], j + 1);
          ASSERT_EQ(-s(p), score(o)) << cs.what << ", sigma " << sg << ", maxpeaks " << mp
                                     << ", point " << p;
          if (p % 5 == 1 || p == s.size())
            ASSERT_EQ(-s(p), naive(o)) << cs.what << ", sigma " << sg << ", point " << p;
          for (int j = 0; j < cs.nd && ++iv[static_cast<std::size_t>(j)] > nv(j + 1); ++j)
            iv[static_cast<std::size_t>(j)] = 1;
        }
        EXPECT_EQ(last, peakmatch::numpeaks) << cs.what;
        EXPECT_EQ(last, naivecount) << cs.what;
      }
  }
}

// The offset action run through the peaks command on lists read from files, with the
// standard library and the 2LOJ sequence.
class PeakOffset : public testsupport::peakscase<PeakOffset> {
 protected:
  static void SetUpTestSuite() {
    setup({"read seq " KORVA_SOURCE_DIR "/tests/data/2loj/2loj.seq"});
  }
  // Reads the file as list 1 and again, moved by d(1..3) in dimensions 1..3, as list 2.
  static void pair(std::string file, const std::vector<double>& d) {
    if (file.find('/') != std::string::npos) {
      const std::filesystem::path from(file + ".peaks");
      std::filesystem::copy_file(from, from.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
      file = from.stem().string();
    }
    testsupport::run("read peaks " + file);
    ASSERT_FALSE(haverr());
    testsupport::run("read peaks " + file + " append");
    ASSERT_FALSE(haverr());
    for (int r = 1; r <= npeaks; ++r)
      if (ipkl(r) == 2)
        for (int j = 1; j <= 3; ++j) ppm(j, r) += d[static_cast<std::size_t>(j - 1)];
  }
  // Largest distance of a row of list 2 from its row of list 1 in dimension j, in units of
  // the tolerance t.
  static double worst(int j, double t) {
    const int n = npeaks / 2;
    double m = 0.0;
    for (int r = 1; r <= n; ++r) m = std::max(m, std::fabs(ppm(j, r + n) - ppm(j, r)) / t);
    return m;
  }
  static int ires(const char* name) {
    int i = 0, t = 0;
    double r = 0;
    cplx c;
    std::string s;
    result(name, i, r, c, s, t);
    return t == 1 ? i : -1;
  }
  static double rres(const char* name) {
    int i = 0, t = 0;
    double r = 0;
    cplx c;
    std::string s;
    result(name, i, r, c, s, t);
    return t == 2 ? r : -1.0;
  }
};

// Twelve peaks spread over a C13NOESY spectrum, moved by (+0.02, -0.01, +0.20): offsets
// whose first and third dimensions differ in tolerance units (-0.67 and -0.5). A start
// simplex in the plane o1/t1 = o3/t3 keeps every move in it and ends at -0.58 in both, 0.08
// tolerances off in each and with a match of 11.83; the runs reach the offsets themselves.
TEST_F(PeakOffset, SimplexRunsBringBackA3DList) {
  {
    std::ofstream f("small.peaks");
    f << "# Number of dimensions 3\n#SPECTRUM C13NOESY H1 H2 C2\n";
    for (int k = 1; k <= 12; ++k)
      f << fmti(k, 7) << fmtf(1.0 + 0.61 * k, 8, 3) << fmtf(0.8 + 0.37 * ((k * 5) % 12), 8, 3)
        << fmtf(20.0 + 3.3 * ((k * 7) % 12), 8, 3) << " 1 U   1.000E+05  0.000E+00 e 0 0 0 0\n";
  }
  pair("small", {0.02, -0.01, 0.20});
  const std::string out =
      peakscmd("offset dimensions=H1+H2+C2,H1+H2+C2 optimization=amoeba auto runs=3");
  EXPECT_FALSE(haverr()) << out;
  EXPECT_LT(worst(1, 0.03), 0.01);
  EXPECT_LT(worst(2, 0.03), 0.01);
  EXPECT_LT(worst(3, 0.4), 0.01);
  EXPECT_GT(rres("maxmatch"), 11.999);
}

// A first grid of 2049 x 2049 points (gridsize 512 with the proton tolerance 0.03, whose
// steps add up exactly), scored in several slabs of points: one peak moved by -0.015 in H1
// and -2.625 in H2 (its best point in a middle slab) comes back, and every point is counted
// once: 2049^2 + 9^2 + 10^2 evaluations.
TEST_F(PeakOffset, GridOfMillionsOfPointsFindsTheOffset) {
  {
    std::ofstream f("one.peaks");
    f << "# Number of dimensions 3\n#SPECTRUM C13NOESY H1 H2 C2\n"
      << "      1   8.300   4.300  40.000 1 U   1.000E+05  0.000E+00 e 0 0 0 0\n";
  }
  pair("one", {-0.015, -2.625, 0.0});
  const std::string out = peakscmd("offset dimensions=H1+H2,H1+H2 gridsize=512");
  EXPECT_FALSE(haverr()) << out;
  EXPECT_EQ(ires("numsteps"), 2049 * 2049 + 81 + 100);
  EXPECT_LT(worst(1, 0.03), 0.01);
  EXPECT_LT(worst(2, 0.03), 0.01);
  EXPECT_GT(rres("maxmatch"), 0.9999);
}

// The 1596 peaks of the 13C NOESY list of 2LOJ against a copy moved by (+0.04, -0.02, +0.3)
// ppm, 1.33, -0.67 and 0.75 tolerances: the three grids bring the copy back to within the
// step of the last grid (0.05 tolerances) in every dimension, and the offsets are those of
// the move.
TEST_F(PeakOffset, MovedCopyOf2lojComesBack) {
  pair(KORVA_SOURCE_DIR "/tests/data/2loj/2loj_StT322_Cnoesy", {0.04, -0.02, 0.3});
  const std::string out = peakscmd("offset dimensions=H1+H2+C2,H1+H2+C2");
  EXPECT_FALSE(haverr()) << out;
  EXPECT_LE(worst(1, 0.03), 0.05);
  EXPECT_LE(worst(2, 0.03), 0.05);
  EXPECT_LE(worst(3, 0.4), 0.05);
  int i = 0, t = 0;
  double r = 0;
  cplx c;
  std::string o;
  result("offsets", i, r, c, o, t);
  std::istringstream in(o);
  const double move[] = {0.04, -0.02, 0.3}, tol[] = {0.03, 0.03, 0.4};
  int j = 0;
  for (std::string v; std::getline(in, v, ','); ++j)
    if (j < 3) EXPECT_LE(std::fabs(std::stod(v) + move[j]), 0.05 * tol[j]) << o;
  EXPECT_EQ(j, 3) << o;
}

// The 1596 peaks of the 13C NOESY list of 2LOJ and an identical copy read under the same
// name: with one partner counting, every peak matches its copy exactly.
TEST_F(PeakOffset, IdenticalCopyMatchesEveryPeak) {
  pair(KORVA_SOURCE_DIR "/tests/data/2loj/2loj_StT322_Cnoesy", {0, 0, 0});
  const std::string out = peakscmd(
      "match dimensions=H1+H2+C2,H1+H2+C2 peaks=2loj_StT322_Cnoesy,2loj_StT322_Cnoesy maxpeaks=1");
  EXPECT_FALSE(haverr()) << out;
  EXPECT_EQ(rres("realmatch"), 1596.0);
  EXPECT_EQ(ires("numpini"), 1596);
  EXPECT_EQ(ires("max possible match"), 1596);
}

}  // namespace
}  // namespace korva
