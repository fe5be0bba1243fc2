// Singular value decomposition and linear least squares.
//
// Matrices are stored by columns and passed as a pointer to element (1, 1) with their
// column length (leading dimension): element (i, j) of a matrix of column length p is
// a[(i - 1) + (j - 1) * p]. An Array2<double> x is passed as x.data() with x.extent(1).
// Vectors are pointers to their first element.
#pragma once

namespace korva {

// sqrt(a^2 + b^2), scaled so that the squares cannot overflow.
double sqrtab(double a, double b);

// A = U diag(w) V^T for the m by n matrix in a (column length mp); U overwrites a, w gets
// the n singular values (unsorted, in the column order of the decomposition) and v the n by
// n matrix V itself (column length np). With m < n the matrix is decomposed as if extended by
// zero rows to n rows; when mp >= n rows m + 1..n of a are used as working space. A singular
// value that does not converge in 30 iterations is reported as an error and left as it is.
void svd(double* a, int m, int n, int mp, int np, double* w, double* v);

// x (n values) = V diag(1/w) U^T b over the singular values above 2^-52; the others (set to
// 0 by the caller below its cut-off) contribute nothing. u, w, v and b are not changed.
void svdbs(const double* u, const double* w, const double* v, int m, int n, int mp, int np,
           const double* b, double* x);

}  // namespace korva
