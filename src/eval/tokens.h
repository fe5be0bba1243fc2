// Splitting an expression into the evaluator's token string and operand table, shared by the
// scalar and the vector evaluator.
//
// Token codes (one character each, held as unsigned char):
//   "A".."Z"    operand slot 1..26 (code 64 + k)
//   "^" "#"     power, power with the negated right operand
//   "*" "~"     multiply, multiply by the negated right operand
//   "/" "|"     divide, divide by the negated right operand
//   "+" "-"     add and subtract, also the unary signs
//   "&"         concatenate
//   "0".."5"    .eq. .ne. .lt. .le. .gt. .ge.
//   "6"         .not.
//   "7" "8" "9" "?"   .and. .or. .eqv. .neqv.
//   "(" ")" "," ":"   themselves
//   standard functions: the codes of stdfun's table (lower-case letters and a few marks)
//   128..147    the m-th intrinsic-function name of the expression (code 127 + m)
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"
#include "base/limits.h"
#include "eval/eval.h"

namespace korva {

constexpr int maxtok = 1000;  // tokens of one expression
constexpr int maxopd = 26;    // operand slots
constexpr int maxfn = 20;     // intrinsic-function names of one expression
constexpr int maxarg = 20;    // arguments of one call
constexpr int maxtxt = maxval;  // characters of a text value

// Origin of an operand slot, fixed while splitting and used while resolving.
enum : int {
  okcon = 0,  // constant: type and value set by the splitter
  okvar = 1,  // variable of the language: ref is its index in vardata
  okfun = 2,  // intrinsic function without arguments: ref is its name number
  okvec = 3,  // vector variable of the vector evaluator: ref is its number
};

// The token string of one evaluation and the names of its intrinsic functions. The names
// point into the expression text, which outlives the evaluation.
struct tokstr {
  unsigned char t[maxtok + 2];  // t[1..n]
  int n = 0;
  std::string_view fnam[maxfn + 1];  // fnam[1..nfn]
  int nfn = 0;
  // Reduction state (reduce.h): the shape of every token ("A" operand, "a" function, the
  // precedence class of an operator, punctuation itself), kept up to date by every
  // replacement, with the number of tokens of each shape; the shape with the operators
  // outside the deepest brackets hidden, and the bracket depth of every token.
  char bsh[maxtok + 2];
  int nshp[128];  // indexed by the shape characters only
  char shp[maxtok + 2];
  int dep[maxtok + 2];
};

// The operand table of one evaluation: slots 1..n in use, maxopd allocated. The value
// columns are the ones intrin and sysfun receive. For a text, ival holds its length and tval
// exactly that many characters.
struct opntab {
  Array<int> type{"type"};
  Array<int> ival{"ival"};
  Array<double> rval{"rval"};
  Array<cplx> cval{"cval"};
  Array<std::string> tval{"tval"};
  Array<int> kind{"kind"};
  Array<int> ref{"ref"};
  Array<bool> elem{"elem"};  // a variable written directly before "("
  int n = 0;
};
// Allocates the slots and reserves every text, so that evaluations allocate nothing.
void opnini(opntab& ot);

// How names are read while splitting. The vector evaluator first asks vecvar, which gives
// the number of a vector variable, 0 for a name that is none, or -1 for one whose type is
// unusable (splitting fails there).
struct splmode {
  bool vec = false;  // vector evaluation: no text constants, no text functions
  int (*vecvar)(const void* ctx, std::string_view name) = nullptr;
  const void* ctx = nullptr;
};

// Splits text into ts and ot. Returns 0, or minus the 1-based character position of the
// token at which splitting failed. Constants get their type and value; variables and
// intrinsic functions without arguments get type 0 and their origin in kind and ref.
int spltok(std::string_view text, tokstr& ts, opntab& ot, const splmode& md);

// The code of a standard function, 0 when name is none (vec: the 28 numeric ones only).
unsigned char stdfun(std::string_view name, bool vec);

// Number readers of the language. rdint: optional blanks and sign, digits, 32-bit range.
// rdreal: optional blanks and sign, a decimal mantissa with at least one digit and an
// optional exponent introduced by e, E, d or D, or by its sign alone (1.0+100).
bool rdint(std::string_view s, int& v);
bool rdreal(std::string_view s, double& v);

inline bool isopd(unsigned char c) { return c >= 'A' && c <= 'Z'; }
inline int slotof(unsigned char c) { return c - 64; }
inline unsigned char opdcode(int k) { return static_cast<unsigned char>(64 + k); }

}  // namespace korva
