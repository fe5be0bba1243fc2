// The molecules command: molecule tables of symmetric multimers and their restraints.
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva {

// The application command "molecules": the first word is the action (default define).
void molec(std::string_view command, const Array<std::string>& words, int n);

}  // namespace korva
