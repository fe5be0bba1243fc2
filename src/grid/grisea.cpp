// The search action of the grid command.
#include "grid/grisea.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "base/limits.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "base/timers.h"
#include "core/gridset.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"
#include "grid/angint.h"
#include "grid/chkord.h"
#include "grid/dihgrd.h"
#include "grid/frgrot.h"
#include "grid/griddata.h"
#include "lang/vardata.h"
#include "lang/vantel.h"
#include "molecule/gener.h"

namespace korva {

namespace {

constexpr int maxpair = 30;  // 2^npair combinations must fit an int
constexpr double vtol = static_cast<double>(0.001f);
constexpr double tlim0 = static_cast<double>(0.05f);

// The work data of one search, freed with it.
struct work {
  Array2<double> xref{"grisea"};
  Array3<double> xfrag{"grisea"};
  Array2<int> ifl{"grisea"};
  Array<int> nval{"grisea"}, nrem{"grisea"}, istep{"grisea"};
  Array2<double> dgrid{"grisea"}, dgrid0{"grisea"}, tfgrid{"grisea"};
  Array<int> lupl{"grisea"}, llol{"grisea"}, lvdw{"grisea"}, ichk{"grisea"};
  blkpln pl;
  Array<double> tfsum{"grisea"};
  Array2<bool> hit{"grisea"}, used{"grisea"};
  Array<int> ispair{"grisea"};
  Array<double> dval0{"grisea"};
};

bool fragok() {
  if (grset.frglst()) return true;
  errmsg("Fragment checks overwritten; define the fragment again.");
  return false;
}

void alloc(work& w) {
  using namespace griddata;
  const int ns = std::max(srch.ngstep, 1), na = korvadata::na;
  ralo2(w.xref, 3, na, 0, 0);
  const int n3[3] = {3, grd.nfa, 0}, s3[3] = {0, 0, 0};
  alolN(w.xfrag, n3, 0, grd.nfd, s3);
  ialo(w.nval, grd.nfd, 0);
  ialo(w.nrem, grd.nfl, 0);
  ialo(w.istep, grd.nfl, 0);
  ralo2(w.dgrid, ns, grd.nfd, 0, 0);
  ralo2(w.dgrid0, ns, grd.nfd, 0, 0);
  ralo2(w.tfgrid, ns, std::max(grd.nfl, 1), 0, 0);
  ialol(w.lupl, 0, grd.nfl, 0);
  ialol(w.llol, 0, grd.nfl, 0);
  ialol(w.lvdw, 0, grd.nfl, 0);
  ialo(w.ichk, korvadata::nvdw, 0);
  ralo(w.tfsum, grd.nfl + 1, 0);
  lalo2(w.hit, ns, grd.nfd, 0, 0);
  w.hit.fill(false);
  lalo2(w.used, ns, grd.nfd, 0, 0);
}

// The squared bounds of the fragment's checks, widened by the soft limits with tfcut 0 or
// less.
void bounds(double tfcut) {
  using namespace korvadata;
  const Array<double>& s = griddata::srch.soft;
  for (int e = 1; e <= nvdw; ++e) {
    double b = bound(e);
    if (tfcut <= 0.0) b = e <= nupl ? b + s(1) : e <= nlol ? b - s(2) : b - s(3);
    b = std::max(0.0, b);
    bound2(e) = b * b;
  }
}

// Why a combination's search ended.
enum class halt { done, stopped };

// The nested loops over the remaining steps of one combination (loop nfl outermost). Marks
// in w.used the steps of allowed conformations.
halt search(work& w, double tfcut, double nexp) {
  using namespace griddata;
  const int nl = grd.nfl;
  for (int l = 1; l <= nl; ++l) w.nrem(l) = w.nval(grd.ifdord(w.ifl(1, l)));
  for (int l = 1; l < nl; ++l) w.istep(l) = w.nrem(l);
  w.istep(nl) = 0;
  w.tfsum(nl + 1) = 0.0;
  w.used.fill(false);
  const double t0 = timnow(), tmax = srch.gritim;
  const bool soft = tfcut <= 0.0;
  const int ltime = std::min(nl, 4);
  // The steps of loops mk+1 .. nl are marked in w.used already.
  int mk = nl;
  for (;;) {
    int ls = 0;
    for (int l = 1; l <= nl && ls == 0; ++l)
      if (w.istep(l) < w.nrem(l)) ls = l;
    if (ls == 0) return halt::done;
    mk = std::max(mk, ls);
    if (ls >= ltime && tmax > 0.0) {
      // Where the whole group runs the statement every process runs the same search; the
      // clock of process 0 decides for all, so that the group keeps one result (the checks
      // come at the same steps on every process).
      const bool group = together() && nprocs() > 1;
      const double t = timnow() - t0;
      double f = 0.0;
      bool stop = false;
      if (!group || vardata::irank == 0) {
        if (t > tlim0 * tmax) {
          double prod = 1.0;
          f = w.istep(1);
          for (int l = 2; l <= nl; ++l) {
            prod *= w.nrem(l - 1);
            f += (w.istep(l) - 1) * prod;
          }
          f /= nexp;
          stop = t > tmax * std::sqrt(f);
        }
      }
      if (group) stop = bcastflag(stop);
      if (stop) {
        wrnmsg("Grid search stopped: " + realf(t, 0, 1) + " s CPU time for " +
               realf(100.0 * f, 0, 1) + strp("%") + " of grid search.");
        return halt::stopped;
      }
    }
    bool pass = true;
    for (int l = ls; l >= 1 && pass; --l) {
      const int s = l == ls ? w.istep(l) + 1 : 1;
      w.istep(l) = s;
      // The first step of a loop follows a move of the loops outside it.
      if (s == 1) movpln(l, w.pl);
      double& f = w.tfsum(l);
      f = w.tfsum(l + 1) + w.tfgrid(s, l);
      if (f > tfcut) {
        pass = false;
        break;
      }
      const int p1 = w.ifl(1, l);
      for (int p = w.ifl(2, l); p >= p1; --p) rotpln(p, s, w.pl, w.dgrid, w.xfrag);
      // A level without a violated check leaves f as it is; else tfadd sums its terms in
      // order.
      if (l < nl && chkpln(l, w.pl, w.xfrag)) {
        if (soft)
          f = nolim;
        else
          tfadd(l, w.xfrag, p1, w.lupl, w.llol, w.lvdw, w.ichk, w.pl.pk, tfcut, f);
        pass = f <= tfcut;
      }
    }
    if (!pass) continue;
    ++srch.nconf;
    srch.ftfmin = std::min(srch.ftfmin, w.tfsum(1));
    srch.ftfmax = std::max(srch.ftfmax, w.tfsum(1));
    for (int l = 1; l <= mk; ++l)
      for (int p = w.ifl(1, l); p <= w.ifl(2, l); ++p) w.used(w.istep(l), grd.ifdord(p)) = true;
    mk = 0;
  }
}

// The steps of every torsion that match a step value used by an allowed conformation.
void marks(work& w) {
  using namespace griddata;
  for (int t = 1; t <= grd.nfd; ++t)
    for (int s = 1; s <= w.nval(t); ++s) {
      if (!w.used(s, t)) continue;
      const double v = w.dgrid(s, t);
      for (int k = 1; k <= srch.ngstep; ++k)
        if (std::fabs(v - w.dgrid0(k, t)) < vtol) w.hit(k, t) = true;
    }
}

// Memory A of the fragment torsions from the steps used (none: every cell forbidden).
void memory(work& w, double step) {
  using namespace griddata;
  for (int t = 1; t <= grd.nfd; ++t) {
    bool* col = grd.allow.col(grd.ifd(t));
    if (srch.nconf <= 0) {
      std::fill(col, col + ngrid, false);
      continue;
    }
    grtogr(&w.dgrid0(1, t), &w.hit(1, t), srch.ngstep, grconst::spi, step / 2.0, 1, grid2(), col,
           ngrid);
  }
}

}  // namespace

void spairs(Array<int>& ispair, int& npair) {
  using namespace korvadata;
  auto& ifa = griddata::grd.ifa;
  const int nf = griddata::grd.nfa;
  ialo(ispair, std::max(nf, 1), 0);
  npair = 0;
  auto named = [](int x, int a, int p) { return x == a || x == p; };
  for (int i = 1; i <= nf; ++i) {
    const int a = ifa(i), p = iap(a);
    if (p <= 0 || a >= p) continue;
    bool listed = false;
    for (int m = 1; m <= ncco && !listed; ++m)
      for (int j = 1; j <= 2 && !listed; ++j) {
        const int c = iccoa(j, m);
        listed = c >= 1 && c <= na && named(ias(c), a, p);
      }
    for (int e = 1; e <= nlol && !listed; ++e)
      listed = named(ifa(ia1(e)), a, p) || named(ifa(ia2(e)), a, p);
    if (listed) ispair(++npair) = a;
  }
}

int diapair(int k) {
  if (!fragok()) return 0;
  Array<int> ispair{"spairs"};
  int npair = 0;
  spairs(ispair, npair);
  return k >= 1 && k <= npair ? ispair(k) : 0;
}

void grisea(double tfcut, bool test) {
  using namespace korvadata;
  using namespace griddata;
  const int ns = srch.ngstep;
  if (ns < 0 || ns > 180)
    return errmsg("Illegal value " + strq(std::to_string(ns)) + " for the variable \"nstep\".");
  if (i0styp > 1) return errmsg("No grid search for rigid structure.");
  if (!fragok()) return;
  work w;
  sortdd(w.ifl);
  if (haverr()) return;
  int npair = 0;
  spairs(w.ispair, npair);
  if (npair > maxpair)
    return errmsg("Grid search not started, " + intp(npair) + " diastereotopic pairs (at most " +
                  intp(maxpair) + ").");

  // The reference conformation: all rotatable angles 0.
  ralo(w.dval0, std::max(ndfree, 1), 0);
  for (int d = 1; d <= ndfree; ++d) {
    w.dval0(d) = dval(d);
    dval(d) = 0.0;
  }
  gener();
  const double step = ns > 0 ? grconst::dpi2 / ns : 0.0;
  bounds(tfcut);
  alloc(w);
  srch.ftfmin = nolim;
  srch.ftfmax = 0.0;
  srch.nconf = 0;

  const int ncomb = 1 << npair;
  bool end = false;
  for (int c = 1; c <= ncomb && !end; ++c) {
    for (int a = 1; a <= na; ++a)
      for (int i = 1; i <= 3; ++i) w.xref(i, a) = coo(i, a);
    for (int j = 1; j <= npair; ++j) {
      if (((c - 1) >> (j - 1) & 1) == 0) continue;
      const int a = w.ispair(j), p = iap(a);
      for (int i = 1; i <= 3; ++i) std::swap(w.xref(i, a), w.xref(i, p));
    }
    dihgrd(step, tfcut, w.xref, w.xfrag, w.ifl, w.lupl, w.llol, w.lvdw, w.nval, w.dgrid,
           w.dgrid0, w.tfgrid, w.ichk);
    if (haverr()) {
      srch.nconf = -1;
      break;
    }
    sortdi(w.lupl, w.llol, w.lvdw, w.ichk, w.ifl);
    setpln(w.pl, w.ifl, w.lupl, w.llol, w.lvdw, w.ichk, w.dgrid, w.nval);
    double nexp = 1.0;
    for (int l = 1; l <= grd.nfl; ++l) nexp *= w.nval(grd.ifdord(w.ifl(1, l)));
    if (test || nexp > srch.gripts) {
      wrnmsg("Grid search not started, " + reale(nexp, 0, 3) + " steps expected.");
      srch.nconf = -1;
      break;
    }
    int t0 = 0;
    for (int t = 1; t <= grd.nfd && t0 == 0; ++t)
      if (w.nval(t) <= 0) t0 = t;
    if (t0 > 0) {
      const int d = grd.ifd(t0);
      putlin(3, "No allowed conformations for " + strp(dnam(d)) + " of " + strp(rnam(idr(d))) +
                    " " + strp(rnum(idr(d))) + ".");
      continue;
    }
    if (search(w, tfcut, nexp) == halt::stopped) {
      srch.nconf = -1;
      end = true;
      continue;
    }
    marks(w);
  }
  if (srch.nconf >= 0) {
    putlin(2, "Allowed conformations: " + intp(srch.nconf));
    if (srch.nconf > 0 && tfcut > 0.0)
      putlin(2, "Minimal target function value: " + realf(srch.ftfmin, 0, 4));
    memory(w, step);
  }

  for (int d = 1; d <= ndfree; ++d) dval(d) = w.dval0(d);
  gener();
}

}  // namespace korva
