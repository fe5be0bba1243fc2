// Speed of reading a sequence and setting the molecule up: a protein of 500 residues, or as
// many as the argument gives (the twenty amino acids in turn, with two disulfide bridges), is
// read from a sequence file with the standard library, which builds the molecule, and set up
// (tree, links, coordinates, steric atoms, chains), then the target function is set up for it
// (the steric pairs of the extended chain) and evaluated once. Milliseconds for the read with
// the build and for the set-up, each the best of five runs, for the target function's set-up
// and evaluation, and the peak resident memory of the run. 10000 residues give more steric
// atoms than 65,536, whose pairs an int does not number.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

#include "base/msg.h"
#include "base/numfmt.h"
#include "base/ossvc.h"
#include "base/units.h"
#include "calc/fcn.h"
#include "calc/register.h"
#include "core/korvadata.h"
#include "core/libdir.h"
#include "io/getlib.h"
#include "io/getseq.h"
#include "molecule/iniseq.h"

using namespace korva;

namespace {

constexpr int iu = 10;
constexpr const char* aa[] = {"ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU",
                              "GLY", "HIS", "ILE", "LEU", "LYS", "MET", "PHE",
                              "PRO", "SER", "THR", "TRP", "TYR", "VAL"};

double secs(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string lib = deflib(exedir()) + "/lib/standard.lib";
  if (!units::open(iu, lib, units::mode::read)) fatmsg("Cannot open " + lib + ".");
  getlib(iu, 0);
  units::close(iu);
  if (haverr()) return 1;
  regcalc();

  const std::string seq = "/tmp/korva-setup-bench.seq";
  std::FILE* f = std::fopen(seq.c_str(), "w");
  if (!f) return 1;
  const int nres = argc > 1 ? std::atoi(argv[1]) : 500;
  if (nres < 485) return 1;
  for (int r = 1; r <= nres; ++r) {
    const bool ss = r == 5 || r == 105 || r == 245 || r == 485;
    std::fprintf(f, "%s\n", ss ? "CYSS" : aa[(r - 1) % 20]);
  }
  std::fputs("link SG 5 SG 105\nlink SG 245 SG 485\n", f);
  std::fclose(f);

  double tread = 1e30, tset = 1e30;
  for (int k = 0; k < 5; ++k) {
    if (!units::open(iu, seq, units::mode::read)) return 1;
    auto t0 = std::chrono::steady_clock::now();
    getseq(iu, 0);
    tread = std::min(tread, secs(t0));
    units::close(iu);
    if (haverr()) return 1;
    t0 = std::chrono::steady_clock::now();
    iniseq();
    tset = std::min(tset, secs(t0));
    if (haverr()) return 1;
  }
  std::remove(seq.c_str());
  using namespace korvadata;
  auto t0 = std::chrono::steady_clock::now();
  inifcn(1);
  const double tini = secs(t0);
  if (haverr()) return 1;
  double tfv = 0.0;
  t0 = std::chrono::steady_clock::now();
  fcn(tfv);
  const double tfcn = secs(t0);
  if (haverr()) return 1;
  putlin(11, fmtf(tread * 1e3, 8, 2) + " ms read and build, " + fmtf(tset * 1e3, 8, 2) +
                 " ms set-up: " + fmti(nr, 0) + " residues, " + fmti(na, 0) + " atoms, " +
                 fmti(nd, 0) + " angles, " + fmti(ndfree, 0) + " rotatable, " +
                 fmti(nlink, 0) + " links, " + fmti(navdw, 0) + " steric atoms");
  putlin(11, fmtf(tini * 1e3, 8, 2) + " ms target function set-up, " + fmtf(tfcn * 1e3, 8, 2) +
                 " ms evaluation: " + fmti(nvdw - nlol, 0) + " steric pairs, f = " +
                 fmtf(tfv, 0, 3));
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  putlin(11, fmtf(static_cast<double>(ru.ru_maxrss) / 1024.0, 8, 1) + " MB peak resident");
  return 0;
}
