// Dynamic steric pair lists.
#include "calc/setlvw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/limits.h"
#include "calc/vdwatm.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"
#include "molecule/gener.h"
#include "num/lanes.h"

namespace korva {

namespace {

constexpr int spare = 10000;
// The slices on x of a cell of the quick search: the narrower the cells on x, the less of
// the space beyond the cut-off its stretches of cells cover, for more cells.
constexpr int xslices = 8;

lvwmode how = lvwmode::quick;
long long nchk = 0, nbad = 0;

// The free torsion angles at the last rebuild.
constinit Array<double> svdval{"svdval"};
// The angles and rigid-body parameters (dval(-6..ndfree)) from which updvdw last generated
// the coordinates, and nfcn then (-1 once used or never).
constinit Array<double> gdval{"lvw_gdval"};
int gdfcn = -1;
// Work of the search, sized once: the first entry of each grid cell (shifted by one while
// filled), the cell of each steric position (-1 unplaced), the entries' positions in cell
// order, their x, y, z, residues and blocks as five rows of doubles (three entries of
// room behind each, so that the lanes of a pair test may read beyond a stretch), and the
// candidate positions of one atom in the plain search.
constinit Array<int> gfirst{"gfirst"};
constinit Array<int> gcell{"gcell"};
constinit Array<int> gpos{"gpos"};
constinit Array<double> grows{"grows"};
constinit Array<int> gcand{"gcand"};
// Work of the quick search: the partners found (the position of each, those of entry e in
// gend[e]..gend[e+1]-1).
constinit Array<int> pairs{"lvw_pairs"}, gend{"gend"};
// What entering a pair reads of each of its positions, held together: its atom, rigid unit
// and type, the row of its type in the limit table, and its listed pairs k0..k1-1 with the
// last later position among them (0 none).
struct posrec {
  int atom, unit, type, row, k0, k1, last, pad;
};
constinit Array<posrec> gpre{"lvw_posrec"};
// The entries of the plain search that a checked rebuild compares the list with.
constinit Array<int> chka{"lvw_chka"}, chkb{"lvw_chkb"};
// The list's entries in the plain way's order, for the comparison.
constinit Array<int> chko{"lvw_chko"};

bool placed(const double* xa) { return std::fabs(xa[0]) < undefmin; }

// The lower limit of the steric positions i and j as the table gives it.
double tablim(int i, int j) {
  using namespace korvadata;
  return vdwlol(i, j);
}

// Room for more entries behind n in la and lb.
void room(Array<int>& la, Array<int>& lb, int n, int more) {
  if (lb.allocated() && lb.ubound() >= n + more && la.ubound() >= n + more) return;
  ialo(lb, n + more, spare);
  ialo(la, n + more, spare);
}

// The placed steric positions sorted into a grid over their box, with cells a little wider
// than the cut-off times a width factor, on x divided into sx slices: for a half, an atom
// within the cut-off of another on each axis lies in one of the 5 x 5 x 5 cells about it
// whatever the rounding, for one in one of the 3 x 3 x 3 cells about it (on x, sx cells to
// either side). A grid that would have more cells than eight per steric atom has wider
// cells; coordinates out of all proportion give one cell. Cell k holds the entries
// first[k]..first[k+1]-1, in position order, with their positions, coordinates (xs, ys, zs)
// and, as doubles, residues and blocks (rs, bs); cell[p] is the cell of position p (-1
// unplaced).
struct grid {
  double lo[3] = {0.0, 0.0, 0.0};
  double inv[3] = {0.0, 0.0, 0.0};
  int sx = 1;
  int nc[3] = {1, 1, 1};
  int ncell = 1;
  const int* first = nullptr;
  const int* cell = nullptr;  // at positions 1..navdw
  const int* pos = nullptr;
  const double *xs = nullptr, *ys = nullptr, *zs = nullptr, *rs = nullptr, *bs = nullptr;

  // The cell index on axis c of the coordinate t, as the sorting gives it.
  int axis(double t, int c) const {
    const double u = (t - lo[c]) * inv[c];
    return u >= 0.0 ? (u < nc[c] ? static_cast<int>(u) : nc[c] - 1) : 0;
  }
};

// Sorts the placed steric atoms of the current structure into the grid for the cut-off cut
// with cells of width times it, on x of that over sx (fewer slices where the cells would be
// too many); false when fewer than two are placed.
bool sortin(double cut, double width, int sx, grid& g) {
  using namespace korvadata;
  const double* x = &coo(1, 0);  // atom a at x + 3a
  const int* pav = iavdw.data() - 1;  // navdw >= 2
  double lo[3] = {nolim, nolim, nolim}, hi[3] = {-nolim, -nolim, -nolim};
  int nplaced = 0;
  for (int p = 1; p <= navdw; ++p) {
    const double* xa = x + 3 * static_cast<long long>(pav[p]);
    if (!placed(xa)) continue;
    ++nplaced;
    for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], xa[c]), hi[c] = std::max(hi[c], xa[c]);
  }
  if (nplaced < 2) return false;
  double h = width * cut * (1.0 + 1e-4);
  int nc[3] = {1, 1, 1};
  const double span = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2], 0.0});
  auto cells = [&](int c, double hc) {
    return std::floor((hi[c] - lo[c]) / (c == 0 ? hc / sx : hc)) + 1.0;
  };
  if (h > 0.0 && span < 1e6 * h) {
    // Too many cells: fewer slices on x first, so that the cells keep their width on y and
    // z as long as they can, then wider cells.
    const double cap = 8.0 * navdw + 64.0;
    for (;;) {
      const double n = cells(0, h) * cells(1, h) * cells(2, h);
      if (n <= cap) break;
      if (sx > 1)
        sx = std::max(1, static_cast<int>(sx * cap / n));
      else
        h *= 1.01 * std::cbrt(n / cap);
    }
    for (int c = 0; c < 3; ++c) nc[c] = static_cast<int>(cells(c, h));
  }
  for (int c = 0; c < 3; ++c) g.lo[c] = lo[c], g.nc[c] = nc[c];
  g.ncell = nc[0] * nc[1] * nc[2];
  g.sx = sx;
  for (int c = 0; c < 3; ++c) g.inv[c] = nc[c] > 1 ? (c == 0 ? sx / h : 1.0 / h) : 0.0;
  const int ncell = g.ncell;
  ialo(gfirst, ncell + 2, ncell + 2);
  ialo(gcell, navdw, navdw);
  // Three entries of room behind the last of every row, for the lanes of four.
  ialo(gpos, navdw + 4, navdw + 4);
  const int stride = navdw + 4;
  ralo(grows, 5 * stride, 5 * stride);
  // A counting sort by cell, each cell's entries in position order.
  int* first = gfirst.data();
  int* cell = gcell.data() - 1;
  std::fill(first, first + ncell + 2, 0);
  for (int p = 1; p <= navdw; ++p) {
    const double* xa = x + 3 * static_cast<long long>(pav[p]);
    cell[p] = placed(xa) ? g.axis(xa[0], 0) + nc[0] * (g.axis(xa[1], 1) + nc[1] * g.axis(xa[2], 2))
                         : -1;
    if (cell[p] >= 0) ++first[cell[p] + 2];
  }
  for (int k = 2; k <= ncell + 1; ++k) first[k] += first[k - 1];
  int* pos = gpos.data();
  double* xs = grows.data();
  double *ys = xs + stride, *zs = ys + stride, *rs = zs + stride, *bs = rs + stride;
  for (int p = 1; p <= navdw; ++p) {
    if (cell[p] < 0) continue;
    const int e = first[cell[p] + 1]++;
    const double* xa = x + 3 * static_cast<long long>(pav[p]);
    pos[e] = p;
    xs[e] = xa[0], ys[e] = xa[1], zs[e] = xa[2];
    rs[e] = iar(pav[p]), bs[e] = iarb(pav[p]);
  }
  g.first = first;
  g.cell = cell;
  g.pos = pos;
  g.xs = xs, g.ys = ys, g.zs = zs, g.rs = rs, g.bs = bs;
  return true;
}

// Appends to la, lb after entry n the pairs of the current structure within cut on each
// axis and in distance, by the rules of the list (steric positions of later residues within
// the window, blocks two or more apart, both atoms placed): for every steric position of
// residues 1..nr-1 in order, its partners in position order. The reference way: every atom
// tests every entry of the 125 cells about it.
void search(double cut, Array<int>& la, Array<int>& lb, int& n) {
  using namespace korvadata;
  grid g;
  if (!sortin(cut, 0.5, 1, g)) return;
  const double cut2 = cut * cut;
  const int* pav = iavdw.data() - 1;
  const int* pfa = ifirav.data() - 1;
  const double* x = &coo(1, 0);
  const int* nc = g.nc;
  const int* first = g.first;
  ialo(gcand, navdw, navdw);
  int* cand = gcand.data();
  for (int p = 1; p < pfa[nr]; ++p) {
    if (g.cell[p] < 0) continue;
    const int a = pav[p];
    const double* xa = x + 3 * static_cast<long long>(a);
    const int r = iar(a), ba = iarb(a), rl = std::min(r + irvdw, nr);
    const int q0 = pfa[r + 1], q1 = pfa[rl + 1];
    if (q1 <= q0) continue;
    const int ic[3] = {g.axis(xa[0], 0), g.axis(xa[1], 1), g.axis(xa[2], 2)};
    const int x0 = std::max(ic[0] - 2, 0), x1 = std::min(ic[0] + 2, nc[0] - 1);
    const unsigned nw = static_cast<unsigned>(q1 - q0);
    int nq = 0;
    for (int z = std::max(ic[2] - 2, 0); z <= std::min(ic[2] + 2, nc[2] - 1); ++z)
      for (int y = std::max(ic[1] - 2, 0); y <= std::min(ic[1] + 2, nc[1] - 1); ++y) {
        const int k = nc[0] * (y + nc[1] * z);
        for (int e = first[k + x0], e1 = first[k + x1 + 1]; e < e1; ++e) {
          const int q = g.pos[e];
          const double dx = g.xs[e] - xa[0], dy = g.ys[e] - xa[1], dz = g.zs[e] - xa[2];
          const bool in = (static_cast<unsigned>(q - q0) < nw) & !(std::fabs(dx) > cut) &
                          !(std::fabs(dy) > cut) & !(std::fabs(dz) > cut) &
                          (std::abs(ba - static_cast<int>(g.bs[e])) >= 2) &
                          !(dx * dx + dy * dy + dz * dz > cut2);
          cand[nq] = q;
          nq += in;
        }
      }
    if (nq == 0) continue;
    std::sort(cand, cand + nq);
    room(la, lb, n, nq);
    int* p1 = la.data() - 1;
    int* p2 = lb.data() - 1;
    for (int i = 0; i < nq; ++i) {
      ++n;
      p1[n] = a;
      p2[n] = pav[cand[i]];
    }
  }
}

// Tests the entries of the nrun stretches run[2i]..run[2i+1]-1 of the grid against entry e,
// entering the positions of the partners of e that belong to the list at pr behind the m
// already there (pr has room for three entries beyond the last partner), and returns their
// new count: residues 1 to win apart (the earlier position is that of the earlier residue),
// blocks two or more apart, within the cut-off. Below the cut-off in distance each axis is
// too. A distance equal to the cut-off (or not a number) needs the axis tests of the
// reference as well: when one occurs the stretch is tested again that way. The differences
// are those of the reference negated: the same magnitudes and squares. Four entries at a
// time (the rows of the grid have room for three entries behind the last, whose lanes are
// left out), the residue and block tests on the squares of their exact differences, the
// partners' positions packed to the front of the four and stored at once; no branch depends
// on a pair (they would mostly be mispredicted). The lanes of four where the processor has
// them (chosen at run time), two after two otherwise: the same operations lane by lane, so
// the same pairs either way.
__attribute__((target_clones("avx2", "default"))) int scan(const grid& g, double cut,
                                                           unsigned win, int e, const int* run,
                                                           int nrun, int* pr, int m) {
  const double *const xs = g.xs, *const ys = g.ys, *const zs = g.zs;
  const double *const rs = g.rs, *const bs = g.bs;
  const int* const gp = g.pos;
  const double xa = xs[e], ya = ys[e], za = zs[e], ra = rs[e], ba = bs[e];
  const double cut2 = cut * cut, w = win, w2 = w * w;
  const v4d wx = {xa, xa, xa, xa}, wy = {ya, ya, ya, ya}, wz = {za, za, za, za};
  const v4d wr = {ra, ra, ra, ra}, wb = {ba, ba, ba, ba};
  const v4d wc = {cut2, cut2, cut2, cut2}, ww = {w2, w2, w2, w2};
  const v4d one4 = {1.0, 1.0, 1.0, 1.0}, four4 = {4.0, 4.0, 4.0, 4.0};
  // The entries f..f+3 tested, the partners among the lanes of valid entered; odd gains
  // the lanes whose distance equals the cut-off or is not a number.
  auto group = [&](int f, v4m& odd, int valid) {
    v4d px, py, pz, pr4, pb;
    std::memcpy(&px, xs + f, sizeof px);
    std::memcpy(&py, ys + f, sizeof py);
    std::memcpy(&pz, zs + f, sizeof pz);
    std::memcpy(&pr4, rs + f, sizeof pr4);
    std::memcpy(&pb, bs + f, sizeof pb);
    const v4d dx = px - wx, dy = py - wy, dz = pz - wz;
    const v4d d2 = dx * dx + dy * dy + dz * dz;
    const v4d dr = pr4 - wr, db = pb - wb;
    const v4d r2 = dr * dr, b2 = db * db;
    const v4m lt = d2 < wc;
    odd |= ~(lt | (d2 > wc));
    v4i q;
    std::memcpy(&q, gp + f, sizeof q);
    m = listed(pr, m, q, lanebits(lt & (r2 >= one4) & (r2 <= ww) & (b2 >= four4)) & valid);
  };
  for (int i = 0; i < nrun; ++i) {
    const int f0 = run[2 * i], f1 = run[2 * i + 1], m0 = m;
    v4m odd4 = {0, 0, 0, 0};
    int f = f0;
    for (; f + 4 <= f1; f += 4) group(f, odd4, 15);
    int odd = lanebits(odd4);
    if (f < f1) {
      // The last entries, the lanes beyond the stretch left out.
      v4m o = {0, 0, 0, 0};
      const int valid = (1 << (f1 - f)) - 1;
      group(f, o, valid);
      odd |= lanebits(o) & valid;
    }
    if (odd == 0) continue;
    m = m0;
    for (int f = f0; f < f1; ++f) {
      const double dx = xs[f] - xa, dy = ys[f] - ya, dz = zs[f] - za;
      const int rb = static_cast<int>(rs[f]), bb = static_cast<int>(bs[f]);
      const int rai = static_cast<int>(ra), bai = static_cast<int>(ba);
      const bool in = (static_cast<unsigned>(std::abs(rai - rb) - 1) < win) &
                      (std::abs(bai - bb) >= 2) & !(std::fabs(dx) > cut) &
                      !(std::fabs(dy) > cut) & !(std::fabs(dz) > cut) &
                      !(dx * dx + dy * dy + dz * dz > cut2);
      pr[m] = gp[f];
      m += in;
    }
  }
  return m;
}

// Room in the pair buffer for more pairs behind np.
int* pairroom(int np, int more) {
  if (!pairs.allocated() || pairs.ubound() < np + more) ialo(pairs, np + more, np + more);
  return pairs.data();
}

// Enters in the pair buffer every pair of the list within cut, each once, for a grid whose
// cells are wider than the cut-off on y and z and than its sx-th part on x: the partners of
// each entry in turn, among the later entries of its own cell and of the next sx cells of
// its row, and the entries of the cells within sx of its cell's on x in the next row of its
// plane and in the three rows of the next plane about its own (of two cells within reach of
// one another, the pairs once); returns their count.
int collect(const grid& g, double cut) {
  const unsigned win = static_cast<unsigned>(korvadata::irvdw);
  const int nent = g.first[g.ncell];
  ialo(gend, nent + 1, korvadata::navdw + 1);
  int* end = gend.data();
  const int* first = g.first;
  const int nx = g.nc[0], ny = g.nc[1], nz = g.nc[2];
  int np = 0;
  end[0] = 0;
  int run[2 * 5];
  for (int cz = 0; cz < nz; ++cz)
    for (int cy = 0; cy < ny; ++cy)
      for (int cx = 0; cx < nx; ++cx) {
        const int c = cx + nx * (cy + ny * cz);
        if (first[c + 1] == first[c]) continue;
        // The stretches of the other rows, found once for the cell's entries.
        int nrun = 1;
        const int xa = std::max(cx - g.sx, 0), xb = std::min(cx + g.sx, nx - 1);
        const int rows[4][2] = {{cy + 1, cz}, {cy - 1, cz + 1}, {cy, cz + 1}, {cy + 1, cz + 1}};
        for (const auto& r : rows) {
          if (r[0] < 0 || r[0] >= ny || r[1] >= nz) continue;
          const int k = nx * (r[0] + ny * r[1]);
          if (first[k + xb + 1] == first[k + xa]) continue;
          run[2 * nrun] = first[k + xa];
          run[2 * nrun + 1] = first[k + xb + 1];
          ++nrun;
        }
        const int home = first[xb + nx * (cy + ny * cz) + 1];
        for (int e = first[c]; e < first[c + 1]; ++e) {
          int* const pr = pairroom(np, nent + 4);
          run[0] = e + 1;
          run[1] = home;
          np = scan(g, cut, win, e, run, nrun, pr, np);
          end[e + 1] = np;
        }
      }
  return np;
}

// Enters the np pairs of the pair buffer (each entry of g with its partners) after nvdws as
// the steric atoms of their positions, the earlier position's first, with their bounds from
// the table, in the order the search found them: the list is a set, and no evaluation asks
// for an order of its pairs. The arrays are sized exactly (so that no spare room is cleared
// at every rebuild).
void enter(const grid& g, int np) {
  using namespace korvadata;
  nvdw = nvdws + np;
  ialo(ia1, nvdw, 0);
  ialo(ia2, nvdw, 0);
  ralo(bound, nvdw, 0);
  ralo(bound2, nvdw, 0);
  if (np == 0) return;  // the work room may never have been sized
  // The limit as vdwlol gives it: a listed pair's own, none within one rigid unit, that of
  // the two types otherwise.
  const int* sf = ivdwsf.data() - 1;
  const int* sq = ivdwsq.size() > 0 ? ivdwsq.data() - 1 : nullptr;
  const double* spl = vdwspl.size() > 0 ? vdwspl.data() - 1 : nullptr;
  const double* tyl = vdwtyl.data() - 1;
  alo(gpre, navdw, navdw);
  posrec* pre = gpre.data() - 1;
  for (int p = 1; p <= navdw; ++p) {
    const int t = ivdwty(p), k0 = sf[p], k1 = sf[p + 1];
    pre[p] = {iavdw(p), ivdwun(p), t, (t - 1) * nvdwty, k0, k1, k1 > k0 ? sq[k1 - 1] : 0, 0};
  }
  const int* end = gend.data();
  const int* part = pairs.data();
  const int nent = g.first[g.ncell];
  int* p1 = ia1.data() + nvdws;  // entry nvdws + 1 + k at k
  int* p2 = ia2.data() + nvdws;
  double* b1 = bound.data() + nvdws;
  double* b2 = bound2.data() + nvdws;
  for (int e = 0; e < nent; ++e) {
    const int pe = g.pos[e];
    for (int i = end[e]; i < end[e + 1]; ++i) {
      // The earlier and later position without a branch: which one comes first is as good
      // as random from one pair to the next.
      const int q = part[i], d = q - pe, below = d & (d >> 31);
      const int lo = pe + below, hi = q - below;
      const posrec &l = pre[lo], &u = pre[hi];
      double b = l.unit == u.unit ? 0.0 : tyl[l.row + u.type];
      if (hi <= l.last) {
        const int* k = std::lower_bound(sq + l.k0, sq + l.k1, hi);
        if (*k == hi) b = spl[k - sq];
      }
      p1[i] = l.atom;
      p2[i] = u.atom;
      b1[i] = b;
      b2[i] = b * b;
    }
  }
}

// The same pairs, found the quick way: every pair of entries of the grid tested once.
void quick(double cut) {
  grid g;
  enter(g, sortin(cut, 1.0, xslices, g) ? collect(g, cut) : 0);
}

// The arrays trimmed to nvdw, the bounds of the new entries from the table.
void finish() {
  using namespace korvadata;
  ialo(ia1, nvdw, 0);
  ialo(ia2, nvdw, 0);
  ralo(bound, nvdw, 0);
  ralo(bound2, nvdw, 0);
  for (int k = nvdws + 1; k <= nvdw; ++k) {
    const double b = tablim(javdw(ia1(k)), javdw(ia2(k)));
    bound(k) = b;
    bound2(k) = b * b;
  }
}

// The entries after nvdws against those of the plain way as sets: the entries of the list,
// taken in the plain way's order (by earlier position, then later), entry by entry and bound
// by bound.
void compare() {
  using namespace korvadata;
  int n = 0;
  search(vdwcut, chka, chkb, n);
  bool same = n == nvdw - nvdws;
  ialo(chko, std::max(n, 1), 0);
  int* o = chko.data();
  for (int i = 0; i < n && same; ++i) o[i] = nvdws + 1 + i;
  auto key = [](int k) {
    return std::pair{javdw(ia1(k)), javdw(ia2(k))};
  };
  if (same) std::sort(o, o + n, [&](int i, int j) { return key(i) < key(j); });
  for (int i = 1; i <= n && same; ++i) {
    const int k = o[i - 1];
    const double b = tablim(javdw(chka(i)), javdw(chkb(i)));
    same = ia1(k) == chka(i) && ia2(k) == chkb(i) && bound(k) == b && bound2(k) == b * b;
  }
  ++nchk;
  if (!same) ++nbad;
}

}  // namespace

void setlvw() {
  using namespace korvadata;
  ++ilstamp;
  ++nlvw;
  nvfcn = nfcn;
  nvdw = nvdws;
  if (wvdw <= 0.0 || irvdw < 1 || navdw < 2) return finish();
  if (how == lvwmode::plain) {
    search(vdwcut, ia1, ia2, nvdw);
    return finish();
  }
  quick(vdwcut);
  if (how == lvwmode::check) compare();
}

void alllvw() {
  using namespace korvadata;
  ++ilstamp;
  nvdw = nvdws;
  if (wvdw <= 0.0 || irvdw < 1 || navdw < 2 || nsstr < 1) return finish();
  double rmax = 0.0;
  for (int p = 1; p <= navdw; ++p) rmax = std::max(rmax, arad(iavdw(p)));
  const double m = rmax + 0.01, m2 = 4.0 * m * m;
  auto pos = [](int a, int s) { return &coo(1, a + na * s); };
  auto undef = [&](int a) {
    for (int k = 1; k <= nsstr; ++k)
      if (!(pos(a, isstr(k))[0] < undefmin)) return true;
    return false;
  };
  for (int p = 1; p < ifirav(nr); ++p) {
    const int a = iavdw(p);
    if (undef(a)) continue;
    const int r = iar(a);
    const int q0 = ifirav(r + 1), q1 = ifirav(std::min(r + irvdw, nr) + 1);
    if (q1 <= q0) continue;
    room(ia1, ia2, nvdw, q1 - q0);
    const double h = arad(a) + m;
    for (int q = q0; q < q1; ++q) {
      const int b = iavdw(q);
      if (std::abs(iarb(a) - iarb(b)) < 2 || undef(b)) continue;
      bool cube = false, near = false;
      for (int k = 1; k <= nsstr && !near; ++k) {
        const double* xa = pos(a, isstr(k));
        const double* xb = pos(b, isstr(k));
        const double dx = xb[0] - xa[0], dy = xb[1] - xa[1], dz = xb[2] - xa[2];
        if (std::fabs(dx) > h || std::fabs(dy) > h || std::fabs(dz) > h) continue;
        cube = true;
        near = dx * dx + dy * dy + dz * dz <= m2;
      }
      // The distance test over all structures stands once the cube test holds in one.
      if (cube && !near) {
        for (int k = 1; k <= nsstr && !near; ++k) {
          const double* xa = pos(a, isstr(k));
          const double* xb = pos(b, isstr(k));
          const double dx = xb[0] - xa[0], dy = xb[1] - xa[1], dz = xb[2] - xa[2];
          near = dx * dx + dy * dy + dz * dz <= m2;
        }
      }
      if (!near) continue;
      ++nvdw;
      ia1(nvdw) = a;
      ia2(nvdw) = b;
    }
  }
  finish();
}

void lvwset(lvwmode m) {
  how = m;
  nchk = nbad = 0;
}

void lvwstat(long long& compared, long long& differed) {
  compared = nchk;
  differed = nbad;
}


void savang() {
  using namespace korvadata;
  ralo(svdval, ndfree, 0);
  for (int k = 1; k <= ndfree; ++k) svdval(k) = dval(k);
}

void updvdw(int mode) {
  using namespace korvadata;
  // Any steric atoms make the list worth keeping, with or without static pairs.
  if (navdw < 2) return;
  bool due = mode == 0 || nfcn - nvfcn >= nvrep;
  if (!due && nfcn - nvfcn >= minrep) {
    const bool saved = svdval.allocated() && svdval.ubound() == ndfree;
    for (int k = 1; k <= ndfree && !due; ++k)
      due = !saved || std::fabs(dval(k) - svdval(k)) > ddev;
  }
  if (!due) return;
  savang();
  gener();
  setlvw();
  const int n = ndfree + 7;
  ralo(gdval, n, 0);
  std::copy(&dval(-6), &dval(-6) + n, gdval.data());
  gdfcn = nfcn;
}

bool genkept() {
  using namespace korvadata;
  const bool next = gdfcn >= 0 && gdfcn == nfcn - 1;
  gdfcn = -1;
  const int n = ndfree + 7;
  if (!next || gdval.size() != n || std::memcmp(&dval(-6), gdval.data(), n * sizeof(double)))
    return false;
  // The renormalisation that generating begins with, exactly as it computes its factor.
  const double f =
      1.0 / std::sqrt(dval(0) * dval(0) + dval(-1) * dval(-1) + dval(-2) * dval(-2) +
                      dval(-3) * dval(-3));
  return f == 1.0;
}

}  // namespace korva
