// s^t with t = -1/3 - 2^-25/3 as s^(-1/3) s^(-2^-25/3): the cube root by Newton's iteration
// from a quadratic guess, the small second factor as exp(d ln s) by its series to the second
// order, ln s by the series of atanh. Every step is plain arithmetic and bit operations, so a
// loop over many values takes several at once, lane by lane the same operations.
#include "num/powthird.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "num/lanes.h"

namespace korva {

namespace {

// The exponent as the single-precision value it has always been.
constexpr double third = static_cast<double>(-1.0f / 3.0f);
// -2^-25/3, exactly its difference from -1/3.
constexpr double delta = -1.0 / 100663296.0;
// Adding and subtracting 1.5 * 2^52 rounds a double of magnitude below 2^51 to an integer.
constexpr double magic = 6755399441055744.0;

// y = the power of s for s in 2^-1000..2^1000, of one double (D double, U and I its bits
// unsigned and signed) or of the four lanes of a v4d (D v4d, U and I its lanes' bits; taken
// and given by reference, as the clones pass vectors apart); inlined into both forms, so that
// they give the same bits.
template <class D, class U, class I>
__attribute__((always_inline)) inline void core(const D& s, D& out) {
  const U b = __builtin_bit_cast(U, s);
  // s = m 2^e, m in [1, 2).
  const D m = __builtin_bit_cast(D, (b & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
  const D e =
      __builtin_bit_cast(D, (b >> 52) | 0x4330000000000000ull) - (4503599627370496.0 + 1023.0);
  // s^(-1/3) = 2^-n u^(-1/3) with n the integer nearest e/3 (e/3 is never half-way) and
  // u = m 2^r, r = e - 3n in -1..1.
  const D n = (e * (1.0 / 3.0) + magic) - magic;
  const D r = e - 3.0 * n;
  const auto up = r > 0.5, down = r < -0.5;
  const D u = up ? 2.0 * m : down ? 0.5 * m : m;
  // m^(-1/3) on [1, 2) within 0.21 %, then 2^(-r/3); two steps of Newton's iteration for
  // y^-3 = u take its error e to about -2 e^2 each, to 1.5e-10.
  D y = 1.3835059191296826 + m * (-0.4768420562072706 + m * 0.09126116885223201);
  y *= up ? 0.7937005259840998 : down ? 1.2599210498948732 : 1.0;
  for (int i = 0; i < 2; ++i) y += y * (1.0 - u * (y * y * y)) * (1.0 / 3.0);
  // ln s = e' ln 2 + ln m' with m' = m or m/2 in [sqrt(1/2), sqrt(2)), ln m' = 2 atanh(z),
  // z = (m' - 1) / (m' + 1), |z| below 0.172: the series to z^9 is exact to 7e-10, which
  // the factor d of 1e-8 takes far below rounding.
  const auto half = m > 1.4142135623730951;
  const D mh = half ? 0.5 * m : m, eh = half ? e + 1.0 : e;
  const D z = (mh - 1.0) / (mh + 1.0), z2 = z * z;
  const D lm =
      2.0 * z * (1.0 + z2 * (1.0 / 3.0 + z2 * (1.0 / 5.0 + z2 * (1.0 / 7.0 + z2 * (1.0 / 9.0)))));
  const D dl = delta * (eh * 0.6931471805599453 + lm);
  // The third step and the factor exp(dl) (|dl| below 1e-5: to the second order) as one
  // small correction, y (1 + q)(1 + c) - y = y (q + c + q c), so that the result is
  // rounded once.
  const D q = (1.0 - u * (y * y * y)) * (1.0 / 3.0), c = dl * (1.0 + 0.5 * dl);
  const I k = __builtin_bit_cast(I, n + magic) - __builtin_bit_cast(I, D{} + magic);
  const D p = __builtin_bit_cast(D, __builtin_bit_cast(U, 1023 - k) << 52);
  out = (y + y * (q + c + q * c)) * p;
}

using v4u = unsigned long long __attribute__((vector_size(32)));
using v4l = long long __attribute__((vector_size(32)));

// Where core holds.
inline bool inside(double s) { return s >= 0x1p-1000 && s <= 0x1p1000; }

}  // namespace

double powthird(double s) {
  if (!inside(s)) return std::pow(s, third);
  double y;
  core<double, std::uint64_t, std::int64_t>(s, y);
  return y;
}

__attribute__((target_clones("avx2", "default"))) void powthird(const double* s, double* y,
                                                                int n) {
  int i = 0;
  for (; i + 3 < n; i += 4) {
    v4d v, w;
    std::memcpy(&v, s + i, sizeof v);
    core<v4d, v4u, v4l>(v, w);
    std::memcpy(y + i, &w, sizeof w);
  }
  for (; i < n; ++i) core<double, std::uint64_t, std::int64_t>(s[i], y[i]);
  for (int i = 0; i < n; ++i)
    if (!inside(s[i])) y[i] = std::pow(s[i], third);
}

}  // namespace korva
