// The plot statement, the run of the plot-script file it opened and the plot state seen from
// expressions.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

// Plot state: its start-up value (no plot file open, default settings, no data, no fit).
void ginit();
// The plot statement: the words after "plot" and their number; errors through errmsg.
void cmdplo(const Array<std::string>& words, int n);
// Runs the plot-script file that cmdplo opened to its end; returns at once when none is open.
void getgrf(const Array<std::string>& words, int n);
// The window and fit values by their intrinsic-function names (fitchisq, fitprob, plotx0 ..
// viewy1 with k = 0; fitpar and fiterr with the parameter number k). False for another name
// or a parameter number outside the last fit.
bool plotval(std::string_view name, int k, double& v);

}  // namespace korva
