// The angles command: selecting, counting and setting torsion angles, making them rotatable
// or fixed, cis and trans peptide bonds, the rigid units from the current coordinates, the
// deletion of angle restraints, and the bundle analyses (flip of symmetric groups,
// Ramachandran statistics, angles whose values split into two groups).
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

class actlist;

// The actions of the angles command.
extern const actlist& angact;

// angles action [selection] ...: the statement's parameter words and their number.
void angles(std::string_view cmd, const Array<std::string>& words, int count);

// Deletes the angle restraints on the angles selected in mask (one entry per torsion angle),
// keeping the others in their order; alternatives joined by "OR" that remain form their
// group anew. Returns the number deleted.
int delaco(const Array<bool>& mask);

}  // namespace korva
