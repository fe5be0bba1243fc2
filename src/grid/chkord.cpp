// The loop order of the grid search and the levels of its distance checks.
#include "grid/chkord.h"

#include <algorithm>

#include "base/msg.h"
#include "core/korvadata_terms.h"
#include "grid/griddata.h"
#include "num/sort.h"

namespace korva {

namespace {

// pos(t): the loop-order position of fragment torsion t.
void positions(Array<int>& pos) {
  using namespace griddata;
  ialo(pos, std::max(grd.nfd, 1), 0);
  // Torsions missing from the loop order keep 0, which loopof turns into loop 0 because positions
  // start at 1.
  pos.fill(0);
  for (int p = 1; p <= grd.nfd; ++p)
    if (grd.ifdord(p) >= 1 && grd.ifdord(p) <= grd.nfd) pos(grd.ifdord(p)) = p;
}

// The loop that holds position p (0 when none does).
int loopof(int p, const Array2<int>& ifl) {
  for (int l = 1; l <= griddata::grd.nfl; ++l)
    if (ifl(1, l) <= p && p <= ifl(2, l)) return l;
  return 0;
}

}  // namespace

// idd(t) is 0 for an independent torsion, minus the number of dependents for a leading one, and
// the index of the leading torsion for a dependent one. With idd = 0, -2, 0, 2, 2 the order
// becomes 1, 3, 2, 4, 5 and the loops cover positions 1 to 1, 2 to 2 and 3 to 5.
void sortdd(Array2<int>& ifl) {
  using namespace griddata;
  int np = 0;
  bool bad = false;
  for (int t = 1; t <= grd.nfd; ++t)
    if (grd.idd(t) == 0) grd.ifdord(++np) = t;
  for (int i = 1; i <= grd.nfd; ++i) {
    if (grd.idd(i) >= 0) continue;
    grd.ifdord(++np) = i;
    int n = 0;
    for (int j = 1; j <= grd.nfd; ++j)
      if (grd.idd(j) == i) {
        grd.ifdord(++np) = j;
        ++n;
      }
    if (n != -grd.idd(i)) bad = true;
  }
  // A dependent torsion whose idd names no leading torsion is not placed, which leaves np short.
  if (np != grd.nfd) bad = true;
  for (int p = np + 1; p <= grd.nfd; ++p) grd.ifdord(p) = 0;
  int n = 0;
  for (int p = 1; p <= np; ++p) n += grd.idd(grd.ifdord(p)) <= 0 ? 1 : 0;
  grd.nfl = n;
  ialo2(ifl, 2, grd.nfl, 0, 0);
  int l = 0;
  for (int p = 1; p <= np; ++p) {
    const int t = grd.ifdord(p);
    if (grd.idd(t) > 0) {
      if (l > 0) ifl(2, l) = p;
      continue;
    }
    ++l;
    ifl(1, l) = ifl(2, l) = p;
  }
  if (bad) errmsg("No match in grouping of dependent torsions.");
}

void sortid(int k, int* nu, int* nl, int* nv, Array<int>& ichk, const Array2<int>& ifl) {
  using namespace korvadata;
  auto& idcod = griddata::grd.idcod;
  auto& ndcod = griddata::grd.ndcod;
  Array<int> pos{"sortid"};
  positions(pos);
  // End before start is the layout of level 1 in the lists of sortdi, so dihgrd can pass
  // lupl.ptr(0) and have the result checked as level 1. Lists that sortdi left in the same arrays
  // are overwritten.
  nu[1] = nu[0] = 0;
  nl[1] = nl[0] = nupl;
  nv[1] = nv[0] = nlol;
  const int p1 = ifl(1, k), p2 = ifl(2, k);
  for (int e = 1; e <= nvdw; ++e) {
    bool in = ndcod(e) > 0 || k == griddata::grd.nfl;
    for (int j = 1; j <= ndcod(e) && in; ++j) {
      const int p = pos(idcod(j, e));
      in = p1 <= p && p <= p2;
    }
    if (!in) continue;
    int* end = e <= nupl ? nu : e <= nlol ? nl : nv;
    ichk(++end[0]) = e;
  }
}

void sortdi(Array<int>& lupl, Array<int>& llol, Array<int>& lvdw, Array<int>& ichk,
            const Array2<int>& ifl) {
  using namespace korvadata;
  auto& idcod = griddata::grd.idcod;
  auto& ndcod = griddata::grd.ndcod;
  auto& nfl = griddata::grd.nfl;
  Array<int> pos{"sortdi"};
  positions(pos);
  // Keys negated, so that the ascending sort puts the outer levels first.
  Array<int> key{"sortdi"}, idx{"sortdi"};
  ialo(key, std::max(nvdw, 1), 0);
  ialo(idx, std::max(nvdw, 1), 0);
  int cu = 0, cl = 0, cv = 0;
  for (int e = 1; e <= nvdw; ++e) {
    int lmin = nfl + 1, lmax = 0;
    for (int j = 1; j <= ndcod(e); ++j) {
      const int l = loopof(pos(idcod(j, e)), ifl);
      lmin = std::min(lmin, l);
      lmax = std::max(lmax, l);
    }
    if (ndcod(e) <= 1 || lmin == lmax) {
      key(e) = -nfl;
      (e <= nupl ? cu : e <= nlol ? cl : cv) += 1;
    } else {
      key(e) = -lmin;
    }
  }
  auto part = [&](int s, int e, Array<int>& lim, int single) {
    const int n = e - s;
    if (n > 0) isort(key.ptr(s + 1), idx.ptr(s + 1), n, false);
    // idx counts within the part, so adding s gives back the entry number.
    for (int i = 1; i <= n; ++i) ichk(s + i) = s + idx(s + i);
    for (int i = 0; i < nfl; ++i) {
      int c = 0;
      for (int j = s + 1; j <= e; ++j) c += -key(j) > i ? 1 : 0;
      lim(i) = s + c;
    }
    // Checks of one loop carry the key -nfl and sort to the front of their part; placing the last
    // bound behind them leaves level nfl empty. With nfl = 3, s = 0 and sorted keys -3, -2, -1,
    // -1, lim is 4, 2, 1, 1: level 1 has slots 3 and 4, level 2 has slot 2.
    lim(nfl) = s + single;
  };
  part(0, nupl, lupl, cu);
  part(nupl, nlol, llol, cl);
  part(nlol, nvdw, lvdw, cv);
}

void sortda(Array2<int>& ifl) {
  using namespace korvadata;
  using namespace griddata;
  Array<int> pos{"sortda"}, cnt{"sortda"}, kl{"sortda"}, ord{"sortda"};
  positions(pos);
  ialo(cnt, std::max(grd.nfl, 1), 0);
  cnt.fill(0);
  Array<bool> touch{"sortda"};
  lalo(touch, std::max(grd.nfl, 1), 0);
  for (int e = 1; e <= nupl; ++e) {
    touch.fill(false);
    int n = 0;
    for (int j = 1; j <= grd.ndcod(e); ++j) {
      const int l = loopof(pos(grd.idcod(j, e)), ifl);
      if (l > 0 && !touch(l)) {
        touch(l) = true;
        ++n;
      }
    }
    if (n < 2) continue;
    for (int l = 1; l <= grd.nfl; ++l) cnt(l) += touch(l) ? 1 : 0;
  }
  ialo(kl, std::max(grd.nfl, 1), 0);
  // One more torsion weighs as much as 100 limits: a single torsion touched by 7 gives 7, two
  // torsions touched by 3 give 103.
  for (int l = 1; l <= grd.nfl; ++l) kl(l) = (ifl(2, l) - ifl(1, l)) * 100 + cnt(l);
  // Copies are needed because ifl and ifdord are overwritten while old ranges are still being
  // read. Torsions keep their order within a loop, so a leading torsion stays ahead of its
  // dependents. Check lists depend on the loop numbers and must be built after this reordering.
  Array2<int> ifl0 = ifl;
  Array<int> ord0 = grd.ifdord;
  int np = 0;
  for (int n = 1; n <= grd.nfl; ++n) {
    int best = 1;
    for (int l = 2; l <= grd.nfl; ++l)
      if (kl(l) < kl(best)) best = l;
    kl(best) = grd.nfd * 100 + 100;
    ifl(1, n) = np + 1;
    for (int p = ifl0(1, best); p <= ifl0(2, best); ++p) grd.ifdord(++np) = ord0(p);
    ifl(2, n) = np;
  }
}

}  // namespace korva
