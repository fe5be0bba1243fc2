// The convergence simulation of shift pairs under noise.
#include "nmr/shfcnv.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "base/counts.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "base/units.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "io/datfil.h"
#include "lang/params.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr int ntrial = 1000;
constexpr int iugrf = 1;             // unit of the plot script
constexpr const char* grfnam = "test.grf";

bool hasent(int a) { return iprot(a, 1) > 0; }

}  // namespace

namespace {

// The greedy pass: rows keep their smallest distance to a free column, so that a step scans
// the rows and renews only those whose column was just taken. Scanning the rows in order
// with a strictly smaller test gives the pair that the scan of the whole matrix in the order
// j, then i, would give. Where rows tie, every free row loses its column at each step. As
// the free columns before a row's column are all farther, the first free one after it at
// the same distance is the next: a few columns are looked at for it. Failing that, a row
// is rescanned; a row renewed more often puts its free columns below 1.0E10 into a heap
// ordered by distance, then column, once, and later renewals pop the taken columns off
// its top.
void greedy(int m, Array<int>& p, cnvwrk& w) {
  constexpr int nscan = 4;  // plain rescans of a row before its heap pays
  double steps = 0.0;
  auto scan = [&](int j) {
    double best = 1.0e10;
    int ib = 0;
    const double* r = &w.dt(1, j);
    for (int i = 1; i <= m; ++i)
      if (w.freei(i) && r[i - 1] < best) best = r[i - 1], ib = i;
    w.rmin(j) = best;
    w.rarg(j) = ib;
    steps += m;
  };
  auto renew = [&](int j) {
    const double* r = &w.dt(1, j);
    const int i0 = w.rarg(j), i1 = std::min(m, i0 + 8);
    for (int i = i0 + 1; i <= i1; ++i)
      if (w.freei(i) && r[i - 1] == w.rmin(j)) {
        steps += i - i0;
        w.rarg(j) = i;
        return;
      }
    steps += i1 - i0;
    int& n = w.hn(j);
    if (n < 0 && n >= -nscan) {
      --n;
      scan(j);
      return;
    }
    int* h = &w.hp(1, j);
    auto after = [r](int a, int b) {
      return r[a - 1] > r[b - 1] || (r[a - 1] == r[b - 1] && a > b);
    };
    if (n < 0) {
      n = 0;
      for (int i = 1; i <= m; ++i)
        if (w.freei(i) && r[i - 1] < 1.0e10) h[n++] = i;
      std::make_heap(h, h + n, after);
      steps += 3 * m;
    }
    for (; n > 0 && !w.freei(h[0]); --n) {
      std::pop_heap(h, h + n, after);
      steps += std::bit_width(static_cast<unsigned>(n));
    }
    w.rarg(j) = n > 0 ? h[0] : 0;
    w.rmin(j) = n > 0 ? r[h[0] - 1] : 1.0e10;
  };
  for (int k = 1; k <= m; ++k) w.freej(k) = w.freei(k) = true;
  for (int j = 1; j <= m; ++j) {
    scan(j);
    w.hn(j) = -1;
  }
  for (int k = 1; k <= m; ++k) {
    double best = 1.0e10;
    int jb = 0;
    for (int j = 1; j <= m; ++j)
      if (w.freej(j) && w.rarg(j) != 0 && w.rmin(j) < best) best = w.rmin(j), jb = j;
    int ib = 0;
    if (jb != 0) {
      ib = w.rarg(jb);
    } else {
      for (jb = 1; !w.freej(jb); ++jb) {}
      for (ib = 1; !w.freei(ib); ++ib) {}
    }
    p(jb) = ib;
    w.freej(jb) = w.freei(ib) = false;
    for (int j = 1; j <= m; ++j)
      if (w.freej(j) && w.rarg(j) == ib) renew(j);
  }
  w.work += steps;
}

// The exchange passes, on d(j1, p(j2)) read from dt and d(j2, p(j1)) from d, both in the
// order of memory, and on dg for the current terms.
void exchange(const Array2<double>& d, int m, Array<int>& p, cnvwrk& w) {
  for (int pass = 1; pass <= 5; ++pass) {
    w.work += static_cast<double>(m) * m;
    bool swapped = false;
    for (int j1 = 1; j1 <= m; ++j1) {
      const double* r1 = &w.dt(1, j1);
      for (int j2 = 1; j2 <= m; ++j2) {
        if (j2 == j1) continue;
        const int a = p(j1), b = p(j2);
        const double d1b = r1[b - 1], d2a = d(j2, a);
        if (w.dg(j1) + w.dg(j2) > d1b + d2a) {
          p(j1) = b;
          p(j2) = a;
          w.dg(j1) = d1b;
          w.dg(j2) = d2a;
          swapped = true;
        }
      }
    }
    if (!swapped) break;
  }
}

// The rotation pass. A forward rotation of (j1, j2, j3) compares
// s = dg(j1) + dg(j2) + dg(j3) with d(j1, p(j2)) + d(j2, p(j3)) + d(j3, p(j1)); as no
// distance is negative, each term on the right lies below s, so below dg(x) + dg(y) + g for
// its own pairs x, y and the largest dg, g, and the same holds for the three terms of a
// backward rotation. These edges x -> y are kept in the bit sets ob and ib, so that (j1, j2)
// needs j1 -> j2 for a forward and j2 -> j1 for a backward rotation. For its third pair,
// s above the sum also needs d(j3, p(j1)) - dg(j3) below r = dg(j1) + dg(j2) - d(j1, p(j2))
// (forward) and d(j1, p(j3)) - dg(j3) below dg(j1) + dg(j2) - d(j2, p(j1)) (backward):
// these differences of j1 are kept per level of a ladder of bounds from 0 to 2 g, so that
// the candidates j3 of one (j1, j2) are the bits of ob(j2) (or ib(j2)) within the level
// that covers r, in ascending order. All bounds carry a relative margin for rounding; the
// test itself is that of the plain scan, on the same values. A rotation renews the edges of
// its three pairs, or all of them when it raises g, and the levels of j1. Where pairs tie,
// nearly every triple is a candidate and rounding alone decides many rotations, so that the
// pass costs m^3 steps and more: it counts them into work and gives up once work exceeds
// limit.
void rotate(const Array2<double>& d, int m, Array<int>& p, cnvwrk& w) {
  const int nw = (m + 63) / 64;
  constexpr double hi1 = 1.0 + 1.0e-9;
  constexpr int nl = cnvwrk::nlev;
  double g = 0.0;
  double tau[nl + 1];
  auto edge = [&](int x, int y, double dxy) { return dxy < (w.dg(x) + w.dg(y) + g) * hi1; };
  auto bit = [](int x) { return std::uint64_t{1} << ((x - 1) % 64); };
  auto word = [](int x) { return (x - 1) / 64 + 1; };
  auto put = [](std::uint64_t& u, std::uint64_t b, bool on) { u = on ? u | b : u & ~b; };
  auto all = [&] {
    w.work += static_cast<double>(m) * (m + 2 * nw);
    g = 0.0;
    for (int k = 1; k <= m; ++k) g = std::max(g, w.dg(k));
    tau[1] = 0.0;
    for (int l = 2; l <= nl; ++l) tau[l] = std::ldexp(2.0 * g, l - nl);
    for (int x = 1; x <= m; ++x)
      for (int k = 1; k <= nw; ++k) w.ob(k, x) = w.ib(k, x) = 0;
    for (int y = 1; y <= m; ++y) {
      const double* c = &d(1, p(y));
      const std::uint64_t by = bit(y);
      const int ky = word(y);
      for (int x = 1; x <= m; ++x)
        if (edge(x, y, c[x - 1])) w.ib(word(x), y) |= bit(x), w.ob(ky, x) |= by;
    }
  };
  // The edges into and out of pair k, after p(k) or dg(k) changed.
  auto node = [&](int k) {
    w.work += m;
    const double* c = &d(1, p(k));
    const double* r = &w.dt(1, k);
    const std::uint64_t bk = bit(k);
    const int kk = word(k);
    for (int x = 1; x <= m; ++x) {
      const bool in = edge(x, k, c[x - 1]), out = edge(k, x, r[p(x) - 1]);
      put(w.ib(word(x), k), bit(x), in);
      put(w.ob(kk, x), bk, in);
      put(w.ob(word(x), k), bit(x), out);
      put(w.ib(kk, x), bk, out);
    }
  };
  // The levels of j1: bit x of lf(., l) is set where d(x, p(j1)) - dg(x) < tau(l), of lb
  // where d(j1, p(x)) - dg(x) < tau(l).
  auto levels = [&](int j1) {
    w.work += 2.0 * nl * (m + nw);
    for (int l = 1; l <= nl; ++l)
      for (int k = 1; k <= nw; ++k) w.lf(k, l) = w.lb(k, l) = 0;
    const double* c = &d(1, p(j1));
    const double* r = &w.dt(1, j1);
    for (int x = 1; x <= m; ++x) {
      const double hf = c[x - 1] - w.dg(x), hb = r[p(x) - 1] - w.dg(x);
      for (int l = nl; l >= 1 && hf < tau[l]; --l) w.lf(word(x), l) |= bit(x);
      for (int l = nl; l >= 1 && hb < tau[l]; --l) w.lb(word(x), l) |= bit(x);
    }
  };
  // The lowest level whose bound covers r; nl + 1 where none does.
  auto level = [&](double r, double marg) {
    int l = 1;
    while (l <= nl && tau[l] < r + marg) ++l;
    return l;
  };
  all();
  for (int j1 = 1; j1 <= m; ++j1) {
    levels(j1);
    for (int j2 = 1; j2 <= m; ++j2) {
      if (w.work > w.limit) return;
      if (j2 == j1) continue;
      bool fwd = (w.ob(word(j2), j1) & bit(j2)) != 0, bwd = (w.ib(word(j2), j1) & bit(j2)) != 0;
      if (!fwd && !bwd) continue;
      double e12 = 0.0, e21 = 0.0;
      int lf = 0, lb = 0;
      auto bounds = [&] {
        e12 = w.dt(p(j2), j1);
        e21 = d(j2, p(j1));
        const double marg = 1.0e-9 * (w.dg(j1) + w.dg(j2) + g + e12 + e21);
        lf = level(w.dg(j1) + w.dg(j2) - e12, marg);
        lb = level(w.dg(j1) + w.dg(j2) - e21, marg);
      };
      bounds();
      // Candidates beyond j3 = pos, one word at a time.
      int pos = 0, seen = 0;
      for (int k = 1; k <= nw; ++k) {
        std::uint64_t c = 0;
        if (fwd) c |= w.ob(k, j2) & (lf <= nl ? w.lf(k, lf) : w.ib(k, j1));
        if (bwd) c |= w.ib(k, j2) & (lb <= nl ? w.lb(k, lb) : w.ob(k, j1));
        const int base = (k - 1) * 64;
        if (pos > base) c &= pos - base >= 64 ? 0 : ~std::uint64_t{0} << (pos - base);
        bool moved = false;
        ++seen;
        while (c != 0) {
          const int j3 = base + std::countr_zero(c) + 1;
          c &= c - 1;
          ++seen;
          if (j3 == j1 || j3 == j2) continue;
          const int a = p(j1), b = p(j2), cc = p(j3);
          // Each right side is at least the sum of two of its terms that lie in columns of
          // j1, which are tested first.
          const double s = w.dg(j1) + w.dg(j2) + w.dg(j3);
          const double d3a = d(j3, a), d1c = w.dt(cc, j1);
          if (s > e12 + d3a && s > e12 + w.dt(cc, j2) + d3a)
            p(j1) = b, p(j2) = cc, p(j3) = a;
          else if (s > d1c + e21 && s > d1c + e21 + d(j3, b))
            p(j1) = cc, p(j2) = a, p(j3) = b;
          else
            continue;
          double gn = g;
          for (int x : {j1, j2, j3}) {
            w.dg(x) = d(x, p(x));
            gn = std::max(gn, w.dg(x));
          }
          if (gn > g) {
            all();
          } else {
            for (int x : {j1, j2, j3}) node(x);
          }
          levels(j1);
          fwd = (w.ob(word(j2), j1) & bit(j2)) != 0;
          bwd = (w.ib(word(j2), j1) & bit(j2)) != 0;
          bounds();
          pos = j3;
          moved = true;
          break;
        }
        if (moved) {
          w.work += seen;
          seen = 0;
          if (w.work > w.limit) return;
          --k;  // the same word again, from the new state
        }
        if (!fwd && !bwd) break;
      }
      w.work += seen;
    }
  }
}

}  // namespace

void cnvmat(const Array2<double>& d, int m, Array<int>& p, cnvwrk& w) {
  ralo2(w.dt, m, m, 0, 0);
  lalo(w.freej, m, 0);
  lalo(w.freei, m, 0);
  ralo(w.rmin, m, 0);
  ialo(w.rarg, m, 0);
  ralo(w.dg, m, 0);
  ialo2(w.hp, m, m, 0, 0);
  ialo(w.hn, m, 0);
  w.work = 2.0 * m * m;  // the transposition and the choices of the greedy pass
  const int nw = (m + 63) / 64;
  alo2(w.ob, nw, m, 0, 0);
  alo2(w.ib, nw, m, 0, 0);
  alo2(w.lf, nw, cnvwrk::nlev, 0, 0);
  alo2(w.lb, nw, cnvwrk::nlev, 0, 0);
  // The transpose in tiles, so that both sides stay in the cache.
  constexpr int tile = 32;
  for (int i0 = 1; i0 <= m; i0 += tile)
    for (int j0 = 1; j0 <= m; j0 += tile) {
      const int i1 = std::min(i0 + tile - 1, m), j1 = std::min(j0 + tile - 1, m);
      for (int i = i0; i <= i1; ++i) {
        const double* c = &d(1, i);
        double* t = &w.dt(i, 1);
        for (int j = j0; j <= j1; ++j) t[static_cast<std::ptrdiff_t>(j - 1) * m] = c[j - 1];
      }
    }
  greedy(m, p, w);
  double g = 0.0;
  for (int k = 1; k <= m; ++k) {
    w.dg(k) = d(k, p(k));
    g = std::max(g, w.dg(k));
  }
  // Where every pair has a partner at distance 0, no sum of partner distances can fall
  // below the current one, neither by an exchange nor by a rotation.
  if (!(g > 0.0)) return;
  exchange(d, m, p, w);
  rotate(d, m, p, w);
}

void shfcnv(const Array<bool>& sel, double hydrogen, double hetero) {
  // The pairs: at most one per selected hydrogen.
  int nh = 0;
  for (int h = 1; h <= na; ++h) nh += sel(h) && iael(h) == 1 ? 1 : 0;
  Array<int> ih{"ih"};
  Array<double> yh{"yh"}, yx{"yx"};
  ialo(ih, std::max(nh, 1), 0);
  ralo(yh, std::max(nh, 1), 0);
  ralo(yx, std::max(nh, 1), 0);
  int m = 0;
  double hlo = 1.0e10, hhi = -1.0e10, xlo = 1.0e10, xhi = -1.0e10;
  for (int h = 1; h <= na; ++h) {
    if (!sel(h) || iael(h) != 1 || !hasent(h) || nbond(h) < 1) continue;
    const int x = ibond(1, h);
    if (x < 1 || x > na || !sel(x) || !hasent(x)) continue;
    ++m;
    ih(m) = h;
    yh(m) = shift(h, 1);
    yx(m) = shift(x, 1);
    hlo = std::min(hlo, yh(m)), hhi = std::max(hhi, yh(m));
    xlo = std::min(xlo, yx(m)), xhi = std::max(xhi, yx(m));
  }
  putlin(2, plural(m, "shift pair") + ":");
  if (m < 2) return;
  // Every trial fills, transposes and scans the m^2 distances and picks the greedy pairs
  // among them (4 m^2 steps), and holds them twice over with a heap of columns per row. The
  // steps that depend on the data (ties, rotations) are counted as they run: once those of
  // the trials so far, taken for all trials, exceed the bound, the action stops with the
  // same refusal.
  const double bytes = 20.5 * m + 80.0;
  if (!sizeok("shift pairs", m, bytes, ntrial * 4.0 * m)) return;
  // Equal shifts throughout give a range of 0, which would make every distance undefined.
  const double rh = hhi > hlo ? hhi - hlo : 1.0, rx = xhi > xlo ? xhi - xlo : 1.0;
  chknam(grfnam, fileuse::write);
  // Process 0 alone writes the plot file; the group follows its outcome, so that all take
  // the same way out of a macro's error action.
  const bool opened = openout(iugrf, grfnam, units::mode::write);
  if (!wrshared(opened)) {
    if (opened) closeout(iugrf, true);
    return;
  }
  Array<double> ph{"ph"}, px{"px"};
  ralo(ph, m, 0);
  ralo(px, m, 0);
  Array2<double> d{"d"};
  ralo2(d, m, m, 0, 0);
  Array<int> p{"p"}, nmis{"nmis"};
  ialo(p, m, 0);
  ialo(nmis, m, 0);
  nmis.fill(0);
  cnvwrk w;
  double done = 0.0;
  int seed = -iseed;
  for (int t = 1; t <= ntrial; ++t) {
    for (int k = 1; k <= m; ++k) {
      ph(k) = yh(k) + hydrogen * gasdev(seed);
      px(k) = yx(k) + hetero * gasdev(seed);
    }
    if (t == 1) {
      for (int k = 1; k <= m; ++k)
        units::putline(iugrf,
                       fmtf(yh(k), 8, 3) + fmtf(yx(k), 8, 3) + fmtf(ph(k), 8, 3) +
                           fmtf(px(k), 8, 3) + "# " + std::string(rtrim(rnum(iar(ih(k))))),
                       false);
      for (const char* c : {"scale x x", "scale y y1 y3", "frame", "square x y1", "triangle y2 y3"})
        units::putline(iugrf, c, false);
      if (!wrshared(closeout(iugrf, false))) return;
    }
    const double* uh = &yh(1);
    const double* ux = &yx(1);
    for (int i = 1; i <= m; ++i) {
      double* c = &d(1, i);
      for (int j = 1; j <= m; ++j) {
        const double eh = (uh[j - 1] - ph(i)) / rh, ex = (ux[j - 1] - px(i)) / rx;
        c[j - 1] = eh * eh + ex * ex;
      }
    }
    const double fill = static_cast<double>(m) * m;
    w.limit = maxwork * t / ntrial - done - fill;
    cnvmat(d, m, p, w);
    done += fill + w.work;
    if (!sizeok("shift pairs", m, bytes, done * ntrial / t / m)) return;
    for (int k = 1; k <= m; ++k)
      if (p(k) != k) ++nmis(k);
  }
  int total = 0;
  for (int k = 1; k <= m; ++k) {
    if (nmis(k) <= 0) continue;
    putlin(2, strp(adescr(ih(k))) + intn(nmis(k), 10));
    total += nmis(k);
  }
  const float pct =
      100.0f * static_cast<float>(total) / (static_cast<float>(m) * static_cast<float>(ntrial));
  putlin(2, realp(pct, 3) + strp(" % of shift pairs diverge."));
}

void cnvcmd(const Array<bool>& sel) {
  shfcnv(sel, rparam("hydrogen"), rparam("hetero"));
}

}  // namespace korva
