// Speed of the grid search on ALA LEU ALA with the standard library. The four angles CHI1 2,
// CHI2 2, PSI 2 and PHI 3 at 36 steps, without restraints and with a steric tolerance that
// every conformation meets, visit all 36^4 conformations: grid points per second, against
// the grid tables alone (the test option), the best of five runs. Then six angles (PHI 2 to
// PSI 3) with a time limit of one second, which must stop the search within it.
#include <chrono>
#include <cstdio>
#include <string>

#include "../tests/support/capture.h"
#include "../tests/support/iocmd.h"
#include "base/msg.h"
#include "base/timers.h"
#include "best.h"
#include "calc/register.h"
#include "core/korvadata.h"
#include "grid/grid.h"
#include "grid/griddata.h"
#include "grid/register.h"
#include "io/register.h"
#include "lang/params.h"
#include "molecule/gener.h"

using namespace korva;

namespace {

// Runs "grid" with the action word and an optional second word (one parameter, as the
// interpreter hands a quoted text on) and returns what it printed.
std::string grid(const std::string& action, const std::string& word = "") {
  Array<std::string> w("words");
  salo(w, 2, 0);
  w(1) = action;
  w(2) = word;
  const int n = word.empty() ? 1 : 2;
  paramdata::prefix.clear();
  testsupport::capture out;
  korva::grid("grid", w, n);
  return out.stop();
}

}  // namespace

int main() {
  regio();
  regcalc();
  reggrid();
  msgdata::infos = msgdata::infof = 2;
  for (const char* c : {"read lib " KORVA_SOURCE_DIR "/data/lib/standard.lib",
                        "read seq " KORVA_SOURCE_DIR "/tests/scripts/grid/ala"})
    if (testsupport::run(c).find("ERROR") != std::string::npos) {
      std::printf("The library or the sequence could not be read.\n");
      return 1;
    }
  gener();
  griddata::srch.ngstep = 36;
  griddata::srch.soft(3) = 10.0;
  std::string out = grid("fragment", "selection=CHI1 CHI2 PSI 2 + PHI 3");
  if (haverr()) return 1;
  std::printf("%d angles, %d atoms, %d steric checks\n", griddata::grd.nfd, griddata::grd.nfa,
              korvadata::nvdw);
  const double tt = bench::best([] {
    griddata::grd.allow.fill(true);
    grid("search", "test");
  });
  const double ts = bench::best([&] {
    griddata::grd.allow.fill(true);
    out = grid("search");
  });
  std::printf("%s", out.c_str());
  std::printf("tables alone (test): %.4f s, whole search: %.4f s, %.3g grid points per s\n", tt,
              ts, griddata::srch.nconf / ts);

  griddata::srch.gritim = 1.0;
  grid("fragment", "selection=PHI PSI CHI1 CHI2 2 + PHI PSI 3");
  griddata::grd.allow.fill(true);
  const double c0 = timnow();
  const auto w0 = std::chrono::steady_clock::now();
  out = grid("search");
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  std::printf("6 angles, gridtime 1: %s         CPU %.3f s, wall %.3f s\n", out.c_str(),
              timnow() - c0, wall);
  return 0;
}
