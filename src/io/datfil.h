// The text conventions shared by the data-file readers: one line at a time, cut to the
// reader's capacity, control characters as blanks, everything from the first "#" on a
// comment; a line a reader cannot use is reported with its number and text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korva {

constexpr std::size_t lenlin = 200;  // line capacity of most readers
constexpr std::size_t lenwrd = 20;   // width of a word of a data line

// Reads the next line of the data file open on unit iu into line and counts it in nline:
// cut to cap characters, control characters blanked, the text from the first "#" on removed
// (keep the comment instead with nocomm). False at the end of the file.
bool rdlin(int iu, std::string& line, int& nline, std::size_t cap = lenlin, bool nocomm = false);
// Removes the text from the first "#" on.
void uncomm(std::string& line);
// The error for a line that cannot be read or used: "Cannot read line N:" and the line, with
// a detail text between the number and the colon where a reader gives one.
void cantrd(int nline, std::string_view line, std::string_view detail = {});

}  // namespace korva
