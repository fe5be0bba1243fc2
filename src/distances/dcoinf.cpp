// Information content of the distance restraints.
#include "distances/dcoinf.h"
#include "distances/dofdis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/printarg.h"
#include "base/text.h"
#include "calc/vdwatm.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "eval/results.h"
#include "molecule/drange.h"
#include "molecule/expand.h"
#include "molecule/geom.h"

namespace korva {

namespace {

using namespace korvadata;

constexpr float sixthf = -1.0f / 6.0f;
constexpr double third = static_cast<double>(1.0f / 3.0f);
constexpr double off = static_cast<double>(0.06f);
constexpr double nobound = 999.0;  // drange gives more when it finds no bound
constexpr double pfloor = 1.0e-10;  // prior probability of a range of width 0

std::string fixed(double x) { return fmtf(x, 7, 2); }
std::string trimf(double x) { return std::string(ltrim(fmtf(x, 20, 2))); }

// Largest distance of a and b with free torsion angles: drange, or where it finds no bound
// an estimate from the number of angles between them, at most 2 radius. marks and tmp are
// the work storage of fredom.
double maxang(int a, int b, double radius, Array<int>& marks, Array<int>& tmp) {
  if (a == b) return 0.0;
  double dmin = 0.0, dmax = 0.0;
  drange(a, b, dmin, dmax);
  if (dmax <= nobound) return dmax;
  int t = 0;
  fredom(a, b, marks, tmp, t);
  const double c = 2.0 * radius + off;
  const double x = static_cast<double>(-2.6f * static_cast<float>(t));
  return std::min((1.0 - std::exp(x / c)) * c - off, 2.0 * radius);
}

// The analysis state: per entry, per restraint, the torsion-angle paths and the cache of
// largest atom-pair distances.
struct infwork {
  int method = 1;
  double spread = 0.5, radius = 20.0;
  Array<int> marks{"marks"}, tmp{"tmp"};
  // Largest possible distance of each unordered atom pair asked for, under its 64-bit key.
  std::unordered_map<std::uint64_t, double> cache;
  Array2<int> pairs{"pairs"}, all{"all"};

  static std::uint64_t pairkey(int a, int b) {
    const auto lo = static_cast<std::uint64_t>(std::min(a, b));
    const auto hi = static_cast<std::uint64_t>(std::max(a, b));
    return hi << 32 | lo;
  }

  double angmax(int a, int b) { return maxang(a, b, radius, marks, tmp); }

  double dismax(int a, int b) {
    const auto [it, fresh] = cache.try_emplace(pairkey(a, b), -1.0);
    if (!fresh && it->second >= 0.0) return it->second;
    double d = 0.0;
    if (method == 2) {
      for (int k = 1; k <= nsstr; ++k) d = std::max(d, cdist(a, b, isstr(k)));
    } else {
      d = angmax(a, b);
    }
    it->second = d;
    return d;
  }

  // Smallest and largest effective distance of the entries first..last together.
  void dmimax(int first, int last, double& dmin, double& dmax) {
    int np = 0;
    for (int e = first; e <= last; ++e) expadd(idcoa(1, e), idcoa(2, e), pairs, all, np);
    dmin = 0.0;
    dmax = 0.0;
    if (np == 0) {
      // Nothing to measure: the whole range the molecule allows.
      dmax = 2.0 * radius;
      return;
    }
    for (int p = 1; p <= np; ++p) dmin = std::max(dmin, vdwlim(all(1, p), all(2, p)));
    if (method == 2) {
      for (int k = 1; k <= nsstr; ++k) dmax = std::max(dmax, dr6sum(all.data(), np, isstr(k), 1));
    } else {
      double s = 0.0;
      for (int p = 1; p <= np; ++p) s += std::pow(dismax(all(1, p), all(2, p)), -6.0);
      dmax = std::pow(s, static_cast<double>(sixthf));
    }
  }
};

// Number of angles the sorted lists x(bx+1..bx+nx) and y(by+1..by+ny) share.
int shared(const Array<int>& x, long long bx, int nx, const Array<int>& y, long long by,
           int ny) {
  int i = 0, j = 0, n = 0;
  while (i < nx && j < ny) {
    const int u = x(static_cast<int>(bx + i + 1)), v = y(static_cast<int>(by + j + 1));
    if (u < v) {
      ++i;
    } else if (v < u) {
      ++j;
    } else {
      ++n;
      ++i;
      ++j;
    }
  }
  return n;
}

}  // namespace

void fredom(int a, int b, Array<int>& marks, Array<int>& path, int& n) {
  n = 0;
  const int u = iaunit(a), v = iaunit(b);
  if (u == v) return;
  const int hi = std::max(u, v), lo = std::min(u, v);
  if (hi > 0) marks(hi) = 1;
  if (lo > 0) marks(lo) = -1;
  int stop = hi;
  for (int k = hi; k >= 1; --k) {
    if (lo > 0 && idr(k) < idr(lo)) break;
    stop = k;
    const int p = iprev(k);
    if (p >= 1) marks(p) += marks(k);
  }
  // The marked angles lie in stop..hi or are parents of those; parents lie below them.
  ialo(path, ndfree, 0);
  int low = stop;
  for (int k = stop; k <= hi; ++k)
    if (iprev(k) >= 1) low = std::min(low, iprev(k));
  for (int k = low; k <= hi; ++k) {
    if (marks(k) != 0) path(++n) = k;
    marks(k) = 0;
  }
}

void dcoinf(const Array<bool>& sel, int method, double spread, double importance,
            double report, double radius) {
  if (method == 2 && nsstr < 1) return errmsg("No structures selected.");
  infwork w;
  w.method = method;
  w.spread = spread;
  w.radius = radius;
  ialo(w.marks, std::max(ndfree, 1), 0);
  w.marks.fill(0);

  // The path of every entry, atoms by number; poff(e) is where entry e's path begins.
  Array<int> path{"path"}, np{"np"}, ea{"ea"}, ec{"ec"};
  Array<long long> poff{"poff"};
  alo(poff, std::max(ndco, 1), 0);
  for (auto* x : {&np, &ea, &ec}) ialo(*x, std::max(ndco, 1), 0);
  int maxsep = 0;
  long long used = 0;
  for (int e = 1; e <= ndco; ++e) {
    ea(e) = std::min(idcoa(1, e), idcoa(2, e));
    ec(e) = std::max(idcoa(1, e), idcoa(2, e));
    int n = 0;
    fredom(ea(e), ec(e), w.marks, w.tmp, n);
    poff(e) = used;
    np(e) = n;
    alo(path, static_cast<int>(std::min<long long>(used + n, 2147483647)), ndco + 1000);
    bool chain = false;
    for (int m = 1; m <= n; ++m) {
      path(static_cast<int>(used + m)) = w.tmp(m);
      chain = chain || lda(w.tmp(m)) > na;
    }
    used += n;
    if (!chain) maxsep = std::max(maxsep, std::abs(iar(ea(e)) - iar(ec(e))));
  }

  // The restraints, and per entry its pair weight, scaled range and scaled bound.
  Array<int> rf{"rf"};
  Array<bool> ana{"ana"};
  int m = 0, n = 0;
  ialo(rf, std::max(ndco, 1), 0);
  lalo(ana, std::max(ndco, 1), 0);
  for (int i = 1; i <= ndco; i += indco(i)) {
    rf(++m) = i;
    bool all = true;
    for (int j = 0; j < indco(i); ++j) all = all && sel(i + j);
    ana(m) = all;
    n += all ? 1 : 0;
  }
  Array<double> emin{"emin"}, emax{"emax"}, eb{"eb"};
  for (auto* x : {&emin, &emax, &eb}) ralo(*x, std::max(ndco, 1), 0);
  for (int e = 1; e <= ndco; ++e) {
    int p = 0;
    expand(idcoa(1, e), idcoa(2, e), w.pairs, p);
    const double we =
        p > 0 ? static_cast<double>(std::pow(static_cast<float>(p), sixthf)) : 1.0;
    w.dmimax(e, e, emin(e), emax(e));
    emin(e) /= we;
    emax(e) /= we;
    eb(e) = dco(e) / we;
  }

  Array<double> dmin{"dmin"}, dmax{"dmax"}, lp{"lp"}, red{"red"}, inf{"inf"};
  Array<int> dof{"dof"};
  for (auto* x : {&dmin, &dmax, &lp, &red, &inf}) ralo(*x, std::max(m, 1), 0);
  ialo(dof, std::max(m, 1), 0);
  for (int r = 1; r <= m; ++r) {
    red(r) = 1.0;
    dof(r) = 0;
    lp(r) = inf(r) = 0.0;
    if (!ana(r)) continue;
    const int i = rf(r), last = i + indco(i) - 1;
    const double b = dco(i);
    w.dmimax(i, last, dmin(r), dmax(r));
    dmax(r) = std::max(dmax(r), dmin(r) + spread);
    double lo = b > 0.0 ? dmin(r) : std::abs(b), up = b > 0.0 ? b : dmax(r);
    if (spread > up - lo) up = lo + spread;
    const double whole = std::pow(dmax(r), 3) - std::pow(dmin(r), 3);
    double p = whole > 0.0 ? std::min((std::pow(up, 3) - std::pow(lo, 3)) / whole, 1.0) : 1.0;
    // A range of width 0 would carry an infinite information.
    if (!(p > pfloor)) p = pfloor;
    lp(r) = -std::log10(p);
    inf(r) = lp(r);
    dof(r) = np(last);
  }

  // The partners of each analysed restraint in order, with their part of the redundancy
  // before the weighting by information: they depend on the geometry alone, so the ten
  // passes only weigh them anew. cbeg(r) .. cbeg(r + 1) - 1 are restraint r's.
  const bool detail = inflev() >= 4;
  Array<long long> cbeg{"cbeg"};
  alo(cbeg, m + 1, 0);
  Array<int> cpr{"cpr"};
  Array<double> cq{"cq"};
  long long nc = 0;
  // The partner entry f of entry e of restraint r (its scaled bound b): whether coupled, and
  // with value then the ratio, detour and angle counts.
  auto couple = [&](int r, int e, int f, bool value, double& ratio, double& dd, int& nsh) {
    const int a = ea(e), c = ec(e), a2 = ea(f), c2 = ec(f);
    const int ra = iar(a), rc = iar(c), sa = iar(a2), sc = iar(c2);
    if (!((sa < ra && sc >= ra) || (ra <= sa && sa <= rc) || (sa > rc && ra <= sc && sc <= rc)))
      return false;
    const int dsep = std::min(sc - sa, rc - ra);
    const bool quick =
        dsep > maxsep && ((sa > ra && rc > sa + maxsep) || (sa < ra && sc > ra + maxsep));
    nsh = quick && !detail ? 0 : shared(path, poff(e), np(e), path, poff(f), np(f));
    if (!quick && nsh == 0) return false;
    if (!value) return true;
    dd = std::min(w.dismax(a, a2) + w.dismax(c, c2), w.dismax(a, c2) + w.dismax(c, a2));
    const int i = rf(r);
    const double b = eb(i);
    const int j = f + (indco(f) > 0 ? 0 : indco(f));
    const double bs = eb(j);
    if (b > 0.0) {
      const double lo = emin(e), up = std::max(b, lo + spread);
      const double v = std::pow(up, 3) - std::pow(lo, 3);
      const double lo2 = std::max(emin(f) - dd, 0.0), up2 = std::max(bs + dd, lo2 + spread);
      ratio = v / (std::pow(up2, 3) - std::pow(lo2, 3));
    } else {
      ratio = std::pow(std::max(std::abs(bs) - dd, 0.0) / std::abs(b), third);
    }
    return true;
  };
  // Restraint number of each first entry.
  Array<int> rof{"rof"};
  ialo(rof, std::max(ndco, 1), 0);
  for (int r = 1; r <= m; ++r) rof(rf(r)) = r;
  // Counted first, so that the lists are allocated once at their size; the detour needs
  // the cache only when the lists are filled.
  for (int fill = 0; fill <= 1 && !detail; ++fill) {
    nc = 0;
    for (int r = 1; r <= m; ++r) {
      cbeg(r) = nc;
      if (!ana(r)) continue;
      const int i = rf(r), k = indco(i);
      for (int e = i; e < i + k; ++e) {
        if (np(e) == 0) continue;
        for (int s = 1; s <= m; ++s) {
          if (s == r || !ana(s) || (dco(rf(s)) > 0.0) != (dco(i) > 0.0)) continue;
          const int j = rf(s);
          for (int f = j; f < j + indco(j); ++f) {
            double ratio = 0.0, dd = 0.0;
            int nsh = 0;
            if (!couple(r, e, f, fill == 1, ratio, dd, nsh)) continue;
            ++nc;
            if (fill == 0) continue;
            cpr(static_cast<int>(nc)) = s;
            cq(static_cast<int>(nc)) = ratio;
          }
        }
      }
    }
    if (nc > 2147483647LL) aloerr("dcoinf", __LINE__);
    if (fill == 0) {
      ialo(cpr, static_cast<int>(nc), 0);
      ralo(cq, static_cast<int>(nc), 0);
    }
  }
  cbeg(m + 1) = nc;

  double total = 0.0;
  for (int pass = 1; pass <= 10; ++pass) {
    total = 0.0;
    for (int r = 1; r <= m; ++r) {
      if (!ana(r)) continue;
      const int i = rf(r), k = indco(i);
      double rd = 1.0;
      if (!detail) {
        for (long long c = cbeg(r); c < cbeg(r + 1); ++c) {
          const int s = cpr(static_cast<int>(c + 1));
          double ratio = cq(static_cast<int>(c + 1));
          ratio = inf(r) > 0.0 ? ratio * inf(s) / inf(r) : 1.0;
          rd += std::min(ratio, 1.0) / indco(rf(s));
        }
      } else {
        for (int e = i; e < i + k; ++e) {
          putlin(4, "");
          if (np(e) == 0) continue;
          for (int s = 1; s <= m; ++s) {
            if (s == r || !ana(s) || (dco(rf(s)) > 0.0) != (dco(i) > 0.0)) continue;
            const int j = rf(s);
            for (int f = j; f < j + indco(j); ++f) {
              double ratio = 0.0, dd = 0.0;
              int nsh = 0;
              if (!couple(r, e, f, true, ratio, dd, nsh)) continue;
              ratio = inf(r) > 0.0 ? ratio * inf(s) / inf(r) : 1.0;
              rd += std::min(ratio, 1.0) / indco(j);
              putlin(4, "    " + adescr(ea(f)) + " - " + adescr(ec(f)) + fixed(eb(j)) + fixed(dd) +
                            fmti(np(e), 5) + fmti(std::max(np(e) - nsh, np(f) - nsh), 5) +
                            fixed(std::min(ratio, 1.0)));
            }
          }
        }
      }
      red(r) = rd;
      const double info = lp(r) / rd;
      total += info;
      if (detail) {
        const int last = i + k - 1;
        putlin(4, fmti(i, 5) + " " + adescr(ea(last)) + " - " + adescr(ec(last)) +
                      fixed(std::abs(dco(i))) + fmti(dof(r), 5) + fixed(dmax(r)) + fixed(lp(r)) +
                      fixed(rd) + fixed(info));
      }
    }
    // The progress of the passes, whatever the information level.
    putstr(1, fmti(pass, 12) + fmtf(total, 18, 8));
    for (int r = 1; r <= m; ++r)
      if (ana(r)) inf(r) = lp(r) / red(r);
  }

  const double thr = std::min(importance, report * total);
  bool any = false;
  for (int r = 1; r <= m; ++r) any = any || (ana(r) && inf(r) >= thr);
  if (any)
    putlin(2,
           "Type  First atom     - Second atom     Lower  Upper  DoF   Dist  pProb Redund    Inf");
  for (int r = 1; r <= m && any; ++r) {
    if (!ana(r) || !(inf(r) >= thr)) continue;
    const int i = rf(r);
    const double b = dco(i);
    const std::string bf =
        b > 0.0 ? fmtf(b, 14, 2) : fmtf(std::abs(b), 7, 2) + std::string(7, ' ');
    putlin(2, std::string(b > 0.0 ? "Upper" : "Lower") + " " + adescr(ea(i)) + " - " +
                  adescr(ec(i)) + bf + fmti(dof(r), 5) + fixed(dmax(r)) + fixed(lp(r)) +
                  fixed(red(r)) + fixed(inf(r)));
    for (int e = i + 1; e < i + indco(i); ++e)
      putlin(2, "      " + adescr(ea(e)) + " - " + adescr(ec(e)));
  }
  int nheavy = 0;
  for (int a = 1; a <= na; ++a) nheavy += iael(a) > 1 ? 1 : 0;
  putlin(4, "Radius of gyration: " + trimf(radius) + " A");
  putlin(2, "Information content: " + trimf(total) + " for " + std::to_string(n) + " out of " +
                plural(m, "distance restraint") + ".");
  putlin(2, "Information content per atom: " + trimf(nheavy > 0 ? total / nheavy : 0.0) +
                " for " + std::to_string(na) + " atoms.");
  rresul("information content", total);
}

double dofdis(int a, int b, double radius) {
  Array<int> marks{"marks"}, tmp{"tmp"};
  ialo(marks, std::max(ndfree, 1), 0);
  marks.fill(0);
  return maxang(a, b, radius, marks, tmp);
}

}  // namespace korva
