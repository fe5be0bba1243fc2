// The SPECTRUM sections of the residue library file: the reader of one section and the writer
// of all of them, and the line reader of the library file that both passes of the library
// reader share.
//
// A section is a SPECTRUM line, "SPECTRUM", the type name and 2 to 8 dimension labels,
// followed by one path line per transfer path: a weight and the path words. A path word is
// either "~" with an optional distance directly after it (the step from the path atom before
// it to the one after it goes through space; at most one per line), or a path atom: an
// optional "(", any number of "label:" prefixes naming the dimensions that observe it, the
// atom-type pattern and any number of ")". A "(" hangs the following path atoms up to its
// ")" off the path atom before it; the path atom after the ")" follows that one again.
//
// The library reader calls getspc once per SPECTRUM line in its second pass:
//   - before the call spectradata::spec(spectradata::nspec + 1).npath holds the number of
//     path lines that its first pass counted for this section, and the first pass counts
//     exactly the lines that liblin gives and that are not blank (so both passes skip the
//     same lines);
//   - spcline is the SPECTRUM line as liblin gave it, line its number; on return line is the
//     number of the last line read;
//   - getspc adds 1 to spectradata::nspec and fills that record;
//   - it returns false after reporting a line it refuses ("Cannot read line " · number ·
//     detail · ":@/" · the line); the caller then restores the library counts, nspec among
//     them, to their values before the file, which frees the paths of the types read;
//   - a dimension named twice on one path line is reported as an error (the error flag is
//     set) but the reading goes on and getspc returns true, so the rest of the file is
//     read; the later mapping counts.
#pragma once

#include <string>
#include <string_view>

namespace korva {

constexpr int liblen = 200;  // characters of a library line that count

// Reads the next line of the library file on unit iu into text and counts it in line (every
// line counts, blank and comment lines included): cut to liblen characters, control
// characters turned into blanks, everything from the first "#" on removed, no trailing
// blanks. False at the end of the file.
bool liblin(int iu, std::string& text, int& line);

// Reads one SPECTRUM section (see above).
bool getspc(int iu, std::string_view spcline, int& line);

// Writes the spectrum types 1..nspec to unit iu as SPECTRUM sections, after one empty line
// and with an empty line before each section; nothing when there are none.
void putspc(int iu);

}  // namespace korva
