// The few routines the language calls upward into the application. They are defined where
// they belong (src/core, src/plot), so the language builds and tests as a whole without them
// knowing more than these declarations.
#pragma once

#include <string>
#include <string_view>

#include "lang/array.h"

namespace korva {

// After every assignment: copies a changed system variable into its setting, rewriting the
// text into its normal form, or reports "Illegal value ..." through errmsg.
void expsys(std::string_view name, std::string& text);
// Creates the system variables with their defaults.
void inivar();
// Plot state: no plot file open.
void ginit();
// The plot statement and the run of a plot-script file it opened.
void cmdplo(const Array<std::string>& words, int n);
void getgrf(const Array<std::string>& words, int n);

}  // namespace korva
