// The convergence simulation of shift pairs under noise.
#include "nmr/shfcnv.h"

#include <algorithm>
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
constexpr int iugrf = 1;             // unit of the plot script
constexpr const char* grfnam = "test.grf";

bool hasent(int a) { return iprot(a, 1) > 0; }

}  // namespace

void cnvmat(const Array2<double>& d, int m, Array<int>& p, Array<bool>& freej,
            Array<bool>& freei) {
  for (int k = 1; k <= m; ++k) freej(k) = freei(k) = true;
  for (int k = 1; k <= m; ++k) {
    double best = 1.0e10;
    int jb = 0, ib = 0;
    for (int j = 1; j <= m; ++j) {
      if (!freej(j)) continue;
      for (int i = 1; i <= m; ++i)
        if (freei(i) && d(j, i) < best) best = d(j, i), jb = j, ib = i;
    }
    // Distances of 1.0E10 or more (or not numbers) leave the first free pairs to each other.
    if (jb == 0) {
      for (jb = 1; !freej(jb); ++jb) {}
      for (ib = 1; !freei(ib); ++ib) {}
    }
    p(jb) = ib;
    freej(jb) = freei(ib) = false;
  }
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
  for (int j1 = 1; j1 <= m; ++j1)
    for (int j2 = 1; j2 <= m; ++j2) {
      if (j2 == j1) continue;
      for (int j3 = 1; j3 <= m; ++j3) {
        if (j3 == j1 || j3 == j2) continue;
        const int a = p(j1), b = p(j2), c = p(j3);
        const double s = d(j1, a) + d(j2, b) + d(j3, c);
        if (s > d(j1, b) + d(j2, c) + d(j3, a)) {
          p(j1) = b, p(j2) = c, p(j3) = a;
        } else if (s > d(j1, c) + d(j2, a) + d(j3, b)) {
          p(j1) = c, p(j2) = a, p(j3) = b;
        }
      }
    }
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
  Array<bool> fj{"fj"}, fi{"fi"};
  lalo(fj, m, 0);
  lalo(fi, m, 0);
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
    cnvmat(d, m, p, fj, fi);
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
