// The value rules of the expression language, one value at a time: which operand types an
// operator takes and in which type it computes, the arithmetic of each type, comparisons,
// logical operators and the numeric standard functions. The scalar evaluator applies them to
// its slots, the vector evaluator to every element. A false return is a failure of the
// evaluation (a type the rule does not take, division by zero, an argument outside the
// function's domain).
//
// Complex values are single precision; products are formed in single precision, quotients
// in double precision and rounded.
#pragma once

#include <climits>
#include <cmath>
#include <string_view>

#include "eval/eval.h"

namespace korva {

// Operator code classes (the codes of tokens.h).
inline bool isarith(unsigned char op) { return op == '^' || op == '#' || op == '*' || op == '~' ||
                                               op == '/' || op == '|' || op == '+' || op == '-'; }
inline bool isrelop(unsigned char op) { return op >= '0' && op <= '5'; }
inline bool islogop(unsigned char op) { return op == '7' || op == '8' || op == '9' || op == '?'; }
// The codes that negate their right operand first, and the operator they then apply.
inline bool negop(unsigned char op) { return op == '#' || op == '~' || op == '|'; }
inline unsigned char basop(unsigned char op) {
  return op == '#' ? '^' : op == '~' ? '*' : op == '|' ? '/' : op;
}

// How a binary operator is applied to operand types t1, t2 (after the negation of negop).
struct opplan {
  int ct = 0;           // type the operands are converted to: 1, 2, 3 numeric, 4 text; 0 fails
  bool intexp = false;  // real or complex ** integer: the exponent stays an integer
  int rt = 0;           // type of the result
};
opplan oprule(unsigned char op, int t1, int t2);

// Conversions of the operand rules: an integer or real to single-precision complex.
inline cplx tocplx(double x) { return cplx(static_cast<float>(x), 0.0f); }

// Integer arithmetic wraps around on overflow (the language leaves it open; wrapping keeps
// it defined). op is one of ^ * / + -.
bool iarith(unsigned char op, int a, int b, int& r);
bool rarith(unsigned char op, double a, double b, double& r);
bool carith(unsigned char op, cplx a, cplx b, cplx& r);
double rpowi(double a, int n);
bool cpowi(cplx a, int n, cplx& r);
bool cdiv(cplx a, cplx b, cplx& r);
inline cplx cmul(cplx a, cplx b) {
  float ar = a.real(), ai = a.imag(), br = b.real(), bi = b.imag();
  return cplx(ar * br - ai * bi, ar * bi + ai * br);
}
inline int ineg(int a) { return static_cast<int>(0u - static_cast<unsigned>(a)); }

// The same three rules inline (iarith, rarith and carith call them): the vector evaluator's
// loops over the elements pass op as a constant, and the rule then compiles to its one case.
inline int iwrap(long long x) { return static_cast<int>(static_cast<unsigned>(x)); }
bool ipow(int a, int n, int& r);  // integer power; 0 to a negative power fails
cplx cpow(cplx a, cplx b);        // complex ** complex
inline bool ioper(unsigned char op, int a, int b, int& r) {
  switch (op) {
    case '+': r = iwrap(static_cast<long long>(a) + b); return true;
    case '-': r = iwrap(static_cast<long long>(a) - b); return true;
    case '*': r = static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b)); return true;
    case '/':
      if (b == 0) return false;
      r = (a == INT_MIN && b == -1) ? INT_MIN : a / b;
      return true;
    case '^': return ipow(a, b, r);
    default: return false;
  }
}
inline bool roper(unsigned char op, double a, double b, double& r) {
  switch (op) {
    case '+': r = a + b; return true;
    case '-': r = a - b; return true;
    case '*': r = a * b; return true;
    case '/':
      if (b == 0.0) return false;
      r = a / b;
      return true;
    case '^': r = std::pow(a, b); return true;
    default: return false;
  }
}
inline bool coper(unsigned char op, cplx a, cplx b, cplx& r) {
  switch (op) {
    case '+': r = cplx(a.real() + b.real(), a.imag() + b.imag()); return true;
    case '-': r = cplx(a.real() - b.real(), a.imag() - b.imag()); return true;
    case '*': r = cmul(a, b); return true;
    case '/': return cdiv(a, b, r);
    case '^': r = cpow(a, b); return true;
    default: return false;
  }
}

// Comparisons give 1 or 0; op is "0".."5". Complex values take only .eq. and .ne. (crel
// returns false for the others). Texts compare over their lengths, the shorter padded with
// blanks.
inline int irel(unsigned char op, auto a, auto b) {
  switch (op) {
    case '0': return a == b;
    case '1': return a != b;
    case '2': return a < b;
    case '3': return a <= b;
    case '4': return a > b;
    default: return a >= b;
  }
}
bool crel(unsigned char op, cplx a, cplx b, int& r);
int trel(unsigned char op, std::string_view a, std::string_view b);
// .and. .or. .eqv. .neqv. on truth values (not 0 is true).
int logop(unsigned char op, int a, int b);

// Numeric standard functions by code. fun1 replaces its argument (type t and the value of
// that type) by the result; a function of two arguments given one leaves it unchanged.
// fun2 does the same for mod, sign, dim, atan2 and cmplx with the second argument's type
// and value. fold is one step of max or min. The text functions (char, ichar, len, index)
// are the scalar evaluator's own.
bool fun1(unsigned char f, int& t, int& iv, double& rv, cplx& cv);
bool fun2(unsigned char f, int& t, int& iv, double& rv, cplx& cv, int t2, int i2, double r2);
bool fold(unsigned char f, int& t, int& iv, double& rv, int t2, int i2, double r2);
// The functions of two arguments (the rest of the two-argument calls go to max and min or
// fail).
inline bool isfun2(unsigned char f) {
  return f == 'g' || f == 'h' || f == 'i' || f == 'v' || f == '_' || f == '%';
}
inline bool isfold(unsigned char f) { return f == 'j' || f == 'k'; }

// Texts of operands. lstelm: element k (from 1) of a list text whose elements are separated
// by commas outside single quotes, without its leading blanks; false when the list has fewer
// elements or the element is empty. unquo: the text between the single quotes that begin
// and end text (at least three characters), a doubled quote read as one and a single one
// ending it; false when text is no such quoted text. out must not share text's characters.
bool lstelm(std::string_view text, int k, std::string_view& elem);
bool unquo(std::string_view text, std::string& out);

}  // namespace korva
