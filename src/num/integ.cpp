/*
 * Integrates functions numerically and evaluates elliptic integrals. In qromo the refinement rule
 * is called stage by stage, each call improving the previous estimate, and polint extrapolates the
 * latest five estimates to step zero until its error estimate is small enough. The elliptic part
 * is separate: ellf reduces Legendre's form to rf, which iterates to its own tolerance.
 */
#include "num/integ.h"

#include <algorithm>
#include <cmath>

#include "base/array.h"
#include "base/msg.h"

namespace korva {

namespace {

constexpr int jmax = 14;  // stages of qromo
constexpr int jk = 5;     // stages extrapolated together

}  // namespace

void qromo(const integrand& func, double a, double b, double& ss, quadrule choose) {
  const double eps = static_cast<double>(1.0e-7f);
  double qs[jmax + 1];  // estimates of the successive stages
  double qh[jmax + 1];  // their step measures (h^2 relative to the first stage)
  Array<double> wk("qromo_work");
  qh[0] = 1.0;
  for (int j = 1; j <= jmax; ++j) {
    choose(func, a, b, qs[j - 1], j);
    // The first test comes at stage 5, when midpnt has evaluated 81 points; from then on the
    // window of five slides forward by one stage at a time.
    if (j >= jk) {
      double dss;
      polint(&qh[j - jk], &qs[j - jk], jk, 0.0, ss, dss, wk);
      if (std::fabs(dss) <= eps * std::fabs(ss)) return;
    }
    // The rule refines its estimate in place, so the next slot must start from the current one.
    qs[j] = qs[j - 1];
    qh[j] = qh[j - 1] / 9.0;  // the midpoint rule triples the points per stage
  }
  fatmsg("Too many steps in qromo.");
}

// Starts from the ordinate nearest to x and adds one correction per column of the tableau. The
// abscissas must differ from each other, since two equal ones give a zero denominator and a fatal
// error.
void polint(const double* xa, const double* ya, int n, double x, double& y, double& dy,
            Array<double>& wk) {
  if (n < 1) return;
  ralo(wk, 2 * n, 32);
  double* c = wk.data();  // the two columns of corrections of Neville's tableau
  double* d = c + n;
  int ns = 1;
  double dif = std::fabs(x - xa[0]);
  for (int i = 1; i <= n; ++i) {
    double dift = std::fabs(x - xa[i - 1]);
    if (dift < dif) {  // the first of equally near points is the start
      ns = i;
      dif = dift;
    }
    c[i - 1] = d[i - 1] = ya[i - 1];
  }
  y = ya[ns - 1];
  --ns;
  for (int m = 1; m < n; ++m) {
    for (int i = 1; i <= n - m; ++i) {
      double ho = xa[i - 1] - x;
      double hp = xa[i + m - 1] - x;
      double w = c[i] - d[i - 1];
      double den = ho - hp;
      if (den == 0.0) fatmsg("Failure in polint.");
      den = w / den;
      d[i - 1] = hp * den;
      c[i - 1] = ho * den;
    }
    // Chooses the correction that keeps the path near the middle of the tableau. When the last of
    // five points is nearest, as in qromo, ns starts at 4 and the path takes d[3], d[2], d[1] and
    // d[0].
    if (2 * ns < n - m) {
      dy = c[ns];
    } else {
      dy = d[ns - 1];
      --ns;
    }
    y += dy;
  }
}

void polint(const double* xa, const double* ya, int n, double x, double& y, double& dy) {
  Array<double> wk("polint_work");
  polint(xa, ya, n, x, y, dy, wk);
}

void midpnt(const integrand& func, double a, double b, double& s, int n) {
  if (n <= 1) {
    s = (b - a) * func(0.5 * (a + b));
    return;
  }
  long long it = 1;
  for (int j = 2; j < n; ++j) it *= 3;
  double tnm = static_cast<double>(it);
  // The new points lie on both sides of each old one, which stays a midpoint of the finer grid.
  // For n = 2 on 0..1, del is 1/3 and the new points are 1/6 and 5/6, around the old 1/2; hence
  // the alternating steps of 2 del and del.
  double del = (b - a) / (3.0 * tnm);
  double ddel = del + del;
  double x = a + 0.5 * del;
  double sum = 0.0;
  for (long long j = 1; j <= it; ++j) {
    sum += func(x);
    x += ddel;
    sum += func(x);
    x += del;
  }
  // The old estimate carries one third of the weight and the new points two thirds, as sum holds
  // two values per old interval.
  s = (s + (b - a) * sum / tnm) / 3.0;
}

double ellf(double phi, double k) {
  double s = std::sin(phi);
  double c = std::cos(phi);
  return s * rf(c * c, (1.0 - s * k) * (1.0 + s * k), 1.0);
}

double rf(double x, double y, double z) {
  const double big = static_cast<double>(3.0e37f);
  const double tiny = static_cast<double>(1.5e-38f);
  const double errtol = static_cast<double>(0.08f);
  const double c2 = static_cast<double>(0.1f);
  // Values that are not numbers would pass the range tests and never meet the tolerance.
  if (std::isnan(x) || std::isnan(y) || std::isnan(z) || std::min({x, y, z}) < 0.0 ||
      std::min({x + y, x + z, y + z}) < tiny || std::max({x, y, z}) > big)
    fatmsg("Invalid arguments in rf.");
  double xt = x, yt = y, zt = z, ave, dx, dy, dz;
  // Each duplication step leaves the integral unchanged while drawing the three arguments
  // together, so the loop ends once they are within 8 percent of their mean.
  do {
    double sx = std::sqrt(xt), sy = std::sqrt(yt), sz = std::sqrt(zt);
    double lambda = sx * (sy + sz) + sy * sz;
    xt = 0.25 * (xt + lambda);
    yt = 0.25 * (yt + lambda);
    zt = 0.25 * (zt + lambda);
    ave = (xt + yt + zt) * (1.0 / 3.0);
    dx = 1.0 - xt / ave;
    dy = 1.0 - yt / ave;
    dz = 1.0 - zt / ave;
  } while (std::max({std::fabs(dx), std::fabs(dy), std::fabs(dz)}) > errtol);
  // The small remaining deviations are handled by a short series in their symmetric products,
  // divided by the root of the mean.
  double e2 = dx * dy - dz * dz;
  double e3 = dx * dy * dz;
  return (1.0 + (e2 * (1.0 / 24.0) - c2 - e3 * (3.0 / 44.0)) * e2 + e3 * (1.0 / 14.0)) /
         std::sqrt(ave);
}

}  // namespace korva
