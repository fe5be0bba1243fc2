// Reached by no command: the summary of predicted against observed CSA values over all
// restraints, the lines "AVERAGE:", "MIN    :" and "MAX    :".
#pragma once

namespace korva::csa_module {

// Evaluates every CSA restraint of the current structure (violcsa) and prints three lines,
// "AVERAGE:", "MIN    :" and "MAX    :", each with four numbers of 20 columns and 10 decimals:
// the average, smallest or largest over the restraints of the observed value, the predicted
// value, |predicted - observed| and the excess over the tolerance (0 within it). Work arrays
// that did not exist before are released again. Nothing is printed without restraints or
// after an error of violcsa.
void plotccsa();

}  // namespace korva::csa_module
