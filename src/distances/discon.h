// The distances command: one action per statement on the distance restraints, grouped into
// restraints by the rule of the multiple-assignment groups.
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva {

class actlist;

// The actions of the distances command.
extern const actlist& dcoact;

// The application command "distances": the first word is the action (default select); the
// selection actions read the parameter "selection" into the restraint mask, then each action
// parses its own parameters.
void discon(std::string_view command, const Array<std::string>& words, int n);

}  // namespace korva
