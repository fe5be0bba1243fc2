// The gradient of the target function with respect to the free torsion angles of the current
// structure, from what the last evaluation left: its violation lists, their per-entry
// quantities and its coordinates. Position-dependent terms are gathered as force and moment
// sums per rigid unit, summed once from the leaves of the torsion-angle tree to its root and
// projected on each rotation axis.
#pragma once

#include "base/array.h"

namespace korva {

// g(1..ndfree) = the derivative of tf per radian of each free angle (a positive entry: the
// value grows with the angle); other entries untouched. Precondition: the last fcn was a
// full evaluation of the current angles. Changes nothing in the data store and allocates
// nothing once its work storage has grown to the largest list seen. Fatal "Illegal target
// function mode N." for a tf_type outside 1..5 while distance-type terms are violated.
void grad(Array<double>& g);

// Adds the Cartesian gradient (gx, gy, gz) on atom a to the sums of its rigid unit; for the
// contributions of the classes below, which call it from within grad.
void unitg(int a, double gx, double gy, double gz);

// The contributions of the orientation, symmetry and shape classes (dipolar couplings,
// shift anisotropy, pseudocontact shifts, distance symmetry, gyration, accessibility): g for
// direct terms, unitg for Cartesian ones. An empty slot while any of those classes has
// violated terms reports that their gradient is not available.
using gradfn = void (*)(Array<double>& g);
inline constinit gradfn clgrad = nullptr;

}  // namespace korva
