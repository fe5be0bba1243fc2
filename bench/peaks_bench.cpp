// Speed of the peak list files: reading and writing a 3-dimensional XEASY list of 50000 peaks
// (every tenth with a second assignment possibility on a continuation line) over a molecule
// of 100 residues read with the standard library, each atom numbered in the shift list.
// Each figure is the best of five runs of the read and write statements.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "best.h"
#include "../tests/support/iocmd.h"
#include "../tests/support/stdlib.h"
#include "../tests/support/store.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "core/korvadata.h"
#include "io/register.h"

using namespace korva;
using bench::best;

namespace {

constexpr int nres = 100, npeak = 50000;

// The first atom of residue r named name.
int atomof(int r, const std::string& name) {
  using namespace korvadata;
  for (int a = ifira(r); a < ifira(r + 1); ++a)
    if (anam(a) == name) return a;
  return 0;
}

}  // namespace

int main() {
  using namespace korvadata;
  testsupport::store();
  testsupport::quiet();
  regio();
  testsupport::stdlib();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("korva-peaks-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  {
    static const char* aa[] = {"ALA", "LEU", "SER", "LYS", "GLU", "VAL", "THR", "ASP", "ILE", "ARG"};
    std::ofstream f("big.seq");
    for (int r = 1; r <= nres; ++r) f << aa[r % 10] << "\n";
  }
  testsupport::run("read seq big");
  {
    std::ofstream f("big.prot");
    for (int a = 1; a <= na; ++a)
      if (iael(a) >= 1)
        f << fmti(a, 6) << fmtf(1.0 + 0.001 * a, 8, 3) << "   0.000 " << anam(a) << " "
          << rnum(iar(a)) << "\n";
  }
  testsupport::run("read prot big");
  {
    std::ofstream f("big.peaks");
    f << "# Number of dimensions 3\n#SPECTRUM N15NOESY H2 N2 H1\n";
    for (int k = 1; k <= npeak; ++k) {
      const int r = 2 + k % (nres - 1), r2 = 1 + (k * 7) % nres;
      const int h = atomof(r, "H"), n = atomof(r, "N"), ha = atomof(r2, "HA");
      f << fmti(k, 7) << fmtf(8.0 + 0.0001 * k, 8, 3) << fmtf(120.0 - 0.0001 * k, 8, 3)
        << fmtf(4.0 + 0.00002 * k, 8, 3) << " 1 U " << fmtes(1.0e5 + k, 11, 3)
        << fmtes(0.0, 11, 3) << " e 0" << fmti(iprot(h, 1), 6) << fmti(iprot(n, 1), 6)
        << fmti(iprot(ha, 1), 6) << "\n";
      if (k % 10 == 0)
        f << std::string(62, ' ') << fmti(iprot(h, 1), 6) << fmti(iprot(n, 1), 6)
          << fmti(iprot(atomof(r2, "H"), 1), 6) << "\n";
    }
  }
  const double tr = best([] { testsupport::run("read peaks big"); });
  const int rows = npeaks;
  const double tw = best([] { testsupport::run("write peaks out"); });
  const bool same = testsupport::slurp("out.peaks").size() > 0;
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  if (haverr() || rows != npeak + npeak / 10 || !same) {
    putlin(11, "peaks lost: " + fmti(rows, 0) + " rows");
    return 1;
  }
  putlin(11, fmtf(tr, 8, 3) + " s to read " + fmti(npeak, 0) + " peaks, " + fmti(rows, 0) +
                 " rows");
  putlin(11, fmtf(tw, 8, 3) + " s to write them");
  return 0;
}
