// Intrinsic functions: every function name of an expression that is neither a variable nor
// a standard function. Both evaluators call intrin over the single-value columns of their
// operand table.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"
#include "eval/eval.h"

namespace korva {

// name with n arguments (0 to 20) in the slots slots(1..n); for n = 0 slots(1) is the
// operand's own slot. The result goes into slot s = slots(1): its type becomes 1 to 4 and the
// value of that type is written (a text with its length in ivalues(s)); a name that is not
// known, or arguments that do not fit, set the type of s to 0. The system functions of the
// data store (sysfun) are asked first. Prints nothing.
void intrin(std::string_view name, const Array<int>& slots, int n, Array<int>& ivalues,
            Array<double>& rvalues, Array<cplx>& cvalues, Array<std::string>& tvalues,
            Array<int>& types);

// A function over the operand table with the calling form of intrin and sysfun.
using fnhook = void (*)(std::string_view name, const Array<int>& slots, int n,
                        Array<int>& ivalues, Array<double>& rvalues, Array<cplx>& cvalues,
                        Array<std::string>& tvalues, Array<int>& types);

namespace intrindata {
// Asked after sysfun and before intrin's own functions when set, under sysfun's protocol.
// The program leaves it unset; tests install functions here, for instance one that starts a
// nested evaluation as a system function evaluating a selection does.
inline constinit fnhook xfun = nullptr;
}  // namespace intrindata

}  // namespace korva
