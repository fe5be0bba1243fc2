// Speed of the score of the chemical-shift assignment on PDB entry 2K2E with the shifts of
// BMRB entry 15702: the expected peaks of N15HSQC, HNCO, HNCACB and CBCA(CO)NH each copied
// from the shifts into a peak list (peaks exactly at the shifts), assigncs init and initdata,
// every expected peak on its copied peak. Microseconds per score_all and per
// update_localscore (averaged over the backbone coherences, and over all coherences with
// expected peaks), best of five runs, with the allocations of the timed loops, and the time
// the tail probabilities and logs of score_all take alone.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "allocount.h"
#include "best.h"
#include "csa2k2e.h"
#include "base/msgdata.h"
#include "csassign/asntools.h"
#include "csassign/score.h"

using namespace korva;

int main() {
  std::filesystem::path dir;
  if (!bench::csa2k2e("score", dir)) return 1;
  assigndata_class::assigndata& d = assigncs::data;
  int nbb = 0, nact = 0, epbb = 0, epact = 0;
  for (int i = 1; i <= d.atoms.ncoh; ++i) {
    const atom_class::atom& c = d.atoms.cohs(i);
    if (!c.hasexppeaks) continue;
    ++nact;
    epact += c.nrexppeaks;
    if (c.bbclass == 0) {
      ++nbb;
      epbb += c.nrexppeaks;
    }
  }
  double score = 0.0;
  score_class::score_all(d, score);
  const int nall = 2000, nloc = 200;
  const long long a0 = bench::nalloc;
  const double tall = bench::best([&] {
    for (int r = 0; r < nall; ++r) score_class::score_all(d, score);
  });
  const long long a1 = bench::nalloc;
  const double tbb = bench::best([&] {
    for (int r = 0; r < nloc; ++r)
      for (int i = 1; i <= d.atoms.ncoh; ++i)
        if (d.atoms.cohs(i).hasexppeaks && d.atoms.cohs(i).bbclass == 0)
          score_class::update_localscore(d, i);
  });
  const double tact = bench::best([&] {
    for (int r = 0; r < nloc; ++r)
      for (int i = 1; i <= d.atoms.ncoh; ++i)
        if (d.atoms.cohs(i).hasexppeaks) score_class::update_localscore(d, i);
  });
  const long long a2 = bench::nalloc;
  // The floor of score_all: one tail probability and one log per dimension of an assigned
  // expected peak and per frequency term of a coherence with a frequency, computed alone.
  int nterm = 0;
  for (int e = 1; e <= d.exppeaks.nexp; ++e)
    if (d.exppeaks.exppeaks(e).asspeak != 0) nterm += d.exppeaks.exppeaks(e).ndim;
  for (int i = 1; i <= d.atoms.ncoh; ++i) nterm += d.atoms.cohs(i).freq != 999.0;
  double sink = 0.0;
  const double tterm = bench::best([&] {
    for (int r = 0; r < nall; ++r)
      for (int k = 0; k < nterm; ++k) {
        const double p = std::max(2.0 * math_class::cdf(-0.0003 * (k % 97), 0.0075), 1e-30);
        sink += std::log(p);
      }
  });
  std::printf("2K2E: %d coherences (%d with expected peaks, %d backbone), %d expected peaks, "
              "score %.4f\n",
              d.atoms.ncoh, nact, nbb, d.exppeaks.nexp, score);
  std::printf("score_all: %.1f us per call (%lld allocations in %d calls)\n", 1e6 * tall / nall,
              a1 - a0, 5 * nall);
  std::printf("of which %d terms alone (tail probability and log): %.1f us (%g)\n", nterm,
              1e6 * tterm / nall, sink);
  std::printf("update_localscore: %.3f us per backbone coherence (%.1f expected peaks each), "
              "%.3f us per coherence (%.1f each); %lld allocations\n",
              1e6 * tbb / (nloc * nbb), static_cast<double>(epbb) / nbb,
              1e6 * tact / (nloc * nact), static_cast<double>(epact) / nact, a2 - a1);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return 0;
}
