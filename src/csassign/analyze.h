// The report and edit actions of the assigncs command: analyze with its coordinate file
// coloured by correctness, setspinlib, projection, printpeaks and printatominfo. Each works
// on the problem of the command's module state; the command has checked the call status
// and parsed the action's parameters.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva::assigncs {

// analyze: the reports in their order, with the options named.
void asn_analyze(bool distribution, bool overlap, bool writeass, bool atominfo, bool peakpaths);
// The score option of analyze (below status 2 an error, after which analyze goes on).
void asn_score(bool writeass);
// "test.pdb": one ATOM record per atom of the current structure with a position, its
// B-factor the correctness mark of its coherence.
void asn_writepdb();
// The B-factor of a correctness mark: 4 correct, 1 wrong within its residue, 0 wrong, 2
// otherwise.
double markbfactor(char mark);
// One ATOM record, 66 columns.
std::string pdbrecord(int serial, std::string_view name, std::string_view resname,
                      std::string_view resnum, const double* x, double b);
// setspinlib: the residue-type names of words as one spin group.
void asn_spingroup(const Array<std::string>& words);
// projection: one dimension word ("1+2") per list; false after a refusal (a missing word,
// words of unequal counts of pieces), which runs nothing.
bool projection_dims(const Array<std::string>& lists, const Array<std::string>& words,
                     Array2<int>& dims);
void asn_projection(std::string_view lists, std::string_view dimensions, double factor);
// printpeaks: the expected peaks holding atoms of the selection, in the lists named
// (all when blank).
void asn_printpeaks(std::string_view lists);

// The report actions of assigncs, their parameters parsed: analyze, setspinlib, projection,
// printpeaks and printatominfo.
void analact();
void spinact();
void projact();
void ppkact();
void pinfact();

}  // namespace korva::assigncs
