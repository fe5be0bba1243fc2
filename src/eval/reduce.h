// The reduction order of the expression language over the token string, shared by the
// scalar and the vector evaluator: each round finds the one reduction that applies next
// (by the shape of the token string only); the evaluator applies it to its values and then
// replaces the reduced tokens by the code of the result slot. The shape is kept up to date
// by the replacements instead of being rebuilt every round; the searches see the same
// shape as a rebuilt one.
#pragma once

#include "eval/tokens.h"

namespace korva {

enum : int {
  rdcplx = 1,  // "(A,A)" complex constant: a, b
  rdelem,      // "A(A)" list element: text a, index b
  rdsubs,      // "A(A:A)", "A(A:)", "A(:A)" substring: text a, bounds lo, hi (0 missing)
  rdcall,      // "a(A)", "a(A,A)", "a(A,A,...)" call: function op, arguments arg[1..narg]
  rdbrak,      // "(A)" brackets removed: a
  rdbin,       // "A?A" binary operator op on a, b
  rdsign,      // unary sign op before a
  rdnot,       // .not. a
};

struct redstep {
  int kind = 0;
  int at = 0, len = 0;  // tokens at..at+len-1 become the code of slot a
  int a = 0, b = 0;
  int lo = 0, hi = 0;
  unsigned char op = 0;
  int narg = 0;
  int arg[maxarg + 1] = {};
};

// Starts the reduction of a token string that spltok has made.
void redini(tokstr& ts);
// The next reduction of ts; false when none applies or a call has more than maxarg
// arguments: the evaluation fails.
bool nxtred(tokstr& ts, redstep& st);
// Replaces tokens at..at+len-1 by the operand code (the result of a reduction).
void reptok(tokstr& ts, int at, int len, unsigned char code);
// An intrinsic-function code and the number of its name.
inline bool isintr(unsigned char c) { return c >= 128; }
inline int intrno(unsigned char c) { return c - 127; }

}  // namespace korva
