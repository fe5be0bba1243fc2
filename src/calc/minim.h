// The minimize and gradient commands.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

// The parameters of the minimize command.
constexpr const char* minspec =
    "steps=0<=@i=100 level=@i=0 flat=0<@i=100 angdev=0.0<@r=10.0 vdwupdate=0<@i=100";

// minimize: conjugate-gradient minimisation of the current structure in chunks, each
// restarted with a fresh dynamic steric pair list while it makes progress, within a budget
// of target-function evaluations; the best angles are written back, evaluated once more and
// summarised in one line ending in the stop word.
void minim(std::string_view command, const Array<std::string>& words, int n);
// The 7-character field of a value in the minimize line.
std::string minfld(double v);
// The parameters of the gradient command.
constexpr const char* grdspec = "step=@r=0.000001 cutoff=@r=-1.0";

// gradient: the analytical gradient against forward differences of three step sizes for
// every free angle, one line per angle whose largest deviation reaches the cutoff, then the
// smallest, largest and mean deviations; the angles are left as they were.
void chkgrd(std::string_view command, const Array<std::string>& words, int n);

}  // namespace korva
