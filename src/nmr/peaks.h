// The peaks command: the frame (action, defaults, peak mask) with one table row per action,
// and the actions that select, count, edit, delete and unassign peak rows and that set the
// volumes back from the upper limits.
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva {

class actlist;

// The actions of the peaks command.
extern const actlist& pikact;

// peaks: the statement's parameter words(1..n). Errors through errmsg.
void peaks(std::string_view command, const Array<std::string>& words, int n);

}  // namespace korva
