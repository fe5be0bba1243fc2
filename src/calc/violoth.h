// Evaluation of the restraint classes beside the distance-type terms: torsion-angle
// restraints with "OR" alternatives, scalar couplings through their Karplus curves,
// pseudocontact shifts, identity and distance-symmetry restraints of multimers, radius of
// gyration and accessibility. violat calls them in this order, with the dipolar couplings
// and shift anisotropies (whose evaluation lies with the orientation restraints) between
// couplings and pseudocontact shifts. Each sets its class's count of violated terms, the
// list of them with their signed violations (positive: the calculated value is too large)
// and what the gradient reads; a class with no restraints or a weight of 0 or below counts 0
// and writes nothing else. None allocates once the arrays have their set-up sizes.
#pragma once

namespace korva {

// Torsion-angle restraint i takes part: its type does not exceed "aco_type". An
// alternative of an "OR" group above it takes no part in its group at all: it is not
// checked, cannot clear the group, and enters neither the group's term, its gradient nor its
// residue shares. A group counts by its other alternatives and is listed at its first line.
bool acoon(int i);
// The number of alternatives of the group whose first line is h that take part.
int acoact(int h);

void violaco();  // jaco, idviol, faco; dviol, dviopr, gaco
void violcco();  // jcco, icviol, cviol; coscco, sincco
// jpcs, ipviol, pviol; ptene, pcsd, pcse, pcsf. The error "Missing tensor coordinates for
// pseudocontact shift calculation." when an atom of a tensor has no coordinates (jpcs 0).
void violpcs();
void violide();  // jide, diviol (every restraint listed)
void violsyd();  // jsyd, syviol, dsyd (every restraint listed)
void violgyr();  // jgyr, jgyra, igviol, gyviol; dgyr
void violacs();  // jacs, jacsa, isviol, acviol; dacs

}  // namespace korva
