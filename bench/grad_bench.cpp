// Speed of the gradient: microseconds per call of fcn followed by grad, and of grad alone,
// for ubiquitin (the first model of PDB entry 1D3Z read with the standard library, its
// torsion angles taken from the model) with an upper limit 0.5 A above every proton pair
// closer than 5 A, all steric pairs (level 1000), at the model and at a random start where
// most terms are violated; then 1000 minimiser evaluations from that random start (the
// minimize command with steps=1000), in seconds. Each per-call figure is the best of five
// runs; the allocations made during the timed calls are counted too (there must be none).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "timing.h"
#include "../tests/support/iocmd.h"
#include "ubqlimits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "calc/fcn.h"
#include "calc/grad.h"
#include "calc/minim.h"
#include "calc/ranstr.h"
#include "calc/register.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "io/register.h"
#include "molecule/geom.h"
#include "molecule/gener.h"

using namespace korva;

using bench::best;
using bench::nalloc;

namespace {

using clk = std::chrono::steady_clock;

// Runs a command routine on the words of args; returns what it printed.
using cmdfn = void (*)(std::string_view, const Array<std::string>&, int);
std::string cmd(cmdfn h, const std::string& args) {
  Array<std::string> w("words");
  salo(w, 50, 0);
  int n = 0;
  split(args, w, n, 50);
  msgdata::erflag = false;
  paramdata::prefix.clear();
  testsupport::capture out;
  h("", w, n);
  return out.stop();
}

void measure(const char* what) {
  using namespace korvadata;
  inifcn(1);
  Array<double> g("g");
  ralo(g, nd, 0);
  double f = 0.0, sink = 0.0;
  fcn(f);
  const double f0 = f;
  long long a1 = 0, a2 = 0;
  const double tfg = best(2000, [&](int k) {
    dval(1 + (k / 2) % ndfree) += k % 2 ? -1.0e-3 : 1.0e-3;
    fcn(f);
    grad(g);
    sink += g(1);
  }, a1);
  fcn(f);
  const double tg = best(2000, [&](int) {
    grad(g);
    sink += g(1);
  }, a2);
  putlin(11, std::string(what) + ": " + fmti(ndfree, 0) + " free angles, " + fmti(nupl, 0) +
                 " upper limits, " + fmti(nvdw - nlol, 0) + " steric pairs, tf " +
                 fmtf(f0, 0, 3) + ", " + fmti(jvdw, 0) + " violated terms");
  putlin(11, "    fcn + grad " + fmtf(tfg * 1e6, 0, 2) + " us, grad " + fmtf(tg * 1e6, 0, 2) +
                 " us per call; allocations " + fmti(a1, 0) + ", " + fmti(a2, 0));
  if (sink == 12345.678) putlin(11, "-");
}

}  // namespace

int main() {
  using namespace korvadata;
  regio();
  regcalc();
  if (!bench::ubiquitin()) {
    putlin(-2, "The standard library or 1d3z.pdb could not be read.");
    return 1;
  }
  korvadata::level = 1000;
  bench::limits();
  measure("ubiquitin, model 1 of 1D3Z");
  cmd(ranstr, "seed=3771");
  measure("ubiquitin, random start");
  auto t0 = clk::now();
  const std::string out = cmd(minim, "steps=1000");
  const double t = std::chrono::duration<double>(clk::now() - t0).count();
  putlin(11, "minimize steps=1000 from the random start: " + fmtf(t, 0, 3) + " s, " +
                 fmti(nfcn, 0) + " evaluations, " + fmti(nlvw, 0) + " steric list rebuilds");
  putlin(11, out);
  return 0;
}
