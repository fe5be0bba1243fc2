// Speed of the overlay action (rigid domains and their optimal superposition ranges) on the
// ten models of ubiquitin (tests/data/pdb/1d3z.pdb) read with the standard library, starting
// from the backbone atoms N, CA and C and from all atoms. Prints the optimal ranges of the
// first run and the seconds per action, the best of five runs. Run from the top of the
// source tree, or give the PDB file as the argument.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "analysis/domains.h"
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

double best(const Array<bool>& keep) {
  double b = 1e30;
  for (int k = 0; k < 5; ++k) {
    msgdata::infos = k == 0 ? 2 : 1;
    auto t0 = std::chrono::steady_clock::now();
    rmsd_var::find_best_superpos_ranges(keep, 0.4, 1.2, 8, 3, 3, 1.6);
    auto t1 = std::chrono::steady_clock::now();
    if (haverr()) fatmsg("The overlay action failed.");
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
  Array<bool> keep("keep");
  lalo(keep, nr, 0);
  keep.fill(false);
  for (int a = 1; a <= na; ++a) asel(a) = anam(a) == "N" || anam(a) == "CA" || anam(a) == "C";
  const double tb = best(keep);
  asel.fill(true);
  const double ta = best(keep);
  putlin(11, fmtf(tb, 9, 3) + " s per action, backbone start");
  putlin(11, fmtf(ta, 9, 3) + " s per action, all atoms");
  flushout();
  return 0;
}
