// Speed of the shift checks on 2K2E: check against a 3-dimensional list of 50000 assigned
// rows (dimension 1 an amide proton, 2 another proton with a shift, 3 the heavy atom of that
// proton, each position within 0.01 ppm of the shift), and offset over every shift of the
// entry (BMRB 15702, 1503 shifts). Each figure is the best of five runs.
#include <algorithm>
#include <string>
#include <vector>

#include "best.h"
#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "benchio.h"
#include "core/korvadata.h"
#include "core/register.h"
#include "io/register.h"
#include "lang/hooks.h"
#include "nmr/shiftchk.h"
#include "../tests/support/store.h"

using namespace korva;
using bench::best;

namespace {

constexpr int nrow = 50000;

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
  // The protons with shifts, the amide ones among them, and their heavy atoms.
  std::vector<int> hn, hx;
  for (int a = 1; a <= na; ++a) {
    if (iprot(a, 1) <= 0 || iael(a) > 1 || iah(a) < 1) continue;
    hx.push_back(a);
    if (anam(a) == "H") hn.push_back(a);
  }
  if (hn.empty() || hx.empty()) fatmsg("No proton shifts.");
  npkl = 1;
  alopkl();
  ndim(1) = 3;
  alopik(nrow, 0);
  npeaks = 0;
  for (int k = 1; k <= nrow; ++k) {
    inipik(++npeaks);
    npk(k) = k;
    ipkl(k) = 1;
    const int h1 = hn[static_cast<std::size_t>(k) % hn.size()];
    const int h2 = hx[static_cast<std::size_t>(k * 7) % hx.size()];
    ipa(1, k) = h1;
    ipa(2, k) = h2;
    const double e = 0.001 * (k % 11 - 5);
    ppm(1, k) = shift(h1, 1) + e;
    ppm(2, k) = shift(h2, 1) - e;
    ppm(3, k) = shift(iah(h2), 1) <= shfmax ? shift(iah(h2), 1) + e : 50.0;
  }
  Array<bool> sel("sel");
  lalo(sel, na, 0);
  sel.fill(true);
  msgdata::infos = msgdata::infof = 1;
  const double tc = best([&] { shfchk(sel); });
  const double to = best([&] { shfoff(sel, -1.0, 0.0, false); });
  msgdata::infos = msgdata::infof = 3;
  if (haverr()) return 1;
  putlin(11, fmtf(tc, 8, 3) + " s for check over " + fmti(nrow, 0) + " rows of " +
                 fmti(na, 0) + " atoms");
  putlin(11, fmtf(to, 8, 3) + " s for offset over the shifts of the entry");
  return 0;
}
