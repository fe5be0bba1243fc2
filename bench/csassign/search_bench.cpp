// Speed of the chemical-shift assignment search on the simulated 2K2E lists
// (tests/data/csa/2k2e: N15HSQC, HNCO, HNCACB, CBCACONH), noise-free and measured: improvement
// steps per second on one core (each step with the completion that follows it, as the run
// makes them), the split of a step between the improvement and the completion with what the
// steps did, the allocations of the steps, and a localopt of population 5 with 15000 steps a
// run (five runs, each followed by score_all and the saving of the assignment) beyond initdata.
#include <chrono>
#include <cstdio>
#include <string>

#include "../allocount.h"
#include "../../tests/csassign/csasearch.h"
#include "../../tests/support/store.h"
#include "base/msgdata.h"
#include "csassign/asntools.h"
#include "csassign/score.h"
#include "io/register.h"

using namespace korva;

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void measure(bool exact) {
  std::string why;
  if (!testsupport::loadsim2k2e(why, exact, {"init", "population=5", "seed=1"})) {
    std::printf("2K2E set-up failed:\n%s\n", why.c_str());
    return;
  }
  assigndata_class::assigndata& d = assigncs::data;
  std::printf("%s lists: %d expected peaks, %d coherences, %d measured peaks\n",
              exact ? "noise-free" : "measured", d.exppeaks.nexp, d.atoms.ncoh,
              d.spectra.npeaks);
  // The localopt of population 5: five runs of 15000 steps, each scored and saved.
  const double t0 = now();
  for (int slot = 1; slot <= 5; ++slot) {
    testsupport::searchrun(d, 1, 15000);
    score_class::score_all(d, d.score);
    double score = 0.0, avg = 0.0;
    assigndata_class::save_assignment(d, slot, score, avg);
  }
  const double tlocal = now() - t0;
  // Steps of one more run, timed apart from its set-up.
  assign_class::assign a;
  assign_class::init_assign(a, d);
  assign_class::reset_allpeakass(a);
  assign_class::run(a, 0);
  const int nstep = 200000;
  double timp = 0.0, tcomp = 0.0;
  const long long a0 = bench::nalloc;
  const int f0 = a.nfail;
  for (int it = 1; it <= nstep; ++it) {
    const double s0 = now();
    assign_class::improve_assign(a);
    const double s1 = now();
    assign_class::complete_assign(a);
    timp += s1 - s0;
    tcomp += now() - s1;
  }
  const long long a1 = bench::nalloc;
  const int f1 = a.nfail;
  const double tstep = timp + tcomp;
  // The same number of steps again without the clock around each: by now the queues and the
  // measured peaks' lists have grown to what the run needs.
  const double u0 = now();
  for (int it = 1; it <= nstep; ++it) {
    assign_class::improve_assign(a);
    assign_class::complete_assign(a);
  }
  const double tplain = now() - u0;
  const long long a2 = bench::nalloc;
  std::printf("localopt population=5 localit=15000 (75000 steps): %.3f s\n", tlocal);
  std::printf("improvement steps: %.0f per second (%d steps in %.3f s); allocations: %lld in "
              "the first %d steps (lists growing to their size), %lld in the next %d\n",
              nstep / tplain, nstep, tplain, a1 - a0, nstep, a2 - a1, nstep);
  std::printf("per step %.2f us: improvement %.2f us, completion %.2f us; %d of %d steps found "
              "no new peak\n",
              1e6 * tstep / nstep, 1e6 * timp / nstep, 1e6 * tcomp / nstep, f1 - f0, nstep);
  assign_class::del_assign(a);
  assigncs::asn_clean();
}

}  // namespace

int main() {
  testsupport::store();
  testsupport::quiet();
  regio();
  measure(true);
  measure(false);
  return 0;
}
