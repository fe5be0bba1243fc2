// Reports on distance restraints that change nothing: the per-residue table of restraint
// ranges, the support of long-range restraints by their neighbours, the pairs of restraints
// with equal assignments, and the distances of atom pairs in the selected structures.
#pragma once

#include <cstdint>

#include "base/array.h"

namespace korva {

// The selected entries of sel(1..ndco) per residue by sequence separation: intra (0), short
// (1), medium (2 to 5), long (6 and more); each entry counts at both of its residues, once
// in the totals.
void dcosta(const Array<bool>& sel);
// For each selected entry whose residues lie more than 2 apart, the sum over the other atom
// pairs of the whole list of 1 / ((d1 + 1) (d2 + 1)), d1 and d2 (at most 1 each) the offsets
// of their residues from the entry's.
void dcochk(const Array<bool>& sel);
// Lists the pairs of selected restraints with equal assignment sets and a histogram of the
// differences of their bounds in steps of 5 per cent of the first one's bound.
void dcocmp(const Array<bool>& sel);
// Lists the atom pairs of the selections "first" and "second" of the last params call whose
// residue offset lies in "levels", with their distance statistics over the selected
// structures when there are any (only pairs whose mean lies in "distance").
void dcocal();

// A signature of each restraint's assignment set, at its first entry (1..ndco): restraints
// that dcoeq finds equal have equal signatures, so the loops over pairs of restraints call
// dcoeq only where the signatures agree.
void dcosig(Array<std::uint64_t>& sig);

}  // namespace korva
