// The calibrate command: upper distance limits from the volumes of the selected peaks
// through a calibration curve given as an expression in the distance d, and the scale
// factor of such a curve for a reference average distance (the function calscale).
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva {

// The parameters of the calibrate command.
constexpr const char* calspec = "function=* weight=@r=1.0 plot=@f.grf= log dmin qfactor";

// calibrate: the statement's parameter words(1..n). The volumes of a list are taken in its
// sign (volsign over the stored selection): the rows of peaks of the other sign give no
// restraint, and a warning names the list. Errors through errmsg.
void tirmel(std::string_view command, const Array<std::string>& words, int n);

// The factor c for which c times the curve function(d), taken as the volume at distance d,
// gives the peak rows of the stored selection with a volume above vmin the average distance
// dave. failed is false only when c was found; the errors are reported.
double calsca(std::string_view function, double dave, double vmin, bool& failed);

}  // namespace korva
