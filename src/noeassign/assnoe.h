// The assign command: automated assignment of the selected NOE cross peaks. Each selected
// peak gets every atom pair whose shifts fit its position as an assignment possibility,
// weighed by shift agreement and, when structures are used, by the distances in the
// selected structures; the peak table is rebuilt with one row per possibility.
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva {

// The parameters of the assign command: eight pieces, each but the last ending in a blank.
constexpr const char* assspec =
    "alignfactor=@r=0.5 matchfactor=@r=0.5 violation=@r=-1.0 distance=@r=10.0 "
    "probability=@r=0.2 delta=@r=-1.0 "
    "quality=@r=0.5 elasticity=@rr=1.0..1.0 "
    "confidence=@r=1.0 supportweight=@r=1.0 "
    "pathlength=@i=3 prefer=@i=999999 "
    "interrange=@ii=0.. unassigned=@r=0.1 "
    "noartifact=*=none link=0<@i<3=1 "
    "noidentical guided short nosafe changevol";

// assign: the statement's parameter words(1..n). Errors through errmsg.
void assnoe(std::string_view command, const Array<std::string>& words, int n);

}  // namespace korva
