// Speed of the ensemble RMSD on the ten models of ubiquitin (tests/data/pdb/1d3z.pdb, 1231
// atoms with all hydrogens) read with the standard library: armsd over all atoms with
// coordinates in the modes mean structure (0), pairs (2) and mean structure written into the
// current structure (3), and mode 0 over the backbone atoms N, CA and C. Milliseconds per
// call, the best of twenty runs. Run from the top of the source tree, or give the PDB file as
// the argument.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "analysis/rmsd.h"
#include "benchio.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/libdir.h"
#include "io/read.h"
#include "io/register.h"

using namespace korva;

namespace {

double best(const Array<bool>& mask, int mode, double& r) {
  double b = 1e30;
  for (int k = 0; k < 20; ++k) {
    auto t0 = std::chrono::steady_clock::now();
    r = armsd(mask, mode);
    auto t1 = std::chrono::steady_clock::now();
    b = std::min(b, std::chrono::duration<double>(t1 - t0).count());
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string pdb = argc > 1 ? argv[1] : "tests/data/pdb/1d3z.pdb";
  regio();
  msgdata::infos = 1;
  bench::pdbmol(pdb);
  bench::read("pdb " + pdb + " unknown=skip");
  using namespace korvadata;
  Array<bool> all("all"), bb("backbone");
  lalo(all, na, 0);
  lalo(bb, na, 0);
  for (int a = 1; a <= na; ++a) {
    all(a) = true;
    bb(a) = anam(a) == "N" || anam(a) == "CA" || anam(a) == "C";
  }
  struct run {
    const char* what;
    const Array<bool>* mask;
    int mode;
  };
  const run runs[] = {{"all atoms, mode 0", &all, 0},
                      {"all atoms, mode 2", &all, 2},
                      {"all atoms, mode 3", &all, 3},
                      {"backbone, mode 0", &bb, 0}};
  for (const run& x : runs) {
    double r = 0.0;
    const double t = best(*x.mask, x.mode, r);
    putlin(11, fmtf(t * 1e3, 8, 3) + " ms per call, " + x.what + ": RMSD " + fmtf(r, 0, 3) +
                   " A over " + fmti(static_cast<int>(armsd(all, -4)), 0) + " atoms of " +
                   fmti(nsstr, 0) + " structures");
  }
  return 0;
}
