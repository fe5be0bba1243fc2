// The structural statistics of the selected structures (viosta) and the lists of restraints
// violated in many of them, with the deletion of a share of those (violst).
#pragma once

#include <array>

#include "base/array.h"

namespace korva {

// Restraint classes of the violation tables, in argument order: distance-type interaction
// list entries (upper, lower limits and steric pairs), torsion angles, couplings, RDC, PCS,
// identity, symmetry, radius of gyration, accessibility, CSA.
enum viocls { vdist, vaco, vcco, vrdc, vpcs, vide, vsyd, vgyr, vacs, vcsa, nviocls };
// Table k holds, for entry i of its class and the m-th selected structure, the size of the
// violation in the unit of the class cut-off (0 where it is not violated).
using viotab = std::array<Array2<double>, nviocls>;

// The statistics table in mode 1 sum, 2 average, 3 rms: one row per selected structure with
// its target value and, per class in use, the count of violations above the cut-off, their
// sum, average or rms and the largest, then the mean, spread, smallest and largest over the
// structures and the cut-offs. With significant <= nsstr also the violation tables and
// violst(significant, del). Writes the recomputed target values of the selected structures;
// the whole current structure is put back.
void viosta(int mode, int significant, double del);

// The restraints violated beyond the cut-off of their class in at least significant of the
// selected structures, class by class, each with its count, mean and largest violation and a
// mark per structure, then a summary line per class. With del > 0 first that percentage of
// each deletable class's listed restraints is deleted, the largest mean violations first,
// each restraint with its whole group; the interaction list is then rebuilt and the
// violation lists emptied, since both refer to the old entries. The tables have the class
// counts of the data store as rows and nsstr columns.
void violst(int significant, double del, const viotab& t);

}  // namespace korva
