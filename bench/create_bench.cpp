// Speed of simulated peak lists: peaks create distance=5.0 on the 20 models of 2K2E
// (tests/data/pdb) with every shift of BMRB 15702 (tests/data/bmrb), the best of five runs,
// and once more with additional, where every pair is present already.
#include <filesystem>
#include <string>
#include <unistd.h>

#include "best.h"
#include "../tests/support/capture.h"
#include "../tests/support/iocmd.h"
#include "../tests/support/peakscmd.h"
#include "../tests/support/stdlib.h"
#include "../tests/support/store.h"
#include "base/msg.h"
#include "base/numfmt.h"
#include "core/korvadata.h"
#include "io/register.h"

using namespace korva;
using bench::best;
using testsupport::peakscmd;

int main() {
  using namespace korvadata;
  testsupport::store();
  testsupport::quiet();
  regio();
  testsupport::stdlib();
  testsupport::run("read pdb " KORVA_SOURCE_DIR "/tests/data/pdb/2k2e.pdb unknown=skip");
  testsupport::run("read bmrb " KORVA_SOURCE_DIR "/tests/data/bmrb/bmr15702.str");
  if (haverr()) return 1;
  for (int a = 1; a <= na; ++a) acal(a, 1) = 1.0e6;
  int protons = 0;
  for (int a = 1; a <= na; ++a) protons += iprot(a, 1) > 0 && iael(a) <= 1 ? 1 : 0;
  const double t = best([] { peakscmd("create distance=5.0"); });
  const int made = npeaks;
  const double ta = best([] { peakscmd("create distance=5.0 additional"); });
  if (haverr() || npeaks != made) {
    putlin(11, "create failed");
    return 1;
  }
  putlin(11, fmtf(t, 8, 3) + " s to create " + fmti(made, 0) + " peaks from " +
                 fmti(nsstr, 0) + " models, " + fmti(protons, 0) + " protons with a shift");
  putlin(11, fmtf(ta, 8, 3) + " s to find them all present with additional");
  return 0;
}
