// Speed of the target function (fcn: coordinates from the torsion angles, the violations,
// the sums), the innermost call of minimisation and dynamics: microseconds per call for
// ubiquitin (the first model of PDB entry 1D3Z read with the standard library, its torsion
// angles taken from the model) and for proteins of 76 and 500 residues built from the standard library,
// each with an upper limit 0.5 A above every proton pair closer than 5 A and all steric
// pairs (level 1000). The angles change a little between calls, as in a minimisation; the
// dynamic steric pairs are built once. Also the evaluation alone (violat) and one rebuild of
// the dynamic pairs (setlvw). Each figure is the best of five runs; the allocations made
// during the timed calls are counted too (there must be none).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "timing.h"
#include "../tests/support/iocmd.h"
#include "ubqlimits.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/units.h"
#include "calc/fcn.h"
#include "calc/register.h"
#include "calc/setlvw.h"
#include "calc/violat.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "core/spectradata.h"
#include "io/getlib.h"
#include "io/getseq.h"
#include "io/register.h"
#include "molecule/geom.h"
#include "molecule/gener.h"
#include "molecule/iniseq.h"

using namespace korva;

using bench::best;
using bench::nalloc;

namespace {

// The residues of ubiquitin between its terminal ones.
constexpr const char* ubq =
    "GLN ILE PHE VAL LYS THR LEU THR GLY LYS THR ILE THR LEU GLU VAL GLU PRO SER ASP THR ILE "
    "GLU ASN VAL LYS ALA LYS ILE GLN ASP LYS GLU GLY ILE PRO PRO ASP GLN GLN ARG LEU ILE PHE "
    "ALA GLY LYS GLN LEU GLU ASP GLY ARG THR LEU SER ASP TYR ASN ILE GLN LYS GLU SER THR LEU "
    "HIS LEU VAL LEU ARG LEU ARG GLY ";

bool readlib() {
  return testsupport::run("read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib")
             .find("ERROR") == std::string::npos;
}

// A protein of nres residues from the standard library: METN, the inner residues of
// ubiquitin over and over, GLYC; its angles turned to a fixed irregular conformation.
bool protein(int nres) {
  using namespace korvadata;
  if (!readlib()) return false;
  std::string inner(ubq), text;
  text = "METN\n";
  for (int i = 0, p = 0; i < nres - 2; ++i) {
    std::size_t q = inner.find(' ', p);
    text += inner.substr(p, q - p) + "\n";
    p = q + 1 < inner.size() ? static_cast<int>(q + 1) : 0;
  }
  text += "GLYC\n";
  const char* name = "fcn_bench.seq";
  if (std::FILE* f = std::fopen(name, "w")) {
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  const bool ok = testsupport::run("read seq fcn_bench").find("ERROR") == std::string::npos;
  std::remove(name);
  if (!ok || nr != nres) return false;
  for (int d = 1; d <= ndfree; ++d) dval(d) = 3.0 * std::sin(0.7 * d);
  gener();
  return true;
}

// Upper limits 0.5 A above the proton pairs closer than 5 A in the current coordinates.
void measure(const char* what) {
  using namespace korvadata;
  korvadata::level = 1000;
  bench::limits();
  inifcn(1);
  double f = 0.0, sink = 0.0;
  fcn(f);
  const double f0 = f;
  const int n = nr < 100 ? 5000 : 500;
  long long a1 = 0, a2 = 0, a3 = 0;
  // Each call turns one angle by 0.001 rad and the next call turns it back.
  const double tf1 = best(n, [&](int k) {
    dval(1 + (k / 2) % ndfree) += k % 2 ? -1.0e-3 : 1.0e-3;
    fcn(f);
    sink += f;
  }, a1);
  const double tv = best(n, [&](int) {
    violat();
    sink += jvdw;
  }, a2);
  const double tl = best(n / 10 + 1, [&](int) {
    setlvw();
    sink += nvdw;
  }, a3);
  fcn(f);
  putlin(11, std::string(what) + ": " + fmti(nr, 0) + " residues, " + fmti(na, 0) + " atoms, " +
                 fmti(nupl, 0) + " upper limits, " + fmti(nvdws - nlol, 0) + " static and " +
                 fmti(nvdw - nvdws, 0) + " dynamic steric pairs, tf " + fmtf(f0, 0, 6));
  putlin(11, "    fcn " + fmtf(tf1 * 1e6, 0, 2) + " us, violat " + fmtf(tv * 1e6, 0, 2) +
                 " us, setlvw " + fmtf(tl * 1e6, 0, 1) + " us per call; allocations " +
                 fmti(a1, 0) + ", " + fmti(a2, 0) + ", " + fmti(a3, 0) + " (" +
                 fmti(jvdw, 0) + " violated terms)");
  if (sink == 12345.678) putlin(11, "-");
}

}  // namespace

int main() {
  regio();
  regcalc();
  if (!bench::ubiquitin()) {
    putlin(-2, "The standard library or 1d3z.pdb could not be read.");
    return 1;
  }
  measure("ubiquitin, model 1 of 1D3Z");
  for (int nres : {76, 500}) {
    if (!protein(nres)) {
      putlin(-2, "The standard library or the sequence could not be read.");
      return 1;
    }
    measure("built from the library");
  }
  return 0;
}
