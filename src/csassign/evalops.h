// Evaluation reports of the chemical-shift assignment that no command reaches: the share of
// assigned expected peaks ("PEAKS: ASS"), the convergence by fixing weight, the unassigned
// atoms ("UNASSIGNED ATOMS"), and the evaluation-and-statistics step of the evolutionary
// driver on its own (asn_writecplot).
#pragma once

#include "csassign/assigndata.h"

namespace korva::eval_class {

// An empty line (level 3), then at level 3 "PEAKS: ASS" with the assigned share of the
// expected peaks in percent and "MATCH" with pctmatch, then an empty line at level 1.
void eval_asspeaks(assigndata_class::assigndata& data);
// With evalref and the reference shifts as frequencies: five lines (I1,I6,F8.3) on standard
// output, per class of fixweight (>= 0.9, 0.7, 0.2, 0.1, below) the backbone coherences
// (class 0) and the percentage of them whose frequency matches the reference.
void eval_converge(assigndata_class::assigndata& data);
// An empty line and "UNASSIGNED ATOMS" (level 1), then at level 3 for every coherence with a
// reference shift and no assigned peak frequency its residue name, residue number and name.
void print_unassignedatoms(assigndata_class::assigndata& data);

}  // namespace korva::eval_class

namespace korva::assigncs {

// Evaluates the current assignment over all atoms (correctness map shown) and appends the
// correctness statistics with the generation j div gengap (0 before any generation), the
// output name and the wall-clock seconds since init.
void asn_writecplot();

}  // namespace korva::assigncs
