// The convergence simulation of shift pairs under noise.
#include "nmr/shfcnv.h"

#include <algorithm>
#include <limits>
#include <string>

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
constexpr int rotblk = 16;  // triples of the rotation pass tested at once
constexpr int iugrf = 1;             // unit of the plot script
constexpr const char* grfnam = "test.grf";

bool hasent(int a) { return iprot(a, 1) > 0; }

}  // namespace

namespace {

// The greedy pass: rows keep their smallest distance to a free column, so that a step scans
// the rows and rescans only those whose column was just taken. Scanning the rows in order
// with a strictly smaller test gives the pair that the scan of the whole matrix in the order
// j, then i, would give.
void greedy(const Array2<double>& d, int m, Array<int>& p, cnvwrk& w) {
  auto rescan = [&](int j) {
    double best = 1.0e10;
    int ib = 0;
    for (int i = 1; i <= m; ++i)
      if (w.freei(i) && d(j, i) < best) best = d(j, i), ib = i;
    w.rmin(j) = best;
    w.rarg(j) = ib;
  };
  for (int k = 1; k <= m; ++k) w.freej(k) = w.freei(k) = true;
  for (int j = 1; j <= m; ++j) rescan(j);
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
      if (w.freej(j) && w.rarg(j) == ib) rescan(j);
  }
}

void exchange(const Array2<double>& d, int m, Array<int>& p) {
  for (int pass = 1; pass <= 5; ++pass) {
    bool swapped = false;
    for (int j1 = 1; j1 <= m; ++j1)
      for (int j2 = 1; j2 <= m; ++j2) {
        if (j2 == j1) continue;
        const int a = p(j1), b = p(j2);
        if (d(j1, a) + d(j2, b) > d(j1, b) + d(j2, a)) {
          p(j1) = b;
          p(j2) = a;
          swapped = true;
        }
      }
    if (!swapped) break;
  }
}

// The rotation pass. With e(j, k) = d(j, p(k)) and its transpose et, the terms that the
// triples of one (j1, j2) compare lie in contiguous columns, so blocks of j3 are tested
// first without branches, in the same sums; only a block that holds a candidate (a rotation,
// or a lane of j1 or j2 themselves) is gone through one triple at a time. As all distances
// are at least 0, a rotation at j3 needs d(j3, p(j3)) above
// min(d(j1, p(j2)), d(j2, p(j1))) - d(j1, p(j1)) - d(j2, p(j2)) (up to rounding, which the
// relative margin covers), so blocks whose largest d(j3, p(j3)) stays below are skipped.
void rotate(const Array2<double>& d, int m, Array<int>& p, cnvwrk& w) {
  auto column = [&](int k) {
    for (int j = 1; j <= m; ++j) w.e(j, k) = w.et(k, j) = d(j, p(k));
    w.dg(k) = w.e(k, k);
  };
  const int nb = w.bmx.ubound();
  auto blkmax = [&](int b) {
    double x = 0.0;
    for (int j = (b - 1) * rotblk + 1; j <= b * rotblk; ++j) x = std::max(x, w.dg(j));
    w.bmx(b) = x;
  };
  for (int k = 1; k <= m; ++k) column(k);
  for (int b = 1; b <= nb; ++b) blkmax(b);
  double gmax = 0.0;
  for (int b = 1; b <= nb; ++b) gmax = std::max(gmax, w.bmx(b));
  constexpr double lo1 = 1.0 - 1.0e-9, hi1 = 1.0 + 1.0e-9;
  for (int j1 = 1; j1 <= m; ++j1)
    for (int j2 = 1; j2 <= m; ++j2) {
      if (j2 == j1) continue;
      for (int b = 1; b <= nb; ++b) {
        const int lo = (b - 1) * rotblk + 1;
        // e(j3, j1) = d(j3, a), e(j3, j2) = d(j3, b), dg(j3) = d(j3, c), and the rows j1
        // and j2 of d at c = p(j3) are et(j3, j1) and et(j3, j2). The padding beyond m
        // (infinite terms, dg 0) never holds a candidate.
        const double daa = w.e(j1, j1), dbb = w.e(j2, j2), d1b = w.e(j1, j2),
                     d2a = w.e(j2, j1);
        const double need = std::min(d1b, d2a) * lo1 - (daa + dbb) * hi1;
        if (gmax <= need) break;
        if (w.bmx(b) <= need) continue;
        const double* c1 = &w.e(lo, j1);
        const double* c2 = &w.e(lo, j2);
        const double* r1 = &w.et(lo, j1);
        const double* r2 = &w.et(lo, j2);
        const double* dg = &w.dg(lo);
        int any = 0;
        for (int l = 0; l < rotblk; ++l) {
          const double s = daa + dbb + dg[l];
          const double t1 = d1b + r2[l] + c1[l];
          const double t2 = r1[l] + d2a + c2[l];
          any |= static_cast<int>(s > t1) | static_cast<int>(s > t2);
        }
        if (any == 0) continue;
        const int hi = std::min(lo + rotblk - 1, m);
        for (int j3 = lo; j3 <= hi; ++j3) {
          if (j3 == j1 || j3 == j2) continue;
          const int a = p(j1), b2 = p(j2), c = p(j3);
          const double s = d(j1, a) + d(j2, b2) + d(j3, c);
          if (s > d(j1, b2) + d(j2, c) + d(j3, a))
            p(j1) = b2, p(j2) = c, p(j3) = a;
          else if (s > d(j1, c) + d(j2, a) + d(j3, b2))
            p(j1) = c, p(j2) = a, p(j3) = b2;
          else
            continue;
          for (int k : {j1, j2, j3}) column(k);
          for (int k : {j1, j2, j3}) blkmax((k - 1) / rotblk + 1);
          gmax = 0.0;
          for (int bb = 1; bb <= nb; ++bb) gmax = std::max(gmax, w.bmx(bb));
        }
      }
    }
}

}  // namespace

void cnvmat(const Array2<double>& d, int m, Array<int>& p, cnvwrk& w) {
  lalo(w.freej, m, 0);
  lalo(w.freei, m, 0);
  ralo(w.rmin, m, 0);
  ialo(w.rarg, m, 0);
  // The triples are tested in blocks of rotblk; the rows beyond m pad the last block.
  const int mp = (m + rotblk - 1) / rotblk * rotblk;
  ralo2(w.e, mp, m, 0, 0);
  ralo2(w.et, mp, m, 0, 0);
  ralo(w.dg, mp, 0);
  ralo(w.bmx, mp / rotblk, 0);
  constexpr double inf = std::numeric_limits<double>::infinity();
  for (int k = 1; k <= m; ++k)
    for (int j = m + 1; j <= mp; ++j) w.e(j, k) = w.et(j, k) = inf;
  for (int j = m + 1; j <= mp; ++j) w.dg(j) = 0.0;
  greedy(d, m, p, w);
  exchange(d, m, p);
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
  // Equal shifts throughout give a range of 0, which would make every distance undefined.
  const double rh = hhi > hlo ? hhi - hlo : 1.0, rx = xhi > xlo ? xhi - xlo : 1.0;
  chknam(grfnam, fileuse::write);
  if (!openout(iugrf, grfnam, units::mode::write)) return;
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
      if (!closeout(iugrf, false)) return;
    }
    for (int i = 1; i <= m; ++i)
      for (int j = 1; j <= m; ++j) {
        const double eh = (yh(j) - ph(i)) / rh, ex = (yx(j) - px(i)) / rx;
        d(j, i) = eh * eh + ex * ex;
      }
    cnvmat(d, m, p, w);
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
