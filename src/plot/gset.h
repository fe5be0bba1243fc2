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
// Both ends of one window at once ("X0" and "X1", say): only the window as it ends up must
// be non-empty, so that X0=0 X1=10 can follow X0=10 X1=0.
void gsetw(std::string_view lo, double vlo, std::string_view hi, double vhi);
// "fill".
void gseti(std::string_view name, int value);
// "bold", "italic", "rotate", "border".
void gsetl(std::string_view name, bool value);

}  // namespace korva
