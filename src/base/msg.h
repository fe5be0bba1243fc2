// Message output and error reporting. Every line the system shows goes through putlin:
// level -3 fatal, -2 error, -1 warning (prefixed, continuation lines indented to the
// prefix), 0 flush control, 1..9 information lines indented by four blanks, 10 and up
// information level + 10 without indentation. "@/" starts a new line; a text beginning
// with "@_" is printed with its runs of blanks squeezed.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

void putlin(int level, std::string_view text);
void putstr(int level, std::string_view text);
// Echo of a statement: command word and parameter words, the per-level line counts and macro
// file names of the input levels 10..30, and the current input unit.
void doecho(std::string_view command, const Array<std::string>& params, int count,
            const Array<int>& lines, int iunit, const Array<std::string>& filnam);
void errmsg(std::string_view text);
void wrnmsg(std::string_view text);
[[noreturn]] void fatmsg(std::string_view text);
[[noreturn]] void aloerr(const std::string& file, int line);
bool haverr();
void seterr();
void clrerr();  // the interpreter clears the flag when it applies the error action
int inflev();
// The one error for a part of the system that is not built: "<what> is not available."
void notavl(std::string_view what);
// Writes what standard output holds; before reading input and before the group stops.
void flushout();
// Written files: every failure to write, commit or close one is the error "Cannot write to
// file " with its name, reported once per file. closeu closes a unit, commitu puts a
// replacing file in its place, closefiles closes every unit; false when they have just
// reported a failure. A writer of data files that leaves the results of its lines unchecked
// learns of a failed line from closeu.
bool closeu(int iu);
// Whether the lines printed now would be written into that file (the redirection target or
// the protocol file).
bool printsto(std::string_view file);
bool commitu(int iu);
void closefiles();

// Ends the run: 0 meets the group at a barrier and finalises; any other code aborts all.
[[noreturn]] void stopit(int code);
// Ends this process at once without finalisation.
[[noreturn]] void uexit(int code);

}  // namespace korva
