// Expressions over arrays of any length: evaluation over named vectors, functions of one
// named variable and per-item expressions over the selected items. The work is split into
// chunks of maxvec elements for the vector evaluator; the text is split once per call.
// Every entry point with an error flag sets it to 0 when every chunk delivered the requested
// type and to -1 otherwise; it prints nothing (the callers report, naming the expression).
// After a failure the chunks before the failing one hold their new values, the others their
// old values. n of 0 or less evaluates nothing and succeeds.
//
// Vector variables and results are laid out as for mevaw (vector.h): value arrays by columns
// with leading dimension ldim, element i of variable j at values[(i - 1) + (j - 1) * ldim];
// results are pointers to their element 1, and may be a column of the values. None of these
// routines may be entered from within one of them (a system function called from an
// expression); such a call fails.
#pragma once

#include <string>
#include <string_view>

#include "base/array.h"
#include "eval/eval.h"

namespace korva {

// The expression text over elements 1 to n of the vector variables names(1..nnames) of
// types types(1..nnames) (1 integer, 2 real, 3 complex), with integer, real or complex
// results.
void imeva(std::string_view text, const Array<std::string>& names, int nnames,
           const int* ivalues, const double* rvalues, const cplx* cvalues,
           const Array<int>& types, int ldim, int n, int* iresults, int& err);
void rmeva(std::string_view text, const Array<std::string>& names, int nnames,
           const int* ivalues, const double* rvalues, const cplx* cvalues,
           const Array<int>& types, int ldim, int n, double* rresults, int& err);
void cmeva(std::string_view text, const Array<std::string>& names, int nnames,
           const int* ivalues, const double* rvalues, const cplx* cvalues,
           const Array<int>& types, int ldim, int n, cplx* cresults, int& err);
// type in: the requested type 1, 2 or 3; out: the type the last chunk returned (0, or minus
// a position, when a chunk failed; the requested type when n is 0 or less). The results go
// to the array of the returned type.
void meva(std::string_view text, const Array<std::string>& names, int nnames,
          const int* ivalues, const double* rvalues, const cplx* cvalues,
          const Array<int>& types, int ldim, int n, int* iresults, double* rresults,
          cplx* cresults, int& type);

// Functions of one variable: x(1..n) are the values of the variable called name, and each
// x(i) is replaced by the value of the expression for it.
void funci(std::string_view text, std::string_view name, Array<int>& x, int n, int& err);
void funcr(std::string_view text, std::string_view name, Array<double>& x, int n, int& err);

// Per-item expressions: the value of every selected item i (sel(i) true, i = 1..n) is
// replaced by the value of the expression in the variable called name for its old value;
// the other items keep theirs.
void funcim(std::string_view text, std::string_view name, Array<int>& values,
            const Array<bool>& sel, int n, int& err);
void funcrm(std::string_view text, std::string_view name, Array<double>& values,
            const Array<bool>& sel, int n, int& err);
// Reports "Illegal function "text"." for an expression that cannot be evaluated.
void illfun(std::string_view text);
// funcim and funcrm for the set actions of the commands: false after an expression that
// cannot be evaluated, reported by illfun.
bool setfun(std::string_view text, std::string_view name, Array<int>& values,
            const Array<bool>& sel, int n);
bool setfun(std::string_view text, std::string_view name, Array<double>& values,
            const Array<bool>& sel, int n);

// Separation: moves the values of the nsel selected items among 1 to n to positions 1 to
// nsel (those already there stay, the others fill the gaps in order of position). The
// exchanges depend on the selection only: a second call with the same selection restores the
// order of the values.
void sepi(Array<int>& values, const Array<bool>& sel, int n, int& nsel);
void sepr(Array<double>& values, const Array<bool>& sel, int n, int& nsel);

// The character code, 0 to 255, of the first character of text (a blank for an empty text).
int jchar(std::string_view text);

}  // namespace korva
