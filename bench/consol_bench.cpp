// Speed of the shift consolidation: consolidate over the shifts of 2K2E (BMRB 15702, 1503
// shifts) copied into 10 shift lists with Gaussian noise of 0.3 tolerances, and assign over
// the four NOESY lists of 2LOJ (2727 peaks) whose rows are assigned here to the protons and
// heavy atoms nearest their positions in the 2LOJ shift list. Each figure is the best of
// five runs; the report is switched off.
#include <algorithm>
#include <cmath>
#include <string>

#include "best.h"
#include "base/limits.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "benchio.h"
#include "core/korvadata.h"
#include "core/register.h"
#include "io/register.h"
#include "lang/hooks.h"
#include "nmr/consol.h"
#include "num/sort.h"
#include "../tests/support/store.h"

using namespace korva;
using bench::best;

namespace {

bool hasshf(int a) {
  using namespace korvadata;
  return iprot(a, 1) > 0 && std::abs(shift(a, 1)) <= shfmax;
}

// The proton (element 0 or 1) with a shift nearest x, whose heavy atom, when h is given,
// lies nearest xh as well (the sum of both distances in tolerances); 0 when none.
int nearest(double x, double xh, bool h) {
  using namespace korvadata;
  int b = 0;
  double bd = 1e30;
  for (int a = 1; a <= na; ++a) {
    if (iael(a) > 1 || !hasshf(a)) continue;
    double d = std::abs(shift(a, 1) - x) / tolppm(1);
    if (h) {
      const int c = iah(a);
      if (c < 1 || !hasshf(c)) continue;
      d += std::abs(shift(c, 1) - xh) / tolppm(3);
    }
    if (d < bd) bd = d, b = a;
  }
  return b;
}

double run(int mode) {
  Array<bool> sel("sel");
  lalo(sel, korvadata::na, 0);
  sel.fill(true);
  msgdata::infos = msgdata::infof = 1;
  const double t = best([&] {
    double e = 1.0;
    consol(sel, mode, e, 0.8, 1, 0, 0, 1, false, false, false, false);
  });
  msgdata::infos = msgdata::infof = 3;
  if (haverr()) fatmsg("The consolidation failed.");
  return t;
}

}  // namespace

int main() {
  using namespace korvadata;
  testsupport::store();
  inivar();
  regcore();
  regio();
  bench::read("lib " KORVA_SOURCE_DIR "/data/lib/standard.lib");

  bench::read("pdb " KORVA_SOURCE_DIR "/tests/data/pdb/2k2e_1.pdb unknown=skip");
  bench::read("bmrb " KORVA_SOURCE_DIR "/tests/data/bmrb/bmr15702.str");
  npkl = 10;
  alopkl();
  int seed = -3771;
  for (int a = 1; a <= na; ++a) {
    const double sd = 0.3 * (iael(a) > 1 ? tolppm(3) : tolppm(1));
    for (int l = 2; l <= npkl; ++l) {
      iprot(a, l) = iprot(a, 1);
      shift(a, l) = hasshf(a) ? shift(a, 1) + sd * gasdev(seed) : shift(a, 1);
    }
  }
  const int na1 = na;
  const double tc = run(0);

  const std::string d = KORVA_SOURCE_DIR "/tests/data/2loj/";
  bench::read("seq " + d + "2loj.seq");
  bench::read("peaks " + d + "2loj_StT322_Cnoesy");
  for (const char* f : {"2loj_StT322_Cnoesy_aro", "2loj_StT322_Cnoesy_d2o", "2loj_StT322_Nnoesy"})
    bench::read("peaks " + d + f + " append");
  // The first peak list's shift list was emptied when the peaks came.
  bench::read("nef " + d + "2loj_docr.nef");
  for (int k = 1; k <= npeaks; ++k) {
    const int h2 = nearest(ppm(2, k), ppm(3, k), true);
    ipa(1, k) = nearest(ppm(1, k), 0.0, false);
    ipa(2, k) = h2;
    ipa(3, k) = h2 > 0 ? iah(h2) : 0;
  }
  const double ta = run(1);

  putlin(11, fmtf(tc, 8, 3) + " s for consolidate over " + "10" +
                 " shift lists of " + fmti(na1, 0) + " atoms (2K2E)");
  putlin(11, fmtf(ta, 8, 3) + " s for assign over " + fmti(npeaks, 0) + " peaks of " +
                 fmti(npkl, 0) + " lists (2LOJ)");
  return 0;
}
