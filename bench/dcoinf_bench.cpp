// Time and memory of the information content of distance restraints (distances
// information, method angles, the default parameters) over the upper limits 0.5 A above every
// proton pair closer than 5 A in model 1 of ubiquitin (1D3Z): wall-clock seconds of one call
// and the growth of the peak resident memory it causes (getrusage).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "ubqlimits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "calc/register.h"
#include "calc/vdwatm.h"
#include "core/korvadata.h"
#include "distances/dcoinf.h"
#include "eval/results.h"
#include "io/register.h"

using namespace korva;

namespace {

long peakkb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

int main() {
  regio();
  regcalc();
  if (!bench::ubiquitin()) {
    putlin(-2, "The standard library or 1d3z.pdb could not be read.");
    return 1;
  }
  bench::limits();
  vdwatm();
  using namespace korvadata;
  Array<bool> sel{"sel"};
  lalo(sel, ndco, 0);
  sel.fill(true);
  // Only the summary lines of the command; the ten progress lines go to standard output.
  msgdata::infos = 2;
  const long kb0 = peakkb();
  const auto t0 = std::chrono::steady_clock::now();
  dcoinf(sel, 1, 0.5, 10000.0, 1.0, 20.0);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const long kb1 = peakkb();
  putlin(2, "ubiquitin: " + fmti(na, 0) + " atoms, " + fmti(ndco, 0) + " upper limits: " +
                fmtf(s, 0, 2) + " s, peak memory " + fmtf(kb1 / 1024.0, 0, 1) + " MB (" +
                fmtf((kb1 - kb0) / 1024.0, 0, 1) + " MB more than before the call)");
  return 0;
}
