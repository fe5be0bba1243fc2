// The few routines the language calls upward into the application. They are defined where
// they belong (src/core), so the language builds and tests as a whole without them knowing
// more than these declarations; tests/layers/upcalls.txt lists each with its reason. The plot
// folder reaches the language only through its slots: the plot statement in the statement
// table and grfval below, both installed by regplot.
#pragma once

#include <complex>
#include <string>
#include <string_view>
#include <vector>

#include "base/array.h"

namespace korva {

// After every assignment: copies a changed system variable into its setting, rewriting the
// text into its normal form, or reports "Illegal value ..." through errmsg.
void expsys(std::string_view name, std::string& text);
// Creates the system variables with their defaults.
void inivar();
// Whether a sequence is present: the application commands flagged as needing one refuse to
// run without it.
bool havseq();
// The plot state seen from expressions: the window and fit values by their intrinsic-function
// names (fitchisq, fitprob, plotx0 .. viewy1 with k = 0; fitpar and fiterr with the parameter
// number k). False for another name or a parameter number outside the last fit. A slot that
// the plot folder fills when it registers; empty, no name is a plot value.
using grfvalfn = bool (*)(std::string_view name, int k, double& v);
inline constinit grfvalfn grfval = nullptr;
// The settings of the data store, which the end of a parallel loop gives from the process
// of the loop's last iteration to every process. put writes them as numbers (each setting as
// the count of its numbers followed by them); get takes such numbers back, the system
// variables of the settings it changes included; dif marks with 1 in d (sized as b) the
// numbers of b that differ from the settings held; names gives the system variables of the
// marked numbers. Slots that the data store fills when it registers; empty, the end of a
// parallel loop hands no settings over.
struct sethooks {
  void (*put)(std::vector<double>& b) = nullptr;
  void (*get)(const std::vector<double>& b) = nullptr;
  void (*dif)(const std::vector<double>& b, std::vector<int>& d) = nullptr;
  std::vector<std::string> (*names)(const std::vector<double>& b,
                                    const std::vector<int>& d) = nullptr;
};
inline constinit sethooks sthook;
// The system functions of the data store, offered every intrinsic-function call first, over
// the columns of the evaluator's operand table: name with n arguments in the slots
// slots(1..n) (for n = 0, slots(1) is the operand's own slot). A call it recognises writes
// the value into slot slots(1) and sets that slot's type to 1 to 4 (a text with its length
// in ivalues); any other call sets that type to 0, printing nothing, except that a function
// whose routines are not built reports that through errmsg. May start a nested evaluation.
void sysfun(std::string_view name, const Array<int>& slots, int n, Array<int>& ivalues,
            Array<double>& rvalues, Array<std::complex<float>>& cvalues,
            Array<std::string>& tvalues, Array<int>& types);

}  // namespace korva
