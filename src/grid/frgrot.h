// Fragment rotation and the partial target function of the grid search. The fragment's
// coordinates are kept in blocks xfrag(3, nfa, 0:nfd), one per loop-order depth: block nfd
// holds the reference conformation (all rotatable angles 0) and block p-1 is block p with
// the torsion at loop-order position p applied, so that advancing one search loop rotates
// only that loop's atoms.
#pragma once

#include "base/array.h"

namespace korva {

// Block p-1 of xfrag from block p (p = 1..nfd): the fragment atoms moved by the torsion at
// loop-order position p turned right-handedly by phi (radians) about its rotation bond, the
// other atoms copied.
void rotat(int p, Array3<double>& xfrag, double phi);
// The checks of a check list laid out for tfadd in slot order: for slot i the coordinate
// offsets ab(2i-1), ab(2i) (3 times the fragment atom number less one) of the entry's two
// atoms and its squared bound b2(i), so that the walk over a level reads one stream.
struct chkpak {
  Array<int> ab{"chkpak"};
  Array<double> b2{"chkpak"};
};
// Lays out slots 1..nvdw of ichk (korvadata::ia1, ia2, bound2 of their entries); a slot
// without an entry gets atom 1 twice.
void pakchk(const Array<int>& ichk, chkpak& pk);
// Adds to f the violations of the checks of level k (see chkord.h) measured in block p-1 of
// xfrag; pk is ichk laid out by pakchk. With tfcut 0 or less a violated check (an upper limit exceeded, a lower or steric
// limit met or undercut) sets f to 1e20; above 0 it adds its weighted term in the form of
// tf_type. Returns as soon as f exceeds tfcut after a violation.
void tfadd(int k, const Array3<double>& xfrag, int p, const Array<int>& lupl,
           const Array<int>& llol, const Array<int>& lvdw, const Array<int>& ichk,
           const chkpak& pk, double tfcut, double& f);

}  // namespace korva
