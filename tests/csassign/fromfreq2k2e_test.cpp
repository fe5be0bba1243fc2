// The assignment from given frequencies on 2K2E: the expected peaks of N15HSQC, HNCO, HNCACB
// and CBCA(CO)NH with the shifts of BMRB entry 15702 given, each list copied from those
// shifts (peaks exactly at the shifts). Most expected peaks land on a measured peak that
// carries their coherences; every one that does not has another expected peak of its
// spectrum inside its tolerance box, so the two cannot be told apart by their frequencies.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/libdir.h"
#include "core/korvadata.h"
#include "core/spectradata.h"
#include "csafix.h"
#include "csaprob.h"
#include "csassign/assigncs.h"

namespace korva {
namespace {

class Fromfreq2k2e : public testsupport::csa2k2e {};

TEST_F(Fromfreq2k2e, PlacedOnTheirOwnPeaksOrDegenerate) {
  std::string why;
  ASSERT_TRUE(testsupport::load2k2e(why)) << why;
  assigndata_class::assigndata& d = assigncs::data;
  const auto t0 = std::chrono::steady_clock::now();
  const std::string out = testsupport::asn({"freqassign"});
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_FALSE(haverr()) << out;
  ASSERT_EQ(assigncs::cmd.callstatus, 3);
  const Array<atom_class::atom>& cohs = d.atoms.cohs;
  for (int s = 1; s <= d.spectra.nspec; ++s) {
    const spec_class::spec& sp = d.spectra.spectra(s);
    int first = 1, last = 0;
    allexppeaks_class::get_specpos(d.exppeaks, s, first, last);
    int placed = 0, own = 0;
    for (int e = first; e <= last; ++e) {
      const exppeak_class::exppeak& x = d.exppeaks.exppeaks(e);
      if (x.asspeak == 0) continue;
      ++placed;
      std::vector<int> c;
      for (int dd = 1; dd <= x.ndim; ++dd) c.push_back(x.cohs(dd));
      std::sort(c.begin(), c.end());
      if (testsupport::peakcohs(d, s, x.asspeak) == c) {
        ++own;
        continue;
      }
      // Misplaced: another expected peak of the spectrum lies inside its box.
      bool degenerate = false;
      for (int f = first; f <= last && !degenerate; ++f) {
        if (f == e) continue;
        const exppeak_class::exppeak& y = d.exppeaks.exppeaks(f);
        bool inside = y.ndim == x.ndim;
        for (int dd = 1; dd <= x.ndim && inside; ++dd) {
          const value_class::value& vx = cohs(x.cohs(dd)).assfreq;
          const value_class::value& vy = cohs(y.cohs(dd)).assfreq;
          inside = vx.isset && vy.isset && std::abs(vx.val - vy.val) <= sp.tol(dd);
        }
        degenerate = inside;
      }
      EXPECT_TRUE(degenerate) << sp.name << " expected peak " << e;
    }
    std::printf("%s: %d expected peaks, %d placed, %d on their own peak (%.1f %%)\n",
                sp.name.c_str(), last - first + 1, placed, own,
                placed ? 100.0 * own / placed : 0.0);
    if (sp.name == "N15HSQC") EXPECT_GE(own, 0.85 * placed);
  }
  std::printf("freqassign: %.3f s\n", secs);
}

}  // namespace
}  // namespace korva
