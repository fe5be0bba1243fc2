// The read and reinitialize commands.
#pragma once

#include "base/array.h"

namespace korva {

constexpr int iuread = 1;  // the unit of the file being read

class actlist;

// The actions of the read command.
extern const actlist& rdact;

// read: names a file and, directly or by the file's extension, its format; hands the open
// file to the format's reader and does the bookkeeping around it (the reset of the data
// group unless append is given, the molecule after a sequence, structures into the bundle,
// a shift list over the peak lists), prints a summary and closes the file.
void readf(const Array<std::string>& words, int n);
// The parameters of the reinitialize command: none.
constexpr const char* rinspec = " ";
// reinitialize: rebuilds the molecule from the sequence already read, with the links that
// the sequence file gave.
void reinit(const Array<std::string>& words, int n);

}  // namespace korva
