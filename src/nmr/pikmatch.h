// Peak-list match and offset search: the agreement of two peak lists (or of two expected-peak
// lists) in a mapping of their dimensions, and the constant offsets that overlay list 2 on
// list 1, found on three refining grids or by downhill-simplex runs. Side i = 1, 2 is list i;
// matched dimension j = 1..numdim; all indices are 1-based.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/array.h"

namespace korva::peakmatch {

// The module state: it lives for the run; each action sets what it uses and frees the
// tables at its end, also after an error.
inline constinit std::string diml;                      // the "dimensions" value
inline constinit Array<std::string> dims{"dims"};       // (i): group i of diml
inline constinit int numdim = 0;                        // matched dimensions
inline constinit std::array<int, 2> numpkl{};           // [i - 1]: peak list of side i
inline constinit Array2<int> ppmlocation{"ppmlocation"};  // (j, i): dimension of side i
inline constinit Array2<float> tolp{"tolp"};            // (j, i): tolerance (ppm)
inline constinit int n1 = 0, n2 = 0;                    // peak rows of list 1 and list 2
inline constinit Array2<int> peaknums{"peaknums"};      // (i, k): row of the k-th row of list i
inline constinit double sigma = 1.0;                    // width factor of the score
inline constinit int maxpeaks = 10000;                  // basis of the partners that count
inline constinit int numpeaks = 0;        // peaks of list 1 scoring above 0.1, last evaluation
inline constinit int maxpossmatch = 0;    // distinct peaks of list 1
inline constinit int lseed = 495234;      // seed of the simplex start sizes, advanced in place
inline constinit int numpoints = 0;       // score evaluations of the last search
inline constinit Array2<float> tempppm{"tempppm"};  // (d, row): positions kept over simplex runs

// The peaks actions match and offset, with the parameters the peaks command parsed; they
// select no peaks, so the mask of the command's action table is not read.
void pmatch(const Array<bool>& mask);
void peakoffset(const Array<bool>& mask);

// Splits text at delim into fields(1..n); a field missing is blank, fields beyond n are
// dropped.
void splitstring(std::string_view text, char delim, int n, Array<std::string>& fields);
// Resolves the two peak lists from their names (blank text: the two lists loaded) into
// numpkl; false after an error.
bool getlists(const Array<std::string>& names);
// The names of the matched dimensions from the two groups dims(1..2) of the dimensions
// parameter (names joined by "+"): numdim from the second group, dnam(1..numdim, 1..2).
void dimnam(Array2<std::string>& dnam);
// Looks up the matched dimensions of names(j, i) into ppmlocation; failed after an error.
// expected: lists(i) are ignored and listnames(i) are spectrum-type names.
void checkdimensions(const Array2<std::string>& names, int nd, const std::array<int, 2>& lists,
                     const Array<std::string>& listnames, Array2<int>& location, bool& failed,
                     bool checkelements, bool expected);
// The tolerances tolp of the matched dimensions; false (reported) when one of list 1 is not
// positive, since the score divides by it.
bool settol();
// n1, n2, peaknums and maxpossmatch from the two lists.
void mktables();
// The negative match score at offsets o(1..numdim) added to list 2; sets numpeaks.
double calcrealmatch(const Array<double>& o);
// The negative match scores s(p) at the points p = 1..N of the grid whose matched dimension j
// takes the offsets g(1..nv(j), j), numbered in odometer order (dimension 1 fastest; N the
// product of the nv(j)): each is calcrealmatch at that point to the last bit, and numpeaks is
// left as calcrealmatch leaves it at point N.
void gridmatch(const Array2<double>& g, const Array<int>& nv, Array<double>& s);
// Says that the positions of the peak rows changed outside shiftpeaks.
void newpos();
void calcexpmatch(int& expmatch, int& artexpmatch, int& expref, int& explist);
void shiftpeaks(const Array<float>& offsets);
void dealloc();
// The text of the "offsets" or "tolerances" result from v(1..n).
std::string valtxt(const Array<float>& v, int n, bool offsets);

}  // namespace korva::peakmatch
