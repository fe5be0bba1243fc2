// The result files of the chemical-shift assignment (writefiles_class): the assignment list
// file (the best solution, one line per expected peak, which can be read back), the atom
// information file, one expected-peak assignment file per spectrum, the appended
// correctness statistics, and the reader of a reference shift table, which sets the
// reference frequencies and prints the shift list.
//
// Every name is checked by chknam before its file is opened (in safe mode a forbidden name
// is fatal). A file that cannot be opened or written is an error that names it; nothing
// here ends the program.
#pragma once

#include <string>

#include "csassign/assigndata.h"

namespace korva::writefiles_class {

// Lines (I6, 2X, I6): e and its measured peak in best (0 none); no best gives an empty file.
void write_assignment(assigndata_class::assigndata& data, const std::string& name = "ass.txt");
// Reads a file of write_assignment into best. ok is true only when the file has one line per
// expected peak, line e being e and a measured peak from 0 to the peak count of e's spectrum;
// otherwise best is left as it was (a missing file is the error "File not found " and the
// name; the other failures are left to the caller to report).
void read_ass(assigndata_class::assigndata& data, const std::string& name, bool& ok);
// Lines (I6, 1X, A4, 2X, I4, 5(1X, F7.2)) per coherence; a given name is printed first.
void write_cohinformation(assigndata_class::assigndata& data, const std::string& name = "");
// Per spectrum the file "<name>.expeaks.asn": every expected peak with its assignment and
// its judgement against the reference shifts.
void write_exppeaks(assigndata_class::assigndata& data);
// Appends (I4, I6, F7.2, F8.4) g, nrcorrect, pcorrect, score (and t in I8 when t >= 0) to
// "correct.txt", or to name followed by "_stat_corr.txt".
void write_correct(assigndata_class::assigndata& data, int g, const std::string& name = "",
                   int t = -1);
// Reads the "|" table of reference shifts, sets the coherences' reference frequencies and
// prints them with the shift list of all coherences.
void write_ureprot(assigndata_class::assigndata& data, const std::string& name);

}  // namespace korva::writefiles_class
