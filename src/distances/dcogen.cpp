// Generating and rewriting distance restraints: make, vdw, hbond, short, expand, stereoexpand,
// correct and falsify.
#include "distances/dcogen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "base/counts.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "calc/setlev.h"
#include "calc/vdwatm.h"
#include "core/dcogroup.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "distances/makehb.h"
#include "distances/shodis.h"
#include "lang/params.h"
#include "molecule/expand.h"
#include "molecule/geom.h"
#include "molecule/selpar.h"
#include "molecule/seltwo.h"
#include "num/sort.h"

namespace korva {

namespace {

using namespace korvadata;

// A new entry at the end of the list, the arrays grown with the given spare.
int append(int spare) {
  alodco(ndco + 1, spare);
  inidco(++ndco);
  return ndco;
}

// Nearest integer, halves away from zero.
int nearest(double x) { return static_cast<int>(std::lround(x)); }

}  // namespace

// Collects the pairs once, then appends them for the upper and again for the lower limit, since
// either can be given alone or both together.
void dcomak() {
  Array<bool> m1{"m1"}, m2{"m2"};
  if (!pairsel(m1, m2)) return;
  int lo = 0, hi = 0;
  irange("levels", lo, hi);
  double dmin = 0.0, dmax = 0.0;
  rrange("distance", dmin, dmax);
  const bool filter = havpar("distance") && nsstr > 0;
  const double upl = havpar("upl") ? rparam("upl") : -1.0;
  const double lol = havpar("lol") ? rparam("lol") : -1.0;
  const double wei = rparam("weight"), cap = rparam("confine");
  const bool amb = option("ambiguous");
  // The candidate pairs, found once for both kinds.
  Array2<int> cand{"cand"};
  int nc = 0;
  for (int a = 1; a <= na; ++a) {
    if (!m1(a)) continue;
    for (int b = 1; b <= na; ++b) {
      if (!m2(b) || iar(b) < iar(a) + lo || iar(b) > iar(a) + hi) continue;
      // When both atoms lie in both selections the pair would turn up in both orders; only the one
      // with b above a is taken, which also rules out an atom paired with itself.
      if (b <= a && m1(b) && m2(a)) continue;
      if (filter) {
        double mean, sd, mn, mx;
        mdist(a, b, mean, sd, mn, mx);
        if (mean < dmin || mean > dmax) continue;
      }
      ialo2(cand, 2, ++nc, 0, 1000);
      cand(1, nc) = a;
      cand(2, nc) = b;
    }
  }
  const int old = ndco;
  int nkind = 0;
  // Upper limits first; a lower limit is stored negated.
  for (int kind = 1; kind <= 2; ++kind) {
    const double lim = kind == 1 ? upl : lol;
    if (!(lim > 0.0)) continue;
    const double bnd = kind == 1 ? lim : -lim;
    ++nkind;
    int head = 0;
    for (int p = 1; p <= nc; ++p) {
      const int i = append(1000);
      int a = cand(1, p), b = cand(2, p);
      sorta(a, b);
      idcoa(1, i) = a;
      idcoa(2, i) = b;
      dcocap(i) = cap;
      weidco(i) = wei;
      // In ambiguous mode one restraint per kind holds all pairs: its first entry has the bound
      // and the count, the others bound 0 and the negative offset to it, -1, -2 and so on.
      // Resetting head for each kind keeps upper and lower limits apart.
      if (amb && head > 0) {
        dco(i) = 0.0;
        ++indco(head);
        indco(i) = head - i;
      } else {
        dco(i) = bnd;
        head = i;
      }
    }
  }
  // The flag covers the whole list, older entries included, so it is worked out anew from every
  // dcocap.
  indcap = 0;
  for (int i = 1; i <= ndco; ++i)
    if (dcocap(i) < capset) indcap = 1;
  const int nnew = ndco - old;
  if (!amb || nnew == 0)
    putlin(2, plural(nnew, "distance restraint") + " added.");
  else
    putlin(2, plural(nkind, "distance restraint") + " with " + plural(nnew, "assignment") +
                  " added.");
}

// Changes are only collected in ip, iq and v during the search; vdwset applies them at the end, so
// an early return for lack of room leaves the limits as they were.
void dcovdw() {
  Array<bool> m1{"m1"}, m2{"m2"};
  if (!pairsel(m1, m2)) return;
  const double limit = rparam("limit"), inc = rparam("increment");
  int lo = 0, hi = 0;
  irange("levels", lo, hi);
  long long nset = 0;  // the pairs of more than 65,536 steric atoms exceed an int
  int nnew = 0;
  Array<int> ip{"ip"}, iq{"iq"};
  Array<double> v{"v"};
  for (int p = 1; p < navdw; ++p) {
    const int a = iavdw(p);
    if (!m1(a)) continue;
    for (int q = p + 1; q <= navdw; ++q) {
      const int b = iavdw(q);
      if (!m2(b) || iar(b) < iar(a) + lo || iar(b) > iar(a) + hi) continue;
      // A negative limit selects relative mode: with an increment of -0.2 a present limit of 2.6
      // becomes 2.4. Pairs whose value does not change count as set but are not stored.
      const double old = vdwlol(p, q), nv = limit < 0.0 ? old + inc : limit;
      ++nset;
      if (nv == old) continue;
      // Room for twice as many (16 bytes a pair) on each growth.
      if (nnew >= ip.size() && !sizeok("steric lower limits", 2.0 * (nnew + 1.0), 16.0)) return;
      ++nnew;
      ialo(ip, nnew, nnew);
      ialo(iq, nnew, nnew);
      ralo(v, nnew, nnew);
      ip(nnew) = p;
      iq(nnew) = q;
      v(nnew) = nv;
    }
  }
  vdwset(ip, iq, v, nnew);
  setsvw();
  setlev();
  if (haverr()) return;
  putlin(2, (nset <= INT_MAX ? plural(static_cast<int>(nset), "steric lower limit")
                             : std::to_string(nset) + " steric lower limits") +
                " set.");
}

void dcohbo() {
  Array<bool> don{"don"}, acc{"acc"};
  getsel("donors", selmode::atoms, don);
  if (haverr()) return;
  getsel("acceptors", selmode::atoms, acc);
  if (haverr()) return;
  const int nstr = iparam("structures");
  const int maxacc = option("ambiguous") ? 100000 : 1;
  const auto make = [&] {
    makehb(don, acc, rparam("distance"), rparam("angledonor"), rparam("angleacceptor"), nstr,
           maxacc, rparam("weight"));
  };
  // Too few structures: makehb refuses with its warning, and the list stays as it is.
  if (nsstr < nstr) return make();
  if (!option("append")) ndco = 0;
  const int old = ndco;
  make();
  if (haverr()) return;
  putlin(2, plural(ndco - old, "distance restraint") + " added.");
}

void dcosho() {
  Array<bool> mask{"mask"};
  getsel("atoms", selmode::atoms, mask);
  if (haverr()) return;
  const double cut = rparam("distance");
  const bool instr = option("structure");
  if (instr && nsstr == 0) return errmsg("No structures selected.");
  Array2<int> pairs{"pairs"};
  Array<double> dists{"dists"};
  int m = 0;
  if (instr)
    strdis(mask, cut, cut, pairs, dists, m);
  else
    shodis(mask, cut, pairs, dists, m);
  if (!option("append")) ndco = 0;
  int k = 0;
  // Counted first so the list is grown in one step. The threshold must match the one in the loop
  // below; it keeps out bounds of 0, which would mark an entry as part of the restraint above.
  for (int p = 1; p <= m; ++p) k += dists(p) >= 0.01 ? 1 : 0;
  alodco(ndco + k, 0);
  for (int p = 1; p <= m; ++p) {
    if (dists(p) < 0.01) continue;
    const int i = append(0);
    idcoa(1, i) = pairs(1, p);
    idcoa(2, i) = pairs(2, p);
    dco(i) = dists(p);
    weidco(i) = 0.0;
  }
  putlin(2, plural(k, "distance restraint") + " added.");
}

// Expanded copies are appended behind the old list, which stays readable meanwhile, and are moved
// to the front at the end. A restraint whose entries all expand to nothing disappears.
void dcoexp() {
  const int keep = iexpnd;
  // The global iexpnd is raised to at least 1 for the duration and put back at the end, so a
  // return added in between must restore it too.
  iexpnd = std::max(iexpnd, 1);
  const int old = ndco;
  Array2<int> pairs{"pairs"};
  int np = 0;
  for (int f = 1, k; f <= old; f += k) {
    k = std::max(indco(f), 1);
    // The first copy made for the restraint carries its bound, whichever entry it comes from:
    // a first entry that expands to nothing must not let the others join the restraint above.
    bool bound = false;
    for (int e = f; e < f + k; ++e) {
      expand(idcoa(1, e), idcoa(2, e), pairs, np);
      for (int p = 1; p <= np; ++p) {
        const int i = ndco + 1;
        alodco(i, 2000);
        copdco(e, i);
        ndco = i;
        idcoa(1, i) = pairs(1, p);
        idcoa(2, i) = pairs(2, p);
        dco(i) = bound ? 0.0 : dco(f);
        bound = true;
      }
    }
  }
  const int nnew = ndco - old;
  // Each target lies at or below its source, so ascending order never overwrites an entry still to
  // be moved. The copied links no longer fit the new grouping, hence the call of dcopoi.
  for (int i = 1; i <= nnew; ++i) copdco(old + i, i);
  ndco = nnew;
  alodco(ndco, 0);
  dcopoi();
  iexpnd = keep;
  putlin(2, plural(nnew - old, "assignment") + " added.");
}

void dcostx(const Array<bool>& sel) {
  const bool shrink = option("shrink");
  int cnt = 0;
  for (int i = 1; i <= ndco; ++i) {
    if (!sel(i)) continue;
    const int a = idcoa(1, i), b = idcoa(2, i);
    // Partners paired with each other are skipped. The tests against 1 come first because a
    // indexes iap.
    if (a < 1 || b < 1 || iap(a) == b) continue;
    const bool ra = iap(a) > 0 && iaq(a) > 0, rb = iap(b) > 0 && iaq(b) > 0;
    if (!ra && !rb) continue;
    ++cnt;
    if (ra) idcoa(1, i) = iaq(a);
    if (rb) idcoa(2, i) = iaq(b);
    if (!shrink || indco(i) != 1 || !(dco(i) > 0.0)) continue;
    const double d = dco(i);
    const double ca = ra ? cdist(a, iaq(a), 0) : 0.0, cb = rb ? cdist(b, iaq(b), 0) : 0.0;
    // Each replaced atom adds terms with the distance to its pseudoatom on top of d, so the bound
    // shrinks: d = 4.0 and ca = 1.8 alone sum 4.0^-6 and 5.8^-6 and give 3.93.
    double s = std::pow(d, -6.0);
    if (ra) s += std::pow(d + ca, -6.0);
    if (rb) s += std::pow(d + cb, -6.0);
    if (ra && rb) s += std::pow(d + ca + cb, -6.0);
    dco(i) = std::pow(s, static_cast<double>(-0.16666667f));
  }
  putlin(2, "Pseudoatoms introduced in " + plural(cnt, "assignment") + ".");
}

void dcocor(const Array<bool>& sel) {
  int cnt = 0;
  for (int i = 1; i <= ndco; ++i) {
    // Only positive bounds grow, so lower limits and the further entries of an ambiguous
    // restraint, which hold 0, stay as they are.
    if (!sel(i) || !(dco(i) > 0.0)) continue;
    double c = 0.0;
    for (int m = 1; m <= 2; ++m) {
      const int a = idcoa(m, i);
      if (a >= 1 && a <= pacorr.size()) c += pacorr(a);
    }
    dco(i) += c;
    cnt += c > 1.0e-4 ? 1 : 0;
  }
  putlin(2, "Pseudo atom corrections added to " + plural(cnt, "upper limit") + ".");
}

void dcofal(const Array<bool>& sel) {
  const double frac = rparam("fraction"), dev = rparam("shiftdev");
  const int rs = iparam("resshift");
  Array<int> ent{"ent"};
  int s = 0;
  for (int i = 1; i <= ndco; ++i) s += sel(i) ? 1 : 0;
  ialo(ent, s, 0);
  s = 0;
  for (int i = 1; i <= ndco; ++i)
    if (sel(i)) ent(++s) = i;
  const int n = s > 0 ? nearest(frac * s) : 0;
  // The same falsifications at every use: the stream restarts from the seed 1.
  int seed = -1;
  const bool shifts = shift.extent(1) >= na && shift.extent(2) >= 1;
  // Without shifts both values compared below are noshft, so their difference is 0 and the shift
  // test excludes no atom.
  auto ppm = [shifts](int a) { return shifts ? shift(a, 1) : noshft; };
  Array<int> cand{"cand"};
  for (int t = 1; t <= n; ++t) {
    // With s = 10 and a draw of 0.5, nearest(4.5) + 1 picks element 6. An entry can be drawn more
    // than once, and each draw advances the stream, so the order of the ran1 calls must stay for
    // repeatable results.
    const int i = ent(nearest((s - 1) * ran1(seed)) + 1);
    // k is 1 or 2, the atom to be replaced, and 3 - k is the one that stays.
    const int k = nearest(ran1(seed)) + 1;
    const int ak = idcoa(k, i), o = idcoa(3 - k, i);
    if (ak < 1 || ak > na) continue;
    const int r1 = std::max(1, iar(ak) - rs), r2 = std::min(nr, iar(ak) + rs);
    int c = 0;
    for (int a = ifira(r1); a < ifira(r2 + 1); ++a) {
      if (a == ak || a == o || iael(a) >= 2 || std::abs(ppm(a) - ppm(ak)) > dev) continue;
      ialo(cand, ++c, 100);
      cand(c) = a;
    }
    // With no candidate the entry keeps its atom and no further random number is drawn.
    if (c > 0) idcoa(k, i) = cand(nearest((c - 1) * ran1(seed)) + 1);
  }
  putlin(2, intp(n) + " assignments falsified.");
}

}  // namespace korva
