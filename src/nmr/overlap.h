// Peak overlap probabilities: for each selected peak the probability that its assignment
// cannot be told apart from that of another selected peak of its list, from the shifts of
// the atoms or, for atoms without one, the statistics of their atom types.
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva::overlap {

// Degeneracy factor of atoms a and b for the window d (ppm): 1 when either has a shift in
// the first list, else (d / s) exp(-x^2 / 2) with s = sqrt(d^2 + spread a^2 + spread b^2)
// and x = (mean a - mean b) / s.
double pdeg(int a, int b, double d);
// Degeneracy factor of the assignments a(1..n) and b(1..n): the product of pdeg over the
// dimensions, a heavy atom of a with window dheavy, others with dhydro. A dimension whose
// atom of b repeats an earlier one of b, or where either has no atom, contributes 1.
double pdeg2(const int* a, const int* b, int n, double dhydro, double dheavy);
// Overlap probability of peak row p of a list of n dimensions: 1 minus the product of
// (1 - pdeg2) against every other selected row of its list; 0 when there is none.
double pdegn(int p, int n, double dhydro, double dheavy);
// The overlap action: with action "pdeg" the probability of every selected row, their
// average and their histogram; any other action word does nothing.
void ovrlap(std::string_view action, double dhydro, double dheavy);

// The overlap action of the peaks command: ovrlap with "action", "dhydro" and "dheavy" of
// the last parse.
void ovlcmd(const Array<bool>& mask);

}  // namespace korva::overlap
