// Speed of the coordinate reader: the read statement on the PDB file of ubiquitin (10 models
// of 1231 atoms, all hydrogens, tests/data/pdb/1d3z.pdb) with the standard library, the
// sequence taken from a sequence file with the terminal residue types. Milliseconds for the
// whole statement (open, ten structures read with their torsion angles and flexibility test,
// stored in the bundle); the best of ten runs. Run from the top of the source tree, or give
// the PDB file as the argument.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
  const std::string pdb = argc > 1 ? argv[1] : "tests/data/pdb/1d3z.pdb";
  regio();
  msgdata::infos = 1;
  bench::pdbmol(pdb);
  double best = 1e30;
  for (int r = 0; r < 10; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    bench::read("pdb " + pdb + " unknown=skip");
    auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  putlin(11, fmtf(best * 1e3, 8, 2) + " ms to read " + pdb + ": " +
                 fmti(korvadata::nsstr, 0) + " structures of " + fmti(korvadata::na, 0) +
                 " atoms");
  return 0;
}
