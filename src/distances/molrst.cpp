// Identity and distance-symmetry restraints of symmetric multimers.
#include "distances/molrst.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/msg.h"
#include "base/printarg.h"
#include "core/descr.h"
#include "core/korvadata.h"
#include "distances/molec.h"
#include "lang/params.h"
#include "lang/values.h"
#include "molecule/selpar.h"
#include "molecule/seltwo.h"
#include "num/sort.h"

namespace korva {

using namespace korvadata;

void molide(Array<std::string>&, int&) {
  Array<bool> mask{"mask"};
  getsel("selection", selmode::angles, mask);
  if (haverr()) return;
  const bool cyc = option("cyclic");
  nide = 0;
  for (int d = 1; d <= ndfree; ++d) {
    if (!mask(d)) continue;
    const int m = irmol(idr(d));
    for (int m2 = 1; m2 <= nmol; ++m2) {
      const int e = idsym(d, m2);
      // An angle without an equivalent has e = 0 and fails e <= d before mask(e) is read. The same
      // test drops the angle paired with itself and takes each pair once, from its lower index.
      if (e <= d || !mask(e)) continue;
      const int me = irmol(idr(e));
      // With four molecules, an angle of molecule 1 is tied to those in molecules 2 and 4, one of
      // molecule 2 only to that in 3, so the pairs 1-3 and 2-4 are left out.
      if (cyc && me != m + 1 && !(m == 1 && me == nmol)) continue;
      ++nide;
      ialo2(ided, 2, nide, 0, 1000);
      ralo(diviol, nide, 1000);
      ided(1, nide) = d;
      ided(2, nide) = e;
    }
  }
  ialo2(ided, 2, nide, 0, 0);
  ralo(diviol, nide, 0);
  if (inflev() >= 4) {
    putlin(4, "Identity restraints for torsion angle pairs:");
    for (int k = 1; k <= nide; ++k)
      putlin(4, strp(ddescr(ided(1, k)) + "  =  " + ddescr(ided(2, k))));
  }
  putlin(2, plural(nide, "identity restraint") + " created.");
}

namespace {

// Appends the restraint d(i, j) = d(lo, hi), the lexicographically smaller pair first.
void addsyd(int i, int j, int lo, int hi) {
  ++nsyd;
  ialo2(isyda, 4, nsyd, 0, std::max(1000, nsyd / 2));
  // The fixed order gives one record for a restraint reached from either side. In a dimer with
  // atoms 1..100 and 101..200, the pair (5, 120) maps to (20, 105) and the pair (20, 105) maps
  // back to (5, 120); both are stored as 5, 120, 20, 105, which the caller's duplicate removal
  // then merges.
  const bool own = i < lo || (i == lo && j < hi);
  isyda(1, nsyd) = own ? i : lo;
  isyda(2, nsyd) = own ? j : hi;
  isyda(3, nsyd) = own ? lo : i;
  isyda(4, nsyd) = own ? hi : j;
}

// Keeps, of the records base+1..nsyd, number chosen at random in their order.
void thin(int base, int number) {
  const int nnew = nsyd - base;
  Array<double> rnd{"rnd"};
  Array<int> idx{"idx"};
  ralo(rnd, nnew, 0);
  ialo(idx, nnew, 0);
  iseed = -std::abs(iseed);
  for (int k = 1; k <= nnew; ++k) rnd(k) = ran1(iseed);
  impi("seed", iseed);
  rsort(rnd.data(), idx.data(), nnew, false);
  int kept = base;
  for (int k = 1; k <= nnew; ++k) {
    // The sort of the random numbers leaves each of 1..nnew once in idx, so exactly number records
    // pass. Since kept never overtakes base + k, the copy downwards overwrites no record still to
    // be read.
    if (idx(k) > number) continue;
    ++kept;
    for (int l = 1; l <= 4; ++l) isyda(l, kept) = isyda(l, base + k);
  }
  nsyd = kept;
}

}  // namespace

void molsyd(Array<std::string>&, int&) {
  Array<bool> m1{"m1"}, m2{"m2"};
  if (!pairsel(m1, m2)) return;
  const int number = iparam("number");
  const int base = option("append") ? nsyd : 0;
  nsyd = base;
  int skip = 0;
  for (int i = 1; i <= na; ++i) {
    if (!m1(i) && !m2(i)) continue;
    const int mi = iamol(i);
    for (int j = i + 1; j <= na; ++j) {
      // Either atom may come from either selection; with j above i, each unordered pair is still
      // visited once.
      if (!((m1(i) && m2(j)) || (m2(i) && m1(j)))) continue;
      const int mj = iamol(j);
      if (mi <= 0 || mj <= 0) {
        ++skip;
        continue;
      }
      const int c = ipp(mi, mj);
      if (c == 0) continue;
      bool miss = false;
      for (int p = 1; p <= nmol; ++p)
        for (int q = 1; q <= nmol; ++q) {
          if (ipp(p, q) != c) continue;
          const int a = iasym(i, p), b = iasym(j, q);
          if (a <= 0 || b <= 0) {
            // The other molecule pairs of the class still give restraints, and the atom pair is
            // counted once however many equivalents it lacks.
            miss = true;
            continue;
          }
          const int lo = std::min(a, b), hi = std::max(a, b);
          // The class contains the pair's own molecules, where both atoms map to themselves; that
          // would equate a distance with itself.
          if (a == b || (lo == i && hi == j)) continue;
          addsyd(i, j, lo, hi);
        }
      if (miss) ++skip;
    }
  }
  if (nsyd > 1) {
    Array<int> idx{"idx"};
    ialo(idx, nsyd, 0);
    // Sorting puts equal records next to each other, so comparing each one with the last kept
    // record k finds all duplicates.
    isortm(isyda.data(), idx.data(), 4, nsyd, false);
    int k = 1;
    for (int r = 2; r <= nsyd; ++r) {
      bool same = true;
      for (int l = 1; l <= 4 && same; ++l) same = isyda(l, r) == isyda(l, k);
      if (same) continue;
      ++k;
      for (int l = 1; l <= 4; ++l) isyda(l, k) = isyda(l, r);
    }
    nsyd = k;
  }
  if (nsyd - base > number) thin(base, std::max(number, 0));
  ialo2(isyda, 4, nsyd, 0, 0);
  ralo2(dsyd, 2, nsyd, 0, 0);
  ralo(syviol, nsyd, 0);
  if (inflev() >= 4) {
    putlin(4, "Restraints for symmetric distance pairs:");
    for (int k = base + 1; k <= nsyd; ++k)
      putlin(4, strp(adescr(isyda(1, k)) + " - " + adescr(isyda(2, k)) + "  =  " +
                     adescr(isyda(3, k)) + " - " + adescr(isyda(4, k))));
  }
  putlin(2, plural(nsyd - base, "symmetric distance restraint") + " created.");
  molskp(skip, "atom pair", "skipped");
}

}  // namespace korva
