// The unit table: every file that the language and the commands open goes through here.
// Unit numbers follow the design: 10 to 30 input levels, 32 to 39 readline files, 41 to 59
// output redirection slots; the protocol file has its own unit.
#pragma once

#include <string>
#include <string_view>

namespace korva::units {

constexpr int iuprot = 9;      // protocol file
constexpr int maxunit = 99;

enum class mode { read, write, append };

// Opens name on unit iu (closing what was open there). False when it cannot be opened.
bool open(int iu, const std::string& name, mode m);
void close(int iu);
bool isopen(int iu);
const std::string& name(int iu);
// Writes one line and its line end as one write (append-mode files may be shared by several
// processes). Buffered while the unit is not flushed per line.
bool putline(int iu, std::string_view line, bool flushnow);
void flush(int iu);
// Empties a unit opened for writing, so that it is written again from its start.
void rewind(int iu);
// Reads the next line without its line end; false at the end of the file or on an error.
bool getline(int iu, std::string& line);
// First unit from lo to hi that is not open, 0 when none.
int freeunit(int lo, int hi);
void closeall();

}  // namespace korva::units
