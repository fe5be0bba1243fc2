// A second minimiser of the target function over the free torsion angles: preconditioned
// limited-memory quasi-Newton (a diagonal preconditioner and two memoryless BFGS updates,
// one with the pair of the last restart and one with the latest pair) with a safeguarded
// cubic step-length search. No command uses it.
#pragma once

#include "base/array.h"

namespace korva {

// The evaluation routine the minimiser is given: f and g at x(1..n) for mode 2; it may set
// mode negative to stop the minimiser.
using qnfn = void (*)(int& mode, int n, const Array<double>& x, double& f, Array<double>& g);

// Result codes of congrd (ifail) and of the step-length search (inform); a negative code is
// the mode of an evaluation that asked to stop.
namespace qnstop {
constexpr int converged = 0, maxit = 3, nolower = 4, nolow6 = 6, notdown = 7, smallgrad = 8;
}  // namespace qnstop

// Minimises eval from x(1..n) (in: the start; out: the last point, f and g there). epsf is
// the function precision asked for (at least 7.428949001185403e-15), maxit the largest
// number of iterations; iter gets the iterations done and ifail a code of qnstop.
void congrd(int n, qnfn eval, double epsf, int maxit, int& iter, double& f, Array<double>& g,
            Array<double>& x, int& ifail);

// The target function as congrd's evaluation routine: x into the free angles, the dynamic
// steric pairs when due, then fcn and grad. mode stays as it is.
void fungrd(int& mode, int n, const Array<double>& x, double& f, Array<double>& g);
// x(1..ndfree) into the free torsion angles of the current structure.
void setdva(const Array<double>& x);

// out = H+ v for the BFGS update H+ of gamma H with the pair (s, y), H known through
// hv = H v and hy = H y, with ys = y.s, yhy = y.H y, vs = v.s, vhy = v.H y. out may be hv.
void bfgs(int n, double gamma, const Array<double>& s, const Array<double>& hv,
          const Array<double>& hy, double ys, double yhy, double vs, double vhy,
          Array<double>& out);

// The diagonal preconditioner after the step alpha p with gradient change y from the
// gradient g before it: dold into dnew (they may be one array); an element that would turn
// negative keeps its old value, and the ratio of the extreme elements is bounded.
void upscal(int n, Array<double>& dnew, const Array<double>& dold, double alpha,
            const Array<double>& p, const Array<double>& y, const Array<double>& g);

// The step-length search along p from x0 (f and gp the value and directional derivative
// there, g its gradient): at most 15 evaluations for a step in (0, amax] of sufficient
// decrease with |g.p| at most 0.9 |gp|, by safeguarded cubic interpolation. eps is the
// relative function precision, pnorm and x0norm the Euclidean norms of p and x0, alpha the
// first trial step. Returns the best step in alpha, its value in f, its directional
// derivative in gp, its gradient in g and x = x0 + alpha p; inform: 1 found, 2 found at
// amax, 3 lower but the tests unmet, 4, 6, 7 no lower point (7: p not downhill or amax
// below the smallest step), or a negative stop mode of eval. nfun counts the evaluations;
// gwork holds the trial gradients. amax2 is the largest step again, as amax.
void linsea(qnfn eval, int n, double amax, double amax2, double eps, double pnorm, double x0norm,
            const Array<double>& p, double& alpha, double& f, double& gp, Array<double>& g,
            Array<double>& x, int& inform, int& nfun, Array<double>& gwork,
            const Array<double>& x0);

}  // namespace korva
