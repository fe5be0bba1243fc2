// The motion of the rigid units of the torsion-angle tree under generalized velocities:
// unit 0 is the root body, unit k (1..ndfree) the atoms placed by free angle k. A vector of
// generalized velocities q(-6..ndfree) has the layout of dval: q(1..ndfree) the torsion rates,
// q(0) and q(-1..-3) the rates of the root quaternion (scalar, x, y, z), q(-4..-6) the
// velocity x, y, z of the root frame's origin. Unit k's reference point is the second atom of
// its angle, on its rotation axis; the root's is the origin of its frame, the point that
// dval(-4..-6) places. Each unit is a cluster of mass M = tinert(1, k) at its reference point
// with the isotropic moment of inertia tinert(2, k) (the standard unit masses); the
// dynamics refuses atom-by-atom masses before it calls any of these.
#pragma once

#include "base/array.h"
#include "core/korvadata_molecule.h"

namespace korva::mddata {

// Laboratory frame, about each unit's reference point.
inline constinit Array2<double> v{"mdv"};    // (1:6, 0:ndfree): angular 1..3, linear 4..6
inline constinit Array2<double> e{"mde"};    // (1:3, 1:ndfree): unit rotation axis
inline constinit Array2<double> dr{"mddr"};  // (1:3, 1:ndfree): parent's point to the unit's
inline constinit Array2<double> r{"mdr"};    // (1:3, 0:ndfree): reference points
// (1:21, 0:ndfree): packed spatial (articulated) inertia of the accelerations.
inline constinit Array2<double> p{"mdp"};

}  // namespace korva::mddata

namespace korva {

// The parent unit of unit k; the base units below 0 move with the root.
inline int uparent(int k) {
  const int p = korvadata::iprev(k);
  return p > 0 ? p : 0;
}

// Sizes mddata for the current tree when needed and fills e, dr, r and v from the current
// coordinates and the velocities q. Call it after every change of either.
void veloc(const Array<double>& q);
// Kinetic energy of the motion in mddata::v.
double ekin();
// Random torsion rates (0.01 times a normal deviate each, from seed -|iseed|, which then
// goes to the variable "seed") and zero root rates.
void inivel(Array<double>& q);
// Scales the unit motion as a uniform scaling of the velocities by lambda does.
void scavel(double lambda);
// Total angular momentum about the origin (1..3) and linear momentum (4..6) of the motion
// in mddata::v.
void moment(double* pm);
// Removes the overall linear and angular momentum from q by correcting its root rates,
// after regenerating the coordinates; ends with veloc(q).
void nomom(Array<double>& q);
// Centre of mass of the units.
void comass(double* c);

}  // namespace korva
