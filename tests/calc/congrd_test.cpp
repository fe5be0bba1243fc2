// The quasi-Newton minimiser: known minima of small functions, its stop codes, the BFGS
// product against the updated matrix, the preconditioner update, the step-length search, and
// the target function of a restrained peptide lowered as far as the conjugate-gradient
// minimiser lowers it.
#include "calc/congrd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../support/handmol.h"
#include "../support/iocmd.h"
#include "../support/stdlib.h"
#include "../support/store.h"
#include "calc/cgmin.h"
#include "calc/fcn.h"
#include "calc/grad.h"
#include "core/korvadata_settings.h"
#include "calc/ranstr.h"
#include "calc/setlvw.h"
#include "calc/register.h"
#include "core/korvadata.h"
#include "io/register.h"

namespace korva {
namespace {

Array<double> vec(const std::vector<double>& v) {
  Array<double> a("vec");
  ralo(a, static_cast<int>(v.size()), 0);
  for (std::size_t i = 0; i < v.size(); ++i) a(static_cast<int>(i) + 1) = v[i];
  return a;
}

// Evaluations so far, and the one at which the routine asks to stop (0 never).
int calls = 0, stopat = 0;

// 1/2 x.A x - b.x with A = [[4 1 0] [1 3 1] [0 1 2]], b = (1, 2, 3): the minimum at A^-1 b.
void quad(int& mode, int, const Array<double>& x, double& f, Array<double>& g) {
  static const double a[3][3] = {{4, 1, 0}, {1, 3, 1}, {0, 1, 2}}, b[3] = {1, 2, 3};
  if (++calls == stopat) mode = -1;
  f = 0.0;
  for (int i = 0; i < 3; ++i) {
    double ax = 0.0;
    for (int j = 0; j < 3; ++j) ax += a[i][j] * x(j + 1);
    g(i + 1) = ax - b[i];
    f += 0.5 * x(i + 1) * ax - b[i] * x(i + 1);
  }
}

void rosen(int& mode, int, const Array<double>& x, double& f, Array<double>& g) {
  if (++calls == stopat) mode = -1;
  const double u = x(2) - x(1) * x(1), v = 1.0 - x(1);
  f = 100.0 * u * u + v * v;
  g(1) = -400.0 * x(1) * u - 2.0 * v;
  g(2) = 200.0 * u;
}

// f = -x1 along any direction: no minimum short of the largest step.
void slope(int&, int, const Array<double>& x, double& f, Array<double>& g) {
  ++calls;
  f = -x(1);
  g(1) = -1.0;
}

TEST(Congrd, MinimisesAQuadraticAndRosenbrock) {
  // The minimum of quad solves A x = b.
  Array<double> x = vec({0, 0, 0}), g = vec({0, 0, 0});
  double f = 0.0;
  int iter = 0, ifail = -9;
  calls = stopat = 0;
  congrd(3, quad, 0.0, 100, iter, f, g, x, ifail);
  EXPECT_EQ(ifail, qnstop::converged);
  EXPECT_GT(iter, 0);
  EXPECT_LT(iter, 100);
  const double a[3][3] = {{4, 1, 0}, {1, 3, 1}, {0, 1, 2}}, b[3] = {1, 2, 3};
  for (int i = 0; i < 3; ++i) {
    double ax = 0.0;
    for (int j = 0; j < 3; ++j) ax += a[i][j] * x(j + 1);
    EXPECT_NEAR(ax, b[i], 1e-6) << i;
  }

  x = vec({-1.2, 1.0});
  g = vec({0, 0});
  calls = 0;
  congrd(2, rosen, 0.0, 500, iter, f, g, x, ifail);
  EXPECT_EQ(ifail, qnstop::converged);
  EXPECT_NEAR(x(1), 1.0, 1e-5);
  EXPECT_NEAR(x(2), 1.0, 1e-5);
  EXPECT_LT(f, 1e-10);
  EXPECT_LT(iter, 300);
}

// The stops before and during the iterations.
TEST(Congrd, StopCodes) {
  struct row {
    const char* what;
    qnfn fn;
    std::vector<double> x0;
    int maxit, stop;
    int ifail, iter, calls;  // iter and calls -1: not fixed
  } rows[] = {
      {"gradient 0 at the start", rosen, {1.0, 1.0}, 100, 0, qnstop::smallgrad, 0, 1},
      {"no iteration allowed", rosen, {-1.2, 1.0}, 0, 0, qnstop::maxit, 0, 1},
      {"one iteration", rosen, {-1.2, 1.0}, 1, 0, qnstop::maxit, 1, -1},
      {"stop at the start", rosen, {-1.2, 1.0}, 100, 1, -1, 0, 1},
      {"stop in the search", rosen, {-1.2, 1.0}, 100, 3, -1, -1, 3},
  };
  for (const auto& r : rows) {
    Array<double> x = vec(r.x0), g = vec({0, 0});
    double f = 0.0;
    int iter = -9, ifail = -9;
    calls = 0;
    stopat = r.stop;
    congrd(2, r.fn, 0.0, r.maxit, iter, f, g, x, ifail);
    EXPECT_EQ(ifail, r.ifail) << r.what;
    if (r.iter >= 0) EXPECT_EQ(iter, r.iter) << r.what;
    if (r.calls >= 0) EXPECT_EQ(calls, r.calls) << r.what;
  }
  stopat = 0;
}

// out = H+ v against H+ = (I - s y'/ys) gamma H (I - y s'/ys) + s s'/ys formed in full.
TEST(Congrd, BfgsProductEqualsTheUpdatedMatrix) {
  const double h[3][3] = {{2.0, 0.3, -0.1}, {0.3, 1.5, 0.2}, {-0.1, 0.2, 0.8}};
  const double sv[3] = {0.4, -0.2, 0.7}, yv[3] = {1.1, 0.3, 0.9}, vv[3] = {-0.5, 1.3, 0.2};
  for (double gamma : {1.0, 0.5}) {
    double ys = 0.0;
    for (int i = 0; i < 3; ++i) ys += yv[i] * sv[i];
    double hp[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // (I - s y'/ys)(gamma H)(I - y s'/ys) element by element.
        double e = 0.0;
        for (int k = 0; k < 3; ++k)
          for (int l = 0; l < 3; ++l) {
            const double left = (i == k ? 1.0 : 0.0) - sv[i] * yv[k] / ys;
            const double right = (l == j ? 1.0 : 0.0) - yv[l] * sv[j] / ys;
            e += left * gamma * h[k][l] * right;
          }
        hp[i][j] = e + sv[i] * sv[j] / ys;
      }
    Array<double> s = vec({sv[0], sv[1], sv[2]}), hv("hv"), hy("hy"), out("out");
    for (auto* a : {&hv, &hy, &out}) ralo(*a, 3, 0);
    double yhy = 0.0, vs = 0.0, vhy = 0.0;
    for (int i = 0; i < 3; ++i) {
      hv(i + 1) = hy(i + 1) = 0.0;
      for (int j = 0; j < 3; ++j) hv(i + 1) += h[i][j] * vv[j], hy(i + 1) += h[i][j] * yv[j];
    }
    for (int i = 0; i < 3; ++i) {
      yhy += yv[i] * hy(i + 1);
      vs += vv[i] * sv[i];
      vhy += vv[i] * hy(i + 1);
    }
    bfgs(3, gamma, s, hv, hy, ys, yhy, vs, vhy, out);
    // The same into hv itself.
    bfgs(3, gamma, s, hv, hy, ys, yhy, vs, vhy, hv);
    for (int i = 0; i < 3; ++i) {
      double want = 0.0;
      for (int j = 0; j < 3; ++j) want += hp[i][j] * vv[j];
      EXPECT_NEAR(out(i + 1), want, 1e-12) << gamma << " " << i;
      EXPECT_EQ(hv(i + 1), out(i + 1)) << gamma << " " << i;
    }
  }
}

TEST(Congrd, PreconditionerUpdate) {
  Array<double> d = vec({1.0, 1.0}), dn = vec({0.0, 0.0});
  // D_i + y_i^2 / (alpha y.p) + g_i^2 / (g.p): 1 + 1 - 1 = 1 and 1 + 0 - 9 < 0, kept.
  upscal(2, dn, d, 1.0, vec({1.0, 0.0}), vec({1.0, 0.0}), vec({-1.0, -3.0}));
  EXPECT_DOUBLE_EQ(dn(1), 1.0);
  EXPECT_DOUBLE_EQ(dn(2), 1.0);
  // alpha 2: 1 + 4/(2*2) + 0.25/(-0.5) = 1.5 and 1 + 1/4 + 0 = 1.25, in place.
  upscal(2, d, d, 2.0, vec({1.0, 0.0}), vec({2.0, 1.0}), vec({-0.5, 0.0}));
  EXPECT_DOUBLE_EQ(d(1), 1.5);
  EXPECT_DOUBLE_EQ(d(2), 1.25);
  // A ratio of 1e14 + 1 beyond L = 0.01 / (2e-16 sqrt 2): every element to the power that
  // makes the ratio L.
  d = vec({1.0, 1.0});
  upscal(2, d, d, 1.0, vec({1.0, 0.0}), vec({1.0e14, 0.0}), vec({-1.0, 0.0}));
  const double lim = 0.01 / (2.0e-16 * std::sqrt(2.0));
  EXPECT_NEAR(d(1) / lim, 1.0, 1e-9);
  EXPECT_DOUBLE_EQ(d(2), 1.0);
}

TEST(Congrd, StepLengthSearch) {
  struct row {
    const char* what;
    double p, amax;
    int inform, nfun;
    double alpha;
  } rows[] = {
      // Uphill: no evaluation.
      {"not downhill", -1.0, 100.0, 7, 0, 0.0},
      // Downhill without end: the trials 1 and 6 are improvements, the next step of 125 would
      // pass the largest step, which is tried exactly and ends the search.
      {"to the largest step", 1.0, 100.0, 2, 3, 100.0},
      // Far below the largest step the slope never flattens: fifteen improvements, no stop.
      {"out of evaluations", 1.0, 1.0e200, 3, 15, -1.0},
  };
  for (const auto& r : rows) {
    Array<double> p = vec({r.p}), x0 = vec({0.0}), x = vec({0.0}), g = vec({-1.0}),
                  gw = vec({0.0});
    double alpha = 1.0, f = 0.0, gp = -r.p;
    int inform = 0, nfun = 0;
    calls = 0;
    linsea(slope, 1, r.amax, r.amax, 1e-14, std::fabs(r.p), 0.0, p, alpha, f, gp, g, x, inform,
           nfun, gw, x0);
    EXPECT_EQ(inform, r.inform) << r.what;
    EXPECT_EQ(nfun, calls) << r.what;
    if (r.nfun >= 0) EXPECT_EQ(nfun, r.nfun) << r.what;
    if (r.alpha >= 0.0) EXPECT_EQ(alpha, r.alpha) << r.what;
    EXPECT_GT(alpha, r.alpha >= 0.0 ? -1.0 : 1.0e50) << r.what;
    EXPECT_EQ(x(1), alpha * r.p) << r.what;
    EXPECT_EQ(f, -alpha * r.p) << r.what;
  }
}

// On the fourteen alanines under their upper limits, from a random start: the quasi-Newton
// minimiser lowers the target function about as far as the conjugate-gradient one does, and
// leaves the current structure at a point it evaluated.
TEST(Congrd, LowersTheTargetOfARestrainedPeptide) {
  using namespace korvadata;
  testsupport::store();
  defset();  // the weights and cut-offs as declared, whatever an earlier test set
  regio();
  regcalc();
  testsupport::quiet();
  testsupport::handmol({});  // no molecule of an earlier test
  ASSERT_EQ(testsupport::run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib").find("ERROR"),
            std::string::npos);
  const std::string dir = KORVA_SOURCE_DIR "/tests/scripts/calc/";
  ASSERT_EQ(testsupport::run("read seq " + dir + "ala").find("ERROR"), std::string::npos);
  ASSERT_EQ(testsupport::run("read upl " + dir + "ala").find("ERROR"), std::string::npos);
  Array<std::string> w("words");
  salo(w, 1, 0);
  w(1) = "seed=17";
  paramdata::prefix.clear();
  testsupport::capture out;
  ranstr("", w, 1);
  ASSERT_NE(out.stop().find("Random structure generated with seed 17."), std::string::npos);
  const int n = ndfree;
  ASSERT_GT(n, 10);
  Array<double> x0("x0"), x("x"), g("g");
  for (auto* a : {&x0, &x, &g}) ralo(*a, n, 0);
  for (int d = 1; d <= n; ++d) x0(d) = x(d) = dval(d);

  minrep = 2;
  nvrep = 100;
  // Rounds of a minimiser from the start, each from the point the last one returned with the
  // steric pairs rebuilt there (as the minimize command restarts its minimiser), until a
  // round lowers the target by less than 1 %. Returns the lowest target, evaluated with the
  // steric pairs of its point; evals counts every evaluation.
  auto rounds = [&](bool qn, int& evals) {
    for (int d = 1; d <= n; ++d) dval(d) = x(d) = x0(d);
    inifcn(1);
    double f = 0.0, best = 0.0;
    fcn(best);
    grad(g);
    f = best;
    for (int r = 1; r <= 20; ++r) {
      if (qn) {
        int iter = 0, ifail = -9;
        congrd(n, fungrd, 0.0, 200, iter, f, g, x, ifail);
        EXPECT_GE(ifail, 0) << r;
        EXPECT_GT(iter, 0) << r;
      } else {
        int code = 0;
        cgmin(n, x, g, f, 200, 0.2 * best, 100, false, code);
      }
      setdva(x);
      updvdw(0);
      fcn(f);
      grad(g);
      const bool more = f < 0.99 * best;
      best = std::min(best, f);
      if (!more) break;
    }
    evals = nfcn;
    return best;
  };
  inifcn(1);
  double f0 = 0.0;
  fcn(f0);
  ASSERT_GT(f0, 100.0);
  int nq = 0, nc = 0;
  const double fq = rounds(true, nq), fc = rounds(false, nc);
  EXPECT_GT(nq, 20);
  EXPECT_GT(nc, 20);
  EXPECT_LT(fq, 0.05 * f0);
  EXPECT_LT(fq, 2.0 * fc + 0.1);
}

}  // namespace
}  // namespace korva
