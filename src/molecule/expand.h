// Pair expansion: the real atom pairs that a pair of atoms or pseudo atoms stands for, over
// which distances are r^-6 sums, and the geminal partners of the chemical-shift assignment.
//
// A pair list is a (1:2, 1:n) array of atom numbers, pair k being (pairs(1, k), pairs(2, k));
// each call sizes the caller's list to exactly the n pairs it returns (its storage is kept
// from call to call where it suffices).
#pragma once

#include "base/array.h"

namespace korva {

// With "expand" 1 or more, a pseudo atom (element 0 or below) stands for its leading members
// of positive element (nqa1): a real atom and a pseudo atom give (a, m) or (m, b) over the
// members in order, two pseudo atoms the members of a (outer) times those of b (inner); a
// pseudo atom without such members gives no pair. Otherwise (two real atoms, an index below
// 1, "expand" 0 or below) the one pair (a, b).
void expseu(int a, int b, Array2<int>& pairs, int& n);
// expseu, and with "expand" 2 or more also the pairs with the stereo partners (iap above 0),
// in the order (a, b), (a, partner of b), (partner of a, b), (partner of a, partner of b); a
// partner that is the other atom of the pair adds nothing.
void expand(int a, int b, Array2<int>& pairs, int& n);
// The pairs of expand(a, b) appended to all(1..2, np+1..), np grown by their number; one is
// the work array of the expansion.
void expadd(int a, int b, Array2<int>& one, Array2<int>& all, int& np);
// The geminal partners partners(1..na): the stereo partners, and two hydrogens that share a
// pseudo atom with no third (symmetric ring protons too) unless they turn freely as an NH2
// group; then the carrying atoms of partners become partners (the carbons of isopropyl methyl
// groups and of symmetric ring positions); 0 for none, for an atom that would be its own
// partner (the carbon of a methylene) and for a pair assigned stereospecifically.
void stereo(Array<int>& partners);

}  // namespace korva
