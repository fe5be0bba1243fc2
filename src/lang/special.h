// The interpreter's special variables echo, timing, prompt, protocol and info.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// Applies the current value of the special variable name.
void update(std::string_view name);
// Sets the screen and file information levels from a text such as "full" or "normal,debug";
// mode 1 for the variable "info", 0 for the info parameter of one statement, -1 when the
// variable is undefined. On success the text is rewritten to its normal form.
void updinf(std::string& text, int mode);

}  // namespace korva
