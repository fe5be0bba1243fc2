// Text in the plot file: one line at a point in user coordinates, with embedded commands
// for font family, bold, italic, superscript and subscript; the short number texts of the
// page.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// Writes text (trailing blanks ignored) at (x, y) with the current font settings, alignment
// and rotation. Embedded commands: @T @H @C @S family Times, Helvetica, Courier, Symbol; @b
// bold; @i italic; @^ superscript; @v subscript; @N back to the settings at entry. A text
// with any other "@" command is refused before anything is written.
void gtext(double x, double y, std::string_view text);

// The number text of the page for value (one decimal in a field of 8, shortened; clamped
// to what the field holds, like every number of the page), and its length in n.
void rshr(double value, std::string& text, int& n);
// The pair "x y" of number texts, and its length in n.
void rshr2(double x, double y, std::string& text, int& n);

}  // namespace korva
