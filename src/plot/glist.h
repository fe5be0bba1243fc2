// List mode of the plot statement: the words of a data-taking sub-command evaluated as
// expressions over the rows of the last plot-script data block, and drawn per row or per
// column; the sub-commands scale (an axis range from the data) and fit (a least-squares fit
// of the data, reported and kept for fitpar, fiterr, fitchisq and fitprob).
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

// True for the drawing sub-commands that take their words per row in list mode.
bool lstsub(std::string_view sub);
// The drawing sub-command sub in list mode with the words w(1..n).
void lstdrw(std::string_view sub, const Array<std::string>& w, int n);
// scale and fit with the words left after the statement's first parse.
void lscale(Array<std::string>& w, int& n);
void lfit(const Array<std::string>& w, int n);

}  // namespace korva
