// Speed of the coordinate generation from torsion angles (gener), the innermost routine of
// the dynamics: microseconds per call for a chain of 76 residues (the length of ubiquitin)
// and one of 500, built in code from the test residue (backbone with a two-angle side chain,
// 11 atoms and 4 rotatable angles per residue). The angles change between calls, as in the
// dynamics. Each figure is the best of five runs; the allocations made during the timed
// calls are counted too (there must be none).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>

#include "../tests/support/chain.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "core/korvadata.h"
#include "molecule/gener.h"

using namespace korva;

namespace {
long long nalloc = 0;
}  // namespace

void* operator new(std::size_t n) {
  ++nalloc;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

double run(int n, double& sink) {
  using namespace korvadata;
  auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < n; ++k) {
    dval(1 + k % ndfree) += 1.0e-3;
    gener();
    sink += coo(1, na);
  }
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count();
}

}  // namespace

int main() {
  double sink = 0;
  for (int nres : {76, 500}) {
    testsupport::testmol(nres);
    for (int d = 1; d <= korvadata::ndfree; ++d) korvadata::dval(d) = std::sin(0.3 * d);
    const int n = nres < 100 ? 20000 : 4000;
    run(n / 10, sink);  // warm-up
    const long long a0 = nalloc;
    double s = run(n, sink);
    for (int r = 1; r < 5; ++r) s = std::min(s, run(n, sink));
    const long long na5 = nalloc - a0;
    putlin(11, fmtf(s * 1e6 / n, 8, 2) + " us per gener call, " + fmti(nres, 0) +
                   " residues, " + fmti(korvadata::na, 0) + " atoms, " +
                   fmti(korvadata::ndfree, 0) + " rotatable angles, " + fmti(na5, 0) +
                   " allocations in " + fmti(5LL * n, 0) + " calls");
  }
  if (sink == 12345.678) putlin(11, "-");
  return 0;
}
