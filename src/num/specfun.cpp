#include "num/specfun.h"

#include <algorithm>
#include <cmath>

#include "base/msg.h"

namespace korva {

namespace {

constexpr int itmax = 100;
const double geps = static_cast<double>(3.0e-7f);  // tolerance of the gamma routines
constexpr double beps = 3.0e-7;                    // tolerance of betacf
constexpr double fpmin = 1.0e-30;                  // floor of betacf's recurrences

inline double floored(double v) { return std::fabs(v) < fpmin ? fpmin : v; }

// The exponent of erfcc's fit at z = |x| >= 0 with t = 1 / (1 + z/2): erfcc = t exp(exponent).
// Coefficients in single precision, as fitted.
double erfccexp(double z, double t) {
  static const double c[10] = {1.26551223f, 1.00002368f, 0.37409196f, 0.09678418f,
                               -0.18628806f, 0.27886807f, -1.13520398f, 1.48851587f,
                               -0.82215223f, 0.17087277f};
  double p = c[9];
  for (int k = 8; k >= 1; --k) p = c[k] + t * p;
  return -z * z - c[0] + t * p;
}

}  // namespace

double erfcc(double x) {
  double z = std::fabs(x);
  double t = 1.0 / (1.0 + 0.5 * z);
  double r = t * std::exp(erfccexp(z, t));
  return x >= 0.0 ? r : 2.0 - r;
}

double lnerfcc(double x) {
  if (x < 0.0) return std::log(erfcc(x));
  const double t = 1.0 / (1.0 + 0.5 * x);
  return std::log(t) + erfccexp(x, t);
}

double gammln(double x) {
  static const double k[6] = {76.18009173, -86.50532033, 24.01409822,
                              -1.231739516, 0.120858003e-2, -0.536382e-5};
  double y = x - 1.0;
  double tmp = y + 5.5;
  tmp = (y + 0.5) * std::log(tmp) - tmp;
  double ser = 1.0;
  for (int j = 0; j < 6; ++j) {
    y += 1.0;
    ser += k[j] / y;
  }
  return tmp + std::log(2.50662827465 * ser);
}

double gammq(double a, double x) {
  if (!(x >= 0.0) || !(a > 0.0)) {
    errmsg("Illegal argument to incomplete gamma function.");
    return std::nan("");
  }
  if (x < a + 1.0) return 1.0 - gser(a, x);
  return gcf(a, x);
}

double gser(double a, double x) {
  if (!(x >= 0.0)) {
    errmsg("Illegal argument to GSER.");
    return std::nan("");
  }
  if (x == 0.0) return 0.0;
  double ap = a, del = 1.0 / a, sum = del;
  for (int n = 1; n <= itmax; ++n) {
    ap += 1.0;
    del *= x / ap;
    sum += del;
    if (std::fabs(del) < std::fabs(sum) * geps) return sum * std::exp(-x + a * std::log(x) - gammln(a));
  }
  errmsg("No convergence in GSER.");
  return std::nan("");
}

double gcf(double a, double x) {
  // Below the cut of the prefactor Q is 0 whatever the fraction gives (g stays below 1 for
  // x >= a + 1); taken first, so that a huge or infinite x, whose recurrences overflow, gives 0.
  if (x == HUGE_VAL) return 0.0;
  const double e = -x + a * std::log(x) - gammln(a);
  if (e < -50.0) return 0.0;
  double gold = 0.0, a0 = 1.0, a1 = x, b0 = 0.0, b1 = 1.0, f = 1.0, g = 0.0;
  bool done = false;
  for (int n = 1; n <= itmax && !done; ++n) {
    double an = n;
    double ana = an - a;
    a0 = (a1 + a0 * ana) * f;
    b0 = (b1 + b0 * ana) * f;
    double anf = an * f;
    a1 = x * a0 + anf * a1;
    b1 = x * b0 + anf * b1;
    if (a1 != 0.0) {
      f = 1.0 / a1;
      g = b1 * f;
      if (std::fabs((g - gold) / g) < geps) done = true;
      gold = g;
    }
  }
  if (!done) {
    errmsg("No convergence in GCF.");
    return std::nan("");
  }
  return std::exp(e) * g;
}

double betai(double a, double b, double x) {
  if (x < 0.0 || x > 1.0) fatmsg("Argument out of range in betai.");
  double bt = 0.0;
  if (x != 0.0 && x != 1.0)
    bt = std::exp(gammln(a + b) - gammln(a) - gammln(b) + a * std::log(x) +
                  b * std::log(1.0 - x));
  if (x < (a + 1.0) / (a + b + 2.0)) return bt * betacf(a, b, x) / a;
  return 1.0 - bt * betacf(b, a, 1.0 - x) / b;
}

double betacf(double a, double b, double x) {
  double qab = a + b, qap = a + 1.0, qam = a - 1.0;
  double c = 1.0;
  double d = 1.0 / floored(1.0 - qab * x / qap);
  double h = d;
  for (int m = 1; m <= itmax; ++m) {
    int m2 = 2 * m;
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1.0 / floored(1.0 + aa * d);
    c = floored(1.0 + aa / c);
    h *= d * c;
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1.0 / floored(1.0 + aa * d);
    c = floored(1.0 + aa / c);
    double del = d * c;
    h *= del;
    if (std::fabs(del - 1.0) < beps) return h;
  }
  fatmsg("No convergence in betacf.");
}

void pearsn(const double* x, const double* y, int n, double& r, double& prob, double& z) {
  r = 0.0;
  prob = 1.0;
  z = 0.0;
  if (n < 1) return;
  double ax = 0.0, ay = 0.0;
  for (int j = 0; j < n; ++j) {
    ax += x[j];
    ay += y[j];
  }
  ax /= n;
  ay /= n;
  double sxx = 0.0, syy = 0.0, sxy = 0.0;
  for (int j = 0; j < n; ++j) {
    double xt = x[j] - ax, yt = y[j] - ay;
    sxx += xt * xt;
    syy += yt * yt;
    sxy += xt * yt;
  }
  double den = sxx * syy;
  if (std::isnan(den) || std::isnan(sxy)) {
    r = prob = z = std::nan("");
    return;
  }
  // A constant series (or a single pair) shows no correlation.
  if (!(den > 0.0)) return;
  // Rounding can put a perfect fit just outside -1..1, where the significance is undefined.
  r = std::clamp(sxy / std::sqrt(den), -1.0, 1.0);
  z = 0.5 * std::log((1.0 + r) / (1.0 - r));
  int df = n - 2;
  if (df < 1) return;  // two points always lie on a line: no significance
  double t = r * std::sqrt(df / ((1.0 - r) * (1.0 + r)));
  prob = betai(0.5 * df, 0.5, df / (df + t * t));
}

}  // namespace korva
