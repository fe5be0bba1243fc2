// Number ranges of parameters, read with the expression evaluator.
#pragma once

#include <string_view>

namespace korva {

// Integer and real ranges "a..b", "a..", "..b", "a-b" (integers) or a single value; lo and hi
// come in as the allowed bounds and leave as the range; err reports a bad or out-of-bounds range.
void rangei(std::string_view text, int& lo, int& hi, bool& err);
void ranger(std::string_view text, double& lo, double& hi, bool& err);

}  // namespace korva
