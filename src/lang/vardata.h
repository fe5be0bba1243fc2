// The language's variable and alias store. Names are at most 32 characters, values texts of
// at most 1000 characters held without trailing blanks; the value "NULL" means no value.
// Positions 1..nvar are in use; look-ups run from nvar down, so the newest entry wins.
// Globals come first, then the locals of each open macro level u from nlvar(u) on.
#pragma once

#include <string>

#include "base/array.h"
#include "base/limits.h"
#include "base/msgdata.h"

namespace korva::vardata {

using korva::maxnam;  // length of variable names
using korva::maxval;  // length of values and statement words
constexpr int iuint = 10;      // the interactive input level
constexpr int iumax = 30;      // deepest macro level

inline constinit Array<std::string> var{"var"};        // names
inline constinit Array<std::string> vardef{"vardef"};  // values
inline constinit int nvar = 0;
inline constinit Array<int> nlvar{"nlvar"};  // 10..30: first position of each level's locals
inline constinit int iunit = iuint;                    // current input level
inline constinit Array<std::string> filnam{"filnam"};  // 10..30: macro file name of each level

inline constinit Array<std::string> alias{"alias"};    // alias names, ascending
inline constinit Array<std::string> alidef{"alidef"};  // their replacement texts
inline constinit int nalias = 0;

inline constinit std::string extnsn;  // macro file extension
inline constinit int& irank = msgdata::icrank;  // number of this process, held once for all layers
inline constinit int npid = 0;   // process identifier of process 0
// The statement being prepared has taken a value that differs between processes (the
// functions irank and master, also through substitution): an if on it parts the group.
inline constinit bool prcval = false;
// Per variable (positions as var): its value was set from a process value or where not the
// whole group runs the statement, so it may differ between processes; a statement that
// reads it takes a process value as well.
inline constinit Array<bool> varprc{"varprc"};

}  // namespace korva::vardata
