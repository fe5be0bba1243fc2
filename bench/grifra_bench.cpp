// Speed of the fragment set-up of the grid search: a fragment of all phi and psi angles of
// ubiquitin (the demo's sequence and upper limits), whose steric pairs take a limit and a
// distance range for every pair of its several hundred atoms. Milliseconds per set-up, the
// best of five runs, with the size of the fragment and of its interaction list.
#include <cstdio>
#include <string>

#include "../tests/support/capture.h"
#include "base/msg.h"
#include "calc/register.h"
#include "core/korvadata.h"
#include "grid/griddata.h"
#include "grid/grid.h"
#include "grid/register.h"
#include "io/register.h"
#include "lang/params.h"
#include "molecule/gener.h"
#include "timing.h"
#include "ubqlimits.h"

using namespace korva;

int main() {
  regio();
  regcalc();
  reggrid();
  msgdata::infos = msgdata::infof = 1;
  if (!bench::demoubq()) return 1;
  gener();
  Array<std::string> w("words");
  salo(w, 4, 0);
  auto frag = [&](int) {
    w(1) = "fragment";
    w(2) = "selection=PHI PSI";  // a quoted word as the interpreter hands it on
    paramdata::prefix.clear();
    grid("grid", w, 2);
    if (haverr()) fatmsg("The fragment could not be set up.");
  };
  long long nal = 0;
  const double s = bench::best(5, frag, nal);
  std::printf(
      "fragment of %d angles, %d atoms: %d upper limits, %d lower limits, %d steric "
      "pairs\n",
      griddata::grd.nfd, griddata::grd.nfa, korvadata::nupl, korvadata::nlol - korvadata::nupl,
      korvadata::nvdw - korvadata::nlol);
  std::printf("set-up: %.1f ms\n", 1000.0 * s);
  return 0;
}
