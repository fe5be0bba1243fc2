// Plot settings: the drawing state of the open plot file by name, one routine per value
// type. Colour, line width, dash and fill also write their line into the page at once.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// "font", "color", "dash", "align", "autoscale".
void gsets(std::string_view name, std::string value);
// "linewidth", "textsize", "marksize", the page window "x0" .. "y1" and the user window
// "X0" .. "Y1". A window setting that would make its range empty is refused.
void gsetr(std::string_view name, double value);
// "fill".
void gseti(std::string_view name, int value);
// "bold", "italic", "rotate", "border".
void gsetl(std::string_view name, bool value);

}  // namespace korva
