// Singular value decomposition and linear least squares.
//
// A matrix is an Array2<double> (or a view of a block of one) whose leading rows and columns
// hold the logical matrix; its column length (the array's first extent) may exceed the
// logical row count. Vectors are pointers to their first element.
//
// svd takes its work storage as an optional last argument, an array that it sizes to what it
// needs and that keeps its capacity between calls; without it the call uses storage of its
// own. Nothing is kept between calls.
#pragma once

#include "base/array.h"

namespace korva {

// sqrt(a^2 + b^2), scaled so that the squares cannot overflow.
double sqrtab(double a, double b);

// A = U diag(w) V^T for the m by n matrix in a; U overwrites a, w gets the n singular values
// (unsorted, in the column order of the decomposition) and v the n by n matrix V itself.
// With m < n the matrix is decomposed as if extended by zero rows to n rows; when a has n
// rows or more, rows m + 1..n of a are used as working space, otherwise the work array holds
// the extended copy. The work array holds n values (n (n + 1) for that copy). A singular
// value that does not converge in 30 iterations is reported as an error and left as it is.
void svd(Array2View<double> a, int m, int n, double* w, Array2View<double> v, Array<double>& wk);
void svd(Array2View<double> a, int m, int n, double* w, Array2View<double> v);

// x (n values) = V diag(1/w) U^T b over the singular values above 2^-52; the others (set to
// 0 by the caller below its cut-off) contribute nothing. u, w, v and b are not changed.
void svdbs(Array2View<const double> u, const double* w, Array2View<const double> v, int m, int n,
           const double* b, double* x);

}  // namespace korva
