// The quasi-Newton minimiser, its step-length search, and the target function as its
// evaluation routine.
#include "calc/congrd.h"

#include <algorithm>
#include <cmath>

#include "calc/fcn.h"
#include "calc/grad.h"
#include "calc/setlvw.h"
#include "core/korvadata_molecule.h"
#include "core/korvadata_structures.h"

namespace korva {

namespace {

// The relative machine precision the minimiser assumes, and the tolerance factor of the
// step-length search.
constexpr double epsm = 7.428949001185403e-15;
constexpr double csea = 2.759458171040495e-13;
// The single-precision value of 1/3.
constexpr double third = static_cast<double>(1.0f / 3.0f);

double dot(int n, const Array<double>& a, const Array<double>& b) {
  double s = 0.0;
  for (int i = 1; i <= n; ++i) s += a(i) * b(i);
  return s;
}
double norm(int n, const Array<double>& a) { return std::sqrt(dot(n, a, a)); }

// sqrt(|z^2 - r^2|) (sign +1: z^2 + r^2) without overflow.
double root(double z, double r, int sign) {
  // Dividing by the larger size keeps the squares in range: z = 3, r = 4 with sign +1 gives 4 *
  // sqrt(0.5625 + 1) = 5. r must not be negative, and z and r not both 0; linsea calls this only
  // for r above a tiny positive limit.
  const double m = std::max(std::fabs(z), r);
  const double zz = z / m, rr = r / m;
  return m * std::sqrt(sign > 0 ? zz * zz + rr * rr : (zz - rr) * (zz + rr));
}

}  // namespace

void setdva(const Array<double>& x) {
  using namespace korvadata;
  for (int d = 1; d <= ndfree; ++d) dval(d) = x(d);
}

// The count n is not used: setdva copies ndfree elements, so x must hold that many whatever n
// says. The order matters as in any evaluation: angles, pairs, value, gradient.
void fungrd(int&, int, const Array<double>& x, double& f, Array<double>& g) {
  setdva(x);
  updvdw(1);
  fcn(f);
  grad(g);
}

// Only vectors and inner products are needed, never a matrix. ys must not be 0, which the callers
// check first. For v = y and gamma = 1, delta and beta are both 1 and hv equals hy, so the result
// is s, as the update demands.
void bfgs(int n, double gamma, const Array<double>& s, const Array<double>& hv,
          const Array<double>& hy, double ys, double yhy, double vs, double vhy,
          Array<double>& out) {
  const double delta = (1.0 + gamma * yhy / ys) * vs / ys - gamma * vhy / ys;
  const double beta = gamma * vs / ys;
  for (int i = 1; i <= n; ++i) out(i) = gamma * hv(i) + delta * s(i) - beta * hy(i);
}

// This is the diagonal of the BFGS update of the Hessian itself, not of its inverse. Since p is
// minus the inverse times g, the matrix times the step is -alpha g, so the last term needs only g
// and gp. For a downhill p, gp is negative and that term takes away.
void upscal(int n, Array<double>& dnew, const Array<double>& dold, double alpha,
            const Array<double>& p, const Array<double>& y, const Array<double>& g) {
  const double yp = alpha * dot(n, y, p), gp = dot(n, g, p);
  // Without curvature along the step there is nothing to learn (and the terms divide by 0).
  if (yp == 0.0 || gp == 0.0) {
    for (int i = 1; i <= n; ++i) dnew(i) = dold(i);
    return;
  }
  double dmax = 0.0, dmin = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double d = dold(i) + y(i) * y(i) / yp + g(i) * g(i) / gp;
    dnew(i) = d < 0.0 ? dold(i) : d;
    dmax = i == 1 ? dnew(i) : std::max(dmax, dnew(i));
    dmin = i == 1 ? dnew(i) : std::min(dmin, dnew(i));
  }
  const double floor = 2.0e-16 * dmax;
  if (dmin <= floor)
    for (int i = 1; i <= n; ++i) dnew(i) = std::max(dnew(i), floor);
  const double lim = 0.01 / (2.0e-16 * std::sqrt(static_cast<double>(n)));
  // dmin is still the least element from before the floor was applied, so a zero is recognised
  // here although the elements have been raised by now.
  if (dmin <= 0.0) {
    // An unbounded ratio: the power that brings it to lim is 0.
    if (dmax > 0.0)
      for (int i = 1; i <= n; ++i) dnew(i) = 1.0;
  } else if (dmax / dmin > lim) {
    // The power pulls the ratio down to lim and keeps the order of the elements. For n = 100, lim
    // is 5e12; a ratio of 1e14 gives q of about 0.907, and 1e14 to that power is 5e12.
    const double q = std::log(lim) / std::log(dmax / dmin);
    for (int i = 1; i <= n; ++i) dnew(i) = std::pow(dnew(i), q);
  }
}

// The search keeps its coordinates relative to the best point: a and b are the ends of the
// interval, xw is the place of the other point and t the next trial, while ab is the best step
// from x0. When the best point moves, all of them shift with it.
void linsea(qnfn eval, int n, double amax, double amax2, double eps, double pnorm, double x0norm,
            const Array<double>& p, double& alpha, double& f, double& gp, Array<double>& g,
            Array<double>& x, int& inform, int& nfun, Array<double>& gwork,
            const Array<double>& x0) {
  amax = std::min(amax, amax2);
  const double c = csea;
  const double f0 = f, g0p = gp;
  const double epsaf = eps * (1.0 + std::fabs(f0));
  const double tolx = c * (1.0 + x0norm);
  // The smallest step worth telling apart, as a multiple of p; toltny below is the step at which
  // the first element of x would change by its own relative tolerance.
  double tolabs = amax * pnorm <= tolx ? amax : tolx / pnorm;
  const double tolabs0 = tolabs;
  double rho = 0.0;
  for (int i = 1; i <= n; ++i)
    rho = std::max(rho, std::fabs(p(i)) / (c * (1.0 + std::fabs(x0(i)))));
  const double toltny = rho * tolabs > 1.0 ? 1.0 / rho : tolabs;
  // The best point relative to x0, the other point w relative to the best.
  double ab = 0.0, fb = f0, gb = g0p;
  double xw = 0.0, fw = 0.0, gw = 0.0;
  bool hasw = false, up = false, low = false, same = false, conv = false;
  int nev = 0;
  double alast = 0.0;
  if (!(amax <= toltny || g0p >= 0.0)) {
    double afuzz = amax;
    // Up to afuzz the decrease asked for, 1e-4 of the slope times the step, is lost in the noise
    // of f, so it is demanded only beyond. With g0p = -10, epsaf = 1e-9 and amax = 1, afuzz is
    // 2e-6.
    if (2.0 * epsaf < -1.0e-4 * g0p * amax) afuzz = -2.0 * epsaf / (1.0e-4 * g0p);
    double a = 0.0, b = amax + c * amax + tolabs, phi = 5.0, tol = tolabs;
    int na = 0, nb = 0;
    double t = alpha;
    for (;;) {
      // The trial: amax itself once the step would reach it, else t kept off the ends.
      double at;
      if (!up && ab + t >= amax - (c * amax + tolabs)) {
        up = true;
        at = amax;
        t = amax - ab;
      } else {
        // A trial too close to an end would teach nothing, so it is put at tol from the best
        // point, on the side where the interval is longer.
        if (t <= a + tol || t >= b - tol) t = (a + b) / 2.0 > 0.0 ? tol : -tol;
        at = ab + t;
      }
      for (int i = 1; i <= n; ++i) x(i) = x0(i) + at * p(i);
      int mode = 2;
      double ft = 0.0;
      eval(mode, n, x, ft, gwork);
      ++nfun;
      if (mode < 0) {
        inform = mode;
        return;
      }
      alast = at;
      const double gt = dot(n, gwork, p);
      ++nev, ++na, ++nb;
      if (!up) b = amax - ab + c * amax + tolabs;
      double d = ft - f0;
      if (at > afuzz) d -= 1.0e-4 * g0p * at;
      const double fprev = fb;
      // The trial becomes the best if it has decreased enough and is lower than the best by more
      // than the noise, or level with it and less steep.
      if (d <= epsaf &&
          (ft - fb <= -epsaf || (std::fabs(ft - fb) <= epsaf && std::fabs(gt) <= std::fabs(gb)))) {
        // The old best becomes w and the origin moves by t. With a = 0, b = 4 and t = 0.5, the
        // ends become -0.5 and 3.5 and w lies at -0.5; a positive slope at the new best then
        // leaves the interval from -0.5 to 0.
        xw = -t, fw = fb, gw = gb;
        hasw = true;
        a -= t;
        b -= t;
        same = xw != 0.0 && gt != 0.0 && (xw > 0.0) == (gt > 0.0);
        low = true;
        ab = at, fb = ft, gb = gt;
        for (int i = 1; i <= n; ++i) g(i) = gwork(i);
        if (gt > 0.0) {
          b = 0.0, nb = 0;
          up = true;
        } else {
          a = 0.0, na = 0;
        }
      } else {
        if (t > 0.0) {
          b = t, nb = 0;
          up = true;
        } else {
          a = t, na = 0;
        }
        if (!hasw || ft <= fw + epsaf || !same) same = false;
        xw = t, fw = ft, gw = gt;
        hasw = true;
      }

      // Termination.
      tol = c * ab + tolabs;
      double db = fb - f0;
      if (ab > afuzz) db -= 1.0e-4 * g0p * ab;
      conv = b - a <= 2.0 * tol || (low && db <= epsaf && std::fabs(gb) <= 0.9 * std::fabs(g0p));
      if (nev >= 15 || (conv && low)) break;
      // The interval has shrunk to the tolerance without a lower point. The tolerance is cut to a
      // tenth and the search goes on nearer to x0, until f no longer differs from f0 beyond the
      // noise or the step would be too small.
      if (conv) {
        tol /= 10.0;
        tolabs = tol;
        if (std::fabs(fw - f0) <= epsaf || tol <= toltny) break;
      }

      // The next step: a secant or cubic through the best point and w, in a window.
      double q = 0.0, s = 0.0;
      // When the values differ by no more than the noise, only slopes are used. With gb = -1, gw =
      // -3 and xw = -2, q = -1 and s = 2, so the step xw * q / s is 1, where the straight line
      // through the slopes is 0.
      if (std::fabs(ft - fprev) <= epsaf) {
        q = gb;
        s = gb - gw;
      } else {
        const double r = std::sqrt(std::fabs(gb)) * std::sqrt(std::fabs(gw));
        const double z = gb + gw + 3.0 * (fb - fw) / xw;
        double disc = 0.0;
        bool cubic = true;
        // disc is the root of z^2 - gb * gw. If the slopes have one sign and |z| is below r, the
        // cubic has no stationary point; q and s then stay 0 and the fallback step t is taken.
        if (r <= 1.7320508075688772e-154)
          disc = std::fabs(z);
        else if ((gb > 0.0) != (gw > 0.0) && gb != 0.0 && gw != 0.0)
          disc = root(z, r, 1);
        else if (std::fabs(z) >= r)
          disc = root(z, r, -1);
        else
          cubic = false;
        if (cubic) {
          const double dl = xw < 0.0 ? -disc : disc;
          q = gb - z - dl;
          s = gb - gw - 2.0 * dl;
        }
      }
      double lo, hi;
      if (!up) {
        // With no upper end yet, the step grows from the last distance: after a step of 1, xw is
        // -1 and t is 5, and the factor rises fivefold for the next time.
        t = -xw * phi;
        if (ab + t < amax) phi *= 5.0;
        lo = a, hi = t;
      } else if (!same) {
        t = (a + b) / 2.0;
        if (na < 3 && nb < 3) {
          phi = 1.0;
        } else {
          phi /= 5.0;
          q *= phi;
        }
        lo = a, hi = b;
      } else {
        // The best point and w lie on the same side of the minimum, so the step goes away from w,
        // and only a limited way. Both forms give half the interval where axw equals dd.
        const double dd = b - a, axw = std::fabs(xw);
        const double e =
            axw < dd ? 0.5 * std::sqrt(axw) * std::sqrt(dd) : 5.0 * dd * (dd / axw + 0.1) / 11.0;
        t = xw > 0.0 ? -e : e;
        if (t > 0.0)
          lo = a, hi = t;
        else
          lo = t, hi = b;
      }
      if (s != 0.0) {
        const double ch = xw * q / s;
        // A step of 0 is no trial yet: one end of the interval is at the best point, so the next
        // pass turns it into a step of tol.
        if (ch >= lo && ch <= hi) t = std::fabs(ch) < tol ? 0.0 : ch;
      }
    }
  }
  if (!low) {
    if (g0p >= 0.0 || amax < toltny)
      inform = 7;
    else if (amax <= tolabs0)
      inform = 4;
    else
      inform = 6;
  } else if (!conv) {
    inform = 3;
  } else {
    inform = alast == amax ? 2 : 1;
  }
  alpha = ab;
  f = fb;
  gp = gb;
  // The last trial need not be the best, so x is formed again; g already belongs to ab. If nothing
  // lower was found, ab is 0 and x, f and g are those of the start.
  for (int i = 1; i <= n; ++i) x(i) = x0(i) + ab * p(i);
}

// No matrix is kept: hg, the inverse Hessian times the gradient, is rebuilt in each iteration from
// the diagonal dg, the restart pair sr, yr and the latest pair s, y. The next direction is -hg.
void congrd(int n, qnfn eval, double epsf, int maxit, int& iter, double& f, Array<double>& g,
            Array<double>& x, int& ifail) {
  Array<double> dg{"congrd"}, sr{"congrd"}, yr{"congrd"}, s{"congrd"}, y{"congrd"}, p{"congrd"},
      hg{"congrd"}, gold{"congrd"}, xold{"congrd"}, gw{"congrd"}, u{"congrd"}, v{"congrd"},
      wr{"congrd"}, h1g{"congrd"}, h1y{"congrd"};
  for (auto* a : {&dg, &sr, &yr, &s, &y, &p, &hg, &gold, &xold, &gw, &u, &v, &wr, &h1g, &h1y})
    ralo(*a, n, 0);
  dg.fill(1.0);
  sr.fill(0.0);
  yr.fill(0.0);
  iter = 0;
  int mode = 2;
  eval(mode, n, x, f, g);
  if (mode < 0) {
    ifail = mode;
    return;
  }
  const double ef = std::max(epsm, epsf), ef2 = std::sqrt(ef), ef3 = std::pow(ef, third);
  double nu = 0.05, fr = f, decr = 0.0, alpha = 1.0;
  // k counts iterations since the last restart; n - 1 makes the first iteration one, as no pair is
  // stored yet.
  int k = n - 1, nfun = 0;
  if (dot(n, g, g) < epsm * (1.0 + std::fabs(f))) {
    ifail = qnstop::smallgrad;
    return;
  }
  ifail = 0;
  for (int i = 1; i <= n; ++i) hg(i) = g(i);
  for (;;) {
    if (iter >= maxit) {
      ifail = qnstop::maxit;
      return;
    }
    for (int i = 1; i <= n; ++i) p(i) = -hg(i), xold(i) = x(i), gold(i) = g(i);
    const double fold = f, pn = norm(n, p);
    // Limits the length of the step in x to 9.9999e9 whatever the size of p. A zero p gives amax =
    // 0, and linsea then ends without an evaluation.
    const double amax = pn > 0.0 ? 9.9999e9 / pn : 0.0;
    double gp = dot(n, g, p);
    int inform = 0;
    linsea(eval, n, amax, amax, epsm, pn, norm(n, xold), p, alpha, f, gp, g, x, inform, nfun, gw,
           xold);
    ++iter;
    if (inform < 0 || inform > 3) {
      ifail = inform;
      return;
    }
    ifail = 0;
    const double gn = norm(n, g), tiny = 1.0 + std::fabs(f);
    if (gn < epsm * tiny) return;
    // All three must hold: a small decrease, a short step and a small gradient. An epsf of 1e-6
    // asks for about 1e-6, 1e-3 and 1e-2, each relative to 1 plus the size of f or x.
    if (fold - f < ef * tiny && alpha * pn < ef2 * (1.0 + norm(n, x)) && gn <= ef3 * tiny) return;
    const double dec = fold - f;
    // k is 1 when the iteration before was a restart. A larger nu makes the next restart come
    // sooner.
    if (k == 1) {
      if (dec > 2.0 * decr) nu *= 2.0;
      if (dec < 0.5 * decr) nu /= 2.0;
    }
    decr = dec;

    for (int i = 1; i <= n; ++i) s(i) = alpha * p(i), y(i) = g(i) - gold(i);
    // dg must be brought up to date before u and v, which divide by it.
    upscal(n, dg, dg, alpha, p, y, gold);

    // H g from the inverse preconditioner through one or two updates; u = D^-1 g, v = D^-1 y.
    for (int i = 1; i <= n; ++i) u(i) = g(i) / dg(i), v(i) = y(i) / dg(i);
    const double ys = dot(n, y, s);
    // Restarts after a full cycle, when this iteration gained less than the share nu of the whole
    // gain since the last restart (below 0.5 for nu = 0.05 and a gain of 10), or when the stored
    // pair has no positive curvature, which bfgs would divide by.
    if (k == n - 1 || fold - f < nu * (fr - f) || dot(n, yr, sr) <= 0.0) {
      if (ys != 0.0)
        bfgs(n, 1.0, s, u, v, ys, dot(n, y, v), dot(n, g, s), dot(n, g, v), hg);
      else
        for (int i = 1; i <= n; ++i) hg(i) = u(i);
      for (int i = 1; i <= n; ++i) sr(i) = s(i), yr(i) = y(i);
      fr = f;
      k = 1;
    } else {
      // H1 from the restart pair: H1 g and H1 y (wr = D^-1 yr), then the update with the
      // latest pair.
      for (int i = 1; i <= n; ++i) wr(i) = yr(i) / dg(i);
      const double rs = dot(n, yr, sr), ryr = dot(n, yr, wr);
      const double gsr = dot(n, g, sr), gwr = dot(n, g, wr), ysr = dot(n, y, sr),
                   ywr = dot(n, y, wr);
      // The restart pair is applied to both y and g, because the second update needs the once
      // updated matrix times each of them.
      bfgs(n, 1.0, sr, v, wr, rs, ryr, ysr, ywr, h1y);
      bfgs(n, 1.0, sr, u, wr, rs, ryr, gsr, gwr, h1g);
      if (ys != 0.0)
        bfgs(n, 1.0, s, h1g, h1y, ys, dot(n, y, h1y), dot(n, g, s), dot(n, g, h1y), hg);
      else
        for (int i = 1; i <= n; ++i) hg(i) = h1g(i);
      ++k;
    }
  }
}

}  // namespace korva
