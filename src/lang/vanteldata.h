// The interpreter's own state: information levels, error flag, echo, redirection and
// process-group facts that the message layer and the statement loop share.
#pragma once

#include <string>

namespace korva::vanteldata {

inline int infos = 3;         // screen information level, 1 none .. 5 debug
inline int infof = 3;         // protocol-file information level
inline bool erflag = false;   // the global error flag
inline int icrank = 0;        // number of this process
inline int iploop = 0;        // do level of the open parallel loop, 0 when none
inline int iured = 0;         // redirection target of the current statement, 0 none
inline int iured0 = 0;        // target the echo uses
inline int iecho = 0;         // echo mode: 0 undefined, 1 off, 2 on, 3 full, 4 large (negated: locked)
inline bool flush = true;     // flush switch of the protocol and redirection files
inline bool safe = false;     // safe mode
inline std::string safdir;    // the library directory, allowed in safe mode
inline std::string prompt;    // text of the variable "prompt"

}  // namespace korva::vanteldata
