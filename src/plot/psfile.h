// The PostScript plot file: opening with header, prolog and setup, closing with the trailer,
// raw lines and comments, the coordinate transforms and the number texts of the page.
#pragma once

#include <string>
#include <string_view>

namespace korva {

constexpr int iuplt = 60;  // unit of the open PostScript plot file

// Opens file (name used as given) in format "ps" and orientation "portrait" or
// "landscape", closing a plot file still open; another format is refused.
void gopen(std::string_view file, std::string_view format, std::string_view orientation);
void gclose();
// One line into the file, trailing blanks removed.
void gwrite(std::string_view text);
// "% " and the text without trailing blanks; a blank text writes an empty line.
void gcomnt(std::string_view text);
// True when a plot file is open; otherwise reports "No plot file open.".
bool gisopn();

// User coordinates to page points, and lengths of d points in user units.
// Whether lo..hi can be a window of the user coordinates: different ends and a finite extent,
// which the transforms divide by.
bool winok(double lo, double hi);
// Whether a page coordinate lies within the numbers a plot file holds (beyond them psline
// clamps, which moves the point).
bool pagok(double v);
double xgrf(double x);
double ygrf(double y);
double xpt(double d);
double ypt(double d);

// Shortens a number text: leading blanks, trailing zeros of the fraction and a decimal
// point without fraction digits go; n is the new length. A result of more than 32
// characters is fatal.
void shrink(std::string& text, int& n);
// The same on the len characters at text, in place; returns the new length.
int shrink(char* text, int len);
// The number text of v: one decimal in a field of 8 (eight asterisks when it does not fit),
// shortened. buf holds at least 9 characters; returns the length, with no terminator.
int numtxt(double v, char* buf);
// The value that a line of the page holds for v: clamped as psline clamps it, then read back
// from its number text (so 0 < |v| < 0.05 gives 0).
double pagval(double v);

// A line of the page built without allocation: texts and numbers appended, then written.
// Numbers are clamped to -99999.9 .. 999999.9 first, so that no number of the page is
// written as asterisks, which would break the PostScript of the whole file.
class psline {
 public:
  psline& add(std::string_view text);
  psline& num(double v);
  psline& pair(double x, double y) { return num(x).add(" ").num(y); }
  std::string_view text() const { return {buf_, static_cast<std::size_t>(n_)}; }
  int size() const { return n_; }
  void clear() { n_ = 0; }
  void put();  // writes the line into the open plot file and clears it

 private:
  static constexpr int cap = 2048;
  char buf_[cap];
  int n_ = 0;
};

// Writes one line as it stands into the open plot file (the caller tested that it is open).
void gout(std::string_view line);

}  // namespace korva
