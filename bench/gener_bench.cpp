// Speed of the coordinate generation from torsion angles (gener), the innermost routine of
// the dynamics: microseconds per call for ubiquitin (76 residues) and a 500-residue protein
// built from the standard library, and for chains of the same lengths built in code from the
// test residue (backbone with a two-angle side chain, 11 atoms and 4 rotatable angles per
// residue). The angles change between calls, as in the dynamics. Each figure is the best of
// five runs; the allocations made during the timed calls are counted too (there must be none).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <new>

#include "allocount.h"
#include "../tests/support/chain.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/units.h"
#include "core/korvadata.h"
#include "core/spectradata.h"
#include "io/getlib.h"
#include "io/getseq.h"
#include "molecule/gener.h"
#include "molecule/iniseq.h"

using namespace korva;

using bench::nalloc;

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

// The residues of ubiquitin (PDB entry 1D3Z) between its terminal ones.
constexpr const char* ubq =
    "GLN ILE PHE VAL LYS THR LEU THR GLY LYS THR ILE THR LEU GLU VAL GLU PRO SER ASP THR ILE "
    "GLU ASN VAL LYS ALA LYS ILE GLN ASP LYS GLU GLY ILE PRO PRO ASP GLN GLN ARG LEU ILE PHE "
    "ALA GLY LYS GLN LEU GLU ASP GLY ARG THR LEU SER ASP TYR ASN ILE GLN LYS GLU SER THR LEU "
    "HIS LEU VAL LEU ARG LEU ARG GLY ";

// Builds a protein of nres residues from the standard library: METN, the inner residues of
// ubiquitin over and over, GLYC.
bool protein(int nres) {
  using namespace korvadata;
  constexpr int iu = 10;
  naa = nattyp = maxdih = maxat = 0;
  spectradata::nspec = 0;
  if (!units::open(iu, KORVA_SOURCE_DIR "/data/lib/standard.lib", units::mode::read)) return false;
  getlib(iu, 0);
  units::close(iu);
  std::string inner(ubq), text = "METN\n";
  for (int i = 0, p = 0; i < nres - 2; ++i) {
    std::size_t q = inner.find(' ', p);
    text += inner.substr(p, q - p) + "\n";
    p = q + 1 < inner.size() ? static_cast<int>(q + 1) : 0;
  }
  text += "GLYC\n";
  const char* name = "gener_bench.seq";
  if (std::FILE* f = std::fopen(name, "w")) {
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  bool ok = units::open(iu, name, units::mode::read);
  if (ok) getseq(iu, 0);
  units::close(iu);
  std::remove(name);
  if (!ok || haverr() || nr != nres) return false;
  iniseq();
  return !haverr();
}

}  // namespace

int main() {
  double sink = 0;
  for (int nres : {-76, -500, 76, 500}) {
    const char* kind = nres < 0 ? " residues of the standard library, " : " test residues, ";
    if (nres < 0) {
      nres = -nres;
      if (!protein(nres)) {
        putlin(-2, "The standard library or the sequence could not be read.");
        return 1;
      }
    } else {
      testsupport::testmol(nres);
    }
    for (int d = 1; d <= korvadata::ndfree; ++d) korvadata::dval(d) = std::sin(0.3 * d);
    const int n = nres < 100 ? 20000 : 4000;
    run(n / 10, sink);  // warm-up
    const long long a0 = nalloc;
    double s = run(n, sink);
    for (int r = 1; r < 5; ++r) s = std::min(s, run(n, sink));
    const long long na5 = nalloc - a0;
    putlin(11, fmtf(s * 1e6 / n, 8, 2) + " us per gener call, " + fmti(nres, 0) +
                   kind + fmti(korvadata::na, 0) + " atoms, " +
                   fmti(korvadata::ndfree, 0) + " rotatable angles, " + fmti(na5, 0) +
                   " allocations in " + fmti(5LL * n, 0) + " calls");
  }
  if (sink == 12345.678) putlin(11, "-");
  return 0;
}
