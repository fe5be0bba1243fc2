// The aco and correlate actions of the grid command.
#include "grid/griaco.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/msg.h"
#include "base/printarg.h"
#include "base/text.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "grid/angint.h"
#include "grid/griddata.h"

namespace korva {

namespace {

using griddata::ngrid;

// The cells of the 2-degree grid that restraint r overlaps, added to cells.
void acocel(int r, bool* cells) {
  Array2<double> iv{"griaco"};
  ralo2(iv, 2, 1, 0, 0);
  iv(1, 1) = korvadata::aco(1, r);
  iv(2, 1) = korvadata::aco(2, r);
  std::array<bool, ngrid> m;
  intogr(iv, 1, 2, grid2(), m.data(), ngrid);
  // The cells are or-ed in, not stored, so that calls for the members of one "OR" group collect
  // their union; the caller has to clear cells before the first member.
  for (int k = 0; k < ngrid; ++k) cells[k] = cells[k] || m[k];
}

// Whether the restraints of group h (first entry h) all restrain angle i.
bool owngrp(int h, int i) {
  using namespace korvadata;
  // A count of 0 stands for a group of one, here and in griaco.
  const int n = inaco(h) > 0 ? inaco(h) : 1;
  for (int j = h; j < h + n && j <= naco; ++j)
    if (iacod(j) != i) return false;
  return true;
}

}  // namespace

void griaco(bool notadd, bool multiple) {
  using namespace korvadata;
  const int naco0 = std::max(naco, 0);
  int nac = naco0;
  Array<int> reuse{"griaco"};
  ialo(reuse, std::max(naco0, 1), 0);
  Array2<double> iv{"griaco"};
  grwork wk;
  std::array<bool, ngrid> col, cells;
  const int ncol =
      griddata::grd.allow.allocated() ? std::min(ndfree, griddata::grd.allow.extent(2)) : 0;
  for (int i = 1; i <= ncol; ++i) {
    bool* a = griddata::grd.allow.col(i);
    const int nal = static_cast<int>(std::count(a, a + ngrid, true));
    // A full column restricts nothing and an empty one has no interval to express, so neither
    // yields restraints and the angle's own ones stay.
    if (nal == 0 || nal == ngrid) continue;
    std::copy(a, a + ngrid, col.begin());
    // The angle's restraints: the alternatives of one "OR" group allow their union, the
    // groups together their intersection. A group that also restrains other angles does
    // not bind this one alone and is left alone.
    int nre = 0;
    if (notadd) {
      // The search ends at naco0, so rows appended for earlier angles are not taken for restraints
      // that were there before.
      for (int h = 1; h <= naco0; ++h) {
        if (inaco(h) < 0 || !owngrp(h, i)) continue;
        const int n = inaco(h) > 0 ? inaco(h) : 1;
        cells.fill(false);
        for (int r = h; r < h + n && r <= naco0; ++r) {
          acocel(r, cells.data());
          reuse(++nre) = r;
        }
        for (int k = 0; k < ngrid; ++k) col[k] = col[k] && cells[k];
      }
      if (std::none_of(col.begin(), col.end(), [](bool x) { return x; })) {
        wrnmsg("Angle restraints of " + std::string(rtrim(dnam(i))) + " " +
               std::string(rtrim(rnum(idr(i)))) +
               " do not overlap the allowed grid; kept unchanged.");
        continue;
      }
      // The column itself is narrowed too, not just the restraints made from it.
      std::copy(col.begin(), col.end(), a);
    }
    int nint = 0;
    grtoin(grid2(), a, ngrid, 0.0, 0.0, iv, nint, wk);
    if (nint < 1) continue;
    if (!multiple && nint > 1) {
      double lo = 0.0, hi = 0.0;
      oneint(iv, nint, lo, hi);
      iv(1, 1) = lo;
      iv(2, 1) = hi;
      nint = 1;
    }
    for (int k = 1; k <= nint; ++k) {
      int r = 0;
      if (k <= nre) {
        r = reuse(k);
      } else {
        r = ++nac;
        aloaco(nac, 1000);
      }
      // Restraint k runs from the start of interval k round the circle to the end of the interval
      // before it, so it excludes just the gap between those two. With nint 3, k = 1, 2, 3 take
      // the ends of intervals 3, 1, 2; with nint 1 the index is 1, the interval's own end. As each
      // is a group of its own, together they leave only the allowed intervals.
      const double lo = iv(1, k), hi = iv(2, (k + nint - 2) % nint + 1);
      iacod(r) = i;
      aco(1, r) = lo;
      aco(2, r) = hi;
      inaco(r) = 1;
      weiaco(r) = 1.0;
      iactyp(r) = 1;
      // 2 over the width of the excluded arc: a restraint with lo 3 and hi -3 wraps round and
      // excludes the 6 between -3 and 3, giving 1/3.
      acowid(r) = hi <= lo ? 2.0 / (lo - hi) : 2.0 / (grconst::dpi2 - hi + lo);
    }
    // Rows not needed again, such as two of three when one interval remains, get angle 0, which
    // the closing pass drops.
    for (int k = nint + 1; k <= nre; ++k) iacod(reuse(k)) = 0;
  }
  int j = 0;
  // Closes the gaps in place; j never passes r, so no row is overwritten before it has been read.
  for (int r = 1; r <= nac; ++r)
    if (iacod(r) > 0 && ++j != r) copaco(r, j);
  putlin(2, plural(j - naco0, "angle restraint") + " added.");
  naco = j;
  aloaco(naco, 0);
}

void gricor(const Array<bool>& mask, std::string_view function) {
  using namespace griddata;
  int sel[2] = {0, 0}, ns = 0;
  for (int k = 1; k <= grd.nfd; ++k) {
    if (!mask(grd.ifd(k))) continue;
    if (ns == 2) return errmsg("More than two dihedral angles selected.");
    sel[ns++] = k;
  }
  if (ns == 0) return wrnmsg("No angle correlated.");
  const std::string fn(rtrim(function.substr(0, 200)));
  if (ns == 1) {
    grd.cdf(sel[0]) = fn;
  } else {
    // A positive idd(k) is the torsion that k follows; otherwise it is minus the number of
    // torsions following k. If both selected ones could lead, the earlier in the fragment does.
    auto lead = [](int k) { return !rtrim(grd.cdf(k)).empty() && grd.idd(k) <= 0; };
    int ld = 0, dp = 0;
    if (lead(sel[0])) {
      ld = sel[0];
      dp = sel[1];
    } else if (lead(sel[1])) {
      ld = sel[1];
      dp = sel[0];
    } else {
      return errmsg("Illegal dihedral angle correlation.");
    }
    // The former leader loses a follower before ld gains one, so repeating a correlation changes
    // no count: -1 goes to 0 and back to -1. This must come before idd(dp) is overwritten.
    if (grd.idd(dp) > 0) ++grd.idd(grd.idd(dp));
    --grd.idd(ld);
    grd.idd(dp) = ld;
    grd.cdf(dp) = fn;
  }
  putlin(2, "Dihedral angle correlated.");
}

}  // namespace korva
