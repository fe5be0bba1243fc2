// Distance statistics of a pair of atoms or pseudo atoms over the selected structures.
#pragma once

#include "base/array.h"

namespace korva {

// The r^-6-summed distance of the real atom pairs that a and b stand for (expand), in every
// selected structure k = 1..nsstr as d(k), each atom taken through the structure's swap map
// (d grows to nsstr entries where it is shorter), with the mean, standard deviation, minimum
// and maximum over them. A pair that expands to nothing, or joins an atom to itself, has
// distance 0. A structure without positions of the pair has the distance undefx and is left
// out of the statistics; with no other the mean is undefx and the rest 0. For a = b or no
// selected structure the statistics are 0 and d is left alone.
void distab(int a, int b, Array<double>& d, double& mean, double& sd, double& dmin,
            double& dmax);

}  // namespace korva
