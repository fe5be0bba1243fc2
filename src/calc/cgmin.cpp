// Conjugate gradients with restarts.
#include "calc/cgmin.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "calc/fcn.h"
#include "calc/grad.h"
#include "calc/setlvw.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_structures.h"

namespace korva {

namespace {

double dotp(int n, const Array<double>& a, const Array<double>& b) {
  double s = 0.0;
  for (int i = 1; i <= n; ++i) s += a(i) * b(i);
  return s;
}

// Every evaluation of the minimiser goes through here. The angles go in first, then updvdw,
// because fcn must see both the new angles and the pairs that belong to them. The loop runs to
// ndfree and not to n, so x must hold at least ndfree elements.
void evaluate(const Array<double>& x, Array<double>& g, double& f) {
  using namespace korvadata;
  for (int d = 1; d <= ndfree; ++d) dval(d) = x(d);
  updvdw(1);
  fcn(f);
  grad(g);
}

// The states of the loop in cgmin. Each case sets the next state and leaves the switch; only trial
// evaluates the function, and it then passes to accept_test, so every new point runs through the
// same tests.
enum class step {
  accept_test,
  accept,
  converged,
  limits,
  spline,
  search_limit,
  next_step,
  trial,
  end_search,
  direction,
  progress,
  restart,
  new_iteration
};

}  // namespace

// Along the direction w, stmin is the step of the best point, stepch the way from it to the next
// trial and stp their sum. The best point itself stays in xopt and gopt, and fmin, gsqrd and gmin
// are its value, squared gradient and slope.
void cgmin(int n, Array<double>& x, Array<double>& g, double& f, int maxit, double dfpred,
           int flat, bool cont, int& mode) {
  mode = cgstop::gradtl;
  Array<double> w("cgmin"), xopt("cgmin"), gopt("cgmin"), g0("cgmin"), rsdx("cgmin"),
      rsdg("cgmin"), ring("cgmin");
  for (auto* a : {&w, &xopt, &gopt, &g0, &rsdx, &rsdg}) {
    ralo(*a, n, 0);
    a->fill(0.0);
  }
  alol(ring, 0, std::max(flat, 1) - 1, 0);
  ring.fill(0.0);
  // At least 1, since the evaluation count is taken modulo flat below.
  flat = std::max(flat, 1);

  int ncalls = 0;
  if (cont) {
    ++ncalls;
    evaluate(x, g, f);
  } else {
    ncalls = 1;
  }
  for (int i = 1; i <= n; ++i) w(i) = -g(i);
  int iterrs = 0, iterc = 0, iterfm = 0, nfopt = 0, nfbeg = 0, iretry = -1;
  double fmin = 0.0, gsqrd = 0.0, finit = 0.0, ginit = 0.0, gmin = 0.0, gnew = 0.0, stmin = 0.0,
         stp = 0.0, stepch = 0.0, sbound = -1.0, ddspln = 0.0, dfpr = 0.0, gamden = 0.0,
         s = 0.0, fch = 0.0, beta = 0.0;

  step at = step::accept_test;
  for (;;) {
    switch (at) {
      case step::accept_test:
        gnew = dotp(n, w, g);
        s = dotp(n, g, g);
        if (ncalls == 1) {
          at = step::accept;
          break;
        }
        // An equal value is accepted unless the slope changed sign and grew steeper: with gmin =
        // -2, gnew = 1 is accepted (ratio -0.5) and gnew = 3 is not (-1.5).
        fch = f - fmin;
        if (fch < 0.0)
          at = step::accept;
        else if (fch == 0.0)
          at = gnew / gmin < -1.0 ? step::converged : step::accept;
        else
          at = step::limits;
        break;
      case step::accept:
        fmin = f;
        gsqrd = s;
        nfopt = ncalls;
        for (int i = 1; i <= n; ++i) {
          xopt(i) = x(i);
          gopt(i) = g(i);
        }
        at = step::converged;
        break;
      case step::converged:
        if (s <= 1.0e-5) return;
        at = step::limits;
        break;
      case step::limits: {
        if (ncalls == maxit) {
          mode = cgstop::maxit;
          at = step::end_search;
          break;
        }
        // Slot k still holds the least value of flat evaluations ago, so it is compared before it
        // is overwritten. With flat = 10, evaluation 12 reads what evaluation 2 stored: 50.0
        // against fmin = 49.8 is a fall of 0.2, less than 0.498, and stops.
        const int k = ncalls % flat;
        if (ncalls > flat && ring(k) - fmin < 0.01 * fmin) {
          mode = cgstop::flat;
          at = step::end_search;
          break;
        }
        ring(k) = fmin;
        if (ncalls <= 1) {
          dfpr = dfpred;
          stmin = dfpred / gsqrd;
          at = step::new_iteration;
        } else {
          at = step::spline;
        }
        break;
      }
      case step::spline: {
        const double work = 2.0 * fch / stepch - gmin - gnew;
        ddspln = (gnew - gmin) / stepch;
        // A trial that is not the best becomes the bound. A new best takes over stmin and gmin,
        // the old best becomes the bound if the slopes differ in sign, and stepch is turned round
        // because it now points from the new best to the old.
        if (ncalls > nfopt) {
          sbound = stp;
        } else {
          if (gmin * gnew <= 0.0) sbound = stmin;
          stmin = stp;
          gmin = gnew;
          stepch = -stepch;
        }
        // Guard the curvature against overflow.
        if (fch != 0.0 && std::fabs(work) < 1.0e15 && std::fabs(1.0 / stepch) < 1.0e15)
          ddspln += 2.0 * work / stepch;
        if (gmin == 0.0)
          at = step::end_search;
        else if (ncalls <= nfbeg + 1)
          at = step::next_step;
        else if (std::fabs(gmin / ginit) <= 0.2)
          at = step::end_search;
        else
          at = step::search_limit;
        break;
      }
      case step::search_limit:
        if (ncalls >= nfopt + 5) {
          mode = cgstop::linmin;
          at = step::end_search;
        } else {
          at = step::next_step;
        }
        break;
      case step::next_step: {
        // A negative sbound means no bound yet, so the step reaches out to ten times stmin;
        // otherwise it goes halfway to the bound. If the spline's slope changes sign on the way,
        // the step is cut to its zero: gmin = 2, ddspln = 3 and stepch = -1 give gspln = -1 and a
        // step of -2/3.
        stepch = sbound < -0.5 ? 9.0 * stmin : 0.5 * (sbound - stmin);
        const double gspln = gmin + stepch * ddspln;
        if (gmin * gspln < 0.0) stepch *= gmin / (gmin - gspln);
        at = step::trial;
        break;
      }
      case step::trial: {
        stp = stmin + stepch;
        double work = -DBL_MAX;
        for (int i = 1; i <= n; ++i) {
          x(i) = xopt(i) + stepch * w(i);
          work = std::max(work, std::fabs(x(i) - xopt(i)));
        }
        if (work > 1.0e-8) {
          ++ncalls;
          evaluate(x, g, f);
          at = step::accept_test;
        } else {
          if (ncalls > nfbeg + 1 || std::fabs(gmin / ginit) > 0.2) mode = cgstop::nostep;
          at = step::end_search;
        }
        break;
      }
      case step::end_search:
        if (ncalls != nfopt) {
          f = fmin;
          for (int i = 1; i <= n; ++i) {
            x(i) = xopt(i);
            g(i) = gopt(i);
          }
        }
        if (mode != cgstop::gradtl) return;
        at = step::direction;
        break;
      // As gmin - ginit is w.(g - g0), beta is g.(g - g0) / w.(g - g0). If beta * gmin is too
      // large the line search was too rough: the first time iretry goes from -1 to 0 and the
      // search goes on, the second time progress falls back to -g.
      case step::direction:
        s = dotp(n, g, g0);
        beta = (gsqrd - s) / (gmin - ginit);
        at = step::progress;
        if (std::fabs(beta * gmin) > 0.2 * gsqrd) {
          ++iretry;
          if (iretry <= 0) at = step::search_limit;
        }
        break;
      case step::progress: {
        if (f < finit) iterfm = iterc;
        if (iterc >= iterfm + 2) {
          mode = cgstop::constant;
          return;
        }
        dfpr = stmin * ginit;
        if (iretry > 0) {
          for (int i = 1; i <= n; ++i) w(i) = -g(i);
          iterrs = 0;
          at = step::new_iteration;
          break;
        }
        if (iterrs == 0 || iterc - iterrs >= n || std::fabs(s) >= 0.2 * gsqrd) {
          at = step::restart;
          break;
        }
        const double gamma = dotp(n, g, rsdg) / gamden;
        const double t = dotp(n, g, rsdx);
        // The slope of the new direction is -gsqrd plus this sum, so below the limit it stays
        // under -0.8 gsqrd and the direction goes downhill.
        if (std::fabs(beta * gmin + gamma * t) >= 0.2 * gsqrd) {
          at = step::restart;
          break;
        }
        for (int i = 1; i <= n; ++i) w(i) = -g(i) + beta * w(i) + gamma * rsdx(i);
        at = step::new_iteration;
        break;
      }
      case step::restart:
        // The old direction and its gradient change are saved before w is overwritten; later
        // iterations build their third term from them.
        gamden = gmin - ginit;
        for (int i = 1; i <= n; ++i) {
          rsdx(i) = w(i);
          rsdg(i) = g(i) - g0(i);
          w(i) = -g(i) + beta * w(i);
        }
        iterrs = iterc;
        at = step::new_iteration;
        break;
      case step::new_iteration:
        ++iterc;
        finit = f;
        for (int i = 1; i <= n; ++i) g0(i) = g(i);
        ginit = dotp(n, w, g);
        if (ginit >= 0.0) {
          mode = cgstop::uphill;
          at = step::end_search;
          break;
        }
        gmin = ginit;
        sbound = -1.0;
        nfbeg = ncalls;
        iretry = -1;
        // The step uses stmin of the search just ended, so it must be taken before stmin is set to
        // 0 for the new one.
        stepch = std::min(stmin, std::fabs(dfpr / ginit));
        stmin = 0.0;
        at = step::trial;
        break;
    }
  }
}

}  // namespace korva
