// Editing and checking actions of the peaks command: unique, filter, purge, fit, deviations,
// distance, protonize and align.
//
// Dimension d of a row stands for an atom as in the system's NOESY lists: dimensions 1 and 2
// for the atoms assigned there, 3 for the heavy atom carrying the atom of dimension 2, 4 for
// that of dimension 1, and 5 to 8 for none. unique groups the peaks by their sorted pair
// lists and purge counts the rows of a region from one position index per list and
// dimension, so that both stay near n log n on large lists while giving what comparing every
// peak with every other gives.
#include "nmr/pikedt.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "base/limits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/pikgroup.h"
#include "lang/params.h"
#include "molecule/geom.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr double nowin = 1.0e10;  // window of an unlimited dimension

bool atomok(int a) { return a >= 1 && a <= na; }

// Dimensions of list l, 0 for a row without a valid list.
int ndl(int l) { return l >= 1 && l <= npkl ? std::clamp(ndim(l), 0, 8) : 0; }

// The atom that dimension d of row r stands for, 0 when none.
int dimatm(int d, int r) {
  if (d == 1 || d == 2) return atomok(ipa(d, r)) ? ipa(d, r) : 0;
  if (d != 3 && d != 4) return 0;
  const int a = ipa(d == 3 ? 2 : 1, r);
  if (!atomok(a)) return 0;
  return atomok(iah(a)) ? iah(a) : 0;
}

// Whether atom a has a shift in the shift list of peak list l.
bool hasshf(int a, int l) {
  if (!iprot.allocated() || a > iprot.ubound(1) || l < 1 || l > iprot.ubound(2)) return false;
  return iprot(a, l) > 0 && shift(a, l) < shfmax;
}

// Peak tolerance of dimension d in list l.
double toldl(int d, int l) { return std::max(tolppm(d), tolpkl(d, l)); }

// Moves the rows up that keep says stay and trims the arrays; returns the removed count.
// what names the action for the change stamp of the rows.
template <class K>
int compact(std::string_view what, K keep) {
  pikchg(what);
  int kept = 0;
  for (int i = 1; i <= npeaks; ++i)
    if (keep(i)) coppik(i, ++kept);
  const int drop = npeaks - kept;
  pikcut(kept);
  return drop;
}

// Whole peaks stay or go by the verdict on their first row. Peaks of one number that a
// removed peak kept apart then stand together: the caller rebuilds the grouping.
template <class K>
int compactpk(std::string_view what, K keepfirst) {
  bool keep = true;
  return compact(what, [&](int i) {
    if (inpk(i) >= 1) keep = keepfirst(i);
    return keep;
  });
}

}  // namespace

void punique(const Array<bool>& mask) {
  const bool average = iparam("mode") == 1;
  // The selected peaks ordered by their keys (count of rows, then the sorted pairs) and by
  // row, so that the peaks of equal assignments stand together in row order.
  auto nkey = [&](int i) { return std::min(inpk(i), npeaks - i + 1); };
  Array<int> cand{"cand"}, koff{"koff"};
  Array<long long> keys{"keys"};
  int nk = 0;
  for (int i = 1; i <= npeaks; ++i)
    if (inpk(i) >= 1 && mask(i)) nk += nkey(i);
  ialo(cand, std::max(npeaks, 1), 0);
  ialo(koff, std::max(npeaks, 1), 0);
  alo(keys, std::max(nk, 1), 0);
  int nc = 0;
  nk = 0;
  for (int i = 1; i <= npeaks; ++i) {
    if (inpk(i) < 1 || !mask(i)) continue;
    cand(++nc) = i;
    koff(i) = nk;
    nk += pikkey(i, keys.ptr(nk + 1));
  }
  auto keyof = [&](int i) { return keys.ptr(koff(i) + 1); };
  auto same = [&](int i, int j) {
    return nkey(i) == nkey(j) && std::equal(keyof(i), keyof(i) + nkey(i), keyof(j));
  };
  std::sort(cand.data(), cand.data() + nc, [&](int i, int j) {
    if (nkey(i) != nkey(j)) return nkey(i) < nkey(j);
    const long long *a = keyof(i), *b = keyof(j);
    for (int m = 0; m < nkey(i); ++m)
      if (a[m] != b[m]) return a[m] < b[m];
    return i < j;
  });
  for (int g = 1; g <= nc;) {
    int e = g + 1;
    while (e <= nc && same(cand(g), cand(e))) ++e;
    // The first peak of the group with atoms in dimensions 1 and 2 takes in all after it.
    int h = g;
    while (h < e && !(atomok(ipa(1, cand(h))) && atomok(ipa(2, cand(h))))) ++h;
    if (h < e) {
      const int i = cand(h);
      int c = vol(i) > 0.0 ? 1 : 0;
      for (int m = h + 1; m < e; ++m) {
        const int j = cand(m);
        npk(j) = -1;
        if (!average) {
          vol(i) = std::max(vol(i), vol(j));
        } else if (vol(j) > 0.0) {
          vol(i) += vol(j);
          ++c;
        }
      }
      if (average) vol(i) /= std::max(c, 1);
    }
    g = e;
  }
  const int drop = compactpk("peaks unique", [](int i) { return npk(i) >= 0; });
  pikpoi();
  putlin(2, intp(drop) + " peaks eliminated.");
}

void pfilter(const Array<bool>& mask) {
  Array<int> ref{"ref"};
  ialo(ref, std::max(npeaks, 1), 0);
  int nref = 0;
  for (int p = 1; p <= npeaks; ++p)
    if (inpk(p) >= 1 && mask(p) && ndl(ipkl(p)) == 2) ref(++nref) = p;
  int ntest = 0;
  auto confirmed = [&](int r) {
    const int lr = ipkl(r);
    const bool four = ndl(lr) >= 4;
    for (int k = 1; k <= nref; ++k) {
      const int p = ref(k), lp = ipkl(p);
      if (ipel(1, lp) != ipel(2, lr) || ipel(2, lp) != ipel(3, lr)) continue;
      if (!(std::abs(ppm(1, p) - ppm(2, r)) <= tolppm(2)) ||
          !(std::abs(ppm(2, p) - ppm(3, r)) <= tolppm(3)))
        continue;
      if (!four) return true;
      if (ipel(1, lp) == ipel(1, lr) && ipel(2, lp) == ipel(4, lr) &&
          std::abs(ppm(1, p) - ppm(1, r)) <= tolppm(1) &&
          std::abs(ppm(2, p) - ppm(4, r)) <= tolppm(4))
        return true;
    }
    return false;
  };
  const int drop = compact("peaks filter", [&](int r) {
    if (!mask(r) || ndl(ipkl(r)) < 3) return true;
    ++ntest;
    return confirmed(r);
  });
  putlin(2, plural(ntest, "3D/4D peak") + " filtered against " + plural(nref, "2D peak") + ": " +
                plural(drop, "peak") + " deleted.");
  pikpoi();
  pikvol();
}

int purwin(std::string_view text, double* w) {
  for (int d = 0; d < 8; ++d) w[d] = -1.0;
  const std::string t = upper_case(ltrim(rtrim(text)));
  if (t == "STAR" || t == "STAR1D") return 2;
  if (t == "STAR2D") return 3;
  std::string_view rest = text;
  for (int d = 0;; ++d) {
    const std::size_t comma = rest.find(',');
    if (d == 8) return 0;  // more entries than dimensions
    const std::string_view item = ltrim(rtrim(rest.substr(0, comma)));
    if (item == "*") {
      w[d] = nowin;
    } else if (!item.empty()) {
      if (!readnum(item.substr(0, 20), w[d])) return 0;
    }
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  return 1;
}

void ppurge(const Array<bool>& mask) {
  const std::string text = getpar("window");
  double win[8];
  const int mode = purwin(text, win);
  if (mode == 0) return errmsg("Illegal window specification " + strq(text) + ".");
  const int maxpk = iparam("maxpeaks");
  const bool info = inflev() >= 4;

  // Per list l its cnt(l) rows, numbered k = 1..cnt(l) in row order (loc(j) of row j); for
  // each dimension d these numbers ordered by position in d, ord(beg(l) + (d - 1) cnt(l) + m),
  // the positions beside them in val, and the place of each k in that order,
  // rnk(beg(l) + (k - 1) nd + d). A scan along the order of d reads the places of its rows
  // in all dimensions side by side: rko(begk(l) + ((d - 1) cnt(l) + m) nd + q + 1) for m
  // from 0 and q = 0..nd-1; the block of list l in rko, cnt(l) nd^2 places, starts at
  // begk(l).
  Array<int> cnt{"cnt"}, beg{"beg"}, begk{"begk"}, ord{"ord"}, rnk{"rnk"}, loc{"loc"},
      rko{"rko"};
  Array<double> val{"val"};
  ialo(cnt, std::max(npkl, 1), 0);
  ialo(beg, std::max(npkl, 1), 0);
  ialo(begk, std::max(npkl, 1), 0);
  ialo(loc, std::max(npeaks, 1), 0);
  cnt.fill(0);
  for (int j = 1; j <= npeaks; ++j)
    if (ipkl(j) >= 1 && ipkl(j) <= npkl) loc(j) = ++cnt(ipkl(j));
  int tot = 0, totk = 0;
  for (int l = 1; l <= npkl; ++l) {
    beg(l) = tot;
    begk(l) = totk;
    tot += cnt(l) * ndl(l);
    totk += cnt(l) * ndl(l) * ndl(l);
  }
  ialo(ord, std::max(tot, 1), 0);
  ialo(rnk, std::max(tot, 1), 0);
  ialo(rko, std::max(totk, 1), 0);
  alo(val, std::max(tot, 1), 0);
  for (int j = 1; j <= npeaks; ++j) {
    const int l = ipkl(j);
    if (l < 1 || l > npkl) continue;
    for (int d = 1; d <= ndl(l); ++d) {
      ord(beg(l) + (d - 1) * cnt(l) + loc(j)) = loc(j);
      val(beg(l) + (d - 1) * cnt(l) + loc(j)) = ppm(d, j);
    }
  }
  // Not-a-number positions go last; they lie in no window.
  auto below = [](double x, double y) { return x < y || (std::isnan(y) && !std::isnan(x)); };
  Array<double> tmp{"tmp"};
  alo(tmp, std::max(npeaks, 1), 0);
  for (int l = 1; l <= npkl; ++l) {
    const int n = cnt(l), nd = ndl(l);
    for (int d = 1; d <= nd; ++d) {
      int* o = ord.ptr(beg(l) + (d - 1) * n + 1);
      double* v = val.ptr(beg(l) + (d - 1) * n + 1);
      // v holds the positions by k until they are put into the order.
      std::sort(o, o + n, [&](int a, int b) { return below(v[a - 1], v[b - 1]); });
      for (int m = 0; m < n; ++m) {
        rnk(beg(l) + (o[m] - 1) * nd + d) = m;
        tmp(m + 1) = v[o[m] - 1];
      }
      std::copy(tmp.data(), tmp.data() + n, v);
    }
    for (int d = 0; d < nd; ++d) {
      const int* o = ord.ptr(beg(l) + d * n + 1);
      int* r = rko.ptr(begk(l) + d * n * nd + 1);
      for (int m = 0; m < n; ++m)
        std::copy(rnk.ptr(beg(l) + (o[m] - 1) * nd + 1), rnk.ptr(beg(l) + o[m] * nd + 1),
                  r + m * nd);
    }
  }

  // The run [lo, hi) of the order of dimension d of list l that holds the rows within w of
  // row i in d. The rounded difference grows with the position of row j, so these rows are
  // one run of the order.
  auto run = [&](int i, int l, int d, double w, int& lo, int& hi) {
    const int n = cnt(l);
    const double* v = val.ptr(beg(l) + (d - 1) * n + 1);
    const double y = ppm(d, i);
    auto low = [&](double x) { return x - y < -w; };
    auto within = [&](double x) { return x - y <= w; };
    lo = static_cast<int>(std::partition_point(v, v + n, low) - v);
    hi = std::max(lo, static_cast<int>(std::partition_point(v, v + n, within) - v));
  };
  // The rows of list l that lie within the runs lo(d)..hi(d) of every dimension: the
  // shortest run of the dimensions that leave rows out is scanned.
  auto count = [&](int l, const int* lo, const int* hi) {
    const int nd = ndl(l), n = cnt(l);
    int lim[8], nl = 0, best = 0;
    for (int d = 0; d < nd; ++d) {
      if (hi[d] - lo[d] == n) continue;
      lim[nl++] = d;
      if (nl == 1 || hi[d] - lo[d] < hi[best] - lo[best]) best = d;
    }
    if (nl == 0) return n;
    if (nl == 1 || hi[best] == lo[best]) return hi[best] - lo[best];
    const int* rk = rko.ptr(begk(l) + best * n * nd + 1);
    int c = 0;
    for (int m = lo[best]; m < hi[best]; ++m) {
      const int* r = rk + m * nd;
      bool in = true;
      for (int q = 0; q < nl && in; ++q) {
        const int d = lim[q];
        in = r[d] >= lo[d] && r[d] < hi[d];
      }
      c += in ? 1 : 0;
    }
    return c;
  };

  Array<bool> gone{"gone"};
  lalo(gone, std::max(npeaks, 1), 0);
  gone.fill(false);
  int most = 0;
  for (int i = 1; i <= npeaks; ++i) {
    if (inpk(i) < 1 || !mask(i)) continue;
    const int l = ipkl(i), nd = ndl(l);
    if (l < 1 || l > npkl) continue;
    // The runs of the working window and of no limit in each dimension.
    int wlo[8], whi[8], ulo[8] = {}, uhi[8] = {};
    for (int d = 1; d <= nd; ++d) {
      const double w = win[d - 1] >= 0.0 ? win[d - 1] : toldl(d, l);
      run(i, l, d, w, wlo[d - 1], whi[d - 1]);
      if (mode != 1) run(i, l, d, nowin, ulo[d - 1], uhi[d - 1]);
    }
    auto region = [&](int a, int b, bool free1, bool free2) {
      int lo[8], hi[8];
      for (int d = 1; d <= nd; ++d) {
        const bool free = (free1 && d == a) || (free2 && d == b);
        lo[d - 1] = free ? ulo[d - 1] : wlo[d - 1];
        hi[d - 1] = free ? uhi[d - 1] : whi[d - 1];
      }
      const int c = count(l, lo, hi);
      most = std::max(most, c);
      if (c <= maxpk) return;
      gone(i) = true;
      if (info)
        putlin(4, "Peak " + intp(npk(i)) + " purged from peak list " + strq(pklnam(l)) + " (" +
                      intp(a) + " " + intp(b) + " " + plural(c, "peak") + " in window).");
    };
    if (mode == 1) {
      region(1, 1, false, false);
    } else if (mode == 2) {
      for (int a = 1; a <= nd; ++a) region(a, 1, true, false);
    } else {
      for (int a = 1; a <= nd; ++a)
        for (int b = a + 1; b <= nd; ++b) region(a, b, true, true);
    }
  }
  putlin(4, "Maximal number of peaks in window: " + intp(most));
  const int drop = compactpk("peaks purge", [&](int i) { return !gone(i); });
  pikpoi();
  putlin(2, plural(drop, "peak") + " deleted.");
}

void pfit(const Array<bool>& mask) {
  int lo = 0, hi = 0;
  irange("apply", lo, hi);
  putlin(2, "Deviations from chemical shift list:");
  putlin(2, "Dim  Peaks   Median Average Maximum    RMSD  Number Tolerance");
  Array<double> dev{"dev"};
  alo(dev, std::max(npeaks, 1), 0);
  for (int d = 1; d <= 8; ++d) {
    int n = 0, nout = 0;
    double sum = 0.0, sq = 0.0, big = 0.0, tmin = 0.0;
    for (int r = 1; r <= npeaks; ++r) {
      const int l = ipkl(r), a = mask(r) && ndl(l) >= d ? dimatm(d, r) : 0;
      if (a == 0 || !hasshf(a, l)) continue;
      const double x = ppm(d, r) - shift(a, l);
      const double t = std::max(toldl(d, l), dshift(a, l));
      dev(++n) = x;
      sum += x;
      sq += x * x;
      big = std::max(big, std::abs(x));
      nout += std::abs(x) > t ? 1 : 0;
      tmin = n == 1 ? t : std::min(tmin, t);
    }
    if (n == 0) continue;
    std::sort(dev.data(), dev.data() + n);
    const double med = n % 2 == 1 ? dev(n / 2 + 1) : 0.5 * (dev(n / 2) + dev(n / 2 + 1));
    putlin(2, fmti(d, 2) + fmti(n, 8) + fmtf(med, 9, 3) + fmtf(sum / n, 8, 3) +
                  fmtf(big, 8, 3) + fmtf(std::sqrt(sq / n), 8, 3) + fmti(nout, 8) +
                  fmtf(tmin, 10, 3));
    if (d < lo || d > hi) continue;
    // Only dimensions the row's list has, and never the marker of an empty position.
    for (int r = 1; r <= npeaks; ++r)
      if (mask(r) && d <= ndl(ipkl(r)) && ppm(d, r) <= shfmax) ppm(d, r) -= med;
  }
}

void pdevia(const Array<bool>& mask) {
  putlin(2, "  Peak Dim Deviation Atom  Residue");
  int n = 0;
  for (int r = 1; r <= npeaks; ++r) {
    if (!mask(r)) continue;
    const int l = ipkl(r);
    for (int d = 1; d <= ndl(l); ++d) {
      const int a = dimatm(d, r);
      if (a == 0 || !hasshf(a, l)) continue;
      const double x = ppm(d, r) - shift(a, l);
      if (!(std::abs(x) > toldl(d, l))) continue;
      ++n;
      putlin(3, strp(fmti(npk(r), 6) + fmti(d, 3) + fmtf(x, 9, 3) + "   " + adescr(a)));
    }
  }
  putlin(2, intp(n) + " deviations larger than tolerance.");
}

void pdistc(const Array<bool>& mask) {
  if (nsstr <= 0) return errmsg("No structures selected.");
  auto descr = [](int a) { return atomok(a) ? adescr(a) : std::string(lendsc, ' '); };
  Array<int> pairs{"pairs"};
  int n = 0, nout = 0;
  for (int i = 1; i <= npeaks; ++i) {
    if (inpk(i) < 1 || !mask(i) || !atomok(ipa(1, i)) || !atomok(ipa(2, i))) continue;
    const int last = std::min(i + inpk(i) - 1, npeaks);
    ialo(pairs, 2 * (last - i + 1), 0);
    int np = 0;
    for (int j = i; j <= last; ++j) {
      if (!atomok(ipa(1, j)) || !atomok(ipa(2, j))) continue;
      pairs(++np) = ipa(1, j);
      pairs(++np) = ipa(2, j);
    }
    // The structures in which some pair of the peak has positions; a peak with none is
    // left out and counted.
    double sum = 0.0, sq = 0.0, dmin = 1.0e10, dmax = 0.0;
    int ns = 0;
    for (int m = 1; m <= nsstr; ++m) {
      const double x = dr6sum(pairs.data(), np / 2, isstr(m), 0);
      if (x >= undefmin) continue;
      ++ns;
      sum += x;
      sq += x * x;
      dmin = std::min(dmin, x);
      dmax = std::max(dmax, x);
    }
    if (ns == 0) {
      ++nout;
      continue;
    }
    const double mean = sum / ns;
    const double sd = std::sqrt(std::max(0.0, sq / ns - mean * mean));
    ++n;
    putlin(2, strp(fmti(npk(i), 6) + "  " + descr(ipa(1, i)) + " - " + descr(ipa(2, i)) +
                   fmtes(vol(i), 10, 2) + fmtf(mean, 6, 2) + fmtf(sd, 6, 2) + fmtf(dmin, 6, 2) +
                   fmtf(dmax, 6, 2)));
    for (int j = i + 1; j <= last; ++j)
      putlin(2, strp(std::string(8, ' ') + descr(ipa(1, j)) + " - " + descr(ipa(2, j))));
  }
  putlin(2, plural(n, "distance") + " listed.");
  if (nout > 0) putlin(2, plural(nout, "peak") + " without atom positions left out.");
}

void pproton(const Array<bool>& mask) {
  Array<bool> heavy{"heavy"};
  lalo(heavy, std::max(npkl, 1), 0);
  heavy.fill(false);
  int n = 0;
  for (int r = 1; r <= npeaks; ++r) {
    const int l = ipkl(r);
    if (!mask(r) || ndl(l) != 3 || ipel(1, l) <= 1) continue;
    heavy(l) = true;
    const int a = ipa(1, r);
    if (!atomok(a)) continue;
    // The pseudo atom on a that stands for the fewest atoms, else the first proton bonded.
    int h = 0;
    const int res = iar(a);
    for (int q = ifira(res); q < ifira(res + 1); ++q)
      if (iael(q) < 1 && iah(q) == a && (h == 0 || nqa(q) < nqa(h))) h = q;
    for (int k = 1; k <= nbond(a) && h == 0; ++k)
      if (atomok(ibond(k, a)) && iael(ibond(k, a)) == 1) h = ibond(k, a);
    if (h == 0) continue;
    ipa(1, r) = h;
    ++n;
  }
  for (int l = 1; l <= npkl; ++l)
    if (heavy(l)) ipel(1, l) = 1;
  putlin(2, "Dimension 1 of " + plural(n, "peak") + " changed to protons.");
}

void palign(const Array<bool>& mask) {
  int n = 0;
  for (int r = 1; r <= npeaks; ++r) {
    if (!mask(r)) continue;
    const int l = ipkl(r);
    bool moved = false;
    for (int d = 1; d <= ndl(l); ++d) {
      const int a = dimatm(d, r);
      if (a == 0 || !hasshf(a, l) || ppm(d, r) == shift(a, l)) continue;
      ppm(d, r) = shift(a, l);
      moved = true;
    }
    n += moved ? 1 : 0;
  }
  putlin(2, "Position of " + plural(n, "peak") + " aligned.");
}

}  // namespace korva
