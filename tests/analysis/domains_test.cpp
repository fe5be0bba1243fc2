// Rigid domains and their optimal superposition ranges on small hand-made bundles: a chain of
// residues N, CA, C with the torsion angles PHI (N-CA) and PSI (CA-C), both turning the rest
// of the chain, placed along a helix; the overlay action of the structures command.
#include "analysis/domains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/capture.h"
#include "../support/coormol.h"
#include "../support/library.h"
#include "../support/store.h"
#include "analysis/ovrlay.h"
#include "analysis/register.h"
#include "analysis/struct.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/selectdata.h"
#include "lang/params.h"

namespace korva {
namespace {

using namespace korvadata;
using namespace rmsd_var;

// Runs "structures ..." (without the command word), the parameter words split at blanks or
// given one by one; returns what it printed.
std::string run(const std::string& stmt, const std::vector<std::string>& words = {}) {
  Array<std::string> w("words");
  salo(w, 50, 0);
  int n = 0;
  split(stmt, w, n, 50);
  for (auto& x : words) w(++n) = x;
  msgdata::erflag = false;
  paramdata::prefix.clear();
  testsupport::capture out;
  structs("structures", w, n);
  return out.stop();
}

// The residues (1..nr) with every atom set in sel, and whether any other atom is set: the
// residue-range text of rrstr for the fully set ones, "+" added for a partial residue.
std::string residues(const Array<bool>& sel) {
  std::string t;
  for (int r = 1; r <= nr; ++r) {
    int k = 0;
    for (int a = ifira(r); a < ifira(r + 1); ++a) k += sel(a) ? 1 : 0;
    if (k == 0) continue;
    t += (t.empty() ? "" : " ") + std::to_string(r) + (k < ifira(r + 1) - ifira(r) ? "+" : "");
  }
  return t;
}

// The mask of the saved atom selection name; empty when there is none.
Array<bool> saved(const std::string& name) {
  Array<bool> m("saved");
  for (int k = 1; k <= selectdata::nasl; ++k) {
    if (selectdata::aslnam(k) != name) continue;
    lalo(m, na, 0);
    for (int a = 1; a <= na; ++a) m(a) = selectdata::asl(a, k);
  }
  return m;
}

class Domains : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::store();
    regana();
    msgdata::infos = msgdata::infof = 3;
    msgdata::erflag = false;
  }
  // The hand-filled molecule goes with the case: it lacks what a built one has.
  void TearDown() override {
    msgdata::infos = msgdata::infof = 3;
    msgdata::erflag = false;
    testsupport::nomol();
  }
  // n residues and nstr stored structures, all selected, every atom at its helix position in
  // every structure and every angle 0.
  void chain(int n, int nstr) {
    std::vector<testsupport::handres> res;
    for (int r = 1; r <= n; ++r)
      res.push_back({"ALA", std::to_string(r), {{"N", 7}, {"CA", 6}, {"C", 6}}, {"PHI", "PSI"}});
    testsupport::coormol(res);
    ialo2(ida, 4, nd, 0, 0);
    ialol(lda, -1, nd, 0);
    for (int d = 1; d <= nd; ++d) {
      const int b = 3 * ((d + 1) / 2) - 2 + (d % 2 == 0 ? 1 : 0);
      ida(1, d) = b - 1, ida(2, d) = b, ida(3, d) = b + 1, ida(4, d) = b + 2;
      lda(d) = na + 1;
    }
    ndfree = nd;
    alostr(nstr, 0);
    for (int s = 0; s <= nstr; ++s) {
      if (s > 0) target(s) = 1.0;
      for (int d = 1; d <= nd; ++d) dval(d + nd * s) = 0.0;
      for (int a = 1; a <= na; ++a) at(a, s, 0.0, 0.0, 0.0);
    }
    nsstr = nstr;
    for (int k = 1; k <= nstr; ++k) isstr(k) = k;
    ralo(adisp, na, 0);
    delsel("*", 0);
  }
  // Atom a of structure s at its helix position moved by (dx, dy, dz).
  void at(int a, int s, double dx, double dy, double dz) {
    const double t = 0.6 * a;
    testsupport::place(a, s, 2.3 * std::cos(1.75 * t) + dx, 2.3 * std::sin(1.75 * t) + dy,
                       1.0 * t + dz);
  }
  // Every atom of residue r in structure s moved by (dx, dy, dz).
  void shift(int r, int s, double dx, double dy, double dz) {
    for (int a = ifira(r); a < ifira(r + 1); ++a) at(a, s, dx, dy, dz);
  }
  // A fixed stream of numbers in -1..1.
  double noise() {
    seed = (seed * 1103515245u + 12345u) & 0x7fffffffu;
    return seed / 1073741823.5 - 1.0;
  }
  unsigned seed = 7;
};

TEST_F(Domains, KneeOfSortedOrderParameters) {
  struct {
    std::vector<double> v;
    int knee;
  } cases[] = {
      {{1.0, 0.95, 0.9, 0.3, 0.2}, 3},  // heights 5, 5.75, 6.5, 4.5, 5
      {{0.8, 0.8, 0.8}, 1},             // all equal
      {{0.7}, 1},
      {{}, 1},
      {{1.0, 0.5, 0.0}, 1},  // on the line: heights 3, 3, 3, the first wins
  };
  for (auto& c : cases)
    EXPECT_EQ(calc_cutoff(c.v.data(), static_cast<int>(c.v.size())), c.knee) << c.v.size();
}

TEST_F(Domains, OrderParametersAndDistanceVariances) {
  const double a[] = {0.3, 0.3, 0.3};
  EXPECT_NEAR(calc_order_parameter(a, 3), 1.0, 1e-15);
  const double b[] = {0.0, 3.14159265358979323846};
  EXPECT_NEAR(calc_order_parameter(b, 2), 0.0, 1e-15);
  const double c[] = {0.0, 1.57079632679489661923};  // mean unit vector (0.5, 0.5)
  EXPECT_NEAR(calc_order_parameter(c, 2), std::sqrt(0.5), 1e-15);
  // Equal angles give exactly 1, whatever the angle: identical structures do not differ by
  // rounding.
  for (double x : {0.1, 0.37, 1.234, -2.9, 3.1}) {
    const double e[] = {x, x, x, x, x, x, x};
    EXPECT_EQ(calc_order_parameter(e, 7), 1.0) << x;
  }
  const double d[] = {5.0, 7.0};
  EXPECT_DOUBLE_EQ(variance(d, 2), 1.0);

  // Angle 1 over structures 1 and 3 only: the unselected structure 2 does not count.
  chain(2, 3);
  auto at2 = [](int x) { return coo(x, 2 + na * 1); };
  dval(1 + nd * 1) = 0.4, dval(1 + nd * 2) = 2.0, dval(1 + nd * 3) = 0.4;
  Array<int> strs("strs");
  ialo(strs, 2, 0);
  strs(1) = 1, strs(2) = 3;
  Array<double> op("op");
  Array<int> idx("idx");
  ralo(op, nd + 1, 0);
  ialo(idx, nd + 1, 0);
  get_op_list(dval, strs, 2, nd, nd, dnam, true, op, idx);
  EXPECT_NEAR(op(1), 1.0, 1e-15);
  EXPECT_EQ(idx(1), 1);
  EXPECT_EQ(idx(nd), nd);
  EXPECT_EQ(idx(nd + 1), unused);

  // Atoms 1 and 4 5.0 and 7.0 Angstrom apart in structures 1 and 3, atoms 1 and 2 alike.
  testsupport::place(1, 1, 0.0, 0.0, 0.0);
  testsupport::place(4, 1, 5.0, 0.0, 0.0);
  testsupport::place(1, 3, 1.0, 1.0, 1.0);
  testsupport::place(4, 3, 1.0, 1.0, 8.0);
  testsupport::place(2, 3, at2(1) + 1.0, at2(2) + 1.0, at2(3) + 1.0);
  Array<int> atoms("atoms");
  ialo(atoms, 3, 0);
  atoms(1) = 1, atoms(2) = 4, atoms(3) = 2;
  Array2<double> mat("matrix");
  ralo2(mat, 3, 3, 0, 0);
  mat.fill(-5.0);
  fill_variance_matrix(mat, strs, atoms, 3, 2);
  EXPECT_DOUBLE_EQ(mat(1, 2), 1.0);
  EXPECT_DOUBLE_EQ(mat(2, 1), 1.0);
  EXPECT_NEAR(mat(1, 3), 0.0, 1e-12);
  EXPECT_EQ(mat(2, 2), 0.0);
}

TEST_F(Domains, BackboneAndCoreAtoms) {
  chain(3, 2);
  iael(4) = 0;    // residue 2 N a pseudo atom: neither atom of PHI 2 is backbone
  iael(7) = 100;  // residue 3 N beyond the elements: PHI 3 marks nothing
  lda(6) = na;    // PSI 3 turns no chain end
  Array<bool> bb("bb");
  get_backbone_atoms(bb);
  EXPECT_EQ(residues(bb), "1 2+");
  std::string marked;
  for (int a = 1; a <= na; ++a)
    if (bb(a)) marked += std::to_string(a) + " ";
  EXPECT_EQ(marked, "1 2 3 5 6 ");  // N CA C of 1; CA C of 2 (PSI 2)

  // PHI 1 and PSI 1 give CA 1 once; PSI 2 gives C 2, the second backbone atom of residue 2;
  // residue 3 has no backbone atom; non-positive entries are skipped.
  const int list[] = {2, 1, 0, 4, 6};
  Array<int> core("core");
  get_core_atom_list(list, 5, 1, core, bb, na);
  EXPECT_EQ(core(1), 2);
  EXPECT_EQ(core(2), 6);
  EXPECT_EQ(core(3), unused);
  EXPECT_EQ(core.ubound(), na);
}

TEST_F(Domains, DomainRowsSizesAndWindows) {
  chain(20, 2);
  rnum(11) = "52", rnum(12) = "52A";  // one number with a suffix: one range
  // Core atoms: CA of residues 10, 11, 12 and 15 (atoms 3r - 1).
  Array<int> core("core");
  ialo(core, 4, 0);
  core(1) = 29, core(2) = 32, core(3) = 35, core(4) = 44;
  Array2<int> cl("clusters"), dom("domains");
  ialo2(cl, 3, 3, 0, 0);
  cl.fill(unused);
  cl(1, 1) = 1, cl(1, 2) = 2, cl(1, 3) = 3;  // residues 10, 11, 12
  cl(2, 1) = 4;                              // one member: no row
  cl(3, 1) = 2, cl(3, 2) = 4;                // residues 11, 15
  ialo2(dom, 8, 8, 0, 0);
  get_domains(cl, dom, core);
  std::vector<int> row1, row2;
  for (int j = 1; j <= 8; ++j) row1.push_back(dom(1, j)), row2.push_back(dom(2, j));
  const int u = unused;
  EXPECT_EQ(row1, (std::vector<int>{10, 10, 11, 12, u, u, u, u}));
  EXPECT_EQ(row2, (std::vector<int>{11, 11, 15, 15, u, u, u, u}));
  EXPECT_EQ(cl(1, 3), 12);  // the cluster table now holds residues
  EXPECT_EQ(entry_count(dom, 1), 4);
  EXPECT_EQ(entry_count(dom, 2), 4);
  EXPECT_EQ(entry_count(dom, 3), 2);  // a row of -1000 only
  EXPECT_EQ(get_domain_size(row1.data(), 4), 3);
  EXPECT_EQ(get_domain_size(row2.data(), 4), 2);
  const int empty[] = {dom(3, 1), dom(3, 2)};
  EXPECT_EQ(get_domain_size(empty, 2), 0);

  const int three[] = {10, 10, 11, 11, 12, 12};  // distinct numbers: one-residue ranges
  EXPECT_EQ(get_domain_size(three, 6), 3);

  struct {
    std::vector<int> sizes;
    int minimum, avg;
  } avgs[] = {{{12, 10, 3}, 8, 11}, {{9, 10}, 8, 9}, {{3, 2}, 8, 0}, {{}, 8, 0}, {{4}, 0, 4}};
  for (auto& c : avgs) {
    Array2<int> t("sizes");
    ialo2(t, 4, 4, 0, 0);
    t.fill(unused);
    int i = 0;
    for (int s : c.sizes) ++i, t(i, 1) = 1, t(i, 2) = s;
    EXPECT_EQ(get_avrg_domain_size(t, c.minimum), c.avg) << c.sizes.size();
  }

  // Windows on a selection of every atom but the CA of residue 2.
  struct {
    std::vector<int> ranges;
    int buffer;
    std::string left;
  } wins[] = {
      {{10, 10, 11, 11, 12, 12}, 3, "7 8 9 10 11 12 13 14 15"},
      {{2, 3}, 3, "1 2+ 3 4 5 6"},           // cut at residue 1
      {{19, 20}, 1, "18 19 20"},             // cut at nr
      {{3, 4, 10, 10}, 1, "2+ 3 4 5 9 10 11"},  // residues between two windows
      {{3, 4, 6, 6}, 1, "2+ 3 4 5 6 7"},        // overlapping windows
      {{5}, 1, "1 2+ 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"},  // one entry
  };
  for (auto& c : wins) {
    Array<bool> sel("sel");
    lalo(sel, na, 0);
    sel.fill(true);
    sel(5) = false;
    modify_atom_selection(sel, c.ranges.data(), static_cast<int>(c.ranges.size()), nr, c.buffer);
    EXPECT_EQ(residues(sel), c.left);
  }
}

TEST_F(Domains, ClusteringMergesAndLevels) {
  // Merge values: two members by their entry, larger sets by the variance of their entries.
  Array2<double> m("matrix");
  ralo2(m, 4, 4, 0, 0);
  const double v[4][4] = {{0, 1, 3, 5}, {1, 0, 2, 6}, {3, 2, 0, 1}, {5, 6, 1, 0}};
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) m(i, j) = v[i - 1][j - 1];
  const int pair[] = {2, 4};
  EXPECT_DOUBLE_EQ(variance_from_index(pair, 2, m), 6.0);
  const int tri[] = {1, 2, 3};  // entries 1, 3, 2: mean 2, variance 2/3
  EXPECT_DOUBLE_EQ(variance_from_index(tri, 3, m), 2.0 / 3.0);

  Array2<int> t("level"), u("next");
  Array<int> work("work");
  ialo(work, 8, 0);
  ialo2(t, 4, 1, 0, 0);
  for (int i = 1; i <= 4; ++i) t(i, 1) = i;
  int p = 0, q = 0;
  ASSERT_TRUE(find_nearest_neighbours(t, p, q, m, work));
  EXPECT_EQ(p, 1);  // (1, 2) and (3, 4) both give 1: the first pair
  EXPECT_EQ(q, 2);
  // Rows 3 and 4 merged: the merged row first, the others in their order.
  ialo2(u, 3, 2, 0, 0);
  store_current_clustering(t, u, 3, 4, work);
  const int un = unused;
  std::vector<int> got;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j) got.push_back(u(i, j));
  EXPECT_EQ(got, (std::vector<int>{3, 4, 1, un, 2, un}));
  int s1 = 0, s2 = 0;
  largest_clusters(u, s1, s2);
  EXPECT_EQ(s1 + s2, 3);
  EXPECT_EQ(clsize(u, 1), 2);
  EXPECT_EQ(clsize(u, 2), 1);
  ASSERT_TRUE(find_nearest_neighbours(u, p, q, m, work));
  // {3,4}+{1}: 1, 3, 5 variance 8/3; {3,4}+{2}: 1, 2, 6 variance 14/3; {1}+{2}: 1.
  EXPECT_EQ(p, 2);
  EXPECT_EQ(q, 3);

  // The other mode merges on the average linkage: rows {1,2}, {3}, {4} with m12 1, m13 and
  // m23 4, m14 and m24 5, m34 3 join {1,2} and {3} in mode 0 (variances 2, 3.56 and 3) but
  // {3} and {4} on the average linkage (4, 5 and 3).
  {
    Array2<double> a("linkage");
    ralo2(a, 4, 4, 0, 0);
    const double w[4][4] = {{0, 1, 4, 5}, {1, 0, 4, 5}, {4, 4, 0, 3}, {5, 5, 3, 0}};
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) a(i, j) = w[i - 1][j - 1];
    Array2<int> c("rows");
    ialo2(c, 3, 2, 0, 0);
    c.fill(unused);
    c(1, 1) = 1, c(1, 2) = 2, c(2, 1) = 3, c(3, 1) = 4;
    int r = 0, s = 0;
    ASSERT_TRUE(find_nearest_neighbours(c, r, s, a, work));
    EXPECT_EQ(std::pair(r, s), std::pair(1, 2));
    ASSERT_TRUE(find_nearest_neighbours(c, r, s, a, work, 1));
    EXPECT_EQ(std::pair(r, s), std::pair(2, 3));
  }

  // No pair below 1.0E9: no merge, and the clustering ends without domains.
  m.fill(2.0e9);
  p = q = 0;
  EXPECT_FALSE(find_nearest_neighbours(t, p, q, m, work));
  EXPECT_EQ(p, 0);
  Array2<int> dom("domains");
  ialo2(dom, 8, 8, 0, 0);
  Array<int> core("core");
  ialo(core, 4, 0);
  Array<bool> mask("mask");
  lalo(mask, 1, 0);
  get_best_clustering(4, dom, m, core, mask, 1);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(entry_count(dom, i), 2) << i;

  // Scores: rows plus spread from start on, the first of equal ones.
  Array<double> sp("spread");
  ralo(sp, 4, 0);
  sp(1) = 10000.0, sp(2) = 0.5, sp(3) = 0.2, sp(4) = 0.8;  // mn 0.2, mx 0.8
  ASSERT_TRUE(normalize_avrg_spread(sp, 4));
  EXPECT_DOUBLE_EQ(sp(1), 10000.0);
  EXPECT_DOUBLE_EQ(sp(2), 2.0);
  EXPECT_DOUBLE_EQ(sp(3), 1.0);
  EXPECT_DOUBLE_EQ(sp(4), 3.0);
  EXPECT_EQ(calc_cluster_cutoff(sp, 4, 4, 1), 3);  // 10004, 5, 3, 4
  EXPECT_EQ(calc_cluster_cutoff(sp, 4, 4, 4), 4);
  EXPECT_EQ(calc_cluster_cutoff(sp, 4, 2, 1), 2);  // only levels built count
  // Equal spreads, or a single level after level 1: no usable score.
  sp(2) = sp(3) = sp(4) = 0.7;
  EXPECT_FALSE(normalize_avrg_spread(sp, 4));
  EXPECT_DOUBLE_EQ(sp(2), 0.7);
  EXPECT_FALSE(normalize_avrg_spread(sp, 2));
  // A level without a measured spread scores as the worst.
  sp(2) = -1.0, sp(3) = 0.1;
  ASSERT_TRUE(normalize_avrg_spread(sp, 4));
  EXPECT_DOUBLE_EQ(sp(2), 3.0);
  EXPECT_DOUBLE_EQ(sp(3), 1.0);
  EXPECT_DOUBLE_EQ(sp(4), 3.0);
}

// Spread of a level: the cluster of residues 1 and 2 is the same shape twice as large in
// structure 2, so its ensemble RMSD is half the distance of the two shapes, 1/2 times their
// radius sqrt(28/6); the cluster of residues 3 and 4 has no positions in the current structure and no
// RMSD, and counts neither in the sum nor in the members.
TEST_F(Domains, SpreadLeavesOutClustersWithoutRmsd) {
  chain(4, 2);
  const double unit[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 3}, {0, 0, -3}};
  for (int s = 0; s <= 2; ++s)
    for (int a = 1; a <= 6; ++a) {
      const double f = s == 2 ? 2.0 : 1.0;
      testsupport::place(a, s, f * unit[a - 1][0], f * unit[a - 1][1], f * unit[a - 1][2]);
    }
  for (int a = 7; a <= 12; ++a) testsupport::place(a, 0, undefx, undefx, undefx);
  Array<bool> bb("bb");
  lalo(bb, na, 0);
  bb.fill(true);
  Array<int> core("core");
  ialo(core, 4, 0);
  for (int k = 1; k <= 4; ++k) core(k) = 3 * k - 1;
  Array2<int> cl("clusters");
  ialo2(cl, 2, 2, 0, 0);
  cl(1, 1) = 1, cl(1, 2) = 2, cl(2, 1) = 3, cl(2, 2) = 4;
  EXPECT_NEAR(avrg_cluster_rmsd(core, cl, bb), 0.5 * std::sqrt(28.0 / 6.0) / 2, 1e-6);
  cl(1, 1) = 3, cl(1, 2) = 4, cl(2, 1) = 1, cl(2, 2) = unused;  // nothing measurable
  EXPECT_DOUBLE_EQ(avrg_cluster_rmsd(core, cl, bb), -1.0);

  // Core atoms 2, 3, 4 (residues 3, 4 and 1 without positions in the current structure
  // there): no level has a spread, so no level is accepted.
  for (int a = 1; a <= 6; ++a) testsupport::place(a, 0, undefx, undefx, undefx);
  ialo(core, 3, 0);
  core(1) = 2, core(2) = 8, core(3) = 11;
  Array2<double> m("matrix");
  ralo2(m, 3, 3, 0, 0);
  m.fill(0.0);
  m(1, 2) = m(2, 1) = 0.5;
  Array2<int> dom("domains");
  ialo2(dom, 6, 6, 0, 0);
  get_best_clustering(3, dom, m, core, bb, 1);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(entry_count(dom, i), 2) << i;
  EXPECT_EQ(dom(1, 1), unused);
}

// The range superposition on a chain of 20 residues, rigid in three structures but for
// floppy residues that the keep mask leaves removable; residue 8's N is not selected at the
// start. Floppy residues go, and their gap is closed when it is narrower than gapwidth, with
// the atoms of the starting selection only.
TEST_F(Domains, RangeClosesGapsNarrowerThanGapwidth) {
  struct {
    std::vector<int> floppy;
    int gapwidth;
    std::string line, left;
  } cases[] = {
      // The gap closed: the RMSD of the starting selection again.
      {{7, 8}, 3, "1..20: RMSD # A, 0 gaps, 20 residues.",
       "1 2 3 4 5 6 7 8+ 9 10 11 12 13 14 15 16 17 18 19 20"},
      {{7, 8, 9}, 3, "1..6, 10..20: RMSD 0.00 A, 1 gap, 17 residues.",
       "1 2 3 4 5 6 10 11 12 13 14 15 16 17 18 19 20"},
      {{7, 8}, 2, "1..6, 9..20: RMSD 0.00 A, 1 gap, 18 residues.",
       "1 2 3 4 5 6 9 10 11 12 13 14 15 16 17 18 19 20"},
  };
  for (auto& c : cases) {
    chain(20, 3);
    Array<bool> keep("keep");
    lalo(keep, nr, 0);
    keep.fill(true);
    for (int r : c.floppy) {
      keep(r) = false;
      shift(r, 2, 12.0, 0.0, 0.0);
      shift(r, 3, 0.0, -12.0, 9.0);
    }
    asel(3 * 8 - 2) = false;
    Array<bool> start = asel;
    msgdata::infos = 4;
    testsupport::capture out;
    ovrlay(keep, 0.4, 1.2, 1.6, c.gapwidth);
    const std::string text = out.stop();
    EXPECT_FALSE(haverr());
    const std::string first = "    Range 1..20: RMSD ";
    ASSERT_EQ(text.rfind(first, 0), 0u) << text;
    EXPECT_NE(text.find("\n    Range 1.."), std::string::npos) << "nothing removed: " << text;
    std::string line = c.line;
    if (std::size_t k = line.find('#'); k != std::string::npos)
      line.replace(k, 1, text.substr(first.size(), text.find(' ', first.size()) - first.size()));
    EXPECT_NE(text.find("\n    Optimal range " + line + "\n"), std::string::npos) << text;
    EXPECT_EQ(residues(asel), c.left) << text;
    for (int a = 1; a <= na; ++a) EXPECT_TRUE(!asel(a) || start(a)) << a;
  }
}

// A bundle whose atoms all lie on one straight line makes every fit of the overlay
// degenerate: one warning for the call, with the number of fits and the first range.
TEST_F(Domains, RangeOfDegenerateFitsWarnsOnce) {
  chain(8, 3);
  for (int s = 0; s <= 3; ++s)
    for (int a = 1; a <= na; ++a)
      testsupport::place(a, s, 1.5 * a + (s == 2 && a > 9 && a <= 12 ? 0.4 : 0.0), 2.0, -1.0);
  Array<bool> keep("keep");
  lalo(keep, nr, 0);
  keep.fill(false);
  testsupport::capture out;
  ovrlay(keep, 0.4, 1.2, 1.6, 3);
  const std::string text = out.stop();
  const std::string head = "*** WARNING: Degenerate atom configuration for RMSD calculation in ";
  ASSERT_EQ(text.find(head), text.rfind(head)) << text;
  ASSERT_NE(text.find(head), std::string::npos) << text;
  EXPECT_NE(text.find(" fits of the overlay, first with the range 1..8.\n"), std::string::npos)
      << text;
}

// The overlay action on three copies of one structure whose atoms all lie on one line, 2
// Angstrom apart (so that every distance, and every variance of one over the copies, 0, is
// exact), with the angles of the tail spread: the core atoms are the CA of residues 1..12, and
// as every variance is 0, each level of the clustering adds the next core atom to the cluster
// of the first two, so the 11 levels each fit one cluster, every fit degenerate (two fits
// onto the first copy and three onto the mean). One warning for the clustering, naming the
// first cluster; no warning of a single fit.
TEST_F(Domains, ClusteringOfDegenerateFitsWarnsOnce) {
  chain(18, 3);
  for (int s = 0; s <= 3; ++s) {
    if (s > 0)
      for (int d = 25; d <= nd; ++d) dval(d + nd * s) = 1.0 * s + 0.1 * d;
    for (int a = 1; a <= na; ++a) testsupport::place(a, s, 2.0 * a, 0.0, 0.0);
  }
  const std::string text = run("overlay");
  const std::string head = "*** WARNING: Degenerate atom configuration for RMSD calculation";
  EXPECT_EQ(text.find(head + ".\n"), std::string::npos) << text;
  const std::string clustering =
      head + " in 55 fits of the clustering, first with the cluster of the residues 1..2.\n";
  ASSERT_NE(text.find(clustering), std::string::npos) << text;
  EXPECT_EQ(text.find(clustering), text.rfind(clustering)) << text;
}

TEST_F(Domains, RangeWithOneStructureOrIsolatedResidues) {
  // One structure: no fit, no removal; the starting selection with its short gaps closed.
  chain(12, 1);
  for (int r : {3, 4, 8, 9, 10})
    for (int a = 3 * r - 2; a <= 3 * r; ++a) asel(a) = false;
  Array<bool> keep("keep");
  lalo(keep, nr, 0);
  keep.fill(false);
  msgdata::infos = 4;
  {
    testsupport::capture out;
    ovrlay(keep, 0.4, 1.2, 1.6, 3);
    EXPECT_EQ(out.stop(), "    Optimal range 1..7, 11..12: RMSD -1.00 A, 1 gap, 9 residues.\n");
  }
  EXPECT_EQ(residues(asel), "1 2 5 6 7 11 12");

  // Only isolated residues, none kept: all go in the first pass; one kept stays.
  for (int k : {0, 1}) {
    chain(12, 2);
    for (int a = 1; a <= na; ++a) {
      asel(a) = (iar(a) % 3) == 1;
      at(a, 2, 0.1 * noise(), 0.1 * noise(), 0.1 * noise());
    }
    keep.fill(false);
    if (k == 1) keep(4) = true;
    testsupport::capture out;
    ovrlay(keep, 0.4, 1.2, 1.6, 3);
    const std::string text = out.stop();
    EXPECT_EQ(text.substr(text.find("    Optimal")),
              k == 0 ? "    Optimal range : RMSD -1.00 A, 0 gaps, 0 residues.\n"
                     : "    Optimal range 4: RMSD -1.00 A, 0 gaps, 1 residue.\n")
        << text;
  }

  // Two residues of three atoms: leaving out either leaves too few atoms for a fit, which
  // gains nothing, so both stay.
  chain(12, 2);
  for (int a = 1; a <= na; ++a) {
    asel(a) = iar(a) == 5 || iar(a) == 6;
    at(a, 2, 0.3 * noise(), 0.3 * noise(), 0.3 * noise());
  }
  keep.fill(false);
  {
    testsupport::capture out;
    ovrlay(keep, 0.4, 1.2, 1.6, 3);
    const std::string text = out.stop();
    const std::string first = "    Range 5..6: RMSD ";
    ASSERT_EQ(text.rfind(first, 0), 0u) << text;
    const std::string rms = text.substr(first.size(), text.find(' ', first.size()) - first.size());
    EXPECT_EQ(text.substr(text.find("    Optimal")),
              "    Optimal range 5..6: RMSD " + rms + " A, 0 gaps, 2 residues.\n");
  }

  // No structure, no atom.
  chain(5, 2);
  nsstr = 0;
  {
    testsupport::capture out;
    ovrlay(keep, 0.4, 1.2, 1.6, 3);
    EXPECT_EQ(out.stop(), "*** ERROR: No structures selected.\n");
  }
  nsstr = 2;
  asel.fill(false);
  msgdata::erflag = false;
  testsupport::capture out;
  ovrlay(keep, 0.4, 1.2, 1.6, 3);
  EXPECT_EQ(out.stop(), "*** ERROR: No atoms selected.\n");
}

// The overlay action: its failures, and a bundle with a rigid core of residues 1..12 (small
// noise) and a floppy tail 13..18 whose torsion angles spread over the circle.
TEST_F(Domains, OverlayActionFailures) {
  struct {
    int nstr;
    bool spreadangles;
    std::string opts, out;
    bool gone;      // the old domain selections deleted
    double turn = 0.0;  // angle d of every selected structure, unless spread: turn times d
  } cases[] = {
      {1, true, "", "*** ERROR: Less than two structures selected.\n", false},
      {3, false, "", "*** ERROR: No core atoms could be determined.\n", false},
      // Copies of one structure: equal angles everywhere, whatever their values.
      {3, false, "", "*** ERROR: No core atoms could be determined.\n", false, 0.37},
      // No domain covers 100 residues: no level is accepted.
      {3, true, " minimum=100", "*** ERROR: No domains could be identified\n", true},
  };
  for (auto& c : cases) {
    chain(18, c.nstr + 1);
    // Structure 1 stays unselected: its angles vary everywhere.
    for (int d = 1; d <= nd; ++d) dval(d + nd * 1) = 0.1 * d;
    nsstr = c.nstr;
    for (int k = 1; k <= c.nstr; ++k) isstr(k) = k + 1;
    for (int s = 2; s <= c.nstr + 1; ++s) {
      for (int d = 1; d <= nd; ++d)
        dval(d + nd * s) = c.spreadangles && d > 24 ? 1.0 * s + 0.1 * d : c.turn * d;
      for (int r = 13; r <= 18; ++r) shift(r, s, 2.0 * s, -1.5 * s * s, 0.5 * r);
      for (int a = 1; a <= 36; ++a) at(a, s, 0.1 * noise(), 0.1 * noise(), 0.1 * noise());
    }
    Array<bool> old("old");
    lalo(old, na, 0);
    old.fill(true);
    savsel("DOMAIN7", old, 1);
    savsel("CORE", old, 1);
    Array<bool> before = asel;
    EXPECT_EQ(run("overlay" + c.opts), c.out);
    EXPECT_TRUE(haverr());
    EXPECT_EQ(saved("DOMAIN7").allocated(), !c.gone);
    EXPECT_TRUE(saved("CORE").allocated());
    for (int a = 1; a <= na; ++a) EXPECT_EQ(asel(a), before(a));
  }
}

// Six structures: residues 1..12 rigid within 0.15 Angstrom with angles equal everywhere, the
// tail 13..18 moved by up to 3 Angstrom and with angles spread over the circle. The core atoms
// are the twelve CA of the rigid part; the saved domain is that part, as far as the starting
// selection (all but atom 1) holds it, and the action reports the ranges it tries.
TEST_F(Domains, OverlayFindsTheRigidCoreOfABundle) {
  chain(18, 7);
  nsstr = 6;
  for (int s = 1; s <= 6; ++s) {
    for (int d = 25; d <= nd; ++d) dval(d + nd * s) = 1.0 * s + 0.1 * d;
    for (int a = 1; a <= 36; ++a) at(a, s, 0.15 * noise(), 0.15 * noise(), 0.15 * noise());
    for (int r = 13; r <= 18; ++r)
      shift(r, s, 3.0 * std::cos(1.3 * s + r), 3.0 * std::sin(0.7 * s * r),
            2.0 * std::cos(s + 0.5 * r));
  }
  savsel("DOMAIN20", asel, 1);
  asel(1) = false;  // the starting selection comes back afterwards
  Array<bool> before = asel;
  msgdata::infos = 4;
  const std::string text = run("overlay");
  EXPECT_FALSE(haverr()) << text;
  for (int a = 1; a <= na; ++a) EXPECT_EQ(asel(a), before(a));
  EXPECT_FALSE(saved("DOMAIN20").allocated());
  int ndom = 0;
  for (int k = 1; k <= selectdata::nasl; ++k) {
    const std::string name = selectdata::aslnam(k);
    ASSERT_EQ(name.rfind("DOMAIN", 0), 0u);
    ++ndom;
    const Array<bool> m = saved(name);
    EXPECT_EQ(residues(m), "1+ 2 3 4 5 6 7 8 9 10 11 12") << name;
  }
  EXPECT_GE(ndom, 1);
  // The core widened by three residues, then the tail residues taken off.
  EXPECT_EQ(text.rfind("    Range 1..15: RMSD ", 0), 0u) << text;
  EXPECT_NE(text.find("\n    Optimal range 1..12: RMSD "), std::string::npos) << text;

  // Residue 13, named by the keep selection, stays in the range.
  const std::string kept = run("overlay", {"keep=* 13"});
  EXPECT_FALSE(haverr()) << kept;
  EXPECT_NE(kept.find("\n    Optimal range 1..13: RMSD "), std::string::npos) << kept;
  EXPECT_EQ(residues(saved("DOMAIN1")), "1+ 2 3 4 5 6 7 8 9 10 11 12 13");

  // With minimum 0 the empty rows of the 24-row domain table still get no selection.
  const std::string all = run("overlay minimum=0 buffer=0");
  EXPECT_FALSE(haverr()) << all;
  EXPECT_GE(selectdata::nasl, 1);
  EXPECT_LT(selectdata::nasl, 12) << all;
}

}  // namespace
}  // namespace korva
