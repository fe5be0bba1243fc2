// The couplings command: selecting, counting, editing, deleting and making scalar-coupling
// restraints; and Karplus curves J(t) = A + B cos t + C cos^2 t written as expressions.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

class actlist;

// The actions of the couplings command.
extern const actlist& ccoact;

// couplings action ...: the statement's parameter words and their number.
void jcoupl(std::string_view cmd, const Array<std::string>& words, int count);

// The coefficients A, B, C of a Karplus curve given as an expression in one variable, the
// name between the first "cos(" and the next ")", into abc[0..2]. A text without such a name,
// an expression that cannot be evaluated, or a curve that is not of the form A + B cos t +
// C cos^2 t is the error "Illegal Karplus curve ..."; abc may then be overwritten.
void karpar(std::string_view text, double* abc);

}  // namespace korva
