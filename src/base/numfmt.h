// Numbers written and read in the Fortran-style edit descriptors that Korva's output forms
// are defined by: Iw[.m], Fw.d, Ew.d[Ee], ESw.d[Ee], Dw.d, Gw.d[Ee], with a scale factor kP.
// A value that does not fit its field gives w asterisks. A width of 0 writes the shortest
// form without a field. A three-digit exponent under the default exponent width is written
// without its letter (1.000000+100).
#pragma once

#include <string>
#include <string_view>

namespace korva {

std::string fmti(long long v, int w, int m = -1);
std::string fmtf(double v, int w, int d, int k = 0);
std::string fmte(double v, int w, int d, int e = 0, int k = 0, char letter = 'E');
std::string fmtes(double v, int w, int d, int e = 0);
std::string fmtg(double v, int w, int d, int e = 0, int k = 0);

// Screen-table fields that stay apart at any size: the Iw or Fw.d field, or, when the number
// would fill it to its first column or overflow it, one blank and the number's shortest form.
// The column moves right in that line instead of running into the one before.
std::string fmtiapart(long long v, int w);
std::string fmtfapart(double v, int w, int d);

// An edit descriptor in text form ("1PG20.6", "F6.2", "I3", "E12.4E3", "ES10.3"), parsed once.
struct editdesc {
  char kind = 0;  // 'I', 'F', 'E', 'D', 'S' (ES), 'G'; 0 when the text is no descriptor
  int w = 0, d = -1, e = 0, k = 0;
};
editdesc parsedesc(std::string_view text);
// Writes v by a parsed descriptor (an I descriptor rounds v to the nearest integer).
std::string fmtnum(const editdesc& ed, double v);

// Reads a number from a fixed field: blanks are ignored, the exponent letter may be e, E,
// d or D, or absent before a signed exponent (1.0+100). False on an empty or bad field.
// With d implied decimals (an Fw.d field) a mantissa without a decimal point has its last d
// digits after the point: "6" read with 3 decimals is 0.006, "6.0" is 6.0.
bool readnum(std::string_view field, double& v, int d = 0);
bool readint(std::string_view field, long long& v);
// Reads an Iw field as a formatted read does: blanks are ignored and an all-blank field is 0.
bool readiw(std::string_view field, long long& v);

}  // namespace korva
