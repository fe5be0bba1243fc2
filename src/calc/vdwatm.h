// Steric repulsion: which atoms repel, in the order the steric pair lists walk them, the lower
// limit of every pair of them in one packed table, and the static steric pairs (inside one
// residue and between main-chain neighbours) that the torsion angles can bring too close.
#pragma once

namespace korva {

// The steric atoms (positive radius arad and van der Waals group iavgrp at least 1) in iavdw,
// sorted by residue and then rigid unit, with navdw, javdw (position of each atom, 0 none),
// ifirav (first position of each residue; nr+1 gives navdw+1), vdwcut (1 + twice the largest
// steric radius, -1.0 without steric atoms) and the pair table vdwlol; then setsvw. Fatal
// "Too many atoms with steric repulsion." when the table cannot be held in one array.
void vdwatm();
// The steric lower limit of atoms a and b (Angstrom): their table entry when both are steric
// atoms at different positions of one van der Waals group, 0 otherwise (no limit).
double vdwlim(int a, int b);
// The static steric pairs isvwa, svw (1..nsvw0 inside one residue, up to nsvw between
// main-chain neighbours) from the table: only pairs whose limit lies above the smallest
// distance the torsion angles allow.
void setsvw();
// Entry of the steric positions i < j of n in the packed strict upper triangle, row by row
// from pair (1, 2); 64-bit arithmetic, so no intermediate product overflows.
inline long long vdwidx(long long i, long long j, long long n) {
  return (i - 1) * n - i * (i + 1) / 2 + j;
}

}  // namespace korva
