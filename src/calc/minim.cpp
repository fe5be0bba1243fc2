// Minimisation and gradient check commands.
#include "calc/minim.h"

#include <algorithm>
#include <cmath>

#include "base/msg.h"
#include "base/numfmt.h"
#include "calc/cgmin.h"
#include "calc/fcn.h"
#include "calc/grad.h"
#include "calc/setlvw.h"
#include "core/descr.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_restraints.h"
#include "core/korvadata_settings.h"
#include "core/korvadata_structures.h"
#include "core/korvadata_terms.h"
#include "lang/params.h"
#include "molecule/gener.h"

namespace korva {

namespace {

// The stop words, six characters each.
constexpr const char* words9 = "gradtlmaxit nosteplinminuphillconst flat  skip  stuck ";

std::string stopword(int code) {
  // Code 3 reads the six characters from offset 18, "linmin"; shorter words lose their padding
  // below. The code must lie in 0..8.
  std::string w(words9 + 6 * code, 6);
  while (!w.empty() && w.back() == ' ') w.pop_back();
  return w;
}

// Whether the target function and its gradient are numbers: a value that overflows them (a
// restraint of weight 1.0E308) gives the statement's error instead of angles that are none.
bool finite(double f, const Array<double>& g) {
  bool ok = std::isfinite(f);
  for (int d = 1; ok && d <= korvadata::ndfree; ++d) ok = std::isfinite(g(d));
  if (!ok) errmsg("Target function not finite.");
  return ok;
}

}  // namespace

std::string minfld(double v) {
  if (v == 0.0) return "      0";
  // So 12.5 prints with two decimals, while 0.05 and 1234.5 take the exponent form. Values below
  // 1.0e-9, negative ones included, end as "<".
  if (v >= static_cast<double>(0.1f) && v <= static_cast<double>(999.99f)) return fmtf(v, 7, 2);
  if (v >= static_cast<double>(1.0e-9f)) return fmte(v, 7, 1, 1, 1);
  return "      <";
}

void minim(std::string_view, const Array<std::string>& in, int nin) {
  using namespace korvadata;
  if (i0styp > 1) return errmsg("No minimization for rigid structure.");
  // The level parameter overrides the global level for this command only, so each return after the
  // override has to put the saved value back.
  const int saved = korvadata::level;
  minrep = 2;
  Array<std::string> words = in;
  int n = nin;
  params(words, n, minspec);
  if (haverr()) return;
  const int steps = iparam("steps");
  if (havpar("level")) korvadata::level = iparam("level");
  const int flat = iparam("flat");
  // Degrees to radians: the default of 10 becomes about 0.1745.
  ddev = rparam("angdev") / 57.29577951308232;
  nvrep = iparam("vdwupdate");

  Array<double> x("minim"), g("minim");
  ralo(x, ndfree, 0);
  ralo(g, std::max(nd, ndfree), 0);
  for (int d = 1; d <= ndfree; ++d) x(d) = dval(d);
  inifcn(1);
  double f = 0.0;
  if (!haverr()) fcn(f);
  if (!haverr()) grad(g);
  if (haverr() || !finite(f, g)) {
    korvadata::level = saved;
    return;
  }
  const double f0 = f;
  int code = cgstop::maxit;
  // With steps below 2 the search is skipped and the line reports "maxit" for the starting angles.
  if (steps >= 2) {
    double dfpred = 1.0e10, fprev = 0.0;
    int unprod = 0;
    bool first = true;
    for (;;) {
      const int nn = nfcn;
      const int maxit = first ? steps - nn : steps - nn - 1;
      if (!first) nvfcn = -nvrep;
      // The expected decrease is the gain of the last pass, capped at a fifth of f. The first pass
      // from f = 50 expects 10; after a fall to 47 the next expects 3, below the cap of 9.4. A
      // pass without gain keeps the earlier estimate.
      if (fprev > f) dfpred = fprev - f;
      dfpred = std::min(dfpred, 0.2 * f);
      const double fin = f;
      // The budget counts evaluations already made: with steps = 100 and 40 used, a restart may
      // use 59.
      cgmin(ndfree, x, g, f, maxit, dfpred, flat, !first, code);
      first = false;
      fprev = fin;
      if (nfcn >= steps - 1) break;
      // Only these three stops are worth another start; any other code ends the search.
      if (code != cgstop::nostep && code != cgstop::linmin && code != cgstop::uphill) break;
      if (nvfcn <= nn + 1) {
        // The steric pairs stayed as they were: only progress justifies another start.
        if (!(f < fprev)) break;
        unprod = 0;
      } else if (f < fprev) {
        unprod = 0;
      } else if (unprod > 2) {
        // Three passes in a row without gain are tolerated although the pairs changed; the fourth
        // ends here. Any gain sets the count back to 0.
        code = cgstop::stuck;
        break;
      } else {
        ++unprod;
      }
    }
  }
  Array<double> x0("minim_start");
  ralo(x0, ndfree, 0);
  for (int d = 1; d <= ndfree; ++d) {
    x0(d) = dval(d);
    dval(d) = x(d);
  }
  // The steric pairs are renewed for the final angles before f and g are computed again, so the
  // reported value can differ from the one cgmin returned.
  updvdw(0);
  fcn(f);
  grad(g);
  if (!finite(f, g)) {
    // The angles the minimisation started from come back.
    for (int d = 1; d <= ndfree; ++d) dval(d) = x0(d);
    updvdw(0);
    gener();
    korvadata::level = saved;
    return;
  }
  double gn = 0.0;
  for (int d = 1; d <= ndfree; ++d) gn += g(d) * g(d);
  gn = std::sqrt(gn);
  // nlol and nvdw continue the count of the group before them, so differences are printed: nupl =
  // 100 and nlol = 130 show as 100 and 30.
  const std::string line =
      " " + fmti(korvadata::level, 3) + fmtiapart(nupl, 5) + fmtiapart(jupl, 4) +
      fmtiapart(nlol - nupl, 5) + fmtiapart(jlol - jupl, 4) + fmtiapart(nvdw - nlol, 6) +
      fmtiapart(jvdw - jlol, 5) + fmtiapart(naco, 4) + fmtiapart(jaco, 4) + minfld(f0) +
      minfld(f) + minfld(gn) + fmtiapart(nlvw, 4) + fmtiapart(nfcn, 5) + " " + stopword(code);
  putlin(3, line.substr(0, 100));
  korvadata::level = saved;
}

void chkgrd(std::string_view, const Array<std::string>& in, int nin) {
  using namespace korvadata;
  if (i0styp >= 2) return errmsg("No gradient check for rigid structure.");
  Array<std::string> words = in;
  int n = nin;
  params(words, n, grdspec);
  if (haverr()) return;
  const double step = rparam("step");
  const double cutoff = rparam("cutoff");
  // Every difference quotient would divide by 0.
  if (step == 0.0) return errmsg("Illegal value \"0\" for parameter \"step\".");
  Array<double> keep("chkgrd"), g("chkgrd");
  ralo(keep, nd, 0);
  ralo(g, std::max(nd, ndfree), 0);
  // All nd angles are kept, not just the free ones, because each trial below resets the full set.
  for (int d = 1; d <= nd; ++d) keep(d) = dval(d);
  inifcn(1);
  if (haverr()) return;
  double f0 = 0.0;
  fcn(f0);
  if (haverr()) return;
  grad(g);
  // The default step gives 1e-7, 1e-6 and 1e-5. Small steps suffer from cancellation in fi - f0,
  // large ones from curvature, so comparing the three helps to tell a wrong gradient from a poor
  // quotient.
  const double h[3] = {0.1 * step, step, 10.0 * step};
  double dmin[3] = {0.0, 0.0, 0.0}, dmax[3] = {0.0, 0.0, 0.0}, dsum[3] = {0.0, 0.0, 0.0};
  int listed = 0;
  for (int k = 1; k <= ndfree; ++k) {
    double q[3], dev[3];
    for (int i = 0; i < 3; ++i) {
      // Starting again from the kept angles leaves exactly one angle displaced in each evaluation.
      for (int d = 1; d <= nd; ++d) dval(d) = keep(d);
      dval(k) += h[i];
      double fi = 0.0;
      fcn(fi);
      q[i] = (fi - f0) / h[i];
      dev[i] = std::fabs(g(k) - q[i]);
    }
    // Deviations are not negative, so the default cutoff of -1 lists every angle with finite
    // deviations. An angle skipped here is also left out of the minimum, maximum and mean.
    if (std::max({dev[0], dev[1], dev[2]}) < cutoff) continue;
    std::string line = ddescr(k);
    line.resize(14, ' ');
    line += fmtf(g(k), 12, 4);
    for (int i = 0; i < 3; ++i) line += fmtf(q[i], 12, 4) + fmtf(g(k) - q[i], 12, 4);
    putlin(2, line);
    for (int i = 0; i < 3; ++i) {
      // The first listed angle seeds the minimum, since the initial 0 would otherwise win every
      // comparison. The maximum can start from 0.
      dmin[i] = listed == 0 ? dev[i] : std::min(dmin[i], dev[i]);
      dmax[i] = std::max(dmax[i], dev[i]);
      dsum[i] += dev[i];
    }
    ++listed;
  }
  auto summary = [](const char* word, const double* v) {
    std::string line = word;
    for (int i = 0; i < 3; ++i) line += fmtf(v[i], 12, 4);
    putlin(2, line);
  };
  summary("min", dmin);
  summary("max", dmax);
  // Without a listed angle there is no mean.
  if (listed > 0) {
    const double avg[3] = {dsum[0] / listed, dsum[1] / listed, dsum[2] / listed};
    summary("avg", avg);
  }
  for (int d = 1; d <= nd; ++d) dval(d) = keep(d);
}

}  // namespace korva
