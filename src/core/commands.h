// The application commands and their dispatch.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

constexpr const char* version = "3.97";
constexpr const char* buildtag = "linux-intel-openmpi";

// Looks the word up among the 25 application commands and runs it. Returns false when the
// word names no command (the interpreter then treats it as a macro name).
bool appcmd(std::string_view word, const Array<std::string>& words, int n);

}  // namespace korva
