// The minimize and gradient commands.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

// minimize: conjugate-gradient minimisation of the current structure in chunks, each
// restarted with a fresh dynamic steric pair list while it makes progress, within a budget
// of target-function evaluations; the best angles are written back, evaluated once more and
// summarised in one line ending in the stop word.
void minim(std::string_view command, const Array<std::string>& words, int n);
// The 7-character field of a value in the minimize line.
std::string minfld(double v);
// gradient: the analytical gradient against forward differences of three step sizes for
// every free angle, one line per angle whose largest deviation reaches the cutoff, then the
// smallest, largest and mean deviations; the angles are left as they were.
void chkgrd(std::string_view command, const Array<std::string>& words, int n);

}  // namespace korva
