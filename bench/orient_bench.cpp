// Speed of the orientation terms per evaluation: the RDC violations from the tensor frames
// and by the fit, the CSA violations from the frames, and both gradients, for n RDC and n/4
// CSA restraints on random atoms of one rigid unit (so the gradient visits every violated
// restraint but the tree pass is short). Microseconds per call, the best of five runs.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "base/array.h"
#include "base/msgdata.h"
#include "core/korvadata.h"
#include "num/sort.h"
#include "orient/csa_module.h"
#include "orient/rdcval.h"

using namespace korva;
using namespace korva::korvadata;

namespace {

void setup(int n) {
  int seed = -7;
  na = 2 * n + 8;
  nd = 0;
  dstroy();
  alostr(0, 0);
  for (int a = 1; a <= na; ++a) {
    ias(a) = a;
    for (int k = 1; k <= 3; ++k) coo(k, a) = 20.0 * ran1(seed);
  }
  ialo(iaunit, na, 0);
  iaunit.fill(0);
  ndfree = 0;
  ialol(iprev, -1, 0, 0);
  // Tensors on atoms 1..4 (RDC) and 5..8 (CSA).
  nrten = 1;
  ialo(irten, 1, 0), ralo(rdcmag, 1, 0), ralo(rdcrho, 1, 0), ialo2(irtena, 4, 1, 0, 0);
  irten(1) = 1, rdcmag(1) = 10.0, rdcrho(1) = 0.3;
  for (int k = 1; k <= 4; ++k) irtena(k, 1) = k;
  nrdc = n;
  alordc(n, 0);
  for (int i = 1; i <= n; ++i) {
    irdca(1, i) = 8 + 2 * i - 1, irdca(2, i) = 8 + 2 * i;
    rdc(i) = 30.0 * (ran1(seed) - 0.5);
    inrdc(i) = 1, tolrdc(i) = 0.5, weirdc(i) = 1.0, rdcsca(i) = 1.0, irdct(i) = 1;
    rdcsel(i) = true;
  }
  rdcwrk();
  ntensor = 1;
  ralo(csamag, 1, 0), ralo(csarho, 1, 0), ialo2(tenatoms, 4, 1, 0, 0);
  csamag(1) = 1.0, csarho(1) = 0.2;
  for (int k = 1; k <= 4; ++k) tenatoms(k, 1) = 4 + k;
  ncsa = n / 4;
  csa_module::alocsa(ncsa, 0);
  for (int i = 1; i <= ncsa; ++i) {
    for (int k = 1; k <= 3; ++k) icsaa(k, i) = 8 + 3 * i + k - 3;
    csa(i) = 100.0 * (ran1(seed) - 0.5), tolcsa(i) = 1.0, weicsa(i) = 1.0, icsat(i) = 1;
    csasel(i) = true;
  }
}

template <class F>
double best(int calls, F f) {
  double t = 1e30;
  for (int run = 0; run < 5; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int c = 0; c < calls; ++c) f();
    const auto t1 = std::chrono::steady_clock::now();
    t = std::min(t, std::chrono::duration<double, std::micro>(t1 - t0).count() / calls);
  }
  return t;
}

}  // namespace

int main() {
  msgdata::infos = msgdata::infof = 1;
  std::printf("%8s %12s %12s %12s %12s %12s\n", "n", "rdc frame", "rdc fit", "csa frame",
              "grad rdc", "grad csa");
  Array<double> g("g");
  ralo(g, 1, 0);
  for (int n : {200, 2000, 20000}) {
    setup(n);
    const int calls = std::max(10, 200000 / n);
    irsvd = 0;
    const double tf = best(calls, [] { rdcvio(); });
    const double tg = best(calls, [&] { gradrdc(g); });
    irsvd = 1;
    const double ts = best(calls, [] { rdcvio(); });
    const double tc = best(calls, [] {
      jcsa = 0;
      csa_module::violcsa();
    });
    const double tcg = best(calls, [&] { csa_module::gradcsa(g); });
    std::printf("%8d %12.1f %12.1f %12.1f %12.1f %12.1f\n", n, tf, ts, tc, tg, tcg);
  }
  return 0;
}
