// The state the message layer reads: information levels, the error flag, the redirection
// target, the echo mode, the process number and the safe-mode directory. The interpreter sets
// these; the runtime below it only reads them (and sets the error flag).
#pragma once

#include <string>

namespace korva::msgdata {

inline constinit int infos = 3;         // screen information level, 1 none .. 5 debug
inline constinit int infof = 3;         // protocol-file information level
inline constinit bool erflag = false;   // the global error flag
inline constinit int icrank = 0;        // number of this process
inline constinit int iploop = 0;        // do level of the open parallel loop, 0 when none
inline constinit int iured = 0;         // redirection target of the current statement, 0 none
inline constinit int iured0 = 0;        // target the echo uses
// Echo mode: 0 undefined, 1 off, 2 on, 3 full, 4 large (negated: locked).
inline constinit int iecho = 0;
inline constinit bool flush = true;     // flush switch of the protocol and redirection files
inline constinit bool safe = false;     // safe mode
inline constinit std::string safdir;    // the library directory, allowed in safe mode

}  // namespace korva::msgdata
