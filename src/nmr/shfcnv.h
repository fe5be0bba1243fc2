// Convergence of shift pairs: how often the pairs of a hydrogen shift and the shift of its
// heavy atom (first shift list) are matched to a wrong partner once Gaussian noise has been
// added, over 1000 trials; the first perturbed set goes to the plot script "test.grf".
#pragma once

#include <cstdint>

#include "base/array.h"
#include "base/limits.h"

namespace korva {

// Work storage of the matching, sized by cnvmat and kept from trial to trial.
struct cnvwrk {
  Array2<double> dt{"dt"};          // dt(i, j) = d(j, i): the rows of d as columns
  Array<bool> freej{"freej"}, freei{"freei"};
  Array<double> rmin{"rmin"};      // smallest distance of each row to a free column
  Array<int> rarg{"rarg"};         // its column, the first of equal ones; 0 none
  Array2<int> hp{"hp"};             // column j: a heap of the columns row j may still take
  Array<int> hn{"hn"};              // its length; before it is built, -1 less the rescans so far
  Array<double> dg{"dg"};           // dg(k) = d(k, p(k))
  // Bit sets over the pairs of the rotation pass, 64 to a word: bit y of column x of ob is
  // set, and bit x of column y of ib, where pair x may take the partner of pair y in a
  // rotation that lowers the sum.
  Array2<std::uint64_t> ob{"ob"}, ib{"ib"};
  // Bit sets over the third pairs of one first pair, by level of a ladder of bounds.
  static constexpr int nlev = 8;
  Array2<std::uint64_t> lf{"lf"}, lb{"lb"};
  double work = 0.0;                // elementary steps of the last call
  double limit = nolim;             // steps after which the rotation pass gives up
};

// The matching of one trial: d(j, i) is the distance of unperturbed pair j to perturbed pair
// i (1..m each), never negative. A greedy pass takes m times the smallest distance below 1.0E10 among the
// pairs still free (the first in the order j, then i, of equal ones; without any such
// distance the first free j and i); then at most 5 passes exchange the partners of two pairs
// (j1, j2 ascending) while that lowers their sum, and one pass over the triples (j1, j2, j3
// ascending) rotates the partners of three pairs forwards, or else backwards, where that
// lowers their sum. p(j) receives the partner of j. work receives the steps the call took:
// 3 m^2 and more; where they exceed limit the rotation pass may have stopped short.
void cnvmat(const Array2<double>& d, int m, Array<int>& p, cnvwrk& w);

// converge on the atom mask sel(1..na): the selected hydrogens with a shift whose first
// bonded atom is selected and has one form the pairs; hydrogen and hetero are the standard
// deviations (ppm) of the noise. Fewer than two pairs give their count only. The shifts
// stay as they are.
void shfcnv(const Array<bool>& sel, double hydrogen, double hetero);

// The converge action of the shifts command: shfcnv with "hydrogen" and "hetero" of the
// last parse.
void cnvcmd(const Array<bool>& sel);

}  // namespace korva
