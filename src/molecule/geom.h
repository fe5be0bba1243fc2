// Geometry of the structures: distances in one structure and over the selected ones, r^-6
// sums over atom pairs, bond and torsion angles, circular statistics of angle values, the
// cross product. None of them keeps state or allocates.
//
// Atoms are 1..na, structures 0 (the current one) to the bundle's last; the position of atom
// a in structure s is column a + na*s of korvadata::coo (Angstrom). Angles are radians.
// Vectors are three consecutive reals (x, y, z).
#pragma once

#include <array>

namespace korva {

// Distance and squared distance of atoms a and b in structure s.
double cdist(int a, int b, int s);
double cdist2(int a, int b, int s);
// Whether atom a has a position in structure s: an x of magnitude undefmin or more marks
// an atom without one.
bool haspos(int a, int s);
// Mean, standard deviation, minimum and maximum of the distance of a and b over the
// selected structures in which both atoms have positions, and their number in *nused when
// given; with none selected 0, 0, nolimf and 0; with none that has both positions the
// mean is undefx (no distance), the others as with none selected.
void mdist(int a, int b, double& mean, double& sd, double& dmin, double& dmax,
           int* nused = nullptr);
// (sum of r^-6)^(-1/6) over the n atom pairs pairs(1:2, k) (a 2 x n array by columns) in
// structure s, the atoms taken through the stereo swap map when map is not 0. A pair that
// joins an atom to itself makes the result 0, whatever the other pairs give. Pairs with an
// atom without position are left out; when no pair is left the result is undefx (no
// distance).
double dr6sum(const int* pairs, int n, int s, int map);
// Angle at b between the bonds to a and c in structure s; undefx for a bond of length 0.
double bang(int a, int b, int c, int s);
// Torsion angle p1-p2-p3-p4 in -pi..pi: positive when, looking along p2 to p3, the bond
// p3-p4 lies clockwise from the bond p2-p1. Collinear points give not-a-number.
double tor(const double* p1, const double* p2, const double* p3, const double* p4);
// Value of torsion angle d measured over its defining atoms in structure s, a missing chain
// end atom replaced by its substitute and the substitute's correction taken off; undefx
// when one of the atoms has the undefined coordinate.
double calang(int d, int s);
// Circular mean and deviation of the angles values(1..n), and the best split into two
// clusters: their means mean1, mean2, the deviation sd2 from the nearer seed mean and the
// cluster number (1, 2; 0 without split) of each value, cluster 1 never the smaller one.
// Without a split mean1, mean2 and sd2 are 999.0. With fold true, values symmetric under a
// turn by pi are folded towards the first pass's mean, written back to values, and the
// statistics are those of the folded values. n below 1 leaves every output alone.
void angave(double* values, int n, double& mean, double& sd, double& mean1, double& mean2,
            double& sd2, int* cluster, bool fold);
// c = a x b; c may be a or b.
inline void crossp(const double* a, const double* b, double* c) {
  const double x = a[1] * b[2] - a[2] * b[1];
  const double y = a[2] * b[0] - a[0] * b[2];
  const double z = a[0] * b[1] - a[1] * b[0];
  c[0] = x;
  c[1] = y;
  c[2] = z;
}
inline std::array<double, 3> crossp(const double* a, const double* b) {
  std::array<double, 3> c;
  crossp(a, b, c.data());
  return c;
}

}  // namespace korva
