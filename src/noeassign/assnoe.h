// The assign command: automated assignment of the selected NOE cross peaks. Each selected
// peak gets every atom pair whose shifts fit its position as an assignment possibility,
// weighed by shift agreement and, when structures are used, by the distances in the
// selected structures; the peak table is rebuilt with one row per possibility.
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva {

// assign: the statement's parameter words(1..n). Errors through errmsg.
void assnoe(std::string_view command, const Array<std::string>& words, int n);

}  // namespace korva
