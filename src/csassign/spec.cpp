/*
 * Keeps the measured peaks of one spectrum in arrays counted from 1 and finds peaks by frequency
 * through a range tree. A spectrum is set up by init_spec, filled peak by peak, then sorted per
 * dimension and given its tree; the searches find nothing before the tree exists, and the
 * frequency extremes rely on the sorted order. The searches share the buffers qbuf and qfree
 * inside the spectrum, so each new query that reaches the tree overwrites the result of the last.
 * A projection onto fewer dimensions merges nearby peaks into clusters and returns their
 * centroids.
 */
#include "csassign/spec.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "base/asntools.h"
#include "base/msgdata.h"
#include "base/qsortpos.h"

namespace korva::spec_class {

namespace {

double engine_gauss() {
  double g = 0.0;
  math_class::gasdev(g);
  return g;
}

double engine_uniform() { return math_class::uniform64(); }

// Cuts trailing blanks only; leading ones stay, and a text of blanks becomes empty.
std::string trimmed(std::string_view t) {
  std::size_t n = t.find_last_not_of(' ');
  return n == std::string_view::npos ? std::string() : std::string(t.substr(0, n + 1));
}

char letter(int atomtype) {
  if (atomtype < 1 || atomtype > 15) return ' ';
  return parameter_class::periodictable[static_cast<std::size_t>(atomtype - 1)];
}

// The query into the spectrum's own buffer: the count of peaks found; their indices are
// qbuf(2 .. count + 1).
int query(spec& s, const Array2<double>& box) {
  // This early return leaves qbuf as it was, so callers must go by the returned count and not by
  // the buffer.
  if (s.npeaks <= 0 || s.tree.npoints <= 0) return 0;
  // qbuf(1) is the next position to fill, starting behind itself: after three hits it is 5, and 5
  // - 2 gives the count 3.
  s.qbuf(1) = 2;
  rangetree_class::get_range(s.tree, box, 1, s.qbuf);
  return s.qbuf(1) - 2;
}

// The free peaks of the last query into qfree(1 .. count).
int freeof(spec& s, int n) {
  // n must be the count of the query made just before, since the indices are read from qbuf. A
  // peak is free while no expected peak is assigned to it (nassexp 0).
  int c = 0;
  for (int i = 1; i <= n; ++i) {
    const int k = s.qbuf(i + 1);
    if (s.nassexp(k) == 0) s.qfree(++c) = k;
  }
  return c;
}

}  // namespace

void init_spec(spec& s, int specid, std::string_view name, const Array<int>& atomtype, int ndim,
               const Array<int>& perm, int npeaks, const Array<double>& acc4) {
  // Resets the whole spectrum, its tree included, so whatever a caller set before this call is
  // lost.
  s = spec();
  s.specid = specid;
  s.name = trimmed(name.substr(0, std::min<std::size_t>(name.size(), 200)));
  s.ndim = ndim;
  s.npeaks = npeaks;
  s.expfraction = 1.0;
  s.nextpeak = 1;
  s.specgroup = 1;
  const int nd = std::max(ndim, 0), np = std::max(npeaks, 0);
  alo(s.atomtype, nd, 0);
  alo(s.elemidx, nd, 0);
  alo(s.perm, nd, 0);
  alo(s.ncohs, nd, 0);
  alo(s.tol, nd, 0);
  alo(s.acc, nd, 0);
  alo(s.bgscore, nd, 0);
  alo2(s.minmax, nd, 2, 0, 0);
  for (int d = 1; d <= nd; ++d) {
    const int t = atomtype(d);
    s.atomtype(d) = t;
    s.elemidx(d) = t >= 1 && t <= 15 ? parameter_class::elementnumber[t - 1] : 0;
    s.perm(d) = perm(d);
    // acc4 is ordered by the atom types 1, 7, 6, 15, so type 6 takes the third entry and type 7
    // the second. Other types get tolerance 0.
    s.tol(d) = t == 1 ? acc4(1) : t == 7 ? acc4(2) : t == 6 ? acc4(3) : t == 15 ? acc4(4) : 0.0;
    s.acc(d) = s.tol(d);
  }
  alo(s.peaknr, np, 0);
  alo2(s.freq, nd, np, 0, 0);
  alo(s.selfactor, np, 0);
  alo(s.upl, np, 0);
  alo(s.assexp, np, 0);
  alo(s.nassexp, np, 0);
  alo2(s.sortidx, nd, np, 0, 0);
  alo(s.peakprob, np, 0);
  alo(s.ndegpeaks, np, 0);
  alo(s.refexp, np, 0);
  // One element more than there are peaks, as qbuf(1) holds the fill position; a query that
  // returns every peak still fits.
  alo(s.qbuf, np + 1, 0);
  alo(s.qfree, np + 1, 0);
  alo2(s.qbox, nd, 2, 0, 0);
}

void add_specpeak(spec& s, const double* pos, int peaknr, const double* upl) {
  if (s.npeaks <= 0) return;
  const int k = s.nextpeak;
  for (int d = 1; d <= s.ndim; ++d) {
    // Each dimension starts in input order; sort_peaks turns this into the order by frequency.
    s.sortidx(d, k) = k;
    s.freq(d, k) = pos[d - 1];
  }
  s.peaknr(k) = peaknr;
  if (upl) s.upl(k) = *upl;
  s.selfactor(k) = 1.0;
  // Wraps to 1 behind the last peak: with npeaks = 3 the positions run 1, 2, 3, 1, so a further
  // round of calls overwrites the peaks from the start.
  s.nextpeak = k + 1 > s.npeaks ? 1 : k + 1;
}

// Reorders idx alone and leaves key as it is: keys 8.1, 7.3, 9.0 with idx 1, 2, 3 give idx 2, 1,
// 3.
void quicksort2(const double* key, int* idx, int lo, int hi) {
  // key is indexed by the ids 1..; idx by the positions lo..hi (1-based).
  qsortpos<double>(
      lo, hi, [&](int i) { return key[idx[i - 1] - 1]; },
      [&](int i, int j) { std::swap(idx[i - 1], idx[j - 1]); });
}

void sort_peaks(spec& s) {
  if (s.npeaks < 1) return;
  std::vector<double> key(static_cast<std::size_t>(s.npeaks));
  std::vector<int> idx(static_cast<std::size_t>(s.npeaks));
  for (int d = 1; d <= s.ndim; ++d) {
    for (int k = 1; k <= s.npeaks; ++k) {
      // The sort needs one contiguous key per peak id, so the frequencies of dimension d are
      // gathered first.
      key[static_cast<std::size_t>(k - 1)] = s.freq(d, k);
      idx[static_cast<std::size_t>(k - 1)] = s.sortidx(d, k);
    }
    quicksort2(key.data(), idx.data(), 1, s.npeaks);
    for (int k = 1; k <= s.npeaks; ++k) s.sortidx(d, k) = idx[static_cast<std::size_t>(k - 1)];
  }
}

void build_rangetree(spec& s) {
  // Comes before the early return, so that a tree from earlier peaks cannot outlive them.
  rangetree_class::del_rangetree(s.tree);
  // A spectrum without dimensions or peaks keeps the empty tree, on which every query
  // finds nothing.
  if (s.ndim < 1 || s.npeaks < 1) return;
  // The tree is built from a copy with its own id list, so s.freq is not handed over and its
  // columns stay in step with peaknr, sortidx and the other arrays.
  Array2<double> copy{"copy"};
  copy = s.freq;
  Array<int> ids{"ids"};
  alo(ids, s.npeaks, 0);
  for (int k = 1; k <= s.npeaks; ++k) ids(k) = k;
  rangetree_class::init_knot(s.tree, copy, ids, s.ndim);
}

// Reads the two ends of the sorted order, so sort_peaks must have run and the spectrum must hold
// at least one peak.
void get_minmaxfreq(spec& s, Array<double>& fmin, Array<double>& fmax) {
  alo(fmin, s.ndim, 0);
  alo(fmax, s.ndim, 0);
  for (int d = 1; d <= s.ndim; ++d) {
    fmin(d) = s.freq(d, s.sortidx(d, 1));
    fmax(d) = s.freq(d, s.sortidx(d, s.npeaks));
    s.minmax(d, 1) = fmin(d);
    s.minmax(d, 2) = fmax(d);
  }
}

void search_rangetree(spec& s, const Array2<double>& box, Array<int>& found) {
  // Released first, so that a query without hits leaves found empty. The copy made below outlasts
  // later queries, which qbuf does not.
  found.release();
  const int n = query(s, box);
  if (n <= 0) return;
  alo(found, n, 0);
  for (int i = 1; i <= n; ++i) found(i) = s.qbuf(i + 1);
}

int search_rangebox(spec& s, const Array2<double>& box) { return std::max(query(s, box), 0); }

// Draws a random free peak near the expected frequencies. Up to three boxes of growing width are
// tried, each around newly drawn centres, then the full limits. When no free peak turns up, peak
// keeps the value the caller gave it.
void search_pointtree(spec& s, const Array<value_class::value>& expect,
                      const Array2<double>& limits, const Array<bool>& fixed, int& peak,
                      bool* hit, const draws& rnd) {
  double (*gauss)() = rnd.gauss ? rnd.gauss : engine_gauss;
  double (*uniform)() = rnd.uniform ? rnd.uniform : engine_uniform;
  // Half widths of the three boxes in units of the expected deviation: dev = 0.2 gives 0.1, 0.2
  // and 0.4.
  static constexpr double half[3] = {0.5, 1.0, 2.0};
  int n = 0, c = 0;
  for (int a = 0; a < 3; ++a) {
    for (int d = 1; d <= s.ndim; ++d) {
      if (fixed(d)) {
        s.qbox(d, 1) = limits(d, 1);
        s.qbox(d, 2) = limits(d, 2);
        continue;
      }
      const double g = gauss();
      const double h = half[a] * expect(d).dev;
      const double cc = expect(d).val + expect(d).dev * g;
      // A box that sticks out on either side is replaced by the whole allowed range, not clipped.
      // With val 8.0, dev 0.2, g = 1 and h = 0.1 the box is 8.1 to 8.3; an upper limit of 8.25
      // opens the dimension to its full limits.
      if (limits(d, 1) > cc - h || cc + h > limits(d, 2)) {
        s.qbox(d, 1) = limits(d, 1);
        s.qbox(d, 2) = limits(d, 2);
      } else {
        s.qbox(d, 1) = cc - h;
        s.qbox(d, 2) = cc + h;
      }
    }
    n = query(s, s.qbox);
    c = freeof(s, n);
    // Only a free peak ends the trials; a box holding nothing but occupied peaks counts as a miss.
    if (c > 0) break;
  }
  if (c == 0) {
    n = query(s, limits);
    c = freeof(s, n);
  }
  // Tells of the last query alone, and occupied peaks count too: hit can be true although peak was
  // not set.
  if (hit) *hit = n > 0;
  if (c > 0) {
    const double u = uniform();
    // Maps u to 1..c: c = 4 and u = 0.6 give floor(2.4) + 1 = 3. The min catches u = 1, which
    // would give 5.
    const int j = std::min(static_cast<int>(std::floor(c * u)) + 1, c);
    peak = s.qfree(j);
  }
}

void search_closesttree(spec& s, const Array2<double>& box, const double* point, int& peak) {
  peak = 0;
  const int n = query(s, box);
  if (n <= 0) return;
  const int c = freeof(s, n);
  double best = 0.0;
  // Occupied peaks compete only when the box holds no free one.
  for (int i = 1; i <= (c > 0 ? c : n); ++i) {
    const int k = c > 0 ? s.qfree(i) : s.qbuf(i + 1);
    double sum = 0.0;
    for (int d = 1; d <= s.ndim; ++d) {
      // Measured in tolerances, so that dimensions of different scale weigh alike: 0.02 off at
      // tolerance 0.02 counts 1, 0.2 off at tolerance 0.4 counts 0.5.
      const double x = (point[d - 1] - s.freq(d, k)) / s.tol(d);
      sum += x * x;
    }
    const double dist = std::sqrt(sum);
    if (peak == 0 || dist < best) {
      best = dist;
      peak = k;
    }
  }
}

void calc_selprob(const spec& s, int k, const double* f, const Array<value_class::value>& expect,
                  const double* tol, double& p) {
  p = 1.0;
  for (int d = 1; d <= s.ndim; ++d) {
    const double x = s.freq(d, k);
    // 999.0 marks a dimension without a frequency; the expected value and deviation stand in for
    // it.
    if (f[d - 1] != 999.0) {
      // Bins of a sixth of the tolerance, with bin 6 for all from one full tolerance on: 0.0125
      // off at tolerance 0.03 gives 2.5, so bin 2. The bound is tested on the double, since a huge
      // value would not fit an int.
      const double b = std::floor(6.0 * std::abs((f[d - 1] - x) / tol[d - 1]));
      p *= assdistr[b >= 6.0 ? 6 : static_cast<int>(b)];
    } else {
      const double v = expect(d).val, sd = expect(d).dev;
      // Bin 8 takes deviations of four sd or more and also the case sd = 0, where no ratio can be
      // formed. Below that a bin spans half an sd: 0.7 sd falls into bin 1.
      int bin = 8;
      if (sd != 0.0) {
        const double b = std::floor(2.0 * std::abs(v - x) / sd);
        bin = b >= 8.0 ? 8 : static_cast<int>(b);
      }
      p *= expscore[bin];
    }
  }
  p *= s.selfactor(k);
}

void set_exppeaknr(spec& s, int n) { s.nexppeaks = n; }

void print_spec(const spec& s) {
  using namespace output_class;
  print_outputmes("", 2);
  print_outputmes("Name: " + s.name, 2);
  add_str2out1("Internal nr:");
  add_int2out1(s.specid);
  print_outputint(2);
  add_str2out1("Atom types:");
  for (int d = 1; d <= s.ndim; ++d) add_str2out1(std::string(1, letter(s.atomtype(d))));
  print_outputint(2);
  std::string line = "Number Peaks:";
  add_int2str1(line, s.npeaks, 80);
  print_outputmes(line, 2);
  line = "permutation:";
  Array<int> p{"p"};
  alo(p, s.ndim, 0);
  for (int d = 1; d <= s.ndim; ++d) p(d) = s.perm(d);
  add_int2strn(line, p, 80);
  print_outputmes(line, 2);
  add_str2out1("Accuracy:");
  for (int d = 1; d <= s.ndim; ++d) add_real2out1(s.acc(d));
  print_outputint(2);
}

void set_numdegpeaks(spec& s) {
  for (int k = 1; k <= s.npeaks; ++k) {
    for (int d = 1; d <= s.ndim; ++d) {
      s.qbox(d, 1) = s.freq(d, k) - s.acc(d);
      s.qbox(d, 2) = s.freq(d, k) + s.acc(d);
    }
    // Peak k itself is not left out, so with positive accuracies an isolated peak counts 1. The
    // tree must be built before, and the last query result is lost.
    s.ndegpeaks(k) = query(s, s.qbox);
  }
}

namespace {

// The clusters of a projection. The distance of clusters a < b is the distance of their
// centroids unless one was absorbed or the pair was dropped; the smallest entry of every
// column (over the rows a < b, the first strictly smaller) is cached, so that no n x n
// matrix is held.
struct projector {
  int n, nk;
  std::vector<double> w, sum, lo, hi;  // per kept dimension, per cluster (nk x n)
  // A count of 0 marks a cluster that was absorbed into another.
  std::vector<int> count, owner;
  std::vector<double> cmin;
  // The row a that gives cmin of the column; 0 when the column has no usable partner.
  std::vector<int> carg;
  std::unordered_set<long long> dropped;

  double at(const std::vector<double>& v, int k, int c) const {
    return v[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(nk) +
             static_cast<std::size_t>(k - 1)];
  }
  double& at(std::vector<double>& v, int k, int c) {
    return v[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(nk) +
             static_cast<std::size_t>(k - 1)];
  }
  int cnt(int c) const { return count[static_cast<std::size_t>(c - 1)]; }
  // Unique because b is at most n: with n = 10 the pair (2, 7) gives 29. The smaller id must come
  // first, or the same pair would get a second key.
  long long key(int a, int b) const { return static_cast<long long>(a) * (n + 1) + b; }
  bool alive(int c) const { return cnt(c) > 0; }

  double dist(int a, int b) const {
    double s = 0.0;
    for (int k = 1; k <= nk; ++k) {
      // Divides by the counts, so both clusters must be alive; entry checks this first.
      const double xa = at(sum, k, a) / cnt(a), xb = at(sum, k, b) / cnt(b);
      const double x = (xb - xa) / w[static_cast<std::size_t>(k - 1)];
      s += x * x;
    }
    return std::sqrt(s);
  }
  double entry(int a, int b) const {
    // 999.0 stands for no distance. The searches for a minimum start from this value and accept
    // only smaller ones, so such a pair is never chosen.
    if (!alive(a) || !alive(b) || dropped.count(key(a, b))) return 999.0;
    return dist(a, b);
  }
  void column(int b) {
    double m = 999.0;
    int arg = 0;
    if (alive(b))
      for (int a = 1; a < b; ++a) {
        const double e = entry(a, b);
        if (e < m) {
          m = e;
          arg = a;
        }
      }
    cmin[static_cast<std::size_t>(b - 1)] = m;
    carg[static_cast<std::size_t>(b - 1)] = arg;
  }
  // A changed entry (a, b): the cached minimum of column b follows it.
  void changed(int a, int b) {
    const std::size_t i = static_cast<std::size_t>(b - 1);
    const double e = entry(a, b);
    if (carg[i] == a) {
      if (e <= cmin[i]) {
        cmin[i] = e;
        if (e == 999.0) column(b);
      } else {
        // The cached minimum itself grew, so any other row may now be the smallest and the whole
        // column is searched again.
        column(b);
      }
    } else if (e < cmin[i] || (e == cmin[i] && carg[i] != 0 && a < carg[i] && e != 999.0)) {
      // A smaller entry, or an equal one in a lower row, takes over, which is what a full search
      // of the column would pick. With 0.8 cached for row 3, a new 0.8 in row 2 moves carg to 2.
      cmin[i] = e;
      carg[i] = a;
    }
  }
};

}  // namespace

// Projects the peaks onto the dimensions dims. If that removes a dimension, the closest pair of
// clusters is merged repeatedly, as long as the merged cluster stays within the tolerance in every
// kept dimension; otherwise the peaks are copied.
void make_projection(spec& s, const Array<int>& dims, Array2<double>& result,
                     const double* factor) {
  using namespace output_class;
  const int nk = dims.size(), n = s.npeaks;
  add_str2out1(s.name + ":");
  if (s.ndim <= nk) {
    alo2(result, s.ndim, n, 0, 0);
    for (int j = 1; j <= n; ++j) {
      // The copy lists the peaks by rising frequency of the first requested dimension, so it
      // relies on sort_peaks.
      const int p = s.sortidx(dims(1), j);
      for (int k = 1; k <= s.ndim; ++k) result(k, j) = s.freq(dims(k), p);
    }
    add_str2out1("no projection,");
    add_int2out1(n);
    add_str2out1("peaks");
  } else {
    projector pr{n, nk, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    pr.w.resize(static_cast<std::size_t>(nk));
    for (int k = 1; k <= nk; ++k)
      pr.w[static_cast<std::size_t>(k - 1)] = s.tol(dims(k)) * (factor ? *factor : 1.0);
    const std::size_t sz = static_cast<std::size_t>(nk) * static_cast<std::size_t>(n);
    pr.sum.resize(sz);
    pr.lo.resize(sz);
    pr.hi.resize(sz);
    pr.count.assign(static_cast<std::size_t>(n), 1);
    pr.owner.resize(static_cast<std::size_t>(n));
    pr.cmin.resize(static_cast<std::size_t>(n));
    pr.carg.resize(static_cast<std::size_t>(n));
    for (int p = 1; p <= n; ++p) {
      pr.owner[static_cast<std::size_t>(p - 1)] = p;
      for (int k = 1; k <= nk; ++k)
        pr.at(pr.sum, k, p) = pr.at(pr.lo, k, p) = pr.at(pr.hi, k, p) = s.freq(dims(k), p);
    }
    for (int b = 1; b <= n; ++b) pr.column(b);
    // The distance of two centroids that lie one tolerance apart in every kept dimension, 1.41 for
    // two. Farther pairs are not considered.
    const double stop = std::sqrt(static_cast<double>(nk));
    for (;;) {
      double m = 999.0;
      int a = 0, b = 0;
      for (int j = 1; j <= n; ++j)
        if (pr.cmin[static_cast<std::size_t>(j - 1)] < m) {
          m = pr.cmin[static_cast<std::size_t>(j - 1)];
          b = j;
          a = pr.carg[static_cast<std::size_t>(j - 1)];
        }
      if (b == 0 || m == 999.0 || m > stop) break;
      const int r = std::min(a, b), q = std::max(a, b);
      // Entered before the width test, so that entry already gives 999.0 if the pair fails. A
      // dropped pair can stay dropped while its clusters grow, since their extents never shrink.
      pr.dropped.insert(pr.key(r, q));
      bool wide = false;
      for (int k = 1; k <= nk && !wide; ++k) {
        const double l = std::min(pr.at(pr.lo, k, r), pr.at(pr.lo, k, q));
        const double h = std::max(pr.at(pr.hi, k, r), pr.at(pr.hi, k, q));
        // Tests the full extent, not the centroids, which stops chains. With width 1 and peaks at
        // 0, 0.8 and 1.6 the first two merge; the third is 1.2 from their centroid, but the extent
        // would be 1.6.
        wide = h - l > pr.w[static_cast<std::size_t>(k - 1)];
      }
      if (wide) {
        // Without this the cache would still offer the same pair and the loop would not end.
        pr.changed(r, q);
        continue;
      }
      pr.dropped.erase(pr.key(r, q));
      pr.count[static_cast<std::size_t>(r - 1)] += pr.cnt(q);
      // Must follow the addition above, which reads this count, and precede the cache updates
      // below, which have to see q as gone.
      pr.count[static_cast<std::size_t>(q - 1)] = 0;
      for (int k = 1; k <= nk; ++k) {
        // Sums are kept instead of means, so that every peak weighs the same in the centroid
        // however the merges were ordered.
        pr.at(pr.sum, k, r) += pr.at(pr.sum, k, q);
        pr.at(pr.lo, k, r) = std::min(pr.at(pr.lo, k, r), pr.at(pr.lo, k, q));
        pr.at(pr.hi, k, r) = std::max(pr.at(pr.hi, k, r), pr.at(pr.hi, k, q));
      }
      for (int& o : pr.owner)
        if (o == q) o = r;
      // Column q and row q are gone; column r and row r hold new centroid distances.
      pr.column(q);
      pr.column(r);
      // Cluster r is a row only in the columns behind it, so the columns before r need no update.
      for (int j = r + 1; j <= n; ++j) {
        if (!pr.alive(j)) continue;
        const std::size_t i = static_cast<std::size_t>(j - 1);
        // A column whose cached partner was q has lost its minimum and is searched again; for the
        // others only the entry with r matters.
        if (j > q && pr.carg[i] == q)
          pr.column(j);
        else
          pr.changed(r, j);
      }
    }
    int mcl = 0;
    for (int c = 1; c <= n; ++c)
      if (pr.alive(c)) ++mcl;
    alo2(result, nk, mcl, 0, 0);
    int j = 0;
    for (int c = 1; c <= n; ++c) {
      if (!pr.alive(c)) continue;
      ++j;
      // The clusters come out in the order of their lowest peak number, since a merge keeps the
      // smaller id.
      for (int k = 1; k <= nk; ++k) result(k, j) = pr.at(pr.sum, k, c) / pr.cnt(c);
    }
    add_str2out1("projection of");
    add_int2out1(n);
    add_str2out1("to");
    add_int2out1(mcl);
    add_str2out1("peaks");
  }
  Array<std::string> sym{"sym"};
  salo(sym, nk + 2, 0);
  sym(1) = "(";
  for (int k = 1; k <= nk; ++k) sym(k + 1) = std::string(1, letter(s.atomtype(dims(k))));
  sym(nk + 2) = ")";
  add_str2outn(sym);
  print_outputint(1);
}

}  // namespace korva::spec_class

namespace korva::atom_class {

void get_freqrange(const atom& c, const spec_class::spec& s, int d, double& lo, double& hi,
                   const bool* assigned) {
  // Passes on the slot of the spectrum with the tolerance and accuracy of dimension d; the
  // overload taking plain values works out the range.
  get_freqrange(c, s.slot, s.tol(d), s.acc(d), lo, hi, assigned);
}

void get_measfreq2(const atom& c, const spec_class::spec& s, int d, double& f, double& t) {
  get_measfreq2(c, s.slot, s.tol(d), s.acc(d), f, t);
}

}  // namespace korva::atom_class
