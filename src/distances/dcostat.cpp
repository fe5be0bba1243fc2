// Restraint statistics and checks of the distances command.
#include "distances/dcostat.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/msg.h"
#include "base/printarg.h"
#include "core/dcogroup.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "lang/params.h"
#include "molecule/geom.h"
#include "molecule/selpar.h"
#include "molecule/seltwo.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr int maxmark = 200;    // structures shown by calculate's marks
constexpr double bintol = 1e-6;  // of a bin of compare's histogram

const std::string dashes(28, '-');

// Range class of two residues: 0 intra, 1 short, 2 medium (separation 2 to 5), 3 long.
int rclass(int r1, int r2) {
  const int d = std::abs(r1 - r2);
  return d == 0 ? 0 : d == 1 ? 1 : d <= 5 ? 2 : 3;
}

std::string pairtx(int a, int b) { return strp(adescr(a)) + " - " + strp(adescr(b)); }

// A well-mixed 64-bit value of an unordered atom pair.
std::uint64_t pairsig(int a, int b) {
  std::uint64_t x = (static_cast<std::uint64_t>(std::min(a, b)) << 32) ^
                    static_cast<std::uint32_t>(std::max(a, b));
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

const char* kind(int i) {
  const int f = indco(i) > 0 ? i : i + indco(i);
  return dco(f) > 0.0 ? "Upper" : "Lower";
}

}  // namespace

void dcosig(Array<std::uint64_t>& sig) {
  alo(sig, ndco, 0);
  for (int f = 1; f <= ndco; f += indco(f)) {
    // A sum, so that neither the order of the assignments nor that of the atoms counts.
    std::uint64_t s = 0;
    for (int m = 0; m < indco(f); ++m) {
      s += pairsig(idcoa(1, f + m), idcoa(2, f + m));
      sig(f + m) = 0;
    }
    sig(f) = s;
  }
}

void dcosta(const Array<bool>& sel) {
  putlin(2, "Residue    intra short med long");
  const bool lines = inflev() >= 4;
  Array2<int> cnt{"cnt"};
  if (lines) {
    ialo2(cnt, 4, nr, 0, 0);
    cnt.fill(0);
  }
  int tot[4] = {0, 0, 0, 0};
  for (int i = 1; i <= ndco; ++i) {
    if (!sel(i)) continue;
    const int r1 = iar(idcoa(1, i)), r2 = iar(idcoa(2, i));
    const int c = rclass(r1, r2);
    ++tot[c];
    if (!lines) continue;
    ++cnt(c + 1, r1);
    if (r2 != r1) ++cnt(c + 1, r2);
  }
  if (lines) {
    for (int r = 1; r <= nr; ++r)
      putlin(4, strn(rnam(r), -5) + strn(rnum(r), 5) + intn(cnt(1, r), 5) + intn(cnt(2, r), 5) +
                    intn(cnt(3, r), 5) + intn(cnt(4, r), 5));
    putlin(4, dashes);
  }
  putlin(2, "Total   " + intn(tot[0], 5) + intn(tot[1], 5) + intn(tot[2], 5) + intn(tot[3], 5));
}

void dcochk(const Array<bool>& sel) {
  putlin(2, "Distance restraint                     Score");
  // Each entry's atoms and residues, each pair in ascending order.
  Array2<int> ord{"ord"};
  ialo2(ord, 4, ndco, 0, 0);
  for (int j = 1; j <= ndco; ++j) {
    const int a = idcoa(1, j), b = idcoa(2, j);
    ord(1, j) = std::min(a, b);
    ord(2, j) = std::max(a, b);
    ord(3, j) = std::min(iar(a), iar(b));
    ord(4, j) = std::max(iar(a), iar(b));
  }
  for (int i = 1; i <= ndco; ++i) {
    if (!sel(i)) continue;
    const int a = ord(1, i), b = ord(2, i);
    const int ra = std::min(iar(a), iar(b)), rb = std::max(iar(a), iar(b));
    if (rb - ra <= 2) continue;
    double score = 0.0;
    for (int j = 1; j <= ndco; ++j) {
      if (ord(1, j) == a && ord(2, j) == b) continue;
      const int d1 = std::abs(ord(3, j) - ra), d2 = std::abs(ord(4, j) - rb);
      if (d1 <= 1 && d2 <= 1) score += 1.0 / ((d1 + 1) * (d2 + 1));
    }
    putlin(2, std::string(kind(i)) + " " + pairtx(a, b) + realf(score, 7, 2));
  }
}

void dcocmp(const Array<bool>& sel) {
  const bool lines = inflev() >= 4;
  int hist[21] = {};
  Array<std::uint64_t> sig{"sig"};
  dcosig(sig);
  for (int i = 1; i < ndco; ++i) {
    if (!sel(i) || indco(i) < 1) continue;
    for (int j = i + 1; j <= ndco; ++j) {
      if (!sel(j) || indco(j) != indco(i) || sig(j) != sig(i) || !dcoeq(i, j)) continue;
      if (lines) {
        const int a = std::min(idcoa(1, i), idcoa(2, i)), b = std::max(idcoa(1, i), idcoa(2, i));
        putlin(4, pairtx(a, b) + realf(dco(i), 7, 2) + realf(dco(j), 7, 2) + " # " + intp(i) +
                      " " + intp(j));
      }
      // A lower limit is stored negated: the step is a share of its value. Bounds written
      // with decimals are not exact in binary, so a difference of exactly 10 per cent may
      // come out a trifle below: the tolerance keeps it in its bin.
      const double x = 20.0 * std::abs(dco(i) - dco(j)) / std::abs(dco(i)) + bintol;
      ++hist[x >= 20.0 ? 20 : static_cast<int>(x)];
    }
  }
  putlin(2, dashes);
  putlin(2, "Differences in distance bounds:@/");
  putlin(2, "  %%   Number of restraints");
  for (int k = 0; k <= 20; ++k) putlin(2, intn(5 * k, 3) + intn(hist[k], 8));
}

void dcocal() {
  Array<bool> m1{"m1"}, m2{"m2"};
  if (!pairsel(m1, m2)) return;
  int lo = 0, hi = 0;
  irange("levels", lo, hi);
  double dmin = 0.0, dmax = 0.0;
  rrange("distance", dmin, dmax);
  std::string marks;
  int nlist = 0;
  for (int a = 1; a <= na; ++a) {
    if (!m1(a)) continue;
    for (int b = 1; b <= na; ++b) {
      if (!m2(b) || iar(b) < iar(a) + lo || iar(b) > iar(a) + hi) continue;
      if (b <= a && m1(b) && m2(a)) continue;
      if (nsstr == 0) {
        putlin(2, pairtx(a, b));
        ++nlist;
        continue;
      }
      double mean, sd, mn, mx;
      mdist(a, b, mean, sd, mn, mx);
      if (mean < dmin || mean > dmax) continue;
      marks.clear();
      int nful = 0;
      for (int k = 1; k <= nsstr; ++k) {
        const double d = cdist(a, b, isstr(k));
        const char c = d > dmax ? '+' : d < dmin ? '-' : '*';
        if (c == '*') ++nful;
        if (k <= maxmark) marks += c;
      }
      putlin(2, pairtx(a, b) + realf(mean, 7, 2) + " +/-" + realf(sd, 6, 2) + "  (" +
                    realf(mn, 7, 2) + " ..." + realf(mx, 7, 2) + ")" + intn(nful, 4) + "  " +
                    strp(marks));
      ++nlist;
    }
  }
  putlin(2, plural(nlist, "distance") + " listed.");
}

}  // namespace korva
