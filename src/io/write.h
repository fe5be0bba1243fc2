// The write command: a file of one of the system's formats from the contents of the data
// store, the format named by an action word or by the file's extension.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

class actlist;

// The actions of the write command.
extern const actlist& wract;

// The write command with its parameter words(1..n) (the parser may consume them) and the
// version text that coordinate headers carry. Everything the statement asks for (action,
// options, shift list) is checked before the file is opened, so a statement that fails
// leaves an existing file as it was. Failures are reported through errmsg.
void writef(Array<std::string>& words, int n, std::string_view version);

}  // namespace korva
