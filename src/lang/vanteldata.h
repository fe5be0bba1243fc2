// The interpreter's own state: information levels, error flag, echo, redirection and
// process-group facts that the message layer and the statement loop share.
#pragma once

#include <string>

#include "base/array.h"
#include "base/msgdata.h"

namespace korva::vanteldata {

inline std::string prompt;    // text of the variable "prompt"
inline double timing = 1.0e20;  // CPU seconds above which a command's times are shown
inline int infos2 = 3;        // saved information levels (the info parameter is per statement)
inline int infof2 = 3;
inline bool clsmrk = false;   // close the redirection target after the statement

// Statement preparation and macro levels; per-level tables are indexed by the input level
// 10..30 (macbas 11..31).
inline std::string stmt;                     // the statement being prepared
inline Array<std::string> rest{"rest"};      // remainder after ";" per level
inline Array<std::string> mactxt{"mactxt"};  // lines of all open macro levels
inline Array<int> macbas{"macbas"};          // lines of level L: macbas(L)+1 .. macbas(L+1)
inline Array<int> maclin{"maclin"};          // lines consumed per level
inline Array<int> lvtarg{"lvtarg"};          // own redirection target per level (negated: close)
inline Array<std::string> lvname{"lvname"};  // last redirection name per level
inline bool inipnd = false;   // the initialisation macro is still to run
inline std::string initmac;   // its path without extension
inline std::string helpfile;  // the help directory
inline bool incmt = false;    // inside a comment block
inline bool declok = false;   // parameter and var statements allowed
inline bool askpnd = false;   // an ask statement waits for its answer
inline Array<std::string> asknam{"asknam"};
inline int nask = 0;

// If, do and jump state.
inline int iflev = 0, ifskip = 0, dolev = 0, doskip = 0;
inline Array<int> ifent{"ifent"}, doent{"doent"};
inline bool lbsrch = false;
inline std::string lbname;

// Subroutines and user-defined commands.
inline bool subdef = false;
inline int subnst = 0, subcnt = 0;
inline Array<std::string> sublin{"sublin"};
inline Array<int> isub{"isub"};
inline Array<int> subunt{"subunt"};
inline Array<std::string> subfil{"subfil"};
inline Array<std::string> subtmp{"subtmp"};
inline int nsub = 0;

}  // namespace korva::vanteldata
