// Small dense linear systems and symmetric eigenproblems.
//
// Matrices are stored by columns and passed as a pointer to element (1, 1) with their
// column length np; element (i, j) is a[(i - 1) + (j - 1) * np] and only the leading n by n
// block is read or written. An Array2<double> x is passed as x.data() with x.extent(1).
// Vectors are pointers to their first element and hold at least n entries. A matrix that
// cannot be handled is a fatal error.
#pragma once

namespace korva {

// LU factors of the row-permuted matrix in place (Crout, implicit scaled partial pivoting):
// the unit lower triangle below the diagonal, the upper triangle on and above it. indx(j) is
// the row exchanged with row j at step j; d is +1 or -1 for an even or odd number of
// exchanges. Keeps a table of row scale factors for the run, so n is at most 500.
void ludcmp(double* a, int n, int np, int* indx, double& d);
// Solves A x = b with the factors of ludcmp; x replaces b. a and indx are not changed.
void lubksb(const double* a, int n, int np, const int* indx, double* b);

// Cholesky factor A = L L^T of a symmetric positive-definite matrix, read from the diagonal
// and upper triangle: L goes below the diagonal, its diagonal to p.
void choldc(double* a, int n, int np, double* p);
// Solves A x = b with the factor of choldc; b and x may be the same vector.
void cholsl(const double* a, int n, int np, const double* p, const double* b, double* x);

// All eigenvalues d and eigenvectors (columns of v, column length np) of the symmetric matrix
// a by cyclic Jacobi rotations; column k of v belongs to d(k), in the positions of the
// diagonal elements they grew from (not sorted). nrot counts the rotations. The elements of
// a above the diagonal are destroyed; its diagonal and lower triangle stay.
void jacobi(double* a, int n, int np, double* d, double* v, int& nrot);

}  // namespace korva
