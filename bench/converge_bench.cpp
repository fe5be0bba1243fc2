// Speed of shifts converge on the amide pairs of 2K2E (first model of the PDB entry, shifts
// of BMRB 15702, selection "H N": 130 pairs): the whole action, 1000 trials of the distance
// matrix, the greedy matching, the exchange passes and the rotation pass over m^3 triples,
// nothing kept between trials; and the same over all 814 pairs of the entry without noise.
// Reading the data is not timed. Each figure is the best of three runs.
#include <algorithm>
#include <chrono>
#include <string>

#include "base/msg.h"
#include "base/msgdata.h"
#include "base/numfmt.h"
#include "benchio.h"
#include "core/korvadata.h"
#include "core/register.h"
#include "io/register.h"
#include "lang/hooks.h"
#include "nmr/shfcnv.h"
#include "../tests/support/store.h"

using namespace korva;

int main() {
  using namespace korvadata;
  testsupport::store();
  inivar();
  regcore();
  regio();
  bench::read("lib " KORVA_SOURCE_DIR "/data/lib/standard.lib");
  bench::read("pdb " KORVA_SOURCE_DIR "/tests/data/pdb/2k2e_1.pdb unknown=skip");
  bench::read("bmrb " KORVA_SOURCE_DIR "/tests/data/bmrb/bmr15702.str");
  Array<bool> sel("sel");
  lalo(sel, na, 0);
  int m = 0;
  for (int a = 1; a <= na; ++a) sel(a) = anam(a) == "H" || anam(a) == "N";
  for (int a = 1; a <= na; ++a)
    if (sel(a) && iael(a) == 1 && iprot(a, 1) > 0 && nbond(a) >= 1 && sel(ibond(1, a)) &&
        iprot(ibond(1, a), 1) > 0)
      ++m;
  // The run writes test.grf into the current directory; a scratch one keeps it apart.
  const std::string dir = "/tmp/korva-converge-bench";
  std::string cmd = "mkdir -p " + dir;
  if (std::system(cmd.c_str()) != 0 || chdir(dir.c_str()) != 0) fatmsg("No scratch directory.");
  auto best = [&](double hydrogen, double hetero) {
    double b = 1e30;
    for (int r = 0; r < 3; ++r) {
      msgdata::infos = msgdata::infof = 1;
      auto t0 = std::chrono::steady_clock::now();
      shfcnv(sel, hydrogen, hetero);
      auto t1 = std::chrono::steady_clock::now();
      b = std::min(b, std::chrono::duration<double>(t1 - t0).count());
    }
    msgdata::infos = msgdata::infof = 3;
    return b;
  };
  const double b = best(0.3, 1.0);
  if (haverr()) return 1;
  putlin(11, fmtf(b, 8, 3) + " s for converge over " + fmti(m, 0) +
                 " amide pairs (1000 trials)");
  sel.fill(true);
  const double b0 = best(0.0, 0.0);
  if (haverr()) return 1;
  putlin(11, fmtf(b0, 8, 3) + " s for converge over all pairs without noise (1000 trials)");
  return 0;
}
