// Text appends of the assignment tools: a piece added to a caller's text after its last
// non-blank character, behind one blank or a given number of blanks. They sit here, below
// every subsystem, because the spectrum types of the peak tools build their parameter
// specifications with them as the chemical-shift assignment builds its report lines.
#pragma once

#include <string>
#include <string_view>

namespace korva::output_class {

// Appends t without its trailing blanks to s, after the last non-blank character of s and
// one blank. A blank t appends nothing, not even the blank.
void add_str2str1(std::string& s, std::string_view t);
// As add_str2str1 with nspace blanks (0 or more; a negative count counts as 0) before t.
void add_str2str1space(std::string& s, std::string_view t, int nspace);

}  // namespace korva::output_class
