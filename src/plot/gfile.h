// Plot-script files: sub-command lines of the plot statement interleaved with blocks of
// numeric data rows, run to their end after the plot statement that opened them; the
// autoscaling rule of their data, shared with the scale sub-command.
#pragma once

#include <string_view>

namespace korva {

constexpr int iuscr = 61;  // unit of the open plot script

// Opens the existing script name for reading (the caller added the extension).
void gfile(std::string_view name);
// True while a script is being run; its file and line are named by gnest.
bool grfrun();
// Reports a plot-script file opened from within a running script.
void gnest();
// A plot range lo..hi for the values a(i, j), i = 1..nr, j = 1..nc, of the column-major
// block at a with leading dimension ld: the span widened by 5 % on each side and stretched to
// 0 when 0 lies within 15 % of it; exact gives the span itself.
void autos(const double* a, int ld, int nr, int nc, double& lo, double& hi, bool exact);

}  // namespace korva
