// Speed of selecting distance restraints: milliseconds per selection of 20000 restraint rows
// (a fifth of them second rows of ambiguous restraints) between the atoms of a chain of 500
// test residues (5500 atoms), by a limit range, by residue ranges of the atom part, and by
// both with a level range and the combination over alternatives. Each figure is the best of
// five runs of 20 selections through the selection parameter.
#include <algorithm>
#include <chrono>
#include <string>

#include "../tests/support/chain.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "benchstore.h"
#include "core/korvadata.h"
#include "lang/params.h"
#include "molecule/selpar.h"
#include "molecule/seltwo.h"
#include "num/sort.h"

using namespace korva;

namespace {

void restraints(int n) {
  using namespace korvadata;
  ialo(ichain, nr, 0);
  ialo(irlev, nr, 0);
  for (int r = 1; r <= nr; ++r) {
    ichain(r) = 1;
    irlev(r) = r + nr + 1;
  }
  lalo(asel, na, 0);
  asel.fill(true);
  ndco = n;
  alodco(ndco, 0);
  int seed = -17;
  for (int i = 1; i <= n; ++i) {
    inidco(i);
    const bool further = i > 1 && i % 5 == 0;
    int a = 1 + static_cast<int>(ran1(seed) * na), b = 1 + static_cast<int>(ran1(seed) * na);
    idcoa(1, i) = std::min(a, na);
    idcoa(2, i) = std::min(b, na);
    dco(i) = further ? 0.0 : 2.0 + 4.0 * ran1(seed);
    indco(i) = 1;
    if (further) {
      indco(i - 1) = 2;
      indco(i) = -1;
    }
  }
}

double run(const std::string& text, int reps, int& count) {
  Array<std::string> w{"w"};
  Array<bool> mask{"mask"};
  auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < reps; ++k) {
    salo(w, 1, 0);
    w(1) = "selection=" + text;
    int n = 1;
    params(w, n, "selection=*=");
    getsel("selection", selmode::dco, mask);
    count = korvadata::nsel;
  }
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count() / reps;
}

}  // namespace

int main() {
  benchstore();
  testsupport::testmol(500);
  restraints(20000);
  for (const char* text : {"limit=3..4", "* 100..200", "100..200,*", "1..50,400..450",
                           "levels=0..3 limit=2..4 multiple=ifany 100..300"}) {
    int count = 0;
    run(text, 2, count);
    double s = run(text, 20, count);
    for (int r = 1; r < 5; ++r) s = std::min(s, run(text, 20, count));
    putlin(11, fmtf(s * 1e3, 8, 3) + " ms per selection of " + fmti(korvadata::ndco, 0) +
                   " restraint rows by \"" + text + "\" (" + fmti(count, 0) + " selected)");
  }
  return 0;
}
