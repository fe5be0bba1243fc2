// Speed of the score of the chemical-shift assignment on PDB entry 2K2E with the shifts of
// BMRB entry 15702: the expected peaks of N15HSQC, HNCO, HNCACB and CBCA(CO)NH each copied
// from the shifts into a peak list (peaks exactly at the shifts), assigncs init and initdata,
// every expected peak on its copied peak. Microseconds per score_all, on that assignment and
// on a random one (each expected peak with a copied peak on a random measured peak of its
// spectrum, so that the tail terms span the whole range down to the floor), and per
// update_localscore (averaged over the backbone coherences, and over all coherences with
// expected peaks), best of five runs, with the allocations of the timed loops, and the time
// the tail probabilities and logs of score_all take alone, through the shared distribution
// function and through the log of the fit's tail.
//
// score_bench [N [FILE]]: N calls per timed run (default 2000; a small N for callgrind).
// With FILE, the results of score_all on both assignments (the score, every coherence's
// score and terms, every expected peak's sum and dimension terms) are written to FILE when it
// does not exist, else compared with it, giving the largest absolute difference.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "allocount.h"
#include "best.h"
#include "csa2k2e.h"
#include "base/msgdata.h"
#include "csassign/asntools.h"
#include "csassign/score.h"
#include "num/specfun.h"

using namespace korva;

namespace {

// The results of the last score_all, appended to v.
void results(const assigndata_class::assigndata& d, double score, std::vector<double>& v) {
  v.push_back(score);
  for (int i = 1; i <= d.atoms.ncoh; ++i) {
    const atom_class::atom& c = d.atoms.cohs(i);
    v.insert(v.end(), {c.score, c.freqscore, c.peakscore, c.scoremean, c.scorevar});
  }
  for (int e = 1; e <= d.exppeaks.nexp; ++e) {
    const exppeak_class::exppeak& ep = d.exppeaks.exppeaks(e);
    v.insert(v.end(), {ep.score, ep.score2});
    for (int k = 1; k <= ep.dimscore.size(); ++k) v.push_back(ep.dimscore(k));
  }
}

// Writes v to path (one value a line, exact) when the file is absent, else compares: the
// largest absolute difference and where it lies, -1 when the counts differ.
void dumporcompare(const std::string& path, const std::vector<double>& v) {
  if (!std::filesystem::exists(path)) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return;
    for (double x : v) std::fprintf(f, "%a\n", x);
    std::fclose(f);
    std::printf("results: %zu values written to %s\n", v.size(), path.c_str());
    return;
  }
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return;
  std::vector<double> w;
  double x = 0.0;
  while (std::fscanf(f, "%la", &x) == 1) w.push_back(x);
  std::fclose(f);
  if (w.size() != v.size()) {
    std::printf("results: %zu values against %zu in %s\n", v.size(), w.size(), path.c_str());
    return;
  }
  double dmax = 0.0;
  std::size_t at = 0, ndiff = 0;
  for (std::size_t k = 0; k < v.size(); ++k) {
    const double dk = std::abs(v[k] - w[k]);
    ndiff += v[k] != w[k];
    if (dk > dmax) {
      dmax = dk;
      at = k;
    }
  }
  std::printf("results: %zu values against %s, %zu differ, largest difference %.3g (value %zu: "
              "%.17g against %.17g)\n",
              v.size(), path.c_str(), ndiff, dmax, at, v[at], w[at]);
}

}  // namespace

int main(int argc, char** argv) {
  const int nall = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  const std::string file =
      argc > 2 ? std::filesystem::absolute(argv[2]).string() : std::string();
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
  std::vector<double> out;
  double score = 0.0;
  score_class::score_all(d, score);
  results(d, score, out);
  const int nloc = 200;
  const long long a0 = bench::nalloc;
  const double tall = bench::best([&] {
    for (int r = 0; r < nall; ++r) score_class::score_all(d, score);
  });
  const long long a1 = bench::nalloc;
  const double refscore = score;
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
  // The same terms as the log of the fit's tail without exp.
  double sink2 = 0.0;
  const double rz = 1.0 / (std::sqrt(2.0) * 0.0075);
  const double tlog = bench::best([&] {
    for (int r = 0; r < nall; ++r)
      for (int k = 0; k < nterm; ++k) sink2 += lnerfcc(0.0003 * (k % 97) * rz);
  });

  // A random assignment of the expected peaks that have a copied peak.
  const std::vector<int> ref = testsupport::copiedassignment(d);
  std::mt19937 gen(68);
  const std::vector<int> t = testsupport::randomassignment(d, ref, gen);
  testsupport::assignall(d, t);
  score_class::score_all(d, score);
  results(d, score, out);
  int nfloor = 0;
  for (int i = 1; i <= d.atoms.ncoh; ++i) nfloor += d.atoms.cohs(i).score < -50.0;
  const long long a3 = bench::nalloc;
  const double trand = bench::best([&] {
    for (int r = 0; r < nall; ++r) score_class::score_all(d, score);
  });
  const long long a4 = bench::nalloc;

  std::printf("2K2E: %d coherences (%d with expected peaks, %d backbone), %d expected peaks, "
              "score %.4f\n",
              d.atoms.ncoh, nact, nbb, d.exppeaks.nexp, refscore);
  std::printf("score_all: %.1f us per call (%lld allocations in %d calls)\n", 1e6 * tall / nall,
              a1 - a0, 5 * nall);
  std::printf("score_all on a random assignment (score %.4f, %d coherences below -50): %.1f us "
              "per call (%lld allocations)\n",
              score, nfloor, 1e6 * trand / nall, a4 - a3);
  std::printf("of which %d terms alone (tail probability and log): %.1f us (%g)\n", nterm,
              1e6 * tterm / nall, sink);
  std::printf("the same terms as logs of the fit's tail without exp (lnerfcc): %.1f us (%g)\n",
              1e6 * tlog / nall, sink2);
  std::printf("update_localscore: %.3f us per backbone coherence (%.1f expected peaks each), "
              "%.3f us per coherence (%.1f each); %lld allocations\n",
              1e6 * tbb / (nloc * nbb), static_cast<double>(epbb) / nbb,
              1e6 * tact / (nloc * nact), static_cast<double>(epact) / nact, a2 - a1);
  if (!file.empty()) dumporcompare(file, out);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return 0;
}
