// The text conventions shared by the data-file readers: one line at a time, cut to the
// reader's capacity, control characters as blanks, everything from the first "#" on a
// comment; a line a reader cannot use is reported with its number and text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/array.h"
#include "base/units.h"
#include "lang/grpfile.h"

namespace korva {

constexpr std::size_t lenlin = 200;  // line capacity of most readers
constexpr std::size_t lenwrd = 20;   // width of a word of a data line

// Opens data file name for reading on unit iu: a regular file only (a device or a FIFO would
// be read without end, or differently by every process of a group). False after the error.
bool opendata(int iu, const std::string& name);
// Reads the next line of the data file open on unit iu into line and counts it in nline:
// cut to cap characters, control characters blanked, the text from the first "#" on removed
// (keep the comment instead with nocomm). False at the end of the file.
bool rdlin(int iu, std::string& line, int& nline, std::size_t cap = lenlin, bool nocomm = false);
// Removes the text from the first "#" on.
void uncomm(std::string& line);
// The error for a line that cannot be read or used: "Cannot read line N:" and the line, with
// a detail text between the number and the colon where a reader gives one.
void cantrd(int nline, std::string_view line, std::string_view detail = {});

// Groups of consecutive entries joined by a marker ("&", "AND") at the end of their lines,
// kept in a grouping counter cnt (k at the first of k entries, -m at its m-th further one).
// Entry k, read with or without the marker, joins the open group g (0 none) or starts one;
// a line without marker is the last of its group and closes it.
void grpadd(Array<int>& cnt, int k, bool marker, int& g);
// A line dropped for an unknown name: without its marker it was the last of the open
// group, which it closes all the same, so that the next, unrelated line does not join it.
inline void grpdrop(bool marker, int& g) {
  if (!marker) g = 0;
}
// Whether entry i (1..n) of a group is followed by a selected entry of the same group: the
// writers put the marker on it only then.
bool grpnext(const Array<int>& cnt, const Array<bool>& sel, int i, int n);

// Fields of the written lines, which the readers split at blanks. Text s in w columns:
// right-justified (fldr; a longer text is cut), or left-justified and cut (fldl).
std::string fldr(std::string_view s, int w);
std::string fldl(std::string_view s, int w);
// A value in Fw.d or Iw kept apart from the text before it: a value that fills its field or
// overflows it is written whole, one blank in front; one longer than a word of the readers
// (lenwrd) in the exponent form with three significant digits, so that it is read back.
std::string fixed(double v, int w, int d);
std::string intfld(int v, int w);
// The width of a residue number field: at least w, widened to the longest residue number
// text (of residue ires only, or of all residues for 0), so that no number is cut.
int rnumw(int w, int ires = 0);
// Appends field f to a line, with one blank between them where the line ends and the field
// begins with a character other than blank, so that fields stay apart when they are full.
void app(std::string& out, std::string_view f);
// Atom a as an X-PLOR selection: "(resid N and name A)", with "segid P and " in front for a
// residue number with a chain prefix. The number with its suffix and the prefix take five
// columns each, widened rather than cut so that a long residue code keeps naming its residue.
std::string xplsel(int a);

}  // namespace korva
