// Speed of the distance restraint file: writing and reading 20000 restraints (24000 lines:
// every fifth restraint has a second assignment; weights and tags on some) over a molecule of
// 76 residues of 12 atoms, filled in code. Each figure is the best of five runs.
#include <algorithm>
#include <string>
#include <unistd.h>

#include "best.h"
#include "../tests/support/handmol.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "base/units.h"
#include "core/dcogroup.h"
#include "core/korvadata.h"
#include "core/names.h"
#include "io/dcofile.h"

using namespace korva;
using bench::best;

namespace {

constexpr int nres = 76, nrestr = 20000, iu = 1;

void molecule() {
  using testsupport::handres;
  std::vector<handres> res;
  // restraints() takes atom offsets modulo 12 from a residue's first atom, so this list must keep
  // twelve names or those offsets change with it.
  const char* names[] = {"N", "H", "CA", "HA", "CB", "HB2", "HB3", "QB", "CG", "HG2", "HG3", "QG"};
  for (int r = 1; r <= nres; ++r) {
    handres h{"LYS", std::to_string(r), {}, {}};
    for (const char* n : names) h.atoms.push_back({n, n[0] == 'Q' ? 0 : 1, r});
    res.push_back(h);
  }
  testsupport::handmol(res);
  using namespace korvadata;
  salo(anamo, na, 0);
  for (int a = 1; a <= na; ++a) anamo(a) = anam(a);
}

void restraints() {
  using namespace korvadata;
  // Room for every entry at once: 20000 first assignments plus 4000 second ones.
  const int n = nrestr + nrestr / 5;
  alodco(n, 0);
  int i = 0;
  for (int k = 1; k <= nrestr; ++k) {
    // For k = 5 the residues are 6 and 39, and the two entries pair atom offsets 5 and 6 of the
    // first with offset 4 of the second.
    const int r1 = 1 + k % nres, r2 = 1 + (k * 7 + 3) % nres;
    for (int m = 0; m < (k % 5 == 0 ? 2 : 1); ++m) {
      ++i;
      inidco(i);
      idcoa(1, i) = ifira(r1) + (k + m) % 12;
      idcoa(2, i) = ifira(r2) + (k * 3 + 1) % 12;
      if (idcoa(1, i) == idcoa(2, i)) idcoa(2, i) = ifira(r2) + (idcoa(2, i) - ifira(r2) + 1) % 12;
      sorta(idcoa(1, i), idcoa(2, i));
      // Only the first entry of a restraint carries the distance, from 2.50 to 5.49; a second
      // assignment has 0.
      dco(i) = m == 0 ? 2.5 + 0.01 * (k % 300) : 0.0;
      if (k % 3 == 0) weidco(i) = 2.0;
      if (k % 4 == 0) idcpk(i) = k;
      if (k % 7 == 0) supdco(i) = 0.5;
    }
  }
  ndco = i;
  dcopoi();
}

}  // namespace

int main() {
  molecule();
  restraints();
  // Kept here because the timed reading resets ndco.
  const int nent = korvadata::ndco;
  char tmpl[] = "/tmp/korva-dco-XXXXXX";
  const int fd = mkstemp(tmpl);
  if (fd < 0) return 1;
  // mkstemp has already created and opened the file, while the units layer opens it again by name.
  close(fd);
  const std::string file = tmpl;

  int nr = 0, ne = 0;
  const double tw = best([&] {
    units::open(iu, file, units::mode::write);
    putdco(iu, true, 1, false, false, false, false, nr, ne);
    units::close(iu);
  });
  const double tr = best([&] {
    // Emptying the list before each run keeps the final count that of a single reading.
    korvadata::ndco = 0;
    clrres();
    units::open(iu, file, units::mode::read);
    getdco(iu, 0, false);
    units::close(iu);
  });
  // Removed before the check, so that a failed run leaves no file behind either.
  unlink(file.c_str());
  // Expects 24000 entries read back, and 20000 restraints in 24000 lines reported by the writer.
  if (haverr() || korvadata::ndco != nent || nr != nrestr || ne != nent) {
    putlin(11, "restraints lost: " + fmti(korvadata::ndco, 0) + " of " + fmti(nent, 0));
    return 1;
  }
  putlin(11, fmtf(tw, 8, 3) + " s to write " + fmti(nr, 0) + " restraints, " + fmti(ne, 0) +
                 " lines");
  putlin(11, fmtf(tr, 8, 3) + " s to read them back");
  return 0;
}
