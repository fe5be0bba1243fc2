// The spectrum command: expected peaks of a named list made from the transfer paths of a
// spectrum type or from the assignments of a peak list (make), their number (inquire), and
// their copy as a new peak list (copy).
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {
class actlist;
}

namespace korva::spectradata {

// The actions of the spectrum command.
extern const actlist& spcact;

// spectrum: the statement's parameter words(1..n). Errors through errmsg.
void genpik(std::string_view command, const Array<std::string>& words, int n);

}  // namespace korva::spectradata
