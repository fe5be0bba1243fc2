/*
 * Computes single operations on integers, reals, complex values and texts, and holds no state
 * between calls. For a binary operator the caller first asks oprule for the type to compute in,
 * converts the operands to it, and then calls the arithmetic, comparison or logical function of
 * that type. Functions work in place on a type code and its value, so a result can change the type
 * as well as the value.
 */
#include "eval/rules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>

namespace korva {

namespace {

using zd = std::complex<double>;

// wide and narrow bracket a computation in double precision, so that the result is rounded to
// single precision once, at the end.
zd wide(cplx a) { return zd(a.real(), a.imag()); }
cplx narrow(zd a) { return cplx(static_cast<float>(a.real()), static_cast<float>(a.imag())); }

// Truncation of a real toward zero into the 32-bit range; a value outside it has no integer.
bool toint(double x, int& r) {
  // The bounds are open because truncation follows: -2147483648.9 still becomes -2147483648.
  // Written as a negated range test, it also rejects NaN, which fails both comparisons.
  if (!(x > -2147483649.0 && x < 2147483648.0)) return false;
  r = static_cast<int>(std::trunc(x));
  return true;
}

}  // namespace

// Squares the base once per bit of n and multiplies in the squares whose bit is set: for 3 to the
// power 5, bits 1 and 4 give 3 * 81 = 243. With n zero the loop is skipped and the result is 1,
// also for a zero base.
bool ipow(int a, int n, int& r) {
  if (n < 0) {
    if (a == 0) return false;  // 1/0
    // The reciprocal of an integer power truncates to 0 unless the base is 1 or -1; for -1 the
    // parity of n gives the sign.
    r = a == 1 ? 1 : a == -1 ? ((n & 1) ? -1 : 1) : 0;
    return true;
  }
  // Unsigned arithmetic makes overflow wrap around; in signed integers it would be undefined.
  unsigned res = 1, base = static_cast<unsigned>(a);
  for (unsigned e = static_cast<unsigned>(n); e; e >>= 1) {
    if (e & 1) res *= base;
    base *= base;
  }
  r = static_cast<int>(res);
  return true;
}

// exp(b log a), in double precision from the single-precision parts.
cplx cpow(cplx a, cplx b) {
  // A zero base has no finite logarithm, so it is settled here: 1 for a zero exponent, otherwise
  // 0.
  if (a == cplx(0.0f, 0.0f)) return b == cplx(0.0f, 0.0f) ? cplx(1.0f, 0.0f) : cplx(0.0f, 0.0f);
  return narrow(std::exp(wide(b) * std::log(wide(a))));
}

// The plan starts out as a failure with ct 0, and only accepted operand types fill it in. The
// numeric type codes rise from integer to complex, so the larger one is the common type: integer +
// real (1 and 2) computes and results in 2.
opplan oprule(unsigned char op, int t1, int t2) {
  opplan p;
  op = basop(op);
  bool num1 = t1 >= 1 && t1 <= 3, num2 = t2 >= 1 && t2 <= 3;
  if (isarith(op)) {
    if (!num1 || !num2) return p;
    // An integer base is left out because integer ** integer is already computed in type 1.
    if (op == '^' && t2 == 1 && t1 != 1) {
      p.ct = t1;
      p.intexp = true;
    } else {
      p.ct = std::max(t1, t2);
    }
    p.rt = p.ct;
  } else if (op == '&') {
    if (t1 == 4 && t2 == 4) p.ct = p.rt = 4;
  } else if (isrelop(op)) {
    if (num1 && num2) {
      p.ct = std::max(t1, t2);
      // Complex values have no order, so only equality and inequality keep their plan.
      if (p.ct == 3 && op != '0' && op != '1') p.ct = 0;
    } else if (t1 == 4 && t2 == 4) {
      p.ct = 4;
    }
    // A comparison yields an integer truth value whatever type it was computed in.
    if (p.ct) p.rt = 1;
  } else if (islogop(op)) {
    if (t1 == 1 && t2 == 1) p.ct = p.rt = 1;
  }
  return p;
}

// Multiplies by the conjugate of y and divides by its squared magnitude: (1,2) / (3,4) has den 25
// and gives (0.44, 0.08). In double precision the squares of single-precision parts neither
// overflow nor vanish, so den is nonzero once the zero test has passed.
bool cdiv(cplx x, cplx y, cplx& r) {
  double a = x.real(), b = x.imag(), c = y.real(), d = y.imag();
  if (c == 0.0 && d == 0.0) return false;
  double den = c * c + d * d;
  r = cplx(static_cast<float>((a * c + b * d) / den), static_cast<float>((b * c - a * d) / den));
  return true;
}

bool iarith(unsigned char op, int a, int b, int& r) { return ioper(op, a, b, r); }
bool rarith(unsigned char op, double a, double b, double& r) { return roper(op, a, b, r); }
bool carith(unsigned char op, cplx a, cplx b, cplx& r) { return coper(op, a, b, r); }

// The conversion of n is exact, so pow sees a whole exponent and accepts a negative base: -2.0 to
// the power 3 is -8.0.
double rpowi(double a, int n) { return std::pow(a, static_cast<double>(n)); }

bool cpowi(cplx a, int n, cplx& r) {
  cplx res(1.0f, 0.0f), base = a;
  // The magnitude of n is taken in unsigned arithmetic, since INT_MIN has no positive counterpart
  // as an int.
  for (unsigned e = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n); e; e >>= 1) {
    if (e & 1) res = cmul(res, base);
    base = cmul(base, base);
  }
  // A negative power is the reciprocal of the positive one. When res is zero, as for a zero base,
  // cdiv fails and r stays as it was.
  if (n < 0) return cdiv(cplx(1.0f, 0.0f), res, r);
  r = res;
  return true;
}

bool crel(unsigned char op, cplx a, cplx b, int& r) {
  bool eq = a.real() == b.real() && a.imag() == b.imag();
  if (op == '0') r = eq;
  else if (op == '1') r = !eq;
  else return false;
  return true;
}

// Stops at the first differing character and compares the outcome with 0, so every relation
// follows from one scan. "ab" against "abc" meets a blank and 'c', giving cmp -1, hence less.
// Characters compare as unsigned codes.
int trel(unsigned char op, std::string_view a, std::string_view b) {
  std::size_t n = std::max(a.size(), b.size());
  int cmp = 0;
  for (std::size_t i = 0; i < n && cmp == 0; ++i) {
    unsigned char ca = i < a.size() ? a[i] : ' ', cb = i < b.size() ? b[i] : ' ';
    cmp = (ca > cb) - (ca < cb);
  }
  return irel(op, cmp, 0);
}

// Both operands are reduced to truth values first, so 2 and 5 count as equivalent.
int logop(unsigned char op, int a, int b) {
  bool x = a != 0, y = b != 0;
  switch (op) {
    case '7': return x && y;
    case '8': return x || y;
    case '9': return x == y;
    default: return x != y;
  }
}

// In the chained returns the type and domain tests come before real or comp, which store the
// result and its new type. A failing test therefore leaves the argument unchanged. The tests r and
// c are fixed at entry, before t can change.
bool fun1(unsigned char f, int& t, int& iv, double& rv, cplx& cv) {
  const bool r = t == 2, c = t == 3;
  auto real = [&](double x) {
    rv = x;
    t = 2;
    return true;
  };
  auto comp = [&](zd z) {
    cv = narrow(z);
    t = 3;
    return true;
  };
  switch (f) {
    case 'f':  // abs
      if (t == 1) iv = iv < 0 ? ineg(iv) : iv;
      else if (r) rv = std::fabs(rv);
      else if (c) return real(static_cast<float>(std::hypot(double(cv.real()), double(cv.imag()))));
      else return false;
      return true;
    case 't': return r && std::fabs(rv) <= 1.0 && real(std::acos(rv));   // acos
    case 's': return r && std::fabs(rv) <= 1.0 && real(std::asin(rv));   // asin
    case 'z': return c && real(cv.imag());                               // aimag
    case 'c': return r && real(std::trunc(rv));                          // aint
    case 'd': return r && real(std::round(rv));                          // anint
    case 'u': return r && real(std::atan(rv));                           // atan
    case 'x': return r && real(std::cosh(rv));                           // cosh
    case 'o': return r && rv > 0.0 && real(std::log10(rv));              // log10
    case 'w': return r && real(std::sinh(rv));                           // sinh
    case 'r': return r && real(std::tan(rv));                            // tan
    case 'y': return r && real(std::tanh(rv));                           // tanh
    case ';':                                                            // conjg
      if (!c) return false;
      cv = cplx(cv.real(), -cv.imag());
      return true;
    case 'q':  // cos
      return r ? real(std::cos(rv)) : c && comp(std::cos(wide(cv)));
    case 'p':  // sin
      return r ? real(std::sin(rv)) : c && comp(std::sin(wide(cv)));
    case 'm':  // exp
      return r ? real(std::exp(rv)) : c && comp(std::exp(wide(cv)));
    case 'n':  // log
      if (r) return rv > 0.0 && real(std::log(rv));
      return c && cv != cplx(0.0f, 0.0f) && comp(std::log(wide(cv)));
    case 'l':  // sqrt
      if (r) return rv >= 0.0 && real(std::sqrt(rv));
      return c && comp(std::sqrt(wide(cv)));
    case 'a': {  // int
      double x = r ? rv : c ? double(cv.real()) : NAN;
      if (!r && !c) return false;
      if (!toint(x, iv)) return false;
      t = 1;
      return true;
    }
    case 'e': {  // nint
      if (!r) return false;
      // Adding half away from zero before the truncation rounds ties outward: 2.5 gives 3 and -2.5
      // gives -3.
      if (!toint(rv >= 0.0 ? rv + 0.5 : rv - 0.5, iv)) return false;
      t = 1;
      return true;
    }
    case 'b':  // real: an integer keeps the precision of a single-precision real
      // The detour through float drops digits on purpose: 16777217 becomes 16777216.0.
      if (t == 1) return real(static_cast<float>(iv));
      return c && real(cv.real());
    case 'g': case 'h': case 'i': case 'v': case '_': case '%': case 'j': case 'k':
      return true;  // two or more arguments given one: unchanged
    default: return false;
  }
}

bool fun2(unsigned char f, int& t, int& iv, double& rv, cplx& cv, int t2, int i2, double r2) {
  if (t != t2 || (t != 1 && t != 2)) return false;
  const bool ii = t == 1;
  switch (f) {
    case 'g':  // mod: the sign of the first
      if (ii) {
        if (i2 == 0) return false;
        // INT_MIN % -1 overflows in C++, while the remainder by -1 is 0 for every integer.
        iv = i2 == -1 ? 0 : iv % i2;
      } else {
        if (r2 == 0.0) return false;
        rv = std::fmod(rv, r2);
      }
      return true;
    case 'h':  // sign: the magnitude of the first, the sign of the second (0 and -0.0 positive)
      if (ii) {
        int m = iv < 0 ? ineg(iv) : iv;
        iv = i2 < 0 ? ineg(m) : m;
      } else {
        rv = r2 < 0.0 ? -std::fabs(rv) : std::fabs(rv);
      }
      return true;
    case 'i':  // dim
      // The difference is formed in 64 bits and then wrapped to 32.
      if (ii) iv = iv > i2 ? iwrap(static_cast<long long>(iv) - i2) : 0;
      else rv = rv > r2 ? rv - r2 : 0.0;
      return true;
    case 'v':  // atan2
      if (ii || (rv == 0.0 && r2 == 0.0)) return false;
      rv = std::atan2(rv, r2);
      return true;
    case '_':  // cmplx
      cv = ii ? cplx(static_cast<float>(iv), static_cast<float>(i2))
              : cplx(static_cast<float>(rv), static_cast<float>(r2));
      t = 3;
      return true;
    default: return false;
  }
}

// The first argument accumulates the result: the caller passes each further argument in turn, and
// all must share its type. Any code other than 'j' takes the minimum.
bool fold(unsigned char f, int& t, int& iv, double& rv, int t2, int i2, double r2) {
  if (t != t2) return false;
  bool mx = f == 'j';
  if (t == 1) iv = mx ? std::max(iv, i2) : std::min(iv, i2);
  else if (t == 2) rv = mx ? std::max(rv, r2) : std::min(rv, r2);
  else return false;
  return true;
}

}  // namespace korva
