// Command parameters parsed against parameter strings such as
// "steps=0<=@i=100 dt=@r=0.05 levels=@ii=-99999..99999 file=@f.grf delete|list **".
// params fills paramdata; the command then reads its parameters with getpar, iparam,
// irange, rparam, rrange, havpar and option.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/array.h"

namespace korva {

namespace paramdata {
constexpr int maxent = 100;
inline constinit std::string prefix;                // prefix of the parameter-default variables
// The texts are std::arrays: g++ 12 gives a constinit built-in array of strings null data.
inline constinit std::array<std::string, maxent + 1> pnam;  // entry names (1-based)
inline constinit std::array<std::string, maxent + 1> pval;  // normalised values
inline constinit int ipar[maxent + 1][2];           // integer value, range ends, choice number
inline constinit double rpar[maxent + 1][2];        // real value, range ends
inline constinit bool havep[maxent + 1];            // the entry was given
inline constinit bool havex[maxent + 1];            // an option of the group was given
inline constinit int npar = 0;                      // parameter entries are 1..npar
inline constinit int nopt = 0;                      // options are npar+1..nopt
}  // namespace paramdata

// Sets the prefix from a command name: read seq gives read_seq_; a name with "=" clears it.
void setcmd(std::string_view command);
// Parses words(1..n) against spec; on return words(1..n) hold the words kept by "*" and "**".
void params(Array<std::string>& words, int& n, std::string_view spec);

// The parameters of the last params call, saved and put back around a parse of other words
// (a selection of restraints parses its own criteria while its command's parameters are
// still to be read).
struct parstate {
  std::array<std::string, paramdata::maxent + 1> pnam, pval;
  int ipar[paramdata::maxent + 1][2];
  double rpar[paramdata::maxent + 1][2];
  bool havep[paramdata::maxent + 1];
  bool havex[paramdata::maxent + 1];
  int npar = 0, nopt = 0;
  std::string prefix;
};
void savpar(parstate& s);
void respar(const parstate& s);

std::string getpar(std::string_view name);
int iparam(std::string_view name);
void irange(std::string_view name, int& lo, int& hi);
double rparam(std::string_view name);
void rrange(std::string_view name, double& lo, double& hi);
bool havpar(std::string_view name);
bool option(std::string_view name);

}  // namespace korva
