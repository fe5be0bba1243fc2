/*
 * Supplies random draws, small numerical helpers and a static range tree for finding points inside
 * a box. All random draws advance one shared generator, so the order of calls decides the results,
 * and reseeding with set_randseed repeats a sequence. For the tree, init_knot sorts the points,
 * lets counter work out the exact storage of each level, and has builder fill the flat arrays with
 * sorted segments and the offsets linking them. get_range then starts a query at the root, which
 * narrows one dimension per level, follows those offsets to the next, and appends the ids it finds
 * to the caller's array.
 */
#include "csassign/asntools.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "base/msg.h"
#include "base/qsortpos.h"
#include "num/specfun.h"

namespace korva::math_class {

namespace {

// The generator is constructed at the first call, so it is ready even for a draw made during
// static initialisation. Until set_randseed is called it runs from the library's fixed default
// seed.
std::mt19937_64& engine() {
  static std::mt19937_64 gen;
  return gen;
}
// Meaningful only while gaus_stored is true.
double gaus_saved = 0.0;
int perm_n = 0;  // length remembered by the restarting call of get_permutation

}  // namespace

void make_seedwords(int seed, Array<std::uint32_t>& words) {
  alo(words, nseedwords, 0);
  int s = seed;
  for (int i = 1; i <= nseedwords; ++i) {
    words(i) = static_cast<std::uint32_t>(s % 10);
    s /= 10;
    if (s < 1) s = seed;
  }
}

void set_randseed(int seed) {
  Array<std::uint32_t> words{"words"};
  make_seedwords(seed, words);
  std::seed_seq seq(words.data(), words.data() + words.size());
  engine().seed(seq);
  // Without this the first gasdev after reseeding could return a deviate left from the old
  // sequence, and equal seeds would give different runs.
  gaus_stored = false;
}

// Dropping 11 of the 64 bits leaves 53, which a double holds exactly, so the largest result is 1 -
// 2^-53 and rounding cannot produce 1.
double uniform64() { return static_cast<double>(engine()() >> 11) * 0x1.0p-53; }

// The top 24 bits fit a float exactly, for the same reason; the draw still uses up one full 64-bit
// step of the generator.
float uniform32() { return static_cast<float>(engine()() >> 40) * 0x1.0p-24f; }

void gasdev(double& x) {
  if (gaus_stored) {
    x = gaus_saved;
    gaus_stored = false;
    return;
  }
  double v1, v2, r;
  // Draws points in the square from -1 to 1 until one falls inside the unit circle and off its
  // centre, where the logarithm and the division by r would fail. Each attempt costs two draws, so
  // the number of generator steps per deviate varies. Separate statements for u1 and u2 fix which
  // draw goes to which.
  do {
    const double u1 = uniform64();
    const double u2 = uniform64();
    v1 = 2.0 * u1 - 1.0;
    v2 = 2.0 * u2 - 1.0;
    r = v1 * v1 + v2 * v2;
  } while (!(r > 0.0 && r < 1.0));
  const double f = std::sqrt(-2.0 * std::log(r) / r);
  x = v1 * f;
  gaus_saved = v2 * f;
  gaus_stored = true;
}

// Uses the complementary error function: at x = 0 it is 1, which gives 1 - 1/2 = 0.5. s must be
// positive.
double cdf(double x, double s) { return 1.0 - erfcc(x / (std::sqrt(2.0) * s)) / 2.0; }

void plot_hist(const Array<int>& counts, int height) {
  const int n = counts.size();
  const std::string rule(80, '_');
  long long total = 0;
  for (int i = 1; i <= n; ++i) total += counts(i);
  // Scales the bars so that an average bin gets a bar of the given height: with 20 bins, height 10
  // and a total of 100, a bin of 5 gives 0.05 * 200 = 10. Beyond 80 bins the average bar is 10
  // long whatever height says.
  const float f = static_cast<float>(n <= 80 ? height * n : 10 * n);
  auto bar = [&](int i) {
    if (total == 0) return 0;
    const float q = static_cast<float>(counts(i)) / static_cast<float>(total) * f;
    // The cap keeps the conversion to int in range for extreme heights.
    return q > 0.0f ? static_cast<int>(std::min(q, 1.0e9f)) : 0;
  };
  putlin(11, rule);
  if (n <= 80) {
    // Rows 1..26 of n columns; row 26 stays blank, the row above an overflowing bar.
    constexpr int nrow = 26;
    Array2<char> pic{"pic"};
    alo2(pic, nrow, std::max(n, 1), 0, 0);
    pic.fill(' ');
    int top = 0;
    bool over = false;
    for (int i = 1; i <= n; ++i) {
      pic(1, i) = '\'';
      const int l = bar(i);
      // A bar of 24 or more is cut off and ends in a plus sign in row 25. Shorter bars end in row
      // l + 1, because row 1 holds the tick marks.
      if (l >= 24) {
        for (int r = 2; r <= 24; ++r) pic(r, i) = '_';
        pic(25, i) = '+';
        over = true;
      } else {
        for (int r = 2; r <= l + 1; ++r) pic(r, i) = '_';
      }
      top = std::max(top, l);
    }
    if (over) top = 25;
    std::string line;
    for (int r = top + 1; r >= 1; --r) {
      line.clear();
      for (int i = 1; i <= n; ++i) {
        line += ' ';
        line += pic(r, i);
      }
      putlin(11, line);
    }
  } else {
    for (int i = 1; i <= n; ++i) {
      const int l = bar(i);
      std::string line = "-";
      // Bars of 80 or more are cut to 79 strokes and a plus sign, so with the leading dash no line
      // is longer than 81 characters.
      if (l < 80) {
        line.append(l, '|');
      } else {
        line.append(79, '|');
        line += '+';
      }
      putlin(11, line);
    }
  }
  putlin(11, rule);
}

// From (1, 3, 2) the next call gives (2, 1, 3); a call on (3, 2, 1) changes nothing and sets
// restart, so the caller should test restart before using a. The remembered length is shared, so
// only one enumeration can be under way at a time.
void get_permutation(Array<int>& a, bool& restart) {
  if (restart) {
    perm_n = a.size();
    for (int i = 1; i <= perm_n; ++i) a(a.lbound() + i - 1) = i;
    restart = false;
    return;
  }
  int* first = a.ptr(a.lbound());
  int* last = first + std::min(perm_n, a.size());
  // The lexicographic successor; after the last permutation the standard routine has put the
  // values in ascending order, and reversing them leaves a as it stood.
  if (std::next_permutation(first, last)) return;
  std::reverse(first, last);
  restart = true;
}

int factorial(int n) {
  // The product is unsigned because its overflow is defined: 13! comes out as 6227020800 - 2^32 =
  // 1932053504.
  unsigned int f = 1;  // 32-bit, wrapping past 12!
  for (int i = 2; i <= n; ++i) f *= static_cast<unsigned int>(i);
  return static_cast<int>(f);
}

}  // namespace korva::math_class

namespace korva::rangetree_class {

namespace {

using counts = std::array<long long, maxtreedim>;

// Positions per level (0 = the tree's own) of a tree of m points over r dimensions, and of
// all associated trees of the implicit nodes of m points over r dimensions. The shape of a
// tree depends on m alone.
struct counter {
  // Results are kept by (dimensions, points). Halving gives at most two different sizes at each
  // depth, so few entries are computed even for many points.
  std::map<std::pair<int, int>, counts> tree, inner;
  const counts& oftree(int r, int m);
  const counts& ofinner(int r, int m);
};

// The tree takes m positions on its own level, and the associated trees of its nodes fill the
// levels below. For r = 2 and m = 4 this is 4 positions, then 4 + 2 + 2 = 8.
const counts& counter::oftree(int r, int m) {
  auto it = tree.find({r, m});
  if (it != tree.end()) return it->second;
  counts c{};
  c[0] = m;
  if (r > 1 && m >= 2) {
    const counts a = ofinner(r - 1, m);
    for (int l = 0; l + 1 < maxtreedim; ++l) c[l + 1] += a[l];
  }
  return tree[{r, m}] = c;
}

// A single point has no associated tree and counts 0. The halves (m + 1)/2 and m/2 must match the
// split at (lo + hi)/2 in builder::assoc, since the arrays are allocated from these counts and not
// grown while building.
const counts& counter::ofinner(int r, int m) {
  auto it = inner.find({r, m});
  if (it != inner.end()) return it->second;
  counts c{};
  if (m >= 2) {
    const counts t = oftree(r, m);
    const counts a = ofinner(r, (m + 1) / 2);
    const counts b = ofinner(r, m / 2);
    for (int l = 0; l < maxtreedim; ++l) c[l] = t[l] + a[l] + b[l];
  }
  return inner[{r, m}] = c;
}

struct builder {
  knot& t;
  std::array<int, maxtreedim> fill{};  // next free offset per level (0-based)

  // Tree of level k over the m points p[0..m-1] (in the order of the level above), built
  // at the next free offset of its level; returns that offset.
  int build(int k, const int* p, int m) {
    // Claims the next m positions of this level; sibling trees therefore lie one after another
    // without overlap. The raw pointers below stay valid because nothing is reallocated during the
    // build.
    const int off = fill[k - 1];
    fill[k - 1] += m;
    double* key = t.keys[k - 1].data() + off;
    int* pt = t.pts[k - 1].data() + off;
    for (int i = 0; i < m; ++i) {
      pt[i] = p[i];
      key[i] = t.coords(k, p[i]);
    }
    // Sorts by key and moves the point numbers along with the keys; the sort counts positions from
    // 1, hence the i - 1.
    qsortpos<double>(
        1, m, [key](int i) { return key[i - 1]; },
        [key, pt](int i, int j) {
          std::swap(key[i - 1], key[j - 1]);
          std::swap(pt[i - 1], pt[j - 1]);
        });
    if (k < t.ndim && m >= 2) assoc(k, off, 1, m);
    return off;
  }

  // The associated trees of the implicit node [lo, hi] of the segment at off of level k and
  // of every implicit node below it.
  void assoc(int k, int off, int lo, int hi) {
    // Recurses into the left half and loops on the right one, which keeps the recursion depth near
    // log2 of the segment length.
    while (lo < hi) {
      const int m = (lo + hi) / 2;
      const int s = build(k + 1, t.pts[k - 1].data() + off + lo - 1, hi - lo + 1);
      // Each node with two or more points has a middle of its own within the segment, so one slot
      // per position is enough: for four points, [1, 4] uses 2, [1, 2] uses 1 and [3, 4] uses 3.
      t.sub[k - 1](off + m) = s;
      if (lo < m) assoc(k, off, lo, m);
      lo = m + 1;
    }
  }
};

struct query {
  const knot& t;
  const Array2<double>& box;
  Array<int>& found;

  // found(1) is the next free position, not an id. The array is grown before the write when that
  // position lies beyond its end.
  void report(int id) const {
    const int p = found(1);
    if (p > found.ubound()) alo(found, p, std::max(found.size(), 16));
    found(p) = id;
    found(1) = p + 1;
  }
  // The single point pt from dimension k on.
  void chain(int k, int pt) const {
    // Single points have no associated tree, so their remaining coordinates are compared directly.
    // The tests are written as negations so that a NaN coordinate or bound fails them.
    for (int j = k; j <= t.ndim; ++j) {
      const double x = t.coords(j, pt);
      if (!(box(j, 2) >= x) || !(x >= box(j, 1))) return;
    }
    report(t.ids(pt));
  }
  void leaf(int k, int off, int p) const {
    const double x = t.keys[k - 1](off + p);
    if (!(box(k, 2) >= x) || !(x >= box(k, 1))) return;
    const int pt = t.pts[k - 1](off + p);
    if (k == t.ndim)
      report(t.ids(pt));
    else
      chain(k + 1, pt);
  }
  // Used on the last level for positions already known to lie within the bounds, so no coordinate
  // is compared again.
  void block(int k, int off, int a, int b) const {
    for (int p = a; p <= b; ++p) report(t.ids(t.pts[k - 1](off + p)));
  }
  // The tree of level k at offset off over n points.
  void range(int k, int off, int n) const {
    if (n <= 0) return;
    const Array<double>& kk = t.keys[k - 1];
    auto key = [&](int p) { return kk(off + p); };
    const double lo = box(k, 1), up = box(k, 2);
    const bool last = k == t.ndim;
    int l = 1, r = n, m = 0;
    bool split = false;
    // Descends to the first node whose middle key lies within the bounds. With keys 1, 3, 5, 7 and
    // bounds 4 to 6, key 3 is too small and the search moves to positions 3..4, where key 5
    // splits. If no middle fits, one position remains and leaf decides on it.
    while (l < r) {
      m = (l + r) / 2;
      if (lo <= key(m)) {
        if (key(m) <= up) {
          split = true;
          break;
        }
        r = m;
      } else {
        l = m + 1;
      }
    }
    if (!split) {
      leaf(k, off, l);
      return;
    }
    // The keys are sorted, so if both ends are inside, the whole node is, and one step to the next
    // level replaces the two walks below.
    if (key(l) >= lo && key(r) <= up) {
      if (last)
        block(k, off, l, r);
      else
        range(k + 1, t.sub[k - 1](off + m), r - l + 1);
      return;
    }
    // Left path: right children inside.
    int ll = l, rr = m;
    // Positions up to the split are at most key(m) and so within the upper bound; only the lower
    // one is tested here. Whenever a middle passes, its entire right child is inside and is handed
    // on: by block on the last level, by chain for a single point, otherwise through the offset
    // stored at that child's own middle.
    while (ll < rr) {
      const int mm = (ll + rr) / 2;
      if (lo <= key(mm)) {
        if (last)
          block(k, off, mm + 1, rr);
        else if (rr == mm + 1)
          chain(k + 1, t.pts[k - 1](off + rr));
        else
          range(k + 1, t.sub[k - 1](off + (mm + 1 + rr) / 2), rr - mm);
        rr = mm;
      } else {
        ll = mm + 1;
      }
    }
    // The walk ends on one position whose key has not been settled, so it is tested on its own.
    // The right path ends the same way.
    leaf(k, off, ll);
    // Right path: left children inside.
    ll = m + 1;
    // Mirror image of the left walk: everything right of the split meets the lower bound, and only
    // the upper one is tested.
    rr = r;
    while (ll < rr) {
      const int mm = (ll + rr) / 2;
      if (key(mm) <= up) {
        if (last)
          block(k, off, ll, mm);
        else if (mm == ll)
          chain(k + 1, t.pts[k - 1](off + mm));
        else
          range(k + 1, t.sub[k - 1](off + (ll + mm) / 2), mm - ll + 1);
        ll = mm + 1;
      } else {
        rr = mm;
      }
    }
    leaf(k, off, ll);
  }
};

}  // namespace

void quicksortrt(Array2<double>& coords, Array<int>& ids, int k, int lo, int hi) {
  const int nd = coords.extent(1);
  qsortpos<double>(
      lo, hi, [&](int i) { return coords(k, i); },
      [&](int i, int j) {
        for (int r = 1; r <= nd; ++r) std::swap(coords(r, i), coords(r, j));
        std::swap(ids(i), ids(j));
      });
}

void init_knot(knot& tree, Array2<double>& coords, Array<int>& ids, int d) {
  del_rangetree(tree);
  const int nd = coords.allocated() ? coords.extent(1) : 0;
  const int n = coords.allocated() ? coords.extent(2) : 0;
  // Dimension counts outside 1 to maxtreedim, or a d that does not fit them, stop here, before
  // they can index the per-level arrays.
  if (nd < 1 || nd > maxtreedim || d < 1 || d > nd) aloerr("asntools", __LINE__);
  const int k0 = nd - d + 1;
  if (n >= 2) quicksortrt(coords, ids, k0, 1, n);
  tree.ndim = nd;
  tree.first = k0;
  tree.npoints = n;
  // Taken after the sort, because the root treats column i as its position i; an unsorted copy
  // would break every search.
  tree.coords = coords;
  alo(tree.ids, std::max(n, 0), 0);
  for (int i = 1; i <= n; ++i) tree.ids(i) = ids(i);
  counter c;
  const counts cnt = c.oftree(d, n);
  for (int l = 0; l < d; ++l) {
    // The levels grow faster than n, so the count is kept in 64 bits and checked before it is
    // narrowed to an array size.
    if (cnt[l] > INT_MAX - 1) aloerr("asntools", __LINE__);
    const int m = static_cast<int>(cnt[l]);
    const int k = k0 + l;
    alo(tree.keys[k - 1], m, 0);
    alo(tree.pts[k - 1], m, 0);
    if (k < nd) alo(tree.sub[k - 1], m, 0);
  }
  if (n == 0) return;
  // The root keeps the order just sorted: its positions are the points 1..n.
  builder b{tree};
  b.fill[k0 - 1] = n;
  for (int i = 1; i <= n; ++i) {
    tree.pts[k0 - 1](i) = i;
    tree.keys[k0 - 1](i) = tree.coords(k0, i);
  }
  // The root is already in order, so only its associated trees are built.
  if (k0 < nd && n >= 2) b.assoc(k0, 0, 1, n);
}

// An empty tree, or a k other than the root's dimension, returns without touching found, which to
// the caller looks like a search with no hits.
void get_range(const knot& tree, const Array2<double>& box, int k, Array<int>& found) {
  if (tree.npoints <= 0 || k != tree.first) return;
  query q{tree, box, found};
  q.range(k, 0, tree.npoints);
}

long long tree_bytes(const knot& tree) {
  long long b = static_cast<long long>(tree.coords.size()) * sizeof(double) +
                static_cast<long long>(tree.ids.size()) * sizeof(int);
  for (int l = 0; l < maxtreedim; ++l)
    b += static_cast<long long>(tree.keys[l].size()) * sizeof(double) +
         static_cast<long long>(tree.pts[l].size() + tree.sub[l].size()) * sizeof(int);
  return b;
}

}  // namespace korva::rangetree_class
