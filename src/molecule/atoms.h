// The atoms command.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

class actlist;

// The actions of the atoms command.
extern const actlist& atmact;

// The application command "atoms": the first word is the action (default select), the
// action's own parameters follow.
void atoms(std::string_view command, const Array<std::string>& words, int n);

}  // namespace korva
