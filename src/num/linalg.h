// Small dense linear systems and symmetric eigenproblems.
//
// A matrix is an Array2<double> (or a view of a block of one); only its leading n by n block
// is read or written, so it may be held with spare rows and columns. Vectors are pointers to
// their first element and hold at least n entries. A matrix that cannot be handled is a
// fatal error.
//
// Routines that need work storage take it as a last argument, an array that they size to
// what they need and that keeps its capacity between calls, so that a caller in a hot loop
// allocates nothing; without it they use storage of their own for the call. No routine
// keeps anything between calls.
#pragma once

#include "base/array.h"

namespace korva {

// LU factors of the row-permuted matrix in place (Crout, implicit scaled partial pivoting):
// the unit lower triangle below the diagonal, the upper triangle on and above it. indx(j) is
// the row exchanged with row j at step j; d is +1 or -1 for an even or odd number of
// exchanges. The work array holds the n row scale factors.
void ludcmp(Array2View<double> a, int n, int* indx, double& d, Array<double>& wk);
void ludcmp(Array2View<double> a, int n, int* indx, double& d);
// Solves A x = b with the factors of ludcmp; x replaces b. a and indx are not changed.
void lubksb(Array2View<const double> a, int n, const int* indx, double* b);

// Cholesky factor A = L L^T of a symmetric positive-definite matrix, read from the diagonal
// and upper triangle: L goes below the diagonal, its diagonal to p.
void choldc(Array2View<double> a, int n, double* p);
// Solves A x = b with the factor of choldc; b and x may be the same vector.
void cholsl(Array2View<const double> a, int n, const double* p, const double* b, double* x);

// All eigenvalues d and eigenvectors (columns of v) of the symmetric matrix a by cyclic
// Jacobi rotations; column k of v belongs to d(k), in the positions of the diagonal elements
// they grew from (not sorted). nrot counts the rotations. The elements of a above the
// diagonal are destroyed; its diagonal and lower triangle stay. The work array holds 2 n
// values.
void jacobi(Array2View<double> a, int n, double* d, Array2View<double> v, int& nrot,
            Array<double>& wk);
void jacobi(Array2View<double> a, int n, double* d, Array2View<double> v, int& nrot);

}  // namespace korva
