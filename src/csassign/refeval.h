// The comparison of the chemical-shift assignment with the reference shifts (eval_class):
// the link of every expected peak whose coherences all have reference shifts to the
// measured peak those shifts point at.
#pragma once

#include "csassign/assigndata.h"

namespace korva::eval_class {

// Per spectrum: refexp of every measured peak := 0; then every expected peak whose
// coherences all have reference shifts (reffull) takes the measured peak closest to those
// shifts within the spectrum's accuracy box: that peak's refexp := the expected peak (a
// later one overwrites it) and refpeak := true; refpeak is false otherwise.
void set_expformeas(assigndata_class::assigndata& data);

}  // namespace korva::eval_class
