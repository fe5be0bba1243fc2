// The shifts of the first shift list weighed against the positions of assigned peaks and
// against the chemical-shift statistics of the residue library.
#include "nmr/shiftchk.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/counts.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "lang/params.h"
#include "nmr/shifts.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

bool hasent(int a) { return iprot(a, 1) > 0; }

// Entry numbers of the first shift list in use (by magnitude, since a marked entry keeps its
// number in a written list), for the numbers of new entries: an atom's own index where it
// is free, else the next after the largest.
struct entnum {
  Array<bool> used{"used"};
  int top = 0;
};

void entini(entnum& e) {
  lalo(e.used, std::max(na, 1), 0);
  e.used.fill(false);
  e.top = 0;
  for (int a = 1; a <= na; ++a) {
    if (iprot(a, 1) == noprot) continue;
    const int k = std::abs(iprot(a, 1));
    if (k >= 1 && k <= na) e.used(k) = true;
    e.top = std::max(e.top, k);
  }
}

// Gives atom i a new entry number in the first shift list.
void entnew(entnum& e, int i) {
  const int k = e.used(i) ? e.top + 1 : i;
  iprot(i, 1) = k;
  if (k <= na) e.used(k) = true;
  e.top = std::max(e.top, k);
}

// The dimensions of row i: those of its list, at most 8; 0 for a row of no list.
int rowdim(int i) {
  const int l = ipkl(i);
  if (l < 1 || l > npkl || !ndim.allocated() || l > ndim.ubound()) return 0;
  return std::clamp(ndim(l), 0, 8);
}

// Whether atom a has statistics that can weigh a shift: entries behind them and a positive
// spread (a spread of 0 would give an infinite weight).
bool hasstat(int a) {
  return ncstat.allocated() && a <= ncstat.ubound() && ncstat(a) > 0 && cstat(2, a) > 0.0;
}

// The atoms of a peak dimension, with the position and dimension of each occurrence: the
// entries of atom a are first(a)..first(a + 1) - 1. Built once per call, so that an atom
// found in many rows costs no search of the whole table.
struct occur {
  Array<int> first{"first"};
  Array<double> pos{"pos"};
  Array<int> dim{"dim"};
  int most = 0;  // the largest number of entries of one atom
};

void mkocc(occur& o) {
  ialo(o.first, na + 1, 0);
  o.first.fill(0);
  int n = 0;
  for (int i = 1; i <= npeaks; ++i)
    for (int d = 1; d <= rowdim(i); ++d) {
      const int a = dimatm(i, d);
      if (a == 0) continue;
      ++o.first(a);
      ++n;
    }
  int k = 1;
  o.most = 0;
  for (int a = 1; a <= na; ++a) {
    const int c = o.first(a);
    o.most = std::max(o.most, c);
    o.first(a) = k;
    k += c;
  }
  o.first(na + 1) = k;
  ralo(o.pos, std::max(n, 1), 0);
  ialo(o.dim, std::max(n, 1), 0);
  Array<int> next{"next"};
  ialo(next, na, 0);
  for (int a = 1; a <= na; ++a) next(a) = o.first(a);
  for (int i = 1; i <= npeaks; ++i)
    for (int d = 1; d <= rowdim(i); ++d) {
      const int a = dimatm(i, d);
      if (a == 0) continue;
      const int e = next(a)++;
      o.pos(e) = ppm(d, i);
      o.dim(e) = d;
    }
}

// The library statistics of atom i when at least 5 entries stand behind them: its own
// library atom's, else those of its pseudo atom's; stat(1..4) as in cstab. False if none.
bool libstat(int i, double* stat) {
  auto of = [stat](int a) {
    if (a < 1 || a > na) return false;
    const int r = iar(a), t = irlib(r), p = ifirat(t) + a - ifira(r);
    if (t < 1 || t > ncstab.extent(2) || p < 1 || p > ncstab.extent(1) || ncstab(p, t) < 5)
      return false;
    for (int k = 1; k <= 4; ++k) stat[k - 1] = cstab(k, p, t);
    return true;
  };
  return of(i) || (iaq(i) >= 1 && of(iaq(i)));
}

// The atoms that randomcoil add fills: those without a shift, a group without any shift
// by its members one by one unless it is a methyl group or a methylene pair with its carbon
// (which keep their pseudo atom), and the carriers of the protons that get values unless
// they have shifts of their own.
void rndsel(Array<bool>& s) {
  Array<bool> pres{"pres"};
  shfpre(pres);
  auto bonded = [](int a, int b) {
    for (int j = 1; j <= nbond(a); ++j)
      if (ibond(j, a) == b) return true;
    return false;
  };
  for (int q = 1; q <= na; ++q) {
    if (iael(q) != 0 || pres(q)) continue;
    const int c = iah(q);
    bool keep = false;
    if (c >= 1 && c <= na) {
      int nh = 0;
      for (int j = 1; j <= nbond(c); ++j) {
        const int b = ibond(j, c);
        nh += b >= 1 && b <= na && iael(b) == 1 ? 1 : 0;
      }
      keep = (nqa(q) == 3 && nh == 3) ||
             (nqa(q) == 2 && iael(c) == 6 && !bonded(c, iqa(1, q)));
    }
    if (keep) continue;
    pres(q) = true;
    for (int k = 1; k <= na; ++k)
      if (iaq(k) == q) pres(k) = false;
  }
  for (int i = 1; i <= na; ++i)
    if (iael(i) > 1) pres(i) = true;
  for (int i = 1; i <= na; ++i)
    if (!pres(i) && iah(i) >= 1 && iah(i) <= na) pres(iah(i)) = false;
  for (int i = 1; i <= na; ++i)
    if (iael(i) > 1 && hasent(i)) pres(i) = true;
  for (int i = 1; i <= na; ++i) s(i) = s(i) && !pres(i);
}

}  // namespace

int dimatm(int i, int d) {
  if (d < 1 || d > 4) return 0;
  int a = ipa(std::min(d, 5 - d), i);
  if (a < 1 || a > na) return 0;
  if (d >= 3) a = iah(a);
  return a >= 1 && a <= na ? a : 0;
}

void shfchk(const Array<bool>& sel) {
  putlin(3, "Atom  Residue      Shift    Median Deviation Peaks");
  occur o;
  mkocc(o);
  Array<double> v{"v"};
  Array<int> idx{"idx"};
  ralo(v, std::max(o.most, 1), 0);
  ialo(idx, std::max(o.most, 1), 0);
  int count = 0;
  for (int a = 1; a <= na; ++a) {
    const int n = o.first(a + 1) - o.first(a);
    if (!sel(a) || !hasent(a) || n == 0) continue;
    double tol = 0.0;
    for (int k = 1; k <= n; ++k) {
      const int e = o.first(a) + k - 1;
      v(k) = o.pos(e);
      tol = std::max(tol, tolppm(o.dim(e)));
    }
    rsort(v.data(), idx.data(), n, false);
    const double med = n % 2 == 1 ? v((n + 1) / 2) : 0.5 * (v(n / 2) + v(n / 2 + 1));
    const double s = shift(a, 1);
    const double dev = std::max(std::abs(v(1) - s), std::abs(v(n) - s));
    if (!(dev > tol)) continue;
    ++count;
    putlin(3, strp(adescr(a)) + realf(s, 10, 3) + realf(med, 10, 3) + realf(dev, 10, 3) +
                  intn(n, 6));
  }
  putlin(2, plural(count, "shift") + " with spread larger than tolerance.");
}

void shfunu(const Array<bool>& sel, double deviation) {
  putlin(2, "Atom              Shift     Dev    Mean     +/- Minimum Maximum");
  int count = 0;
  for (int a = 1; a <= na; ++a) {
    if (!sel(a) || !hasent(a) || !hasstat(a)) continue;
    const double z = std::abs(shift(a, 1) - cstat(1, a)) / cstat(2, a);
    if (!(z > deviation)) continue;
    ++count;
    putlin(2, strp(adescr(a)) + realf(shift(a, 1), 9, 3) + realf(z, 8, 2) +
                  realf(cstat(1, a), 8, 2) + realf(cstat(2, a), 8, 2) +
                  realf(cstat(3, a), 8, 2) + realf(cstat(4, a), 8, 2));
  }
  putlin(2, plural(count, "shift") + " outside expected range.");
}

void shfada(const Array<bool>& sel, int nmin, double contrib, bool purge) {
  Array<int> cnt{"cnt"};
  Array<double> sum{"sum"};
  ialo(cnt, na, 0);
  ralo(sum, na, 0);
  cnt.fill(0);
  sum.fill(0.0);
  int used = 0;
  for (int i = 1; i <= npeaks; ++i) {
    if (!psel(i) || volcon(i) < contrib) continue;
    ++used;
    for (int d = 1; d <= rowdim(i); ++d) {
      const int a = dimatm(i, d);
      if (a == 0 || !sel(a)) continue;
      ++cnt(a);
      sum(a) += ppm(d, i);
    }
  }
  if (used == 0) wrnmsg("No peaks selected.");
  // At least one position, whatever nmin says: a mean of none is no shift.
  const int least = std::max(nmin, 1);
  int nad = 0;
  double total = 0.0;
  entnum ent;
  entini(ent);
  for (int a = 1; a <= na; ++a) {
    if (!sel(a) || cnt(a) < least) continue;
    const double x = sum(a) / cnt(a);
    total += std::abs(x - shift(a, 1));
    shift(a, 1) = x;
    // A shift where the list had none is an entry of the list from now on.
    if (!hasent(a)) entnew(ent, a);
    ++nad;
  }
  putlin(2, plural(nad, "atom chemical shift") + " adapted.");
  if (nad > 0) putlin(3, realf(total / nad, 6, 3) + " ppm average deviation.");
  if (!purge) return;
  auto off = [&cnt](int a, int d, int i) {
    return cnt(a) > 0 && std::abs(ppm(d, i) - shift(a, 1)) > tolppm(d);
  };
  int ndel = 0;
  for (int i = 1; i <= npeaks; ++i) {
    if (!psel(i)) continue;
    const int a1 = ipa(1, i), a2 = ipa(2, i);
    if (a1 < 1 || a1 > na || a2 < 1 || a2 > na) continue;
    if (!off(a1, 1, i) && !off(a2, 2, i)) continue;
    ipa(1, i) = 0;
    ipa(2, i) = 0;
    ++ndel;
  }
  putlin(2, plural(ndel, "peak assignment") + " deleted.");
}

double offbst(const Array<double>& d, const Array<double>& w, int m, double width,
              double step) {
  // Terms below the smallest normal number (half z squared beyond 708) are left out: they
  // change no score by more than m times that number, and the library computes them slowly.
  constexpr double zz = 2.0 * 708.0;
  auto score = [&](double o) {
    double s = 0.0;
    for (int k = 1; k <= m; ++k) {
      const double z = (d(k) - o) * w(k);
      if (z * z < zz) s += std::exp(-0.5 * z * z);
    }
    return s;
  };
  double best = 0.0, top = 0.0;
  if (!(step > 0.0) || !std::isfinite(width)) return best;
  for (long long k = 0;; ++k) {
    const double x = static_cast<double>(k) * step;
    if (!(x <= width)) break;
    // Zero is one candidate, and a positive one.
    for (int sg = k == 0 ? 1 : -1; sg <= 1; sg += 2) {
      const double o = sg * x;
      const double s = score(o);
      if (s > top) {
        top = s;
        best = o;
      }
    }
  }
  return best;
}

void shfoff(const Array<bool>& sel, double width, double step, bool apply) {
  int m = 0;
  for (int a = 1; a <= na; ++a) m += sel(a) && hasent(a) && hasstat(a) ? 1 : 0;
  if (m == 0) {
    wrnmsg("No assigned shifts selected.");
    return;
  }
  Array<double> d{"d"}, w{"w"};
  Array<int> at{"at"};
  ralo(d, m, 0);
  ralo(w, m, 0);
  ialo(at, m, 0);
  int k = 0;
  double s = 0.0;
  for (int a = 1; a <= na; ++a) {
    if (!sel(a) || !hasent(a) || !hasstat(a)) continue;
    at(++k) = a;
    d(k) = shift(a, 1) - cstat(1, a);
    w(k) = 1.0 / cstat(2, a);
    s += cstat(2, a);
  }
  s /= m;
  const bool stepgiven = step > 0.0;
  if (width <= 0.0) width = 50.0 * s;
  if (step <= 0.0) step = s / 100.0;
  // The scan scores width / step + 1 offsets of either sign over the m shifts.
  const char* par = stepgiven ? "step" : "width";
  if (!cntok(par, getpar(par), width / step + 1.0, 0.0, 2.0 * m))
    return;
  const double best = offbst(d, w, m, width, step);
  if (apply)
    for (k = 1; k <= m; ++k) shift(at(k), 1) -= best;
  putlin(2, "Most probable offset " + realf(best, 0, 2) + " ppm (" + plural(m, "shift") +
                ", average " + "standard deviation " + realf(s, 0, 2) + " ppm)");
}

void shfrnd(const Array<bool>& in, double spread, double gamma, bool maximum, bool add) {
  Array<bool> s = in;
  if (add) rndsel(s);
  // The random-coil value and its width for atom i; false when the atom takes none.
  auto coil = [&](int i, double& x, double& sd) {
    double stat[4];
    if (!s(i) || hasent(i) == add || !libstat(i, stat)) return false;
    x = maximum ? 0.5 * (stat[2] + stat[3]) : stat[0];
    sd = spread > 0.0 ? spread : maximum ? 0.5 * (stat[3] - stat[2]) : stat[1];
    return true;
  };
  // Every deviation must fit its field of a shift list (F8.3 after the shift, with the blank
  // that parts them), so that what is written is read back; checked before anything changes.
  for (int i = 1; i <= na; ++i) {
    double x = 0.0, sd = 0.0;
    if (!coil(i, x, sd)) continue;
    const double dev = gamma * sd;
    if (std::isfinite(dev) && fmtf(dev, 7, 3)[0] != '*') continue;
    return errmsg("Illegal value " + strq(getpar("gamma")) +
                  " for parameter \"gamma\": a deviation of a shift list is below 1000 ppm.");
  }
  entnum ent;
  if (add) entini(ent);
  int count = 0;
  for (int i = 1; i <= na; ++i) {
    double x = 0.0, sd = 0.0;
    if (!coil(i, x, sd)) continue;
    if (add) entnew(ent, i);
    shift(i, 1) = x;
    dshift(i, 1) = gamma * sd;
    ++count;
  }
  putlin(2, plural(count, "shift") + " set to random coil value.");
}

}  // namespace korva
