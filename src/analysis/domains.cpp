/*
 * Splits a bundle of structures into groups of residues that keep their mutual distances, and
 * superimposes the bundle on each group in turn. Torsion angles are ranked by how well they agree
 * over the structures, the best ones supply one core atom per residue, and the variances of the
 * core atom distances drive a stepwise merging of clusters. The merge steps are recorded, one
 * level is chosen by a score that weighs the number of clusters against their RMSD, and its
 * clusters become rows of residue ranges. The driver turns each row into an atom selection by
 * narrowing the global asel, which it saves first and restores after each domain. Row sizes are
 * not stored but read off the position of the largest entry, so rows must stay ascending and
 * padded with the unused value.
 */
#include "analysis/domains.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/clustat.h"
#include "analysis/ovrlay.h"
#include "analysis/rmsd.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/selectdata.h"
#include "core/sysfun.h"
#include "molecule/geom.h"
#include "num/sort.h"

namespace korva::rmsd_var {

namespace {

using namespace korvadata;

constexpr double nopair = 1.0e9;  // merge values from here on are no candidates

// Last atom of residue r; the last residue ends at na.
int lastat(int r) { return r >= nr ? na : ifira(r + 1) - 1; }

// Level k of the clustering rebuilt in t from the merges (p, q) of levels 1..k-1.
void level(int k, int n, const Array2<int>& merges, Array2<int>& t, Array2<int>& u,
           Array<int>& work) {
  // Level 1 has every core atom in a cluster of its own, hence n rows of one column.
  ialo2(t, n, 1, 0, 0);
  for (int i = 1; i <= n; ++i) t(i, 1) = i;
  for (int j = 1; j < k; ++j) {
    int s1 = 1, s2 = 1;
    largest_clusters(t, s1, s2);
    // Step j leaves n - j rows. No row can outgrow the two largest clusters together, so s1 + s2
    // columns hold the result whichever pair is merged.
    ialo2(u, n - j, s1 + s2, 0, 0);
    // The recorded row numbers refer to the table as it stood at step j, since each merge
    // renumbers the rows. The steps must therefore be replayed in order from the start.
    store_current_clustering(t, u, merges(1, j), merges(2, j), work);
    t = std::move(u);
  }
}

}  // namespace

void get_backbone_atoms(Array<bool>& mask) {
  lalo(mask, na, 0);
  mask.fill(false);
  for (int d = 1; d <= nd; ++d) {
    if (lda(d) <= na) continue;
    const int a = ida(2, d), b = ida(3, d);
    if (a < 1 || a > na || b < 1 || b > na) continue;
    if (iael(a) >= 1 && iael(a) <= 99 && iael(b) >= 1 && iael(b) <= 99) mask(a) = mask(b) = true;
  }
}

// The length of the mean unit vector does not change when every angle turns by the same
// amount: taken relative to the first angle, equal angles give exactly 1, so that a bundle
// of identical structures has equal order parameters, not ones that differ by rounding.
double calc_order_parameter(const double* angles, int n) {
  if (n < 1) return 0.0;
  double c = 0.0, s = 0.0;
  for (int k = 0; k < n; ++k) {
    const double d = angles[k] - angles[0];
    c += std::cos(d);
    s += std::sin(d);
  }
  return std::sqrt(c * c + s * s) / n;
}

// The results are packed: k advances for accepted angles alone, so op(k) belongs to angle
// index(k), and k equals i throughout when all is true. Both arrays need room for n entries in
// that case.
void get_op_list(const Array<double>& angles, const Array<int>& structures, int nstr, int ld,
                 int n, const Array<std::string>& names, bool all, Array<double>& op,
                 Array<int>& index) {
  op.fill(-1000.0);
  index.fill(unused);
  Array<double> v("op_values");
  ralo(v, std::max(nstr, 1), 0);
  int k = 0;
  for (int i = 1; i <= n; ++i) {
    if (!all) {
      const std::string nm(rtrim(names(i)));
      if (nm != "PHI" && nm != "PSI" && nm != "CHI1") continue;
    }
    for (int s = 1; s <= nstr; ++s) v(s) = angles(i + ld * structures(s));
    ++k;
    op(k) = calc_order_parameter(v.data(), nstr);
    index(k) = i;
  }
}

// The values are scaled so that the line from first to last becomes level: y is n at both ends,
// and the largest y marks the knee. For 1.0, 0.9, 0.2, 0.0 the scaled values are 4, 4.7, 3.6 and
// 4, so the result is 2.
int calc_cutoff(const double* values, int n) {
  // With sorted input, equal ends mean that all values are equal; leaving here also keeps span
  // from being zero in the division below.
  if (n < 2 || values[0] == values[n - 1]) return 1;
  const double lo = values[n - 1], span = values[0] - lo;
  int best = 1;
  double ymax = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double y = (values[i - 1] - lo) * (n - 1) / span + i;
    if (i == 1 || y > ymax) {
      ymax = y;
      best = i;
    }
  }
  return best;
}

void get_core_atom_list(const int* list, int nlist, int mode, Array<int>& core,
                        const Array<bool>& mask, int nat) {
  ialo(core, std::max(nat, 1), 0);
  core.fill(unused);
  if (mode >= 2) return;
  int nc = 0;
  for (int k = 0; k < nlist; ++k) {
    const int d = list[k];
    if (d <= 0) continue;
    const int r = idr(d);
    int seen = 0, a2 = 0;
    // Atoms are taken in index order and the search stops at the second masked one. A residue with
    // fewer than two masked atoms contributes nothing.
    for (int a = ifira(r); a <= lastat(r) && a2 == 0; ++a)
      if (mask(a) && ++seen == 2) a2 = a;
    if (a2 == 0) continue;
    bool have = false;
    // Several angles of one residue lead to the same atom, so atoms already listed are skipped; a
    // repeated atom would enter the clustering as two members at distance zero.
    for (int j = 1; j <= nc && !have; ++j) have = core(j) == a2;
    if (!have && nc < nat) core(++nc) = a2;
  }
}

double variance(const double* values, int n) {
  if (n < 1) return 0.0;
  double m = 0.0;
  for (int k = 0; k < n; ++k) m += values[k];
  m /= n;
  double s = 0.0;
  for (int k = 0; k < n; ++k) s += (values[k] - m) * (values[k] - m);
  return s / n;
}

// Distances within a structure do not depend on how it is placed in space, so the structures need
// no common superposition beforehand. The matrix is filled symmetrically, which lets the callers
// look up a pair in either order.
void fill_variance_matrix(Array2<double>& matrix, const Array<int>& structures,
                          const Array<int>& atoms, int n, int nstr) {
  Array<double> dist("variance_distances");
  ralo(dist, std::max(nstr, 1), 0);
  for (int i = 1; i <= n; ++i) matrix(i, i) = 0.0;
  for (int i = 1; i < n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      for (int s = 1; s <= nstr; ++s) dist(s) = cdist(atoms(i), atoms(j), structures(s));
      matrix(i, j) = matrix(j, i) = variance(dist.data(), nstr);
    }
}

// The column equals the member count because members ascend without repeats and the padding is
// negative: 3, 7, 9, -1000 gives 3. A row of padding alone gives 1, the same as a single member,
// so callers that need real clusters test for at least 2.
int clsize(const Array2<int>& clusters, int i) {
  const int nc = clusters.ubound(2);
  int best = 1;
  for (int j = 2; j <= nc; ++j)
    if (clusters(i, j) > clusters(i, best)) best = j;
  return best;
}

double variance_from_index(const int* list, int n, const Array2<double>& matrix) {
  // One pair has a single entry, whose variance would be 0 for any two atoms; the entry itself is
  // used so that pairs can be ranked.
  if (n == 2) return matrix(list[0], list[1]);
  double s = 0.0, s2 = 0.0;
  int m = 0;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const double v = matrix(list[i], list[j]);
      s += v;
      s2 += v * v;
      ++m;
    }
  if (m == 0) return 0.0;
  const double mean = s / m;
  // Mean square minus squared mean: entries 1, 2 and 3 give 14/3 - 4 = 2/3. The value measures how
  // much the entries differ among themselves, not how large they are.
  return s2 / m - mean * mean;
}

bool find_nearest_neighbours(const Array2<int>& clusters, int& p, int& q,
                             const Array2<double>& matrix, Array<int>& work, int mode) {
  const int rows = clusters.ubound(1);
  if (rows < 2) return false;
  // The last two clusters are joined without computing a merge value, so the limit nopair does not
  // apply to them.
  if (rows == 2) {
    p = 1, q = 2;
    return true;
  }
  double best = nopair;
  bool found = false;
  for (int i = 1; i < rows; ++i) {
    const int si = clsize(clusters, i);
    // Row i stays in the front of work while the rows k are written behind it one after another.
    // Rows share no members, so work needs no more entries than there are core atoms.
    for (int j = 1; j <= si; ++j) work(j) = clusters(i, j);
    for (int k = i + 1; k <= rows; ++k) {
      const int sk = clsize(clusters, k);
      for (int j = 1; j <= sk; ++j) work(si + j) = clusters(k, j);
      const double d =
          mode == 0 ? variance_from_index(work.data(), si + sk, matrix)
                    : rmsd_var::calc_cluster_distance(work.data(), si, work.data() + si, sk, matrix);
      // The strict comparison keeps the first of equal pairs, which makes the merge order
      // reproducible.
      if (d < best) {
        best = d;
        p = i, q = k;
        found = true;
      }
    }
  }
  return found;
}

void largest_clusters(const Array2<int>& clusters, int& s1, int& s2) {
  s1 = s2 = 1;
  for (int i = 1; i <= clusters.ubound(1); ++i) {
    const int z = clsize(clusters, i);
    // The smaller of the two is replaced, so their order is not fixed: sizes 2, 3, 5 end as s1 = 5
    // and s2 = 3. Callers should rely on the sum alone.
    if (z > s2 || z > s1) (s2 < s1 ? s2 : s1) = z;
  }
}

void store_current_clustering(const Array2<int>& prev, Array2<int>& next, int p, int q,
                              Array<int>& work) {
  next.fill(unused);
  const int sp = clsize(prev, p), sq = clsize(prev, q);
  for (int j = 1; j <= sp; ++j) work(j) = prev(p, j);
  for (int j = 1; j <= sq; ++j) work(sp + j) = prev(q, j);
  Array<int> idx("merge_order");
  ialo(idx, sp + sq, 0);
  // Sorting restores the ascending order that clsize depends on; the order array idx is not used
  // afterwards.
  isort(work.data(), idx.data(), sp + sq, false);
  for (int j = 1; j <= sp + sq; ++j) next(1, j) = work(j);
  // The new table may be narrower than the old one. The columns dropped hold padding, because next
  // is at least as wide as the largest cluster.
  const int cols = std::min(prev.ubound(2), next.ubound(2));
  int row = 1;
  for (int i = 1; i <= prev.ubound(1); ++i) {
    if (i == p || i == q) continue;
    ++row;
    for (int j = 1; j <= cols; ++j) next(row, j) = prev(i, j);
  }
}

// Each cluster adds its RMSD once but all its members to the divisor. Clusters of 2 and 4 members
// with RMSDs 0.6 and 1.2 give 1.8 / 6 = 0.3.
double avrg_cluster_rmsd(const Array<int>& core, const Array2<int>& clusters,
                         const Array<bool>& mask, int* ndeg, std::string* first) {
  Array<bool> sel("cluster_atoms");
  lalo(sel, na, 0);
  double sum = 0.0;
  int count = 0;
  bool any = false;
  for (int i = 1; i <= clusters.ubound(1); ++i) {
    const int m = clsize(clusters, i);
    if (m < 2) continue;
    sel.fill(false);
    int members = 0;
    for (int j = 1; j <= clusters.ubound(2) && clusters(i, j) >= 0; ++j) {
      const int r = iar(core(clusters(i, j)));
      // The fit uses all masked atoms of the member residues that have coordinates, not just the
      // core atoms that were clustered.
      for (int a = ifira(r); a <= lastat(r); ++a)
        if (mask(a) && hascoo(a, 0)) sel(a) = true;
      ++members;
    }
    // A cluster without an RMSD (too few atoms with positions) tells nothing of the level.
    const int before = ndeg ? *ndeg : 0;
    const double r = ndeg ? armsd(sel, 0, ndeg) : armsd(sel, 0);
    // A counter that went up during the call tells that this cluster's fit was degenerate; its
    // residues are recorded just for the first such case, while the text is still empty.
    if (ndeg && *ndeg > before && first && first->empty()) {
      Array<bool> res("cluster_residues");
      lalo(res, nr, 0);
      res.fill(false);
      for (int j = 1; j <= clusters.ubound(2) && clusters(i, j) >= 0; ++j)
        res(iar(core(clusters(i, j)))) = true;
      rrstr(res, *first);
    }
    if (r < 0.0) continue;
    sum += r;
    count += members;
    any = true;
  }
  return any && count > 0 ? sum / count : -1.0;
}

// With n = 5 and spreads 0.5, 1.0, 2.0 and -1.0 at levels 2 to 5, the results are 1, 2, 4 and 4.
// This puts the spread on a scale comparable with the number of clusters. Level 1 is left out, as
// it has no cluster to measure.
bool normalize_avrg_spread(Array<double>& spread, int n) {
  double mx = 0.0, mn = 0.0;
  bool any = false;
  for (int k = 2; k <= n; ++k) {
    if (spread(k) < 0.0) continue;
    if (!any || spread(k) > mx) mx = spread(k);
    if (!any || spread(k) < mn) mn = spread(k);
    any = true;
  }
  if (!any || !(mx > mn)) return false;
  for (int k = 2; k <= n; ++k)
    spread(k) = spread(k) < 0.0 ? n - 1.0 : (spread(k) - mn) * (n - 2) / (mx - mn) + 1.0;
  return true;
}

int calc_cluster_cutoff(const Array<double>& spread, int n, int nlev, int start) {
  int best = start;
  double low = nopair;
  for (int k = start; k <= std::min(n, nlev); ++k) {
    // Level k has n - k + 1 rows. For n = 5 and scaled spreads 1, 2, 4, 4 at levels 2 to 5, the
    // scores are 5, 5, 6 and 5, and level 2 wins as the first.
    const double score = (n - k + 1) + spread(k);
    if (score < low) {
      low = score;
      best = k;
    }
  }
  return best;
}

void get_best_clustering(int n, Array2<int>& domains, const Array2<double>& matrix,
                         const Array<int>& core, const Array<bool>& mask, int minimum) {
  domains.fill(unused);
  if (n < 2) return;
  Array<double> spread("cluster_spread");
  ralo(spread, n, 0);
  // Level 1 consists of single atoms and has no RMSD; the large value keeps it from competing with
  // the scaled spreads of the other levels.
  spread(1) = 10000.0;
  Array2<int> merges("cluster_merges"), t("cluster_level"), u("cluster_next");
  ialo2(merges, 2, n, 0, 0);
  Array<int> work("cluster_work");
  ialo(work, n, 0);
  ialo2(t, n, 1, 0, 0);
  for (int i = 1; i <= n; ++i) t(i, 1) = i;
  // Levels are kept as their merges and rebuilt when chosen. Merging stops when no pair has
  // a usable merge value; only the levels built so far take part.
  int nlev = 1;
  // Degenerate fits of the clusters are counted, and reported once with the first cluster.
  int ndeg = 0;
  std::string first;
  for (int k = 1; k < n; ++k) {
    int s1 = 1, s2 = 1;
    largest_clusters(t, s1, s2);
    int p = 0, q = 0;
    if (!find_nearest_neighbours(t, p, q, matrix, work)) break;
    ialo2(u, n - k, s1 + s2, 0, 0);
    store_current_clustering(t, u, p, q, work);
    t = std::move(u);
    // Column k holds the step from level k to level k + 1, which is how level() reads it back.
    merges(1, k) = p;
    merges(2, k) = q;
    nlev = k + 1;
    spread(k + 1) = avrg_cluster_rmsd(core, t, mask, &ndeg, &first);
  }
  if (ndeg > 0)
    wrnmsg("Degenerate atom configuration for RMSD calculation in " + plural(ndeg, "fit") +
           " of the clustering, first with the cluster of the residues " + first + ".");
  // Spreads that do not differ give no level a usable score: no domains.
  if (nlev < 2 || !normalize_avrg_spread(spread, nlev)) return;
  // An accepted level needs a mean domain size above one eighth of the core atom count, rounded
  // up: 20 core atoms give 3, so the mean must be at least 4.
  const int maxavg = static_cast<int>(std::ceil(static_cast<float>(n) * 0.125f));
  for (int start = 1; start < n && start <= nlev;) {
    const int best = calc_cluster_cutoff(spread, n, nlev, start);
    // The table is rebuilt on each pass because the merging loop left the last level in t and
    // get_domains overwrites the members with residue indices.
    level(best, n, merges, t, u, work);
    get_domains(t, domains, core);
    if (get_avrg_domain_size(domains, minimum) > maxavg) return;
    // A level with too small domains is rejected, and the search goes on among the later levels,
    // which have fewer clusters.
    start = best + 1;
  }
  // The table still holds the rows of the last rejected level, which must not reach the caller.
  domains.fill(unused);
}

void get_domains(Array2<int>& clusters, Array2<int>& domains, const Array<int>& core) {
  domains.fill(unused);
  const int cols = domains.ubound(2);
  int row = 0;
  Array<int> num("domain_numbers");
  ialo(num, std::max(clusters.ubound(2), 1), 0);
  std::string pre, suf;
  for (int i = 1; i <= clusters.ubound(1); ++i) {
    const int m = clsize(clusters, i);
    if (m < 2) continue;
    for (int j = 1; j <= m; ++j) {
      // From here on the row holds residue indices instead of core positions, so the table can no
      // longer serve for clustering. The size m was taken before this change.
      clusters(i, j) = iar(core(clusters(i, j)));
      rsplit(rnum(clusters(i, j)), pre, num(j), suf, 0);
    }
    if (++row > domains.ubound(1)) break;
    auto cont = [&](int j) {  // member j continues member j - 1
      const int r = clusters(i, j), r0 = clusters(i, j - 1);
      return num(j) == num(j - 1) && ichain(r) == ichain(r0);
    };
    int c = 0;
    for (int j = 1; j <= m && c < cols; ++j) {
      const int r = clusters(i, j);
      const bool prev = j > 1 && cont(j), next = j < m && cont(j + 1);
      // A member that stands alone is written twice, as first and last of its range, so that
      // entries keep pairing up; inner members of a run are not written at all.
      if (!prev && !next) {
        domains(row, ++c) = r;
        if (c < cols) domains(row, ++c) = r;
      } else if (!prev || !next) {
        domains(row, ++c) = r;
      }
    }
  }
}

int entry_count(const Array2<int>& domains, int i) {
  const int cols = domains.ubound(2);
  int best = 1;
  for (int j = 2; j <= cols; ++j)
    if (domains(i, j) > domains(i, best)) best = j;
  // A range of one residue ends the row with two equal entries, and the first of them is found
  // above: 3, 7, 9, 9 gives column 3, corrected to 4. An empty row gives 2, which get_domain_size
  // then counts as 0 residues.
  return best < cols && domains(i, best + 1) >= domains(i, best) ? best + 1 : best;
}

int get_domain_size(const int* ranges, int n) {
  int size = 0;
  for (int k = 0; k + 1 < n; k += 2) {
    // Both ends of a range count, so 3, 7, 9, 9 gives 5 + 1 = 6. A negative end marks padding and
    // stops the sum.
    if (ranges[k + 1] < 0) break;
    size += ranges[k + 1] - ranges[k] + 1;
  }
  return size;
}

int get_avrg_domain_size(const Array2<int>& domains, int minimum) {
  Array<int> row("domain_row");
  ialo(row, std::max(domains.ubound(2), 1), 0);
  int total = 0, number = 0;
  for (int i = 1; i <= domains.ubound(1); ++i) {
    const int ec = entry_count(domains, i);
    for (int j = 1; j <= ec; ++j) row(j) = domains(i, j);
    const int size = ec >= 2 ? get_domain_size(row.data(), ec) : 0;
    if (size >= minimum && size >= 1) {
      total += size;
      ++number;
    }
  }
  return number > 0 ? total / number : 0;
}

// Atoms are switched off but not on, so the caller's own selection still limits the result. Ranges
// 5-10 and 14-20 with buffer 1 and 30 residues become 4-11 and 13-21, and residues 1-3, 12 and
// 22-30 are deselected.
void modify_atom_selection(Array<bool>& sel, const int* ranges, int n, int nres, int buffer) {
  if (n < 2) return;
  const int m = n / 2 * 2;
  Array<int> w("domain_windows");
  ialo(w, m, 0);
  for (int i = 1; i <= m; ++i) {
    const int v = i % 2 == 1 ? ranges[i - 1] - buffer : ranges[i - 1] + buffer;
    w(i) = std::clamp(v, 1, std::max(nres, 1));
  }
  auto off = [&](int r1, int r2) {
    for (int r = std::max(r1, 1); r <= std::min(r2, nres); ++r)
      for (int a = ifira(r); a <= lastat(r); ++a) sel(a) = false;
  };
  off(1, w(1) - 1);
  // When widened ranges touch or overlap, the gap between them is empty and off does nothing.
  for (int i = 1; 2 * i + 1 <= m; ++i) off(w(2 * i) + 1, w(2 * i + 1) - 1);
  off(w(m) + 1, nres);
}

void find_best_superpos_ranges(const Array<bool>& keep, double gap, double decrease,
                               int minimum, int buffer, int gapwidth, double absdecrease) {
  if (nsstr < 2) {
    errmsg("Less than two structures selected.");
    return;
  }
  Array<bool> saved("overlay_saved");
  saved = asel;
  Array<int> strs("overlay_structures");
  ialo(strs, nsstr, 0);
  for (int k = 1; k <= nsstr; ++k) strs(k) = isstr(k);
  const int nstr = nsstr;

  Array<bool> bb("backbone_mask");
  get_backbone_atoms(bb);
  const int nf = std::max(ndfree, 0);
  Array<double> op("order_parameters");
  Array<int> index("order_angles");
  ralo(op, std::max(nf, 1), 0);
  ialo(index, std::max(nf, 1), 0);
  get_op_list(dval, strs, nstr, nd, nf, dnam, true, op, index);
  // The sort is ascending and carries the angle numbers along; both arrays are then reversed
  // together, because calc_cutoff expects decreasing values.
  rsort(op.data(), index.data(), nf, true);
  std::reverse(op.data(), op.data() + nf);
  std::reverse(index.data(), index.data() + nf);
  int cnt = nf;
  while (cnt > 0 && op(cnt) <= 0.0) --cnt;
  // The angles before the knee are kept. A knee at 1, which equal values also give, leaves no
  // angle and ends in the error about missing core atoms below.
  const int ncut = calc_cutoff(op.data(), cnt) - 1;

  Array<int> core("core_atoms");
  get_core_atom_list(index.data(), ncut, 1, core, bb, na);
  Array<int> idx("core_order");
  ialo(idx, core.ubound(), 0);
  // Ascending order brings the padding to the front; the loop below then moves the real atoms down
  // to 1..ncore, writing at or before the position it reads.
  isort(core.data(), idx.data(), core.ubound(), false);
  int ncore = 0;
  for (int k = 1; k <= core.ubound(); ++k)
    if (core(k) > 0) core(++ncore) = core(k);
  if (ncore == 0) {
    errmsg("No core atoms could be determined.");
    return;
  }

  Array2<double> mat("distance_variance");
  ralo2(mat, ncore, ncore, 0, 0);
  fill_variance_matrix(mat, strs, core, ncore, nstr);
  Array2<int> dom("domain_table");
  // A member yields at most two range entries, so 2 * ncore columns are enough for any row.
  ialo2(dom, 2 * ncore, 2 * ncore, 0, 0);
  get_best_clustering(ncore, dom, mat, core, bb, minimum);
  delsel("DOMAIN*", 1);

  Array<int> row("domain_ranges");
  ialo(row, 2 * ncore, 0);
  bool found = false;
  for (int j = 1; j <= 2 * ncore; ++j) {
    const int ec = entry_count(dom, j);
    for (int c = 1; c <= ec; ++c) row(c) = dom(j, c);
    const int size = get_domain_size(row.data(), ec);
    // This is set before the test against minimum, so domains that are merely too small are passed
    // over without the error at the end.
    if (size > 0) found = true;
    // A row without residues is no domain, whatever the minimum.
    if (size < minimum || size < 1) continue;
    modify_atom_selection(asel, row.data(), ec, nr, buffer);
    ovrlay(keep, gap, decrease, absdecrease, gapwidth);
    // The name carries the table row, so skipped rows leave gaps in the numbering.
    savsel("DOMAIN" + intstr(j), asel, 1);
    // The next domain must start from the original selection, not from the one narrowed for this
    // domain.
    asel = saved;
  }
  if (!found) errmsg("No domains could be identified");
}

}  // namespace korva::rmsd_var
