// The md command: torsion-angle dynamics of the current structure with the target function
// as potential energy, a leap-frog integration over the free torsion angles and the root
// body, weak coupling to a temperature schedule, control of the step length by an energy
// accuracy schedule, an optional PDB trajectory and run statistics in the data store.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

// md with the command's words; version goes into a new trajectory file's header.
void moldyn(const Array<std::string>& words, int n, std::string_view version);
// The same as a command routine.
void mdcmd(std::string_view command, const Array<std::string>& words, int n);

}  // namespace korva
