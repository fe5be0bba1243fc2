// The unit table: every file that the language and the commands open goes through here.
// Unit numbers follow the design: 10 to 30 input levels, 32 to 39 readline files, 41 to 59
// output redirection slots; the protocol file has its own unit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korva::units {

constexpr int iuprot = 9;      // protocol file
constexpr int maxunit = 99;
constexpr std::size_t maxline = 1 << 20;  // characters of a line that getline returns

// snapshot reads a file only up to the length it had when it was opened (a file without a
// length, such as a device, up to a million characters): for files whose lines are printed,
// which may go into the file itself. data opens a regular file only, never a device, a FIFO
// or a socket (whose reading would not end, or which every process of a group would read
// differently), and never waits for a FIFO's writer: for the data files, which the readers
// read in whole, some in two passes.
// discard is a written unit whose lines go nowhere: that of a process of a group that
// leaves the writing of a file to another.
enum class mode { read, snapshot, data, write, append, discard };

// Written files. A file opened with mode::write that replaces a regular file is written
// under a temporary name beside it and takes the file's place when it is committed, so a
// failed write never leaves a truncated file where one existed; where no temporary file can
// be made there (a directory without write permission, no free inode, a quota), the file is
// not opened and keeps its content. A write that fails marks
// the unit bad: its output is dropped from then on (an appended file is cut back to its
// length before the failed write, a replacing file is discarded at its close), and every
// later write, flush, commit and close of it returns false.

// Opens name on unit iu (closing what was open there). False when it cannot be opened.
bool open(int iu, const std::string& name, mode m);
// Why the last open failed: the file is there but no regular file (mode::data), or a
// regular file that cannot be replaced because no temporary file can be made beside it.
enum class why { other, notregular, notemp };
why failure();
// Closes the unit; false when a written file could not be written, committed or closed.
bool close(int iu);
bool isopen(int iu);
const std::string& name(int iu);
// Writes one line and its line end as one write (append-mode files may be shared by several
// processes). Buffered while the unit is not flushed per line. False when the unit is not
// open for writing or bad.
bool putline(int iu, std::string_view line, bool flushnow);
// Writes what is buffered; false when the unit is bad.
bool flush(int iu);
// Flushes a written file and puts it in the place of the file it replaces; false when the
// unit is bad.
bool commit(int iu);
// Closes a written unit without putting what it wrote in place, and reports nothing: a
// replacing file leaves the old file as it was, an appended file is cut back to the length
// it had when it was opened.
void abandon(int iu);
bool bad(int iu);
// Whether the failure of the unit has been reported (by whoever reports it), and marking it so.
bool told(int iu);
void settold(int iu);
// Whether the unit holds open for writing the very file of that name.
bool writes(int iu, std::string_view file);
// Reads the next line without its line end; false at the end of the file or on an error.
// A line is cut at a million characters (maxline) and the rest of it, up to its line end,
// is skipped, so that the lines of the file are counted as they stand.
bool getline(int iu, std::string& line);
// First unit from lo to hi that is not open, 0 when none.
int freeunit(int lo, int hi);
void closeall();

}  // namespace korva::units
