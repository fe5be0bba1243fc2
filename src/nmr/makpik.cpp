// Simulated peak lists from the structures and from the upper limits. Both collect their
// peaks first and write them only when every check has passed.
#include "nmr/makpik.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "core/pikgroup.h"
#include "core/spectradata.h"
#include "io/putpik.h"
#include "lang/params.h"
#include "molecule/expand.h"
#include "molecule/geom.h"

namespace korva {

namespace {

using namespace korvadata;

// The peak rows to be made: the atoms of dimensions 1 to 4 (0 where the type has none),
// the distance and the peak number counted from 1 (0: a peak of its own).
struct newpks {
  Array2<int> atom{"atom"};
  Array<double> r{"r"};
  Array<int> num{"num"};
  int n = 0;
  void add(const int (&a)[4], double dist, int number) {
    ++n;
    ialo2(atom, 4, n, 0, n);
    ralo(r, n, n);
    ialo(num, n, n);
    for (int d = 1; d <= 4; ++d) atom(d, n) = a[d - 1];
    r(n) = dist;
    num(n) = number;
  }
};

// The type's dimensions; 0 after a reported refusal.
int typdim(int k) {
  if (k < 1 || k > spectradata::nspec) {
    errmsg("Illegal spectrum type.");
    return 0;
  }
  const int nd = spectradata::spec(k).ndim;
  if (nd > 4) {
    errmsg("Peaks cannot be created for more than 4 dimensions.");
    return 0;
  }
  return nd;
}

bool shifted(int a) {
  return a >= 1 && a <= na && iprot.allocated() && iprot.ubound(2) >= 1 && iprot(a, 1) > 0;
}

// Whether atom a may stand in dimension d: a shift in the first list and the element of d
// (a pseudo atom counting as hydrogen).
bool qualif(int a, int d, const dimset& iel) {
  return shifted(a) && std::max(iael(a), 1) == iel[d - 1];
}

// The heavy atoms of the pair (a, b) in dimensions 3 (bonded to b) and 4 (bonded to a) as
// far as the type has them; false when one is missing or does not qualify.
bool heavy(int a, int b, int nd, const dimset& iel, int (&at)[4]) {
  at[0] = a, at[1] = b, at[2] = at[3] = 0;
  if (nd >= 3) {
    at[2] = iaob(b, iel[2]);
    if (!qualif(at[2], 3, iel)) return false;
  }
  if (nd >= 4) {
    at[3] = iaob(a, iel[3]);
    if (!qualif(at[3], 4, iel)) return false;
  }
  return true;
}

double calib(int a) {
  return acal.allocated() && acal.ubound(2) >= 1 && a >= 1 && a <= acal.ubound(1) ? acal(a, 1)
                                                                                 : 0.0;
}

// Every row to be made has its two calibration constants; else the error for the first
// atom without one.
bool calok(const newpks& p) {
  for (int i = 1; i <= p.n; ++i)
    for (int d = 1; d <= 2; ++d)
      if (!(calib(p.atom(d, i)) > 0.0)) {
        errmsg("No calibration constant for " + strp(adescr(p.atom(d, i))) + ".");
        return false;
      }
  return true;
}

// The new list of type k with the rows p, after the earlier peaks and lists unless
// additional. Returns the first new row.
int write(const newpks& p, int k, int nd, const dimset& iel, const dimset& order,
          bool additional) {
  pikchg("peaks create");
  if (!additional) {
    pikcut(0);
    npkl = 0;
  }
  int big = 0;
  for (int i = 1; i <= npeaks; ++i) big = std::max(big, npk(i));
  ++npkl;
  alopkl();
  const int l = npkl;
  for (int d = 1; d <= 8; ++d) {
    tolpkl(d, l) = 0.0;
    iperm(d, l) = order[d - 1];
    ipel(d, l) = iel[d - 1];
    sw(d, l).clear();
    sf(d, l).clear();
    lab(d, l).clear();
  }
  ndim(l) = nd;
  ipspec(l) = k;
  specnam(l) = spectradata::spec(k).name.substr(0, 40);
  pklnam(l) = "simulated";
  for (int a = 1; a <= na; ++a) aobs(a, l) = true;
  const int first = npeaks + 1;
  alopik(npeaks + p.n, 0);
  for (int m = 1; m <= p.n; ++m) {
    const int i = ++npeaks;
    inipik(i);
    npk(i) = big + (p.num(m) > 0 ? p.num(m) : m);
    ipkl(i) = l;
    for (int d = 1; d <= nd; ++d) {
      ipa(d, i) = p.atom(d, m);
      ppm(d, i) = shift(ipa(d, i), 1);
    }
    icolor(i) = 2;
    qf(i) = 1.0;
    vol(i) = std::sqrt(calib(p.atom(1, m)) * calib(p.atom(2, m))) / std::pow(p.r(m), 6);
  }
  pikpoi();
  return first;
}

// The swap-mapped positions of every atom in each selected structure, the structures of an
// atom side by side.
void places(Array3<double>& xs) {
  const int ns = nsstr;
  ralo3(xs, 3, std::max(ns, 1), na, 0, 0, 0);
  for (int a = 1; a <= na; ++a)
    for (int s = 1; s <= ns; ++s) {
      const int st = isstr(s), m = ias(a + na * st);
      for (int c = 1; c <= 3; ++c) xs(c, s, a) = coo(c, m + na * st);
    }
}

}  // namespace

void makpik(double dmin, double dmax, int smin, int k, const dimset& iel, const dimset& order,
            bool additional, int& count) {
  count = 0;
  const int nd = typdim(k);
  if (nd < 1) return;
  if (nsstr < smin) return wrnmsg("Not enough structures selected, no peaks created.");
  Array<int> q1{"q1"}, q2{"q2"};
  ialo(q1, std::max(na, 1), 0);
  ialo(q2, std::max(na, 1), 0);
  int n1 = 0, n2 = 0;
  for (int a = 1; a <= na; ++a) {
    if (qualif(a, 1, iel)) q1(++n1) = a;
    if (qualif(a, 2, iel)) q2(++n2) = a;
  }
  // The ordered pairs of dimensions 1 and 2 that rows have already.
  std::unordered_set<long long> have;
  if (additional)
    for (int i = 1; i <= npeaks; ++i)
      have.insert(static_cast<long long>(ipa(1, i)) * (1LL << 32) + ipa(2, i));
  Array3<double> xs{"xs"};
  places(xs);
  // A single atom pair has the r^-6-summed distance r^(1 + 3e-8) (the exponent is a
  // single-precision constant): away from the ends of the range its squared distance
  // decides, and only near an end is the sum evaluated.
  const double lo2 = dmin * dmin, hi2 = dmax * dmax;
  constexpr double eps = 1.0e-6;
  Array2<int> pairs{"pairs"};
  int np = 0;
  newpks p;
  for (int u = 1; u <= n1; ++u) {
    const int a = q1(u);
    int at[4];
    if (nd >= 4 && !qualif(iaob(a, iel[3]), 4, iel)) continue;
    for (int w = 1; w <= n2; ++w) {
      const int b = q2(w);
      if (b == a || !heavy(a, b, nd, iel, at)) continue;
      expand(a, b, pairs, np);
      int hits = 0;
      for (int s = 1; s <= nsstr; ++s) {
        if (np == 1) {
          const int x = pairs(1, 1), y = pairs(2, 1);
          const double dx = xs(1, s, x) - xs(1, s, y), dy = xs(2, s, x) - xs(2, s, y),
                       dz = xs(3, s, x) - xs(3, s, y);
          const double r2 = dx * dx + dy * dy + dz * dz;
          const bool clear = (r2 > hi2 * (1.0 + eps) + eps) ||
                             (r2 < lo2 * (1.0 - eps) - eps) ||
                             (r2 > lo2 * (1.0 + eps) + eps && r2 < hi2 * (1.0 - eps) - eps);
          if (clear) {
            hits += r2 >= lo2 && r2 <= hi2 ? 1 : 0;
            continue;
          }
        }
        const double r = dr6sum(pairs.data(), np, isstr(s), 1);
        hits += r >= dmin && r <= dmax ? 1 : 0;
      }
      if (hits < smin) continue;
      // The mean over the structures in which the pair has positions.
      double sum = 0.0;
      int nr = 0;
      for (int s = 1; s <= nsstr; ++s) {
        const double x = dr6sum(pairs.data(), np, isstr(s), 1);
        if (x >= undefmin) continue;
        sum += x;
        ++nr;
      }
      if (nr == 0) continue;
      const double r = sum / nr;
      if (!(r > 0.0)) continue;  // an atom paired with itself: no distance, no volume
      if (additional && have.count(static_cast<long long>(a) * (1LL << 32) + b) != 0) continue;
      p.add(at, r, 0);
    }
  }
  if (!calok(p)) return;
  write(p, k, nd, iel, order, additional);
  count = p.n;
}

void uplpik(int k, const dimset& iel, const dimset& order, bool additional, int& count) {
  count = 0;
  const int nd = typdim(k);
  if (nd < 1) return;
  newpks p;
  int num = 0;
  for (int pass = 1; pass <= 2; ++pass) {
    int last = 0;  // the first entry of the restraint of the last row made
    for (int i = 1; i <= ndco; ++i) {
      const int f = indco(i) < 0 ? i + indco(i) : i;
      if (!dcosel(i) || !(dco(f) > 0.0)) continue;
      const int a = idcoa(pass, i), b = idcoa(3 - pass, i);
      int at[4];
      if (!qualif(a, 1, iel) || !qualif(b, 2, iel) || !heavy(a, b, nd, iel, at)) continue;
      if (f != last) ++num;
      last = f;
      p.add(at, dco(f), num);
    }
  }
  if (!calok(p)) return;
  // The peaks that the list has already, by their assignments.
  std::set<std::vector<long long>> have;
  std::vector<long long> key;
  auto keyof = [&key](int f) {
    key.resize(static_cast<std::size_t>(std::max(inpk(f), 1)));
    key.resize(static_cast<std::size_t>(pikkey(f, key.data())));
    return key;
  };
  const int old = additional ? npeaks : 0;
  if (additional)
    for (int i = 1; i <= old; ++i)
      if (inpk(i) >= 1) have.insert(keyof(i));
  const int first = write(p, k, nd, iel, order, additional);
  if (!additional) {
    count = p.n;
    return;
  }
  // New peaks equal to earlier ones are dropped; the others move up behind the old rows.
  int kept = first - 1;
  for (int i = first; i <= npeaks;) {
    const int n = std::max(inpk(i), 1);
    if (have.count(keyof(i)) == 0)
      for (int j = i; j < i + n; ++j) coppik(j, ++kept);
    i += n;
  }
  count = kept - (first - 1);
  pikcut(kept);
  pikpoi();
}

void pkcreate(const Array<bool>&) {
  double lo = 0.0, hi = 0.0;
  rrange("distance", lo, hi);
  if (lo == hi) lo = 0.0;
  std::string fmt(rtrim(std::string_view(getpar("format")).substr(0, 100)));
  if (fmt.empty()) fmt = "NOESY H1 H2";
  int k = 0;
  dimset iel{}, perm{};
  pikspc(fmt, k, iel, perm);
  if (haverr()) return;
  int count = 0;
  if (option("fromupl"))
    uplpik(k, iel, perm, option("additional"), count);
  else
    makpik(lo, hi, iparam("structures"), k, iel, perm, option("additional"), count);
  if (haverr()) return;
  putlin(2, intp(count) + " peaks created.");
}

}  // namespace korva
