// The interpreter's own state: information levels, error flag, echo, redirection and
// process-group facts that the message layer and the statement loop share.
#pragma once

#include <string>

#include "base/array.h"
#include "base/limits.h"
#include "base/msgdata.h"

namespace korva::vanteldata {

inline constinit std::string prompt;    // text of the variable "prompt"
inline constinit double timing = nolim;  // CPU seconds above which a command's times are shown
// Saved information levels (the info parameter is per statement).
inline constinit int infos2 = 3;
inline constinit int infof2 = 3;
inline constinit bool clsmrk = false;   // close the redirection target after the statement

// Statement preparation and macro levels; per-level tables are indexed by the input level
// 10..30 (macbas 11..31).
inline constinit std::string stmt;                     // the statement being prepared
inline constinit Array<std::string> rest{"rest"};      // remainder after ";" per level
inline constinit Array<int> alrep{"alrep"};  // alias replacements since the level's last line
inline constinit Array<std::string> mactxt{"mactxt"};  // lines of all open macro levels
inline constinit Array<int> macbas{"macbas"};  // lines of level L: macbas(L)+1 .. macbas(L+1)
inline constinit Array<int> maclin{"maclin"};          // lines consumed per level
inline constinit Array<int> lvtarg{"lvtarg"};  // own redirection target per level (-: close)
inline constinit Array<std::string> lvname{"lvname"};  // last redirection name per level
inline constinit bool inipnd = false;   // the initialisation macro is still to run
inline constinit std::string initmac;   // its path without extension
inline constinit std::string helpfile;  // the help directory
inline constinit bool incmt = false;    // inside a comment block
inline constinit bool declok = false;   // parameter and var statements allowed
inline constinit bool askpnd = false;   // an ask statement waits for its answer
inline constinit int actlev = 0;        // the level whose error action runs, 0 when none
inline constinit Array<std::string> asknam{"asknam"};
inline constinit int nask = 0;

// If, do and jump state.
inline constinit int iflev = 0, ifskip = 0, dolev = 0, doskip = 0;
inline constinit Array<int> ifent{"ifent"}, doent{"doent"};
// Branches taken on a process value (vardata::prcval): some processes run what stands in
// them and the others do not, so nothing there takes a step of the group. The statement of
// a one-line if, each if level (its own and the enclosing branches), and each macro level
// by the statement that called it (10..30).
inline constinit bool stmown = false;
inline constinit Array<bool> ifown{"ifown"};
inline constinit Array<bool> macown{"macown"};
inline constinit bool lbsrch = false;
inline constinit std::string lbname;

// Subroutines and user-defined commands.
inline constinit bool subdef = false;
inline constinit int subnst = 0, subcnt = 0;
inline constinit Array<std::string> sublin{"sublin"};
inline constinit Array<int> isub{"isub"};
inline constinit Array<int> subunt{"subunt"};
inline constinit Array<std::string> subfil{"subfil"};
inline constinit Array<std::string> subtmp{"subtmp"};
inline constinit int nsub = 0;

}  // namespace korva::vanteldata
