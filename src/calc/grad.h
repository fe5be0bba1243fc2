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

// The collection rules for the Cartesian contributions of the classes below, valid only
// while grad runs. unitg adds the gradient (gx, gy, gz) on atom a to the sums of its rigid
// unit. pairg is the pair rule: gradient c (ra - rb) on atom a and its negative on atom b.
// frameg is the gradient on atom a of a term measured in a frame carried by the unit of atom
// f: added to a's unit and taken off f's, both at a's position, so that moving atom and frame
// together changes nothing.
void unitg(int a, double gx, double gy, double gz);
void pairg(double c, int a, int b);
void frameg(int a, int f, double gx, double gy, double gz);

// The contributions of the dipolar couplings and the shift anisotropy, which lie with the
// orientation restraints above: g for direct terms, unitg and its twins for Cartesian ones.
// An empty slot while either class has violated terms reports that their gradient is not
// available.
using gradfn = void (*)(Array<double>& g);
inline constinit gradfn clgrad = nullptr;

}  // namespace korva
