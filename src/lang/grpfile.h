// Files written for a process group: one writer, and its outcome shared by the group.
#pragma once

#include <string>
#include <string_view>

#include "base/units.h"

namespace korva {

// Written files of a process group: where the whole group runs the statement (together)
// process 0 alone writes the file and the others write their lines nowhere, so that a file
// is written once and appended to once, and wrshared gives every process the outcome of
// process 0; inside a parallel loop, and in a branch taken on irank or master ("if (master)
// write ..."), every process that runs the statement writes its own and waits for no other.
// openout opens name for writing (mode write or append) on unit iu; false after the error
// ("Output file ... cannot be opened.", or where the command has its own message, the text
// before, the quoted name and the text after: the message is made only on failure, as each
// quoted argument takes a print slot that only a printed message gives back).
bool openout(int iu, const std::string& name, units::mode m, std::string_view before = {},
             std::string_view after = {});
// closeout completes the file (flush, put in place, close) and reports a failure ("Cannot
// write to file ..."); with abandon set (a writer stopped by an error) the file is given up
// instead and an existing file keeps its content. False when the file is not complete.
bool closeout(int iu, bool abandon);
// The outcome ok of a file written for the group, process 0's on every process when the
// whole group runs the statement: false, with the error flag set, after its failure.
bool wrshared(bool ok);

}  // namespace korva
