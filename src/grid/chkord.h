// Order of the checks of the grid search: the search loops over the fragment torsions (an
// independent torsion, or a leading torsion with the torsions that depend on it, is one loop;
// loop 1, the lowest loop-order positions, is the innermost), and the level at which each
// distance check of the fragment's interaction list is made: the innermost loop that moves
// one of its atoms relative to the other, once all loops outside it are set. Checks that one
// loop decides alone go into that loop's grid table instead.
//
// Check lists: ichk(1..nvdw) holds entry numbers in three parts that keep the ranges of the
// interaction list (upper limits in slots 1..nupl, lower limits in nupl+1..nlol, steric
// limits in nlol+1..nvdw); lupl, llol and lvdw (0:nfl) bound them: the checks of level k
// are in slots lupl(k)+1..lupl(k-1), llol(k)+1..llol(k-1) and lvdw(k)+1..lvdw(k-1).
#pragma once

#include "base/array.h"

namespace korva {

// The loop order griddata::ifdord, the loop count griddata::nfl and ifl (2, nfl): first and
// last loop-order position of each loop. Independent torsions come first in index order,
// then each leading torsion followed by its dependent torsions. Error "No match in grouping
// of dependent torsions." when the dependences do not form such groups; ifl then covers the
// positions that were filled.
void sortdd(Array2<int>& ifl);
// Appends the checks of loop k alone to the three parts of ichk: nu, nl and nv point at the
// end (element 0) and the start (element 1) of each part, which is set first (0, nupl,
// nlol). A check belongs to loop k when all torsions that change its distance lie in it; a
// check that no fragment torsion changes belongs to the outermost loop, so that its value
// enters the conformations once.
void sortid(int k, int* nu, int* nl, int* nv, Array<int>& ichk, const Array2<int>& ifl);
// The check lists of the search (lupl, llol, lvdw sized 0:nfl by the caller): each check
// that couples loops is put at the innermost loop that holds one of its torsions; checks of
// one loop are left to the grid tables and appear at no level.
void sortdi(Array<int>& lupl, Array<int>& llol, Array<int>& lvdw, Array<int>& ichk,
            const Array2<int>& ifl);
// Reorders the loops by size and by the number of multi-loop upper limits that touch them,
// small and little-touched loops innermost, moving ifl and griddata::ifdord alike.
void sortda(Array2<int>& ifl);

}  // namespace korva
