// The rdc command: selecting, counting, editing, deleting and making residual dipolar
// coupling restraints, alignment tensors on tensor residues, and the statistics and the
// alignment-tensor fit over the selected structures.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

class actlist;

// The actions of the rdc command.
extern const actlist& rdcact;

// rdc action ...: the statement's parameter words and their number.
void rdccmd(std::string_view cmd, const Array<std::string>& words, int count);

}  // namespace korva
