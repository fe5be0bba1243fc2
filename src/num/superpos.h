// Optimal superposition of two point sets and the RMSD that remains after it.
//
// A point set is a 3 x n block of an Array2<double> (or a view of one): the x, y, z of point
// i are column i, in Angstrom. Point i of one set corresponds to point i of the other. The
// fit is the least-squares rotation and translation from the singular value decomposition
// of the correlation matrix, with the sign of the smallest singular value turned for a
// negative determinant, so that a mirror image is never matched by a reflection.
#pragma once

#include "base/array.h"

namespace korva {

// RMSD between the n points y and the n points x after x is fitted onto y; 0 when n is 3 or
// less, and then nothing moves. mode below 0: x is replaced by its fitted copy; 0: nothing
// is written; above 0: the m points z are moved by the same fit (z may be x itself). y is
// never written; undefined-position markers are not looked for. A degenerate configuration
// (collinear or coplanar points, or all at one place: a correlation matrix whose determinant
// is below 1.0E-5 times the cube of its root-mean-square singular value, whatever the size
// of the coordinates) gives a warning, or, with ndeg, raises that count instead; the result
// is still computed. The work array serves the decomposition and keeps its capacity between
// calls; without it the call uses storage of its own.
double rmsd(Array2View<double> x, Array2View<const double> y, int n, int mode,
            Array2View<double> z, int m, Array<double>& wk, int* ndeg = nullptr);
double rmsd(Array2View<double> x, Array2View<const double> y, int n, int mode,
            Array2View<double> z, int m);
// Modes 0 and below, where no further points are moved.
double rmsd(Array2View<double> x, Array2View<const double> y, int n, int mode);

}  // namespace korva
