// Peak agreement, two-leg distance probabilities, duplicate peaks and the shift-entry index:
// the small routines that the stages of the assign command share.
#pragma once

#include "base/array.h"

namespace korva {

// The tolerance table of pagree: agr(d1, l1, d2, l2) = 1 / sqrt(tol(d1, l1)^2 +
// tol(d2, l2)^2) over dimensions 1..8 and the peak lists at the time it was built, tol(d, l)
// the larger of tolppm(d) and tolpkl(d, l). The caller owns it; pagree with p = 0 builds it.
struct agrtab {
  Array<double> t{"agrtab"};  // (d1, l1, d2, l2) packed, d fastest
  int nl = 0;                 // peak lists it was built for
  double operator()(int d1, int l1, int d2, int l2) const {
    return t(((((l2 - 1) * 8 + d2 - 1) * nl + l1 - 1) * 8) + d1);
  }
};

// How well dimension dp (1 or 2) of peak row p agrees with dimension dq of row q, as a
// probability in 0..1: the positions, corrected by the shift difference of atom (0 none)
// between the two rows' lists, within one combined tolerance (exactly one still agrees), and
// the carrying heavy atoms' dimensions 5 - dp and 5 - dq likewise when both lists have them;
// then the chi-square tail of 3 degrees of freedom at X / s^2, X the sum of the squared
// tolerance-scaled deviations and s = width, or 0.75 width for the same dimension of the
// same list. p = 0 (re)builds tab for the current peak lists and gives 0.
double pagree(agrtab& tab, int p, int q, int dp, int dq, int atom, double width);

// The probability that two points lie within d of each other when they lie uniformly in two
// concentric spheres of radii a and b (Angstrom): 1 when a + b <= d, (d / max(a, b))^3 when
// d <= |a - b|, otherwise the closed polynomial of the three-sphere overlap.
double prob2(double a, double b, double d);

// Duplicate classes of the peak rows rows(1..n) (first rows of peaks): rows of lists whose
// dimensions observe the same elements, in the same order, whose dimensions 1 and 2 agree
// (pagree product above 1e-4), joined transitively. cls(i) receives, for each position, a
// position of its class, the same for the whole class. Prints "Duplicate peak pairs: " with
// the number of agreeing pairs at information level 4.
void dupass(const Array<int>& rows, int n, Array<int>& cls, agrtab& tab, double width);

// Sorts the shift-entry list (iacu, cu, dcu) by atom and gives the index ifcu(0..na): the
// entries of atom a are ifcu(a - 1) .. ifcu(a) - 1, an empty range for an atom without
// entries.
void sortcu(Array<int>& ifcu);

// The weight of a direct support by an edge of length len (Angstrom) for a peak of upper
// limit u: 1 when len <= u, else (u / len)^3.
double pathw(double len, double u);

// The ranking cut of a peak: p(1..n) its probabilities in decreasing order. Place k (2..n)
// and all behind it are cut at the first k whose probability is below quality and that
// raises the cumulative quality 1 - prod(1 - p) by no more than 2 %. Gives the places kept.
int rankcut(const double* p, int n, double quality);

// A probability of iteration iter (from 1) after its update to nw from old: damped to the
// mean of the two from iteration 6 on.
double damped(int iter, double nw, double old);

// The class of an unassigned peak by its violation v in hundredths of Angstrom: 1 without
// assignment possibility (v = -1), 2 below 0.5 A, 3 from 0.5 to 3.0 A, 4 above; 0 for none,
// and for v = 0, a peak that was not left unassigned for a violation (low quality, or no
// structures to measure it in).
int violcls(int v);

}  // namespace korva
