// The actions of the assigncs command that drive the search over the population of
// solutions (localopt, evolopt, save, loadsaved, assignlist), grade the assignment against
// the reference shifts (eval) and write the consensus shifts of the population
// (freqfromcluster). Each works on the problem of the command's module state; the command
// has checked the call status and parsed the action's parameters.
#pragma once

#include <string_view>

#include "base/array.h"

namespace korva::assigncs {

// One local search from scratch, scored; the search record lives for this call only.
void run_localopt(int iterations);
// One evolutionary search from the parents chosen last, at temperature temp, scored.
void run_evolopt(int iterations, double temp);
// localopt: gengap starting solutions into slots 1..gengap; status 3.
void asn_localopt();
// evolopt: one generation of gengap new solutions into the other half of the population.
void asn_runevolopt(int stage, double temp, int nrparents, int iterations, bool writebest);
void asn_save();
void asn_load();
void asn_setipa();
// eval: selection a mask over the atoms of the central store.
void asn_eval(const Array<bool>& selection, bool display, bool writeplot, bool consol,
              std::string_view label);
void asn_freqfromcluster();

// The population window of the parents of new solution j: slots lower..upper of the half
// that holds j's position, with g solutions per half and p slots in all.
void parentwindow(int j, int g, int p, int& lower, int& upper);
// The slot that receives new solution j: the same position in the other half.
int childslot(int j, int g, int p);
// Whether new solution j is the first of a generation (it scores the parent window).
bool generationstart(int j, int g);
// The generation number of eval writeplot: the digits of the output name over gengap.
int evalgeneration(std::string_view name, int g);

// The driver actions of assigncs, their parameters parsed: localopt, evolopt, newopt (only
// parsed: every evolopt reads writebest afresh) and eval.
void localact();
void evolact();
void newact();
void evalact();

}  // namespace korva::assigncs
