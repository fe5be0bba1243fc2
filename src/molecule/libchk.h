// The consistency check of the residue library.
#pragma once

namespace korva {

// Reports, as errors, every place where the library breaks one of the rules that finding
// things by name and the order of torsion angles rely on: two residue types of one name, two
// torsion angles or two own atoms of one residue type with one name, and a torsion angle
// that moves an atom defining an earlier angle of its type. Changes nothing.
void libchk();

}  // namespace korva
