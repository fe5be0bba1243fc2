/*
 * Fits by singular value decomposition of the weighted design matrix. Rows are first checked for
 * illegal deviations and non-finite numbers, then scaled into work arrays, which svd factors and
 * svdbs solves. The same factors then give the standard errors, so the order of the steps matters:
 * s holds singular values until the solution is done and inverse squares afterwards.
 */
#include "plot/gfit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/array.h"
#include "base/msg.h"
#include "base/printarg.h"
#include "num/specfun.h"
#include "num/svd.h"

namespace korva {

void gfit(const double* y, const double* sig, int ndata, const double* f, int ld, int ma,
          double* a, double* da, double& chisq, double& prob) {
  if (ndata < 1 || ma < 1) return;
  // The first deviation decides for the whole fit: when it is 0, later positive ones are ignored.
  const bool weighted = sig[0] > 0.0;
  for (int i = 1; i <= ndata; ++i) {
    if (weighted && !(sig[i - 1] > 0.0)) {
      errmsg("Illegal standard deviation in data row " + intp(i) + ".");
      return;
    }
    // A value that is not a finite number would make the decomposition or the probability
    // fail fatally.
    bool finite = std::isfinite(y[i - 1]) && (!weighted || std::isfinite(sig[i - 1]));
    for (int j = 1; j <= ma; ++j)
      finite = finite && std::isfinite(f[(i - 1) + static_cast<std::ptrdiff_t>(j - 1) * ld]);
    if (!finite) {
      errmsg("Illegal value in data row " + intp(i) + ".");
      return;
    }
  }
  Array<double> w{"fitw"}, b{"fitb"}, s{"fits"};
  Array2<double> u{"fitu"}, v{"fitv"};
  ralo(w, ndata, 0);
  ralo(b, ndata, 0);
  ralo(s, ma, 0);
  ralo2(u, ndata, ma, 0, 0);
  ralo2(v, ma, ma, 0, 0);
  for (int i = 1; i <= ndata; ++i) {
    w(i) = weighted ? 1.0 / sig[i - 1] : 1.0;
    b(i) = y[i - 1] * w(i);
    for (int j = 1; j <= ma; ++j) u(i, j) = f[(i - 1) + static_cast<std::ptrdiff_t>(j - 1) * ld] * w(i);
  }
  svd(u, ndata, ma, &s(1), v);
  if (haverr()) return;
  double smax = 0.0;
  for (int j = 1; j <= ma; ++j) smax = std::max(smax, s(j));
  // Nearly dependent basis functions give tiny singular values that would blow up the parameters.
  // With a largest value of 200, those below 0.002 become 0.
  const double thresh = static_cast<double>(1.0e-5f) * smax;
  for (int j = 1; j <= ma; ++j)
    if (s(j) < thresh) s(j) = 0.0;
  svdbs(std::as_const(u), &s(1), std::as_const(v), ndata, ma, &b(1), a);
  chisq = 0.0;
  for (int i = 1; i <= ndata; ++i) {
    double fi = 0.0;
    for (int j = 1; j <= ma; ++j) fi += a[j - 1] * f[(i - 1) + static_cast<std::ptrdiff_t>(j - 1) * ld];
    const double r = (y[i - 1] - fi) * w(i);
    chisq += r * r;
  }
  prob = ndata <= ma
             ? 1.0
             : gammq(static_cast<double>(0.5f * static_cast<float>(ndata - ma)), 0.5 * chisq);
  if (haverr()) return;
  // A value zeroed above stays 0 here and adds nothing to the errors.
  for (int j = 1; j <= ma; ++j)
    if (s(j) != 0.0) s(j) = 1.0 / (s(j) * s(j));
  // Without given deviations the scatter stands in for them: 10 rows, 3 parameters and chisq 28
  // give sqrt(28 / 7) = 2, doubling each error.
  const double scale = ndata > ma && !weighted ? std::sqrt(chisq / (ndata - ma)) : 1.0;
  for (int i = 1; i <= ma; ++i) {
    double sum = 0.0;
    for (int k = 1; k <= ma; ++k) sum += v(i, k) * v(i, k) * s(k);
    da[i - 1] = std::sqrt(sum) * scale;
  }
}

}  // namespace korva
