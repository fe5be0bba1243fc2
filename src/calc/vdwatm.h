// Steric repulsion: which atoms repel, in the order the steric pair lists walk them, the lower
// limit of every pair of them in one packed table, and the static steric pairs (inside one
// residue and between main-chain neighbours) that the torsion angles can bring too close.
#pragma once

#include <algorithm>

#include "core/korvadata_terms.h"

namespace korva {

// The steric atoms (positive radius arad and van der Waals group iavgrp at least 1) in iavdw,
// sorted by residue and then rigid unit, with navdw, javdw (position of each atom, 0 none),
// ifirav (first position of each residue; nr+1 gives navdw+1), vdwcut (1 + twice the largest
// steric radius, -1.0 without steric atoms) and the pair limits read by vdwlol; then setsvw.
// The error "Too many atoms with steric repulsion.", with no steric atoms, when the pairs to
// list cannot be numbered in an int or held in memory (atoms that share one link label).
void vdwatm();
// The steric lower limit of atoms a and b (Angstrom): their table entry when both are steric
// atoms at different positions of one van der Waals group, 0 otherwise (no limit).
double vdwlim(int a, int b);
// The static steric pairs isvwa, svw (1..nsvw0 inside one residue, up to nsvw between
// main-chain neighbours) from the table: only pairs whose limit lies above the smallest
// distance the torsion angles allow.
void setsvw();
// The steric lower limit (Angstrom) of the steric positions i != j, in either order; 0 is no
// limit. A listed pair has its own; any other has none within one rigid unit, and the limit
// of its two types otherwise. A few loads a look-up, memory linear in the steric atoms.
inline double vdwlol(int i, int j) {
  using namespace korvadata;
  if (i > j) std::swap(i, j);
  const int k0 = ivdwsf(i), k1 = ivdwsf(i + 1);
  if (k1 > k0 && j <= ivdwsq(k1 - 1)) {
    const int* s = ivdwsq.data() - 1;
    const int* k = std::lower_bound(s + k0, s + k1, j);
    if (*k == j) return vdwspl(static_cast<int>(k - s));
  }
  if (ivdwun(i) == ivdwun(j)) return 0.0;
  return vdwtyl((ivdwty(i) - 1) * nvdwty + ivdwty(j));
}
// Gives the n pairs of steric positions ip(k) < iq(k), k = 1..n, in increasing order of
// (ip, iq), the limits v(k) in place of those they had.
void vdwset(const Array<int>& ip, const Array<int>& iq, const Array<double>& v, int n);
// Entry of the steric positions i < j of n in the packed strict upper triangle, row by row
// from pair (1, 2); 64-bit arithmetic, so no intermediate product overflows.
inline long long vdwidx(long long i, long long j, long long n) {
  return (i - 1) * n - i * (i + 1) / 2 + j;
}

}  // namespace korva
