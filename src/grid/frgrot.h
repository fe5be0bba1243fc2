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

// The walk of the search over the blocks, laid out once per pair combination. A block holds
// only the atoms that a later step reads from it: an atom that the torsion at position p
// leaves in place is read from the block where it was last placed, so rotpln neither copies
// nor turns atoms nobody reads. The checks of each level are laid out by the atom that the
// level's loop moves: the other atom stays in place while that loop runs, so its coordinates
// are gathered into the level's slots once the outer loops have moved (movpln), and the test
// of a level (chkpln) streams through the slots of each moved atom, in pairs. Coordinates
// and squared distances are those of rotat and tfadd to the last bit: the same operations in
// the same order (a difference taken the other way round has the same square).
// Offsets count doubles from xfrag(1, 1, 0).
struct blkpln {
  Array2<bool> need{"blkpln"};  // (nfa, 0:nfd): atom j is read from block q or below
  Array2<int> src{"blkpln"};    // (nfa, 0:nfd): the block that holds atom j of block q
  // Atoms placed by position p: lmv(p-1)+1 .. lmv(p), read at mvs and written at mvd; axo
  // the offsets of atoms 2 and 3 of the rotation bond in block p.
  Array<int> lmv{"blkpln"}, mvs{"blkpln"}, mvd{"blkpln"};
  Array2<int> axo{"blkpln"};
  Array2<double> cs{"blkpln"}, sn{"blkpln"};  // (ngstep, nfd): cos and sin of the steps
  // Level k has the groups lgr(k-1)+1 .. lgr(k): group g, at grp(5g-4 .. 5g), the offset of
  // the moved atom, the first slot of its upper limits, of its lower and steric limits, the
  // slot after them (slots from 0, each part of even length, padded with slots that pass),
  // and the count gen(k) at which its other atoms were gathered. Slot i (at i + 1): the
  // other atom at bx, by, bz, gathered from the offset fo, the squared bound b2.
  Array<int> lgr{"blkpln"}, grp{"blkpln"}, gen{"blkpln"};
  Array<double> bx{"blkpln"}, by{"blkpln"}, bz{"blkpln"}, b2{"blkpln"};
  Array<int> fo{"blkpln"};
  // Checks whose two atoms both move with the level's loop: lgn(k-1)+1 .. lgn(k), atoms at
  // gna and gnb, squared bound gnb2, gnu true for an upper limit.
  Array<int> lgn{"blkpln"}, gna{"blkpln"}, gnb{"blkpln"};
  Array<double> gnb2{"blkpln"};
  Array<bool> gnu{"blkpln"};
  Array<int> glast{"blkpln"};  // level k: the group (from 0) that found the last violation
  chkpak pk;  // ichk laid out for tfadd, offsets relative to each level's block
};
// Lays out the walk for the loops ifl, the check lists of sortdi (lupl, llol, lvdw, ichk)
// and the nval(t) remaining step values dgrid(., t) of each fragment torsion.
void setpln(blkpln& pl, const Array2<int>& ifl, const Array<int>& lupl, const Array<int>& llol,
            const Array<int>& lvdw, const Array<int>& ichk, const Array2<double>& dgrid,
            const Array<int>& nval);
// Places into block p-1 the atoms that position p moves and a later step reads, the torsion
// at step s (its value dgrid(s, ifdord(p))).
void rotpln(int p, int s, const blkpln& pl, const Array2<double>& dgrid, Array3<double>& xfrag);
// The loops outside level k have moved: the atoms its loop leaves in place are gathered
// anew, each group's when chkpln next reaches it.
void movpln(int k, blkpln& pl);
// Whether a check of level k is violated (the decision of tfadd for each check).
bool chkpln(int k, blkpln& pl, const Array3<double>& xfrag);

}  // namespace korva
