// The angstat command: histograms of the rotatable torsion angles over a series of
// structures, in 36 bins of 10 degrees from -180 degrees (korvadata::iallow), counting each
// angle only where the structure fits well around it.
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva {

class actlist;

// The actions of the angstat command.
extern const actlist& astact;

// angstat clear|make|list: the statement's parameter words and their number.
void acostt(std::string_view cmd, const Array<std::string>& words, int count);

// Bin 1..36 of an angle value in radians: bin b holds -180 + 10 (b - 1) up to below
// -170 + 10 (b - 1) degrees.
int acobin(double v);

// Adds the current structure to the statistics: every rotatable angle whose residue and
// neighbouring residues have per-residue target values tres(1..nr) below cutloc. Returns the
// number of angles taken. The statistics must exist.
int acoadd(const Array<double>& tres);

}  // namespace korva
