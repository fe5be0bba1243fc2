// Speed of the expected peaks of a 15N-edited NOESY type with a through-space step of 5.0 A
// over all 158 residues and the 20 models of PDB entry 2K2E (tests/data/pdb/2k2e.pdb read with
// the standard library and its sequence): the spectrum command's make with structures=1 and
// structures=20, seconds of the best of five runs, with the number of expected peaks. Run
// from the top of the source tree, or give the PDB file as the argument.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "benchio.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "core/korvadata.h"
#include "core/libdir.h"
#include "core/spectradata.h"
#include "io/register.h"
#include "nmr/genpik.h"

using namespace korva;

namespace {

void spectrum(const std::string& stmt) {
  Array<std::string> w("words");
  salo(w, 20, 0);
  int n = 0;
  split(stmt, w, n, 20);
  spectradata::genpik("spectrum", w, n);
  if (haverr()) fatmsg("The statement spectrum " + stmt + " failed.");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string pdb = argc > 1 ? argv[1] : "tests/data/pdb/2k2e.pdb";
  regio();
  msgdata::infos = 1;
  bench::read("lib " + deflib("") + "/lib/standard.lib");
  const std::string lib = "/tmp/korva-bench-" + std::to_string(::getpid()) + ".lib";
  std::ofstream(lib) << "SPECTRUM N15NOE5  H1 H2 N2\n 1.000  H1:H*  ~5.0  H2:H*  N2:N*\n";
  bench::read("lib " + lib + " append");
  std::remove(lib.c_str());
  bench::read("pdb " + pdb + " unknown=skip");
  std::printf("2K2E: %d residues, %d atoms, %d selected structures\n", korvadata::nr,
              korvadata::na, korvadata::nsstr);
  for (int smin : {1, 20}) {
    double b = 1e30;
    for (int r = 0; r < 5; ++r) {
      auto t0 = std::chrono::steady_clock::now();
      spectrum("N15NOE5 structures=" + std::to_string(smin));
      auto t1 = std::chrono::steady_clock::now();
      b = std::min(b, std::chrono::duration<double>(t1 - t0).count());
    }
    std::printf("spectrum N15NOE5 structures=%-2d %s s, %d expected peaks\n", smin,
                fmtf(b, 8, 3).c_str(), spectradata::nexp);
  }
  return 0;
}
