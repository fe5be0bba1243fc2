// The editing and checking actions of the peaks command on the hand-made three-residue
// molecule, run through the command: merging, filtering and purging rows, the deviations of
// positions from the shifts, distances, protons for dimension 1 and alignment. unique and
// purge are also compared with comparing every peak with every other on random lists.
#include "nmr/pikedt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/iocmd.h"
#include "../support/peakscmd.h"
#include "../support/selmol.h"
#include "../support/store.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/pikgroup.h"
#include "core/register.h"
#include "lang/hooks.h"
#include "nmr/peaks.h"
#include "num/sort.h"
#include "shiftcase.h"

namespace korva {
namespace {

using namespace korvadata;
using testsupport::at;

// A row to add: number, list, positions of dimensions 1..4, atoms of dimensions 1 and 2,
// volume; a row with the number of the row before it is a further alternative.
struct prow {
  int number, list;
  std::vector<double> pos;
  int a1 = 0, a2 = 0;
  double volume = 1.0;
};

class PikedtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    inivar();
    clrerr();
    msgdata::infos = msgdata::infof = 3;
    regcore();
    testsupport::selmol();
    ialo(nqa, na, 0);
    for (int a = 1; a <= na; ++a) nqa(a) = 0;
    for (auto [q, r, n] : std::vector<std::tuple<const char*, int, int>>{
             {"QB", 1, 3}, {"QA", 2, 2}, {"QG1", 3, 3}, {"QG2", 3, 3}, {"QQG", 3, 6}})
      nqa(at(q, r)) = n;
    npeaks = 0;
    lists({2});
  }
  void TearDown() override {
    clrerr();
    delpik();
    nsstr = 0;
  }

  // Peak lists of the given dimensions, every dimension a proton but those of 3D and 4D
  // NOESY lists that hold heavy atoms (3 nitrogen, 4 carbon); no tolerances of their own.
  // Every list has the shifts of the molecule's list (H of all residues, CA and HA of ALA).
  static void lists(const std::vector<int>& dims) {
    npkl = static_cast<int>(dims.size());
    alopkl();
    for (int l = 1; l <= npkl; ++l) {
      ndim(l) = dims[l - 1];
      pklnam(l) = "list" + intstr(l) + ".peaks";
      for (int d = 1; d <= 8; ++d) {
        ipel(d, l) = d == 3 ? 7 : d == 4 ? 6 : 1;
        tolpkl(d, l) = 0.0;
      }
      for (int a = 1; a <= na; ++a) {
        iprot(a, l) = noprot;
        shift(a, l) = noshft;
        dshift(a, l) = 0.0;
      }
      const struct {
        const char* name;
        int res;
        double ppm, tol;
      } shifts[] = {{"H", 1, 8.2, 0.02}, {"H", 2, 8.5, 0.03}, {"H", 3, 7.9, 0.02},
                    {"CA", 1, 52.0, 0.4}, {"HA", 1, 4.3, 0.02}};
      int k = 0;
      for (auto& e : shifts) {
        const int a = at(e.name, e.res);
        iprot(a, l) = ++k;
        shift(a, l) = e.ppm;
        dshift(a, l) = e.tol;
      }
    }
  }

  static void rows(const std::vector<prow>& rs) {
    alopik(npeaks + static_cast<int>(rs.size()), 10);
    for (const prow& r : rs) {
      inipik(++npeaks);
      npk(npeaks) = r.number;
      ipkl(npeaks) = r.list;
      for (std::size_t d = 0; d < r.pos.size(); ++d)
        ppm(static_cast<int>(d) + 1, npeaks) = r.pos[d];
      ipa(1, npeaks) = r.a1;
      ipa(2, npeaks) = r.a2;
      vol(npeaks) = r.volume;
    }
    pikpoi();
    pikvol();
  }

  // Runs "peaks WORDS" and returns what it printed; a last word info=full raises the
  // information level for the call, as the interpreter does for a statement.
  static std::string run(std::string stmt) {
    const bool full = stmt.ends_with(" info=full");
    if (full) stmt.resize(stmt.size() - 10);
    Array<std::string> w{"w"};
    int n = 0;
    testsupport::qwords(stmt, w, n);
    clrerr();
    msgdata::infos = msgdata::infof = full ? 4 : 3;
    testsupport::capture cap;
    peaks("peaks", w, n);
    std::string out = cap.stop();
    msgdata::infos = msgdata::infof = 3;
    return out;
  }

  static bool has(const std::string& out, const std::string& line) {
    return out.find(line) != std::string::npos;
  }
};

TEST_F(PikedtTest, UniqueMergesPeaksOfEqualAssignments) {
  const int h1 = at("H", 1), ha1 = at("HA", 1), h2 = at("H", 2), h3 = at("H", 3);
  struct cse {
    const char* what;
    std::vector<prow> rows;
    std::string words;
    std::vector<int> numbers;   // numbers of the rows left
    std::vector<double> vols;   // their volumes
    int gone;
  };
  for (const cse& c : std::vector<cse>{
           {"average of the positive volumes",
            {{1, 1, {}, h1, ha1, 2.0}, {2, 1, {}, ha1, h1, 4.0}, {3, 1, {}, h1, ha1, 0.0}},
            "unique",
            {1},
            {3.0},
            2},
           {"largest volume",
            {{1, 1, {}, h1, ha1, 2.0}, {2, 1, {}, ha1, h1, 4.0}, {3, 1, {}, h1, ha1, 0.0}},
            "unique mode=maximal",
            {1},
            {4.0},
            2},
           {"a first row without atoms in dimensions 1 and 2 takes in none",
            {{1, 1, {}, 0, 0, 2.0}, {2, 1, {}, 0, 0, 4.0}, {3, 1, {}, h1, 0, 1.0},
             {4, 1, {}, h1, 0, 5.0}},
            "unique",
            {1, 2, 3, 4},
            {2.0, 4.0, 1.0, 5.0},
            0},
           {"the first peak of a group assigned in its first row takes in the later ones, "
            "of any list; only its first row's volume changes",
            {{1, 1, {}, 0, 0, 1.0}, {1, 1, {}, h1, ha1, 1.0}, {2, 1, {}, h1, ha1, 3.0},
             {2, 1, {}, 0, 0, 3.0}, {3, 1, {}, 0, 0, 0.0}, {3, 1, {}, ha1, h1, 0.0},
             {4, 2, {}, ha1, h1, 9.0}, {4, 2, {}, 0, 0, 9.0}},
            "unique",
            {1, 1, 2, 2},
            {1.0, 1.0, 6.0, 3.0},
            4},
           {"alternatives in another order; another count of rows is another peak",
            {{1, 1, {}, h1, h2, 2.0}, {1, 1, {}, h3, ha1, 2.0}, {2, 1, {}, ha1, h3, 4.0},
             {2, 1, {}, h2, h1, 4.0}, {3, 1, {}, h1, h2, 8.0}},
            "unique",
            {1, 1, 3},
            {3.0, 2.0, 8.0},
            2},
           {"unselected peaks stay; a negative number goes",
            {{1, 1, {}, h1, ha1, 2.0}, {2, 1, {}, h1, ha1, 4.0}, {-5, 1, {}, h2, h3, 1.0},
             {6, 1, {}, h1, ha1, 4.0}},
            "unique selection=index=1..3",
            {1, 6},
            {3.0, 4.0},
            2}}) {
    delpik();
    lists({2, 2});
    rows(c.rows);
    const std::string out = run(c.words);
    ASSERT_FALSE(haverr()) << c.what << out;
    EXPECT_TRUE(has(out, intstr(c.gone) + " peaks eliminated.")) << c.what << out;
    ASSERT_EQ(npeaks, static_cast<int>(c.numbers.size())) << c.what;
    for (int i = 1; i <= npeaks; ++i) {
      EXPECT_EQ(npk(i), c.numbers[i - 1]) << c.what << " row " << i;
      EXPECT_DOUBLE_EQ(vol(i), c.vols[i - 1]) << c.what << " row " << i;
    }
  }
}

// The rows of random lists: peaks of one to three rows over a few atom pairs (unassigned
// atoms among them), random volumes, some rows unselected.
void randomrows(int count, int seed, int ndims) {
  std::vector<prow> rs;
  auto rnd = [&seed](int n) { return 1 + static_cast<int>(ran1(seed) * n) % n; };
  const int atoms[] = {0, at("H", 1), at("HA", 1), at("H", 2), at("H", 3)};
  for (int k = 1; k <= count; ++k) {
    const int alt = rnd(3) == 1 ? rnd(3) : 1, list = rnd(2);
    std::vector<double> pos;
    for (int d = 1; d <= ndims; ++d) pos.push_back(0.01 * rnd(20) * (d == 3 ? 10 : 1));
    for (int m = 0; m < alt; ++m)
      rs.push_back({k, list, pos, atoms[rnd(5) - 1], atoms[rnd(5) - 1], 0.5 * (rnd(7) - 2)});
  }
  alopik(static_cast<int>(rs.size()), 0);
  npeaks = 0;
  for (const prow& r : rs) {
    inipik(++npeaks);
    npk(npeaks) = r.number;
    ipkl(npeaks) = r.list;
    for (std::size_t d = 0; d < r.pos.size(); ++d) ppm(static_cast<int>(d) + 1, npeaks) = r.pos[d];
    ipa(1, npeaks) = r.a1;
    ipa(2, npeaks) = r.a2;
    vol(npeaks) = r.volume;
    psel(npeaks) = rnd(5) != 1;
  }
  pikpoi();
}

struct snapshot {
  std::vector<int> numbers;
  std::vector<double> vols, pos;
  bool operator==(const snapshot&) const = default;
};

snapshot snap() {
  snapshot s;
  for (int i = 1; i <= npeaks; ++i) {
    s.numbers.push_back(npk(i));
    s.vols.push_back(vol(i));
    for (int d = 1; d <= 3; ++d) s.pos.push_back(ppm(d, i));
  }
  return s;
}

// unique as its loops compare every peak with every later one.
void unique_allpairs(bool average) {
  for (int i = 1; i < npeaks; ++i) {
    if (inpk(i) < 1 || !psel(i) || ipa(1, i) < 1 || ipa(2, i) < 1) continue;
    int c = vol(i) > 0.0 ? 1 : 0;
    for (int j = i + 1; j <= npeaks; ++j) {
      if (inpk(j) < 1 || !psel(j) || !pikeq(i, j)) continue;
      npk(j) = -1;
      if (!average) {
        vol(i) = std::max(vol(i), vol(j));
      } else if (vol(j) > 0.0) {
        vol(i) += vol(j);
        ++c;
      }
    }
    if (average) vol(i) /= std::max(c, 1);
  }
  int kept = 0;
  bool keep = true;
  for (int i = 1; i <= npeaks; ++i) {
    if (inpk(i) >= 1) keep = npk(i) >= 0;
    if (keep) coppik(i, ++kept);
  }
  npeaks = kept;
}

TEST_F(PikedtTest, UniqueGivesWhatComparingAllPairsGives) {
  for (int seed : {-3, -17, -101}) {
    for (const char* mode : {"average", "maximal"}) {
      delpik();
      lists({2, 2});
      randomrows(300, seed, 2);
      unique_allpairs(std::string(mode) == "average");
      const snapshot want = snap();
      delpik();
      lists({2, 2});
      randomrows(300, seed, 2);
      run(std::string("unique mode=") + mode);
      ASSERT_FALSE(haverr());
      EXPECT_EQ(snap(), want) << seed << " " << mode;
      EXPECT_LT(npeaks, 300) << "nothing merged";
    }
  }
}

TEST_F(PikedtTest, FilterKeepsRowsThatASelected2DPeakConfirms) {
  // List 1 is a 15N HSQC (proton, nitrogen), list 2 a 3D and list 3 a 4D NOESY.
  struct cse {
    const char* what;
    std::vector<prow> rows;
    std::string words;
    std::vector<int> left;  // numbers of the rows kept
    std::string line;
  };
  const std::vector<prow> hsqc = {{1, 1, {8.30, 120.0}}, {2, 1, {7.90, 110.0}}};
  auto with = [&hsqc](std::vector<prow> more) {
    std::vector<prow> r = hsqc;
    r.insert(r.end(), more.begin(), more.end());
    return r;
  };
  for (const cse& c : std::vector<cse>{
           {"3D rows on and off the 2D peaks",
            with({{11, 2, {4.00, 8.31, 120.3}}, {12, 2, {4.00, 8.33, 120.0}},
                  {13, 2, {4.00, 7.90, 110.5}}, {14, 2, {8.30, 4.00, 120.0}}}),
            "filter",
            {1, 2, 11},
            "4 3D/4D peaks filtered against 2 2D peaks: 3 peaks deleted."},
           {"4D rows also need dimensions 1 and 4 on the same 2D peak",
            with({{21, 3, {8.30, 7.90, 110.0, 120.0}}, {22, 3, {8.30, 8.30, 120.0, 120.0}},
                  {23, 3, {7.90, 8.30, 120.0, 110.0}}}),
            "filter",
            {1, 2, 22},
            "3 3D/4D peaks filtered against 2 2D peaks: 2 peaks deleted."},
           {"no 2D peak selected: every selected 3D row goes, unselected ones stay",
            with({{11, 2, {4.00, 8.30, 120.0}}, {12, 2, {4.00, 8.30, 120.0}},
                  {13, 2, {4.00, 8.30, 120.0}}}),
            "filter selection=\"** index=3..4\"",
            {1, 2, 13},
            "2 3D/4D peaks filtered against 0 2D peaks: 2 peaks deleted."}}) {
    delpik();
    lists({2, 3, 4});
    ipel(2, 1) = 7;
    ipel(4, 3) = 7;
    rows(c.rows);
    const std::string out = run(c.words);
    ASSERT_FALSE(haverr()) << c.what << out;
    EXPECT_TRUE(has(out, c.line)) << c.what << out;
    ASSERT_EQ(npeaks, static_cast<int>(c.left.size())) << c.what << out;
    for (int i = 1; i <= npeaks; ++i) EXPECT_EQ(npk(i), c.left[i - 1]) << c.what;
  }
  // Elements must agree: a carbon 3D list is not confirmed by the nitrogen HSQC.
  delpik();
  lists({2, 3});
  ipel(2, 1) = 7;
  ipel(3, 2) = 6;
  rows({{1, 1, {8.30, 120.0}}, {11, 2, {4.00, 8.30, 120.0}}});
  EXPECT_TRUE(has(run("filter"), "1 3D/4D peak filtered against 1 2D peak: 1 peak deleted."));
}

TEST(Purwin, WindowTexts) {
  struct cse {
    const char* text;
    int mode;
    std::vector<double> w;  // dimensions 1, 2, 3
  };
  for (const cse& c : std::vector<cse>{{"star", 2, {-1, -1, -1}},
                                       {"star1D", 2, {-1, -1, -1}},
                                       {"star2D", 3, {-1, -1, -1}},
                                       {"0.05,0.05", 1, {0.05, 0.05, -1}},
                                       {"*,0.02", 1, {1.0e10, 0.02, -1}},
                                       {" ,  0.1 ,*", 1, {-1, 0.1, 1.0e10}},
                                       {"0.05,abc", 0, {}},
                                       {"star3D", 0, {}},
                                       {"1,1,1,1,1,1,1,1", 1, {1, 1, 1}},
                                       {"1,1,1,1,1,1,1,1,1", 0, {}}}) {
    double w[8];
    EXPECT_EQ(purwin(c.text, w), c.mode) << c.text;
    for (std::size_t d = 0; d < c.w.size(); ++d) EXPECT_DOUBLE_EQ(w[d], c.w[d]) << c.text;
  }
}

TEST_F(PikedtTest, PurgeCountsTheRowsOfEachRegion) {
  // Three 2D peaks further apart than the tolerances in both dimensions (the second with two
  // rows), and one of list 2 at the place of the first.
  const std::vector<prow> far = {{1, 1, {8.00, 4.00}},
                                 {2, 1, {8.50, 4.50}},
                                 {2, 1, {8.50, 4.50}},
                                 {3, 1, {9.00, 5.00}},
                                 {4, 2, {8.00, 4.00}}};
  struct cse {
    const char* words;
    std::vector<int> left;
    std::vector<std::string> lines;
  };
  for (const cse& c : std::vector<cse>{
           {"purge window=0.05,0.05 maxpeaks=0 selection=\"** index=1..4\"",
            {4},
            {"4 peaks deleted."}},
           {"purge maxpeaks=1 info=full",
            {1, 3, 4},
            {"Peak 2 purged from peak list \"list1.peaks\" (1 1 2 peaks in window).",
             "Peak 2 purged from peak list \"list1.peaks\" (2 1 2 peaks in window).",
             "Maximal number of peaks in window: 2", "2 peaks deleted."}},
           {"purge maxpeaks=3 window=star2D info=full",
            {4},
            {"Peak 1 purged from peak list \"list1.peaks\" (1 2 4 peaks in window).",
             "Peak 3 purged from peak list \"list1.peaks\" (1 2 4 peaks in window).",
             "Maximal number of peaks in window: 4", "4 peaks deleted."}},
           {"purge maxpeaks=0 window=*,0.6 info=full",
            {},
            {"Peak 1 purged from peak list \"list1.peaks\" (1 1 3 peaks in window).",
             "Peak 2 purged from peak list \"list1.peaks\" (1 1 4 peaks in window).",
             "Peak 4 purged from peak list \"list2.peaks\" (1 1 1 peak in window)."}},
           {"purge maxpeaks=3 window=*,*", {4}, {"4 peaks deleted."}}}) {
    delpik();
    lists({2, 2});
    rows(far);
    const std::string out = run(c.words);
    ASSERT_FALSE(haverr()) << c.words << out;
    for (const std::string& l : c.lines) EXPECT_TRUE(has(out, l)) << c.words << out;
    ASSERT_EQ(npeaks, static_cast<int>(c.left.size())) << c.words << out;
    for (int i = 1; i <= npeaks; ++i) EXPECT_EQ(npk(i), c.left[i - 1]) << c.words;
  }
  // A bad window changes nothing.
  delpik();
  lists({2, 2});
  rows(far);
  const std::string out = run("purge window=0.05,abc maxpeaks=0");
  EXPECT_TRUE(haverr());
  EXPECT_TRUE(has(out, "Illegal window specification \"0.05,abc\".")) << out;
  EXPECT_EQ(npeaks, 5);
}

// purge as its loops count every row for every region of every selected peak.
void purge_allpairs(int mode, const double* win, int maxpk) {
  std::vector<bool> gone(npeaks + 1, false);
  for (int i = 1; i <= npeaks; ++i) {
    if (inpk(i) < 1 || !psel(i)) continue;
    const int l = ipkl(i), nd = ndim(l);
    double work[8];
    for (int d = 1; d <= 8; ++d)
      work[d - 1] = win[d - 1] >= 0.0 ? win[d - 1]
                                      : d <= nd ? std::max(tolppm(d), tolpkl(d, l)) : 0.0;
    std::vector<std::vector<double>> regions;
    if (mode == 1) regions.push_back({work, work + 8});
    for (int a = 1; a <= nd && mode == 2; ++a) {
      regions.push_back({work, work + 8});
      regions.back()[a - 1] = 1.0e10;
    }
    for (int a = 1; a <= nd && mode == 3; ++a)
      for (int b = a + 1; b <= nd; ++b) {
        regions.push_back({work, work + 8});
        regions.back()[a - 1] = regions.back()[b - 1] = 1.0e10;
      }
    for (const auto& w : regions) {
      int c = 0;
      for (int j = 1; j <= npeaks; ++j) {
        if (ipkl(j) != l) continue;
        bool in = true;
        for (int d = 1; d <= nd; ++d) in = in && std::abs(ppm(d, j) - ppm(d, i)) <= w[d - 1];
        c += in ? 1 : 0;
      }
      if (c > maxpk) gone[i] = true;
    }
  }
  int kept = 0;
  bool keep = true;
  for (int i = 1; i <= npeaks; ++i) {
    if (inpk(i) >= 1) keep = !gone[i];
    if (keep) coppik(i, ++kept);
  }
  npeaks = kept;
}

TEST_F(PikedtTest, PurgeGivesWhatCountingAllRowsGives) {
  // Positions on a grid of 0.01 (0.1 in dimension 3), so that many differences equal a
  // window exactly. Two lists of equal dimensions, and of different ones in either order:
  // the rows of one list are counted only against that list.
  struct cse {
    std::vector<int> dims;
    int seed;
  };
  for (const auto& [dims, seed] :
       std::vector<cse>{{{3, 3}, -5}, {{3, 3}, -23}, {{2, 3}, -5}, {{3, 2}, -23}, {{2, 4}, -5}}) {
    for (const char* win : {"star", "star2D", "0.02,0.03,0.1", "*,0.05", "0.05,,*"}) {
      for (int maxpk : {1, 4, 12}) {
        double w[8];
        const int mode = purwin(win, w);
        delpik();
        lists(dims);
        tolpkl(3, 2) = 0.5;
        randomrows(400, seed, 4);
        purge_allpairs(mode, w, maxpk);
        const snapshot want = snap();
        delpik();
        lists(dims);
        tolpkl(3, 2) = 0.5;
        randomrows(400, seed, 4);
        run(std::string("purge window=") + win + " maxpeaks=" + intstr(maxpk));
        ASSERT_FALSE(haverr());
        EXPECT_EQ(snap(), want) << dims[0] << "D, " << dims[1] << "D " << win << " " << seed
                                << " " << maxpk;
      }
    }
  }
}

TEST_F(PikedtTest, FitAndDeviationsSkipAtomsWithoutShifts) {
  const int h1 = at("H", 1), ha1 = at("HA", 1), h2 = at("H", 2), h3 = at("H", 3),
            ha3 = at("HA", 3), ca1 = at("CA", 1);
  struct cse {
    const char* what;
    std::vector<prow> rows;
    std::vector<std::string> lines, absent;
  };
  for (const cse& c : std::vector<cse>{
           {"two rows 0.1 above their shifts",
            {{1, 1, {8.30, 4.40}, h1, ha1}, {2, 1, {8.60, 8.30}, h2, h1}},
            {" 1       2    0.100   0.100   0.100   0.100       2     0.020",
             " 2       2    0.100   0.100   0.100   0.100       2     0.020",
             "4 deviations larger than tolerance."},
            {}},
           {"and rows with atoms without shifts",
            {{1, 1, {8.30, 4.40}, h1, ha1},
             {2, 1, {8.60, 8.30}, h2, h1},
             {3, 1, {1.00, 2.00}, h3, ha3},
             {4, 1, {8.60, 1.00}, h2, h3}},
            {" 1       3    0.100   0.100   0.100   0.100       3     0.020",
             " 2       2    0.100   0.100   0.100   0.100       2     0.020",
             "5 deviations larger than tolerance."},
            {"99"}},
           {"deviations are listed with their atoms; dimension 3 needs dimension 2",
            {{1, 2, {8.30, 4.25, 52.5}, h1, ha1}, {2, 2, {8.21, 0.0, 60.0}, h1, 0}},
            {" 1       2    0.055   0.055   0.100   0.071       1     0.020",
             " 3       1    0.500   0.500   0.500   0.500       1     0.400",
             " 2       1   -0.050  -0.050   0.050   0.050       1     0.020",
             "     1  1    0.100   H     ALA    1", "     1  2   -0.050   HA    ALA    1",
             "     1  3    0.500   CA    ALA    1", "3 deviations larger than tolerance."},
            {"     2  1", "     2  3"}}}) {
    // HA 3 has no entry in the shift lists, H 3 an entry without a shift.
    delpik();
    lists({2, 3});
    for (int l = 1; l <= 2; ++l) {
      shift(h3, l) = noshft;
      for (int a = 1; a <= na; ++a) dshift(a, l) = 0.02;
    }
    dshift(ca1, 2) = 0.0;
    rows(c.rows);
    const std::string out = run("fit") + run("deviations");
    ASSERT_FALSE(haverr()) << c.what << out;
    EXPECT_TRUE(has(out, "Dim  Peaks   Median Average Maximum    RMSD  Number Tolerance"));
    EXPECT_TRUE(has(out, "  Peak Dim Deviation Atom  Residue"));
    for (const std::string& l : c.lines) EXPECT_TRUE(has(out, l)) << c.what << out;
    for (const std::string& l : c.absent) EXPECT_FALSE(has(out, l)) << c.what << out;
  }
}

TEST_F(PikedtTest, FitAppliesTheMedianToTheDimensionsOfEachList) {
  const int h1 = at("H", 1), ha1 = at("HA", 1), h2 = at("H", 2);
  struct cse {
    const char* words;
    std::vector<std::vector<double>> want;  // positions 1..3 of the rows after
  };
  // Rows: two of 2D list 1 0.1 above their shifts, a 2D row with the empty position in
  // dimension 1, an unassigned and an assigned row of 3D list 2, the latter 0.1 above in
  // all three dimensions. The 2D rows keep the empty position in dimension 3.
  for (const cse& c : std::vector<cse>{
           {"fit",
            {{8.30, 4.40, nopos}, {8.60, 8.30, nopos}, {nopos, 4.0, nopos}, {5, 6, 7},
             {8.3, 4.4, 52.1}}},
           {"fit apply=1..1",
            {{8.20, 4.40, nopos}, {8.50, 8.30, nopos}, {nopos, 4.0, nopos}, {4.9, 6, 7},
             {8.2, 4.4, 52.1}}},
           {"fit apply=1..3",
            {{8.20, 4.30, nopos}, {8.50, 8.20, nopos}, {nopos, 3.9, nopos}, {4.9, 5.9, 6.9},
             {8.2, 4.3, 52.0}}},
           {"fit apply=1..3 selection=\"** index=2..3\"",
            {{8.30, 4.40, nopos}, {8.50, 8.20, nopos}, {nopos, 3.9, nopos}, {5, 6, 7},
             {8.3, 4.4, 52.1}}}}) {
    delpik();
    lists({2, 3});
    rows({{1, 1, {8.30, 4.40}, h1, ha1},
          {2, 1, {8.60, 8.30}, h2, h1},
          {3, 1, {nopos, 4.0}},
          {4, 2, {5, 6, 7}},
          {5, 2, {8.3, 4.4, 52.1}, h1, ha1}});
    run(c.words);
    ASSERT_FALSE(haverr()) << c.words;
    for (int i = 1; i <= npeaks; ++i)
      for (int d = 1; d <= 3; ++d)
        EXPECT_NEAR(ppm(d, i), c.want[i - 1][d - 1], 1e-9) << c.words << " row " << i << " " << d;
  }
}

TEST_F(PikedtTest, DistanceOverTheSelectedStructures) {
  const int h1 = at("H", 1), ha1 = at("HA", 1), h2 = at("H", 2), h3 = at("H", 3);
  delpik();
  lists({2});
  rows({{1, 1, {}, h1, ha1, 1.5e5}, {1, 1, {}, h2, h3, 1.5e5}, {2, 1, {}, h1, 0, 1.0},
        {3, 1, {}, h2, h3, 2.0e5}});
  const std::string none = run("distance");
  EXPECT_TRUE(haverr());
  EXPECT_TRUE(has(none, "No structures selected.")) << none;
  // Structure 0 has atom a at (a, a, a); structure 1 the same, stretched by 2.
  ralo2l(coo, 3, 0, 2 * na + 2, 0, 0);
  for (int a = 0; a <= na; ++a)
    for (int k = 1; k <= 3; ++k) coo(k, a) = a, coo(k, a + na) = 2.0 * a;
  ialo(isstr, 2, 0);
  isstr(1) = 0;
  nsstr = 1;
  const double d3 = std::sqrt(3.0) * std::abs(h3 - h2);
  const double d1 = std::sqrt(3.0) * std::abs(ha1 - h1);
  const double one = std::pow(std::pow(d1, -6.0) + std::pow(d3, -6.0), -1.0 / 6.0);
  auto f62 = [](double x) { return fmtf(x, 6, 2); };
  std::string out = run("distance");
  ASSERT_FALSE(haverr()) << out;
  EXPECT_TRUE(has(out, "     1  H     ALA    1 - HA    ALA    1  1.50E+05" + f62(one) + "  0.00" +
                           f62(one) + f62(one)))
      << out;
  EXPECT_TRUE(has(out, "        H     GLY    2 - H     VAL    3")) << out;
  EXPECT_TRUE(has(out, "2 distances listed.")) << out;
  EXPECT_FALSE(has(out, "     2  ")) << out;
  isstr(2) = 1;
  nsstr = 2;
  out = run("distance selection=index=4..4");
  EXPECT_TRUE(has(out, "     3  H     GLY    2 - H     VAL    3  2.00E+05" + f62(1.5 * d3) +
                           f62(0.5 * d3) + f62(d3) + f62(2.0 * d3)))
      << out;
  EXPECT_TRUE(has(out, "1 distance listed.")) << out;
  // H and HA of ALA 1 without positions in structure 0: peak 1 is measured by its second
  // alternative alone, and a peak of the pair alone has no distance there; it is left out
  // and counted, never listed with a distance of 0.
  for (int a : {h1, ha1})
    for (int k = 1; k <= 3; ++k) coo(k, a) = undefx;
  rows({{5, 1, {}, h1, ha1, 1.0e5}});
  isstr(1) = 0;
  nsstr = 1;
  out = run("distance selection=index=1..1");
  EXPECT_TRUE(has(out, "     1  H     ALA    1 - HA    ALA    1  1.50E+05" + f62(d3) + "  0.00" +
                           f62(d3) + f62(d3)))
      << out;
  EXPECT_FALSE(has(out, "left out")) << out;
  out = run("distance selection=index=5..5");
  EXPECT_FALSE(has(out, "     5  ")) << out;
  EXPECT_TRUE(has(out, "0 distances listed.")) << out;
  EXPECT_TRUE(has(out, "1 peak without atom positions left out.")) << out;
  // In structure 1 both have positions: only that structure counts for peak 5.
  isstr(2) = 1;
  nsstr = 2;
  out = run("distance selection=index=5..5");
  EXPECT_TRUE(has(out, "     5  H     ALA    1 - HA    ALA    1  1.00E+05" + f62(2.0 * d1) +
                           "  0.00" + f62(2.0 * d1) + f62(2.0 * d1)))
      << out;
  EXPECT_FALSE(has(out, "left out")) << out;
}

TEST_F(PikedtTest, ProtonizeTakesThePseudoAtomOfFewestProtonsOrTheProton) {
  struct cse {
    const char* heavy;
    int res;
    const char* want;  // atom of dimension 1 after; nullptr: unchanged
  };
  const std::vector<cse> cases = {{"CB", 1, "QB"},  {"CG1", 3, "QG1"}, {"CB", 3, "HB"},
                                  {"N", 2, "H"},    {"O", 1, nullptr}};
  delpik();
  lists({3, 2});
  ipel(1, 1) = 6;
  std::vector<prow> rs;
  int k = 0;
  for (const cse& c : cases) rs.push_back({++k, 1, {20.0, 4.0, 52.0}, at(c.heavy, c.res), 0});
  rs.push_back({++k, 1, {20.0, 4.0, 52.0}, 0, 0});
  rs.push_back({++k, 2, {20.0, 4.0}, at("CB", 1), 0});
  rows(rs);
  const std::string out = run("protonize");
  ASSERT_FALSE(haverr()) << out;
  EXPECT_TRUE(has(out, "Dimension 1 of 4 peaks changed to protons.")) << out;
  for (std::size_t m = 0; m < cases.size(); ++m) {
    const cse& c = cases[m];
    const int r = static_cast<int>(m) + 1;
    EXPECT_EQ(ipa(1, r), c.want ? at(c.want, c.res) : at(c.heavy, c.res)) << c.heavy;
    EXPECT_DOUBLE_EQ(ppm(1, r), 20.0);
  }
  EXPECT_EQ(ipa(1, npeaks), at("CB", 1));
  EXPECT_EQ(ipel(1, 1), 1);
  // A list none of whose rows is selected keeps its element.
  ipel(1, 1) = 6;
  run("protonize selection=\"** index=7..7\"");
  EXPECT_EQ(ipel(1, 1), 6);
  // The pseudo atom of fewer atoms, wherever it stands.
  nqa(at("QG1", 3)) = 9;
  ipa(1, 2) = at("CG1", 3);
  run("protonize selection=\"** index=2..2\"");
  EXPECT_EQ(ipa(1, 2), at("QQG", 3));
}

TEST_F(PikedtTest, AlignSetsPositionsToTheShifts) {
  const int h1 = at("H", 1), ha1 = at("HA", 1), h2 = at("H", 2), h3 = at("H", 3),
            ha3 = at("HA", 3);
  struct cse {
    const char* what;
    std::vector<prow> rows;  // the peak list: one row
    std::vector<double> want;
    bool moved;
  };
  for (const cse& c : std::vector<cse>{
           {"both dimensions and the heavy atom of dimension 3",
            {{1, 2, {8.0, 4.0, 50.0}, h1, ha1}},
            {8.2, 4.3, 52.0},
            true},
           {"no entry, no shift", {{1, 2, {8.0, 4.0, 50.0}, ha3, h3}}, {8.0, 4.0, 50.0}, false},
           {"already there", {{1, 2, {8.5, 8.2, 50.0}, h2, h1}}, {8.5, 8.2, 50.0}, false},
           {"a 2D row has no dimension 3", {{1, 1, {8.0, 4.0, 50.0}, h1, ha1}},
            {8.2, 4.3, 50.0}, true}}) {
    delpik();
    lists({2, 3});
    shift(h3, 2) = noshft;
    rows(c.rows);
    const std::string out = run("align");
    ASSERT_FALSE(haverr()) << c.what;
    EXPECT_TRUE(has(out, std::string("Position of ") + (c.moved ? "1 peak" : "0 peaks") +
                             " aligned."))
        << c.what << out;
    for (int d = 1; d <= 3; ++d) EXPECT_DOUBLE_EQ(ppm(d, 1), c.want[d - 1]) << c.what << d;
  }
}

// set evaluates its expressions row by row: a function without arguments draws a value for
// each row, over more rows than the vector evaluator takes at a time.
TEST_F(PikedtTest, SetDrawsAFunctionWithoutArgumentsForEachRow) {
  std::vector<prow> rs;
  for (int i = 1; i <= 600; ++i) rs.push_back({i, 1, {8.0, 4.0}});
  rows(rs);
  const std::string out = run("set ppm1=ppm1+gauss volume=volume+rand");
  ASSERT_FALSE(haverr()) << out;
  std::set<double> p, v;
  for (int i = 1; i <= npeaks; ++i) {
    p.insert(ppm(1, i));
    v.insert(vol(i));
  }
  EXPECT_EQ(p.size(), 600u);
  EXPECT_EQ(v.size(), 600u);
  EXPECT_TRUE(has(out, "Dimension 1 chemical shift of 600 peaks set.")) << out;
}

// After an edit the grouping and the contributions of the rows are those that a read of the
// written list gives: the edits below leave two peaks of one number side by side, which a
// reader takes as one peak of two rows.
class PikedtFile : public testsupport::shiftcase {
 protected:
  struct state {
    std::vector<int> npk, inpk;
    std::vector<double> volcon;
  };
  static state now() {
    state t;
    for (int i = 1; i <= npeaks; ++i) {
      t.npk.push_back(korvadata::npk(i));
      t.inpk.push_back(korvadata::inpk(i));
      t.volcon.push_back(std::round(1.0e5 * korvadata::volcon(i)) / 1.0e5);
    }
    return t;
  }
};

TEST_F(PikedtFile, EditsLeaveWhatAReadOfTheWrittenListGives) {
  const std::string head = "# Number of dimensions 2\n#INAME 1 H1\n#INAME 2 H2\n"
                           "#SPECTRUM NOESY H1 H2\n";
  auto line = [](int n, double p1, double p2, const char* a1, const char* a2) {
    return fmti(n, 7) + fmtf(p1, 8, 3) + fmtf(p2, 8, 3) + " 1 U   1.000E+00  0.000E+00 e 0 " +
           a1 + " " + a2 + "\n";
  };
  struct tcase {
    const char* what;
    std::string rows;
    const char* stmt;
    std::vector<int> inpk;  // after the edit
  } cases[] = {
      // Peak 6 repeats the assignment of peak 1 and goes.
      {"unique",
       line(1, 8.0, 4.0, "H.2", "HA.2") + line(5, 7.0, 3.0, "H.3", "HA.3") +
           line(6, 8.0, 4.0, "HA.2", "H.2") + line(5, 6.0, 2.0, "H.4", "HA.4"),
       "unique", {1, 2, -1}},
      // Peaks 6 and 7 share a window of 0.05 ppm.
      {"purge",
       line(5, 7.0, 3.0, "H.3", "HA.3") + line(6, 8.0, 4.0, "H.2", "HA.2") +
           line(7, 8.01, 4.01, "H.2", "HA.2") + line(5, 6.0, 2.0, "H.4", "HA.4"),
       "purge window=0.05,0.05 maxpeaks=1", {2, -1}},
      {"set number",
       line(11, 7.0, 3.0, "H.3", "HA.3") + line(12, 8.0, 4.0, "H.2", "HA.2") +
           line(13, 6.0, 2.0, "-", "-"),
       "set number=1", {3, -1, -2}},
  };
  {
    std::ofstream f("e.seq");
    f << "GLY 1\nSER 2\nLEU 3\nALA 4\nVAL 5\n";
  }
  ASSERT_EQ(testsupport::run("read seq e").find("ERROR"), std::string::npos);
  for (const tcase& c : cases) {
    {
      std::ofstream f("e.peaks");
      f << head << c.rows;
    }
    std::string out = testsupport::run("read peaks e");
    out += testsupport::peakscmd(c.stmt);
    ASSERT_FALSE(haverr()) << c.what << ":\n" << out;
    const state edited = now();
    EXPECT_EQ(edited.inpk, c.inpk) << c.what << ":\n" << out;
    out += testsupport::run("write peaks e2");
    out += testsupport::run("read peaks e2");
    ASSERT_FALSE(haverr()) << c.what << ":\n" << out;
    const state read = now();
    EXPECT_EQ(edited.npk, read.npk) << c.what;
    EXPECT_EQ(edited.inpk, read.inpk) << c.what;
    EXPECT_EQ(edited.volcon, read.volcon) << c.what;
  }
}

}  // namespace
}  // namespace korva
